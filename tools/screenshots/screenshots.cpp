// Pictures for looking at, not checks: the three kinds of chart of the chart
// component with long signals, and the three portrait tabs of the workbench
// with the pendulum example and both schedules shown.
//
//   tools/screenshots/run FOLDER
//
// With --show SECONDS it only opens the workbench with the example on the
// phase portrait tab, for SECONDS, for a screen grab (under xvfb-run with
// QT_QPA_PLATFORM=xcb); KORVANE_SCREENSHOT_DARK=1 gives it the Fusion style
// and a dark desktop palette, as under a dark theme; KORVANE_SCREENSHOT_MENU=1
// opens the File menu; KORVANE_SCREENSHOT_VALUES=readout shows the schedule
// tab with the hover readout of a point, =cursors with two cursors pinned,
// =tail the phase portrait paused in a run with a tail of 400 points.
#include "ui/chart.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/readable.h"
#include "tests/ui/chart_setups.h"
#include "workbench/MainWindow.h"
#include "workbench/PhasePage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSpinBox>
#include <qcustomplot.h>
#include <QPainter>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

namespace {

using namespace kor;
using namespace kor::test;

void saveCharts(const QString& dir)
{
    for (bool d3 : {false, true}) {
        Chart c;
        c.resize(1000, 620);
        setUpSchedule(c);
        c.drawing().setView3D(d3);
        const int n[6] = {65500, 4000, 900, 300, 120, 40};
        const char* titles[6] = {"Pulse", "Pulse-L7", "Pressure-S", "d(Pulse-S)", "Flow-L3", "T1"};
        for (int k = 0; k < 6; ++k) {
            c.series(k)->setTitle(QString::fromLatin1(titles[k]));
            fillSchedule(c.series(k), k, n[k]);
        }
        c.show();
        c.pictures().toImage().save(dir + (d3 ? "/chart1_3d.png" : "/chart1.png"));
        QImage printed(1400, 700, QImage::Format_RGB32);
        printed.fill(Qt::white);
        QPainter p(&printed);
        c.pictures().render(&p, printed.rect().adjusted(70, 35, -70, -35));
        p.end();
        printed.save(dir + (d3 ? "/chart1_3d_printed.png" : "/chart1_printed.png"));
    }
    {
        Chart c;
        c.resize(620, 600);
        setUpPortrait(c);
        c.drawing().setLegendVisible(true);
        c.series(0)->setTitle(QStringLiteral("P1-Spline"));
        fillPortrait(c.series(0), 20000);
        c.show();
        c.pictures().toImage().save(dir + "/chart2.png");
    }
    {
        Chart c;
        c.resize(1000, 140);
        setUpSmallSchedule(c, 24);
        for (int i = 0; i < 25; ++i) c.series(0)->add(signalValue(0, i, 25));
        c.show();
        c.pictures().toImage().save(dir + "/chart4.png");
    }
}

// The control of `window` (not of a dialog it owns) with this object name.
template <typename T>
T* control(QWidget& window, const char* name)
{
    for (T* c : window.findChildren<T*>(QLatin1String(name))) {
        QObject* owner = c->parent();
        while (owner && !(owner->isWidgetType() && static_cast<QWidget*>(owner)->isWindow())) owner = owner->parent();
        if (owner == &window || (c->isWidgetType() && static_cast<QWidget*>(static_cast<QObject*>(c)) == &window))
            return c;
    }
    std::fprintf(stderr, "no control %s\n", name);
    std::exit(1);
}

// The window with this object name, wherever it is parented.
QWidget& windowNamed(const char* name)
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->isWindow() && w->objectName() == QLatin1String(name)) return *w;
    std::fprintf(stderr, "no window %s\n", name);
    std::exit(1);
}

// Runs `ticks` ticks of a run's timer.
void tick(QWidget& window, const char* timer, int ticks)
{
    QTimer* t = control<QTimer>(window, timer);
    for (int i = 0; i < ticks; ++i) QMetaObject::invokeMethod(t, "timeout");
}

void savePortraits(const QString& dir)
{
    kor::FakeDesktop dialogs;
    wb::MainWindow w({QStringLiteral(KORVANE_SOURCE_DIR "/examples/pendulum.kvb")});
    w.resize(1280, 960);
    w.show();
    // Both schedules beside the portraits, through the options dialog.
    QWidget& options = windowNamed("Form4");
    control<QAbstractButton>(options, "CheckBox8")->setChecked(true);
    control<QAbstractButton>(options, "CheckBox9")->setChecked(true);
    auto save = [&](int page, const char* name) {
        control<QTabWidget>(w, "PageControl1")->setCurrentIndex(page);
        QApplication::processEvents();
        w.grab().save(dir + QLatin1Char('/') + QLatin1String(name));
    };
    auto button = [&](const char* name) { return control<QAbstractButton>(w, name); };
    button("RadioButton5")->setChecked(true);
    button("Button5")->click();
    save(2, "phase_spline.png");
    button("CheckBox2")->setChecked(true);
    button("Button5")->click();
    tick(w, "Timer2", 150);
    save(2, "phase_spline_running.png");
    button("Button4")->click();
    button("RadioButton7")->setChecked(true);
    control<QComboBox>(w, "ComboBox4")->setCurrentIndex(1);
    button("Button6")->click();
    save(3, "pseudo_spline.png");
    control<QComboBox>(w, "ComboBox5")->setCurrentIndex(1);
    control<QComboBox>(w, "ComboBox6")->setCurrentIndex(2);
    button("RadioButton10")->setChecked(true);
    button("Button9")->click();
    tick(w, "Timer5", 300);
    save(4, "five_spline_running.png");
    for (const QString& e : dialogs.errors) std::fprintf(stderr, "error box: %s\n", qPrintable(e));
}

// The workbench on screen for `seconds`: the phase portrait of the example
// with a legend, the menu bar and the tool bar.
// What the pointer does over a chart: moves there, or Ctrl+clicks there.
void pointerAt(kor::Chart* c, int series, int index, bool pin)
{
    c->replotNow(true);
    const QRect f = c->drawing().plotArea();
    const kor::ChartSeries* s = c->series(series);
    const QPoint p(int(f.left() + (s->x(index) - c->drawing().viewBottomMin()) /
                                      (c->drawing().viewBottomMax() - c->drawing().viewBottomMin()) * f.width()),
                   int(f.bottom() - (s->y(index) - c->drawing().viewLeftMin()) /
                                        (c->drawing().viewLeftMax() - c->drawing().viewLeftMin()) * f.height()));
    const QPointF global = c->plot()->mapToGlobal(QPointF(p));
    if (pin) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), global, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(c->plot(), &e);
        QMouseEvent r(QEvent::MouseButtonRelease, QPointF(p), global, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
        QApplication::sendEvent(c->plot(), &r);
    }
    QMouseEvent m(QEvent::MouseMove, QPointF(p), global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(c->plot(), &m);
}

// The values of the charts on screen (KORVANE_SCREENSHOT_VALUES).
void showValues(wb::MainWindow& w, const QString& what)
{
    auto button = [&](const char* name) { return control<QAbstractButton>(w, name); };
    if (what == QLatin1String("tail")) {
        control<QTabWidget>(w, "PageControl1")->setCurrentIndex(2);
        w.phasePage()->Tail.on->setChecked(true);
        w.phasePage()->Tail.length->setValue(400);
        button("RadioButton5")->setChecked(true);
        button("CheckBox2")->setChecked(true);
        button("Button5")->click();
        tick(w, "Timer2", 90);
        button("Button3")->click();  // Stop: paused in the middle of the run
        QApplication::processEvents();
        return;
    }
    control<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    QComboBox* column = control<QComboBox>(w, "ComboBox1");
    column->setCurrentIndex(0);
    button("RadioButton1")->setChecked(true);
    button("consGraph")->click();
    column->setCurrentIndex(1);
    button("RadioButton2")->setChecked(true);
    button("CheckBox5")->setChecked(true);
    button("consGraph")->click();
    QApplication::processEvents();
    kor::Chart* c = control<kor::Chart>(w, "Chart1");
    if (what == QLatin1String("cursors")) {
        pointerAt(c, 0, 120, true);
        pointerAt(c, 0, 260, true);
        pointerAt(c, 1, 19000, false);
    } else {
        pointerAt(c, 0, 180, false);
    }
}

int showWorkbench(int seconds)
{
    kor::FakeDesktop dialogs;
    wb::MainWindow w({QStringLiteral(KORVANE_SOURCE_DIR "/examples/pendulum.kvb")});
    w.setGeometry(0, 0, 1200, 860);
    w.show();
    control<QAbstractButton>(windowNamed("Form4"), "CheckBox4")->setChecked(true);
    control<QAbstractButton>(w, "RadioButton5")->setChecked(true);
    control<QAbstractButton>(w, "Button5")->click();
    control<QTabWidget>(w, "PageControl1")->setCurrentIndex(2);
    const QString values = qEnvironmentVariable("KORVANE_SCREENSHOT_VALUES");
    if (!values.isEmpty()) QTimer::singleShot(500, &w, [&w, values] { showValues(w, values); });
    if (qEnvironmentVariableIntValue("KORVANE_SCREENSHOT_MENU") == 1)
        QTimer::singleShot(1000, &w, [&w] {
            if (QMenu* m = w.menuBar()->actions().value(0) ? w.menuBar()->actions().value(0)->menu() : nullptr)
                m->popup(w.mapToGlobal(QPoint(0, w.menuBar()->height())));
        });
    QTimer::singleShot(seconds * 1000, qApp, &QApplication::quit);
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv)
{
    const bool show = argc == 3 && QLatin1String(argv[1]) == QLatin1String("--show");
    if (argc != 2 && !show) {
        std::fprintf(stderr, "usage: korvane_screenshots FOLDER | --show SECONDS\n");
        return 2;
    }
    // A settings store of its own, never the user's; the decimal comma.
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    qputenv("KORVANE_SPLASH_MS", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    if (qEnvironmentVariableIntValue("KORVANE_SCREENSHOT_DARK") == 1) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
    }
    if (show) return showWorkbench(std::max(1, std::atoi(argv[2])));
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    saveCharts(dir);
    savePortraits(dir);
    std::printf("pictures written to %s\n", qPrintable(dir));
    return 0;
}
