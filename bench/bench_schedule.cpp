// Schedule animations at 1 ms per tick on a chart that already holds five
// full schedules of 65,535 points: a least-squares schedule of 65,535 samples
// and a spline schedule of 1,311 samples (65,500 points).
//
// Run time: the animation runs with the real timer and event loop, so the
// chart's repaints between ticks are part of it; the figure is the wall time
// over the nominal time (ticks x interval). Target: at most 1.1.
// Tick cost: single ticks, each followed by the event processing it causes
// (the chart's repaint), measured at the start, the middle and the end of
// the run. Target: a median of at most 0.5 ms.
// Beside them, an empty 1 ms timer for as many ticks: the pace the platform's
// timer alone gives under the same load.
// A run that falls far behind is cut off after three times its nominal time;
// the ratio is then that of the ticks done so far.
#include "workbench/MainWindow.h"
#include "workbench/DataBasePage.h"
#include "workbench/DataGrid.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "ui/desktop.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLongColumn = 0;    // 65,535 samples
constexpr int kSplineColumn = 1;  // 1,311 samples
constexpr int kDegree = 3;

void fillTable(wb::MainWindow& w)
{
    w.table().reset();
    w.table().setColCount(2);
    w.table().setRowCount(65536);
    w.table().setCell(kLongColumn, 0, QStringLiteral("Long"));
    for (int r = 1; r <= 65535; ++r)
        w.table().setCell(kLongColumn, r,
                          QString::number(std::sin(r * 0.001) * 10 + r * 1e-4, 'f', 4).replace('.', ','));
    w.table().setCell(kSplineColumn, 0, QStringLiteral("Short"));
    for (int r = 1; r <= 1311; ++r)
        w.table().setCell(kSplineColumn, r, QString::number(std::sin(r * 0.05) * 3, 'f', 4).replace('.', ','));
    w.dataBasePage()->refreshDataGrid();
    w.fillColumnLists();
    w.setDataBaseLoaded(true);
    w.schedulePage()->consGraph->setEnabled(true);
}

void choose(wb::MainWindow& w, int column, bool spline, bool animate)
{
    w.schedulePage()->ComboBox1->setCurrentIndex(column);
    (spline ? w.schedulePage()->RadioButton2 : w.schedulePage()->RadioButton1)->setChecked(true);
    w.schedulePage()->UpDown2->setPosition(kDegree);
    w.schedulePage()->CheckBox5->setChecked(false);
    w.schedulePage()->CheckBox1->setChecked(animate);
}

void settle()
{
    for (int k = 0; k < 3; ++k) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// The management window the settings may ask for at start would wait for
// the user: the workbench's own modal windows are left out.
class NoModalWindows : public kor::Desktop {
public:
    NoModalWindows() : m_previous(kor::setDesktop(this)) {}
    ~NoModalWindows() override { kor::setDesktop(m_previous); }
    NoModalWindows(const NoModalWindows&) = delete;
    NoModalWindows& operator=(const NoModalWindows&) = delete;
    int runModal(QDialog*) override { return 0; }

private:
    kor::Desktop* m_previous;
};

// A shown window with five full least-squares schedules of the long column.
struct Bench {
    NoModalWindows desktop;
    wb::MainWindow w;
    Bench()
    {
        w.resize(1280, 900);
        w.tabs()->setCurrentIndex(1);
        w.show();
        fillTable(w);
        choose(w, kLongColumn, false, false);
        for (int k = 0; k < 5; ++k) w.schedulePage()->consGraphClick();
        w.schedulePage()->TrackBar1->setValue(1);
        settle();
    }
    void start(int column, bool spline)
    {
        choose(w, column, spline, true);
        w.schedulePage()->consGraphClick();
    }
};

void reportRun(benchmark::State& state, int column, bool spline)
{
    Bench b;
    if (b.w.analysis().slotCounter != 5) {
        state.SkipWithError("the five schedules were not drawn");
        return;
    }
    double wallMs = 0;
    long ticks = 0;
    for (auto _ : state) {
        ticks = 0;
        QMetaObject::Connection c = QObject::connect(b.w.schedulePage()->Timer1, &QTimer::timeout, [&ticks] { ++ticks; });
        QElapsedTimer clock;
        clock.start();
        b.start(column, spline);
        if (!b.w.runs().active()) {
            state.SkipWithError("the animation did not start");
            return;
        }
        const int n = b.w.analysis().sampleCount;
        const qint64 cutOff = 3LL * (spline ? n / 50 : n) + 1000;
        while (b.w.runs().active() && clock.elapsed() < cutOff) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        wallMs = double(clock.nsecsElapsed()) / 1e6;
        QObject::disconnect(c);
        if (b.w.runs().active()) b.w.menuAction("AbortAction")->trigger();
        else b.w.menuAction("UndoAction")->trigger();
        settle();
    }
    const double nominalMs = double(ticks) * 1.0;
    state.counters["ticks"] = double(ticks);
    state.counters["wall_ms"] = wallMs;
    state.counters["nominal_ms"] = nominalMs;
    state.counters["ratio"] = nominalMs > 0 ? wallMs / nominalMs : 0;
}

void reportTicks(benchmark::State& state, int column, bool spline)
{
    Bench b;
    std::vector<double> costs;
    for (auto _ : state) {
        costs.clear();
        b.start(column, spline);
        b.w.menuAction("SSAction")->trigger();  // paused: only the ticks below run
        settle();
        const int ticksInRun = spline ? b.w.analysis().sampleCount / 50 : b.w.analysis().sampleCount;
        const int window = std::min(200, ticksInRun / 3);
        const int marks[] = {0, ticksInRun / 2, ticksInRun - window - 1};
        int done = 0;
        for (int mark : marks) {
            // Reach the mark without repaints between, then let the chart catch up.
            for (; done < mark; ++done) b.w.schedulePage()->Timer1Timer();
            settle();
            for (int k = 0; k < window; ++k, ++done) {
                QElapsedTimer t;
                t.start();
                b.w.schedulePage()->Timer1Timer();
                QCoreApplication::sendPostedEvents();
                QApplication::processEvents();
                costs.push_back(double(t.nsecsElapsed()) / 1e6);
            }
        }
        b.w.menuAction("AbortAction")->trigger();
        settle();
    }
    std::sort(costs.begin(), costs.end());
    state.counters["ticks_measured"] = double(costs.size());
    state.counters["median_tick_ms"] = costs.empty() ? 0 : costs[costs.size() / 2];
    state.counters["p90_tick_ms"] = costs.empty() ? 0 : costs[costs.size() * 9 / 10];
}

// The floor the platform sets: an empty precise 1 ms timer for as many ticks
// as the least-squares run, in the same kind of event loop, in the same run
// (and so under the same load).
void BM_EmptyTimer1ms65535_RunTime(benchmark::State& state)
{
    const int n = int(state.range(0));
    double wallMs = 0;
    long ticks = 0;
    for (auto _ : state) {
        ticks = 0;
        QTimer t;
        t.setTimerType(Qt::PreciseTimer);
        t.setInterval(1);
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (++ticks == n) t.stop();
        });
        QElapsedTimer clock;
        clock.start();
        t.start();
        while (t.isActive() && clock.elapsed() < 3LL * n + 1000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        wallMs = double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["ticks"] = double(ticks);
    state.counters["wall_ms"] = wallMs;
    state.counters["ratio"] = ticks > 0 ? wallMs / double(ticks) : 0;
}

void BM_LeastSquares65535_RunTime(benchmark::State& state) { reportRun(state, kLongColumn, false); }
void BM_LeastSquares65535_TickCost(benchmark::State& state) { reportTicks(state, kLongColumn, false); }
void BM_Spline1311_RunTime(benchmark::State& state) { reportRun(state, kSplineColumn, true); }
void BM_Spline1311_TickCost(benchmark::State& state) { reportTicks(state, kSplineColumn, true); }

BENCHMARK(BM_Spline1311_TickCost)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeastSquares65535_TickCost)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spline1311_RunTime)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyTimer1ms65535_RunTime)->Arg(1310)->Arg(65535)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeastSquares65535_RunTime)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
