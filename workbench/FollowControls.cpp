/*
 * Builds the Follow check box with its seconds field and keeps the two side by side. The struct
 * holds plain pointers; the parent widget owns the controls.
 */
#include "workbench/FollowControls.h"

#include <QCheckBox>
#include <QSpinBox>

namespace wb {

namespace {
// The two controls side by side.
const QSize kOnSize(72, 22), kSecondsSize(58, 22);
}  // namespace

// False as well before the controls exist.
bool FollowControls::following() const { return on && on->isChecked(); }

void FollowControls::moveTo(int x, int y)
{
    on->setGeometry(QRect(QPoint(x, y), kOnSize));
    // The field starts where the box ends: moved to x = 8, it lies at 80.
    seconds->setGeometry(QRect(QPoint(x + kOnSize.width(), y), kSecondsSize));
}

FollowControls makeFollowControls(QWidget* parent, const char* name, int x, int y)
{
    FollowControls f;
    f.on = new QCheckBox(QStringLiteral("Follow"), parent);
    f.on->setObjectName(QLatin1String(name));
    f.on->setToolTip(QStringLiteral("Keep the last seconds of the curves in view as rows arrive"));
    f.seconds = new QSpinBox(parent);
    f.seconds->setObjectName(QLatin1String(name) + QStringLiteral("Seconds"));
    f.seconds->setRange(1, 86400);
    f.seconds->setValue(10);
    f.seconds->setSuffix(QStringLiteral(" s"));
    f.moveTo(x, y);
    return f;
}

}  // namespace wb
