/*
 * Puts a status bar under the window and wires chart readouts into it, and creates and links the
 * tail controls. addValuesBar is the step that makes room for the bar; showChartValues then looks
 * the bar up again through the window. A pair of tail controls is linked to another by change
 * signals alone.
 */
#include "workbench/PageValues.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>

namespace wb {

void addValuesBar(QMainWindow& w)
{
    // The page area keeps its designed size: the window grows by the bar.
    QStatusBar* bar = w.statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Each call adds the bar's height again, so it belongs once in the setup of a window.
    w.resize(w.width(), w.height() + bar->sizeHint().height());
}

void showChartValues(QMainWindow& w, QWidget& page)
{
    QStatusBar* bar = w.statusBar();
    // The search covers charts that exist now; one added to the page later stays unconnected.
    for (kor::Chart* c : page.findChildren<kor::Chart*>())
        QObject::connect(c, &kor::Chart::readoutChanged, bar, [bar](const QString& text) {
            if (text.isEmpty())
                bar->clearMessage();
            else
                bar->showMessage(text);
        });
}

TailControls makeTailControls(QWidget* parent, const char* name, int x, int y)
{
    TailControls t;
    t.on = new QCheckBox(QStringLiteral("Tail"), parent);
    t.on->setObjectName(QLatin1String(name));
    t.on->setGeometry(x, y, 58, 22);
    t.length = new QSpinBox(parent);
    t.length->setObjectName(QLatin1String(name) + QStringLiteral("Length"));
    // The range comes before the value: a new spin box stops at 99, so a default of 500 set first
    // would be cut down.
    t.length->setRange(kTailMin, kTailMax);
    t.length->setSingleStep(50);
    t.length->setValue(kTailDefault);
    t.length->setGeometry(x + 60, y, 66, 22);
    t.length->setToolTip(QStringLiteral("Points of the trajectory drawn at full strength during an animation"));
    return t;
}

void mirrorTail(const TailControls& a, const TailControls& b)
{
    // Nothing is copied at connection time, so both pairs must already agree. The comparison ends
    // the echo: a change passed to b comes back to a, finds it equal and stops.
    const auto pass = [](const TailControls& from, const TailControls& to) {
        QObject::connect(from.on, &QCheckBox::toggled, to.on, [to](bool on) {
            if (to.on->isChecked() != on) to.on->setChecked(on);
        });
        QObject::connect(from.length, &QSpinBox::valueChanged, to.length, [to](int v) {
            if (to.length->value() != v) to.length->setValue(v);
        });
    };
    pass(a, b);
    pass(b, a);
}

}  // namespace wb
