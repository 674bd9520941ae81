#include "workbench/FollowControls.h"

#include <QCheckBox>
#include <QSpinBox>

namespace wb {

bool FollowControls::following() const { return on && on->isChecked(); }

void FollowControls::moveTo(int x, int y)
{
    on->move(x, y);
    seconds->move(x + 72, y);
}

FollowControls makeFollowControls(QWidget* parent, const char* name, int x, int y)
{
    FollowControls f;
    f.on = new QCheckBox(QStringLiteral("Follow"), parent);
    f.on->setObjectName(QLatin1String(name));
    f.on->setToolTip(QStringLiteral("Keep the last seconds of the curves in view as rows arrive"));
    f.on->resize(72, 22);
    f.seconds = new QSpinBox(parent);
    f.seconds->setObjectName(QLatin1String(name) + QStringLiteral("Seconds"));
    f.seconds->setRange(1, 86400);
    f.seconds->setValue(10);
    f.seconds->setSuffix(QStringLiteral(" s"));
    f.seconds->resize(58, 22);
    f.moveTo(x, y);
    return f;
}

}  // namespace wb
