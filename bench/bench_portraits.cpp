// Runs of the phase portrait and of the five schedules at 1 ms per tick, on a
// shown window (offscreen platform, real raster painting):
//
//   *_EventLoop: the run as the user gets it, Timer2 / Timer5 ticking in the
//   event loop with every repaint it causes; run_over_nominal = wall time of
//   the whole run / (ticks x 1 ms).
//   *_TickCost: the same run tick by tick; each sample is one tick handler
//   plus the repaint it causes (the charts' pending replot and the paint
//   events, processed at once), so the figure is what one tick costs the
//   event loop. median_tick_ms, p90_tick_ms, max_tick_ms; median_handler_ms
//   is the tick handler alone (points added, labels, progress bar).
//   BM_EmptyTimer1ms_EventLoop: the same count of ticks of a precise 1 ms
//   timer that does nothing, the floor the platform sets for the ratio.
#include "bench/no_modal_desktop.h"
#include "workbench/MainWindow.h"
#include "workbench/DataBasePage.h"
#include "workbench/DataGrid.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "ui/desktop.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kSamples = 1311;  // the most a spline takes: 65,500 points

std::unique_ptr<wb::MainWindow> window(int columns, int page)
{
    static QTemporaryDir config;
    static const bool once = [] {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        static kor::bench::NoModalWindows desktop;
        kor::setDesktop(&desktop);
        return true;
    }();
    (void)once;
    auto w = std::make_unique<wb::MainWindow>();
    w->table().setColCount(columns);
    w->table().setRowCount(kSamples + 1);
    for (int c = 0; c < columns; ++c) {
        w->table().setCell(c, 0, QStringLiteral("S%1").arg(c + 1));
        for (int r = 1; r <= kSamples; ++r) {
            const double t = r * 0.05;
            const double v = std::exp(-0.02 * t) * std::sin(t * (1.0 + 0.3 * c)) * (c + 1);
            w->table().setCell(c, r, QString::number(v, 'f', 6).replace(QLatin1Char('.'), QLatin1Char(',')));
        }
    }
    w->fillColumnLists();
    w->setDataBaseLoaded(true);
    w->resize(1280, 960);
    w->tabs()->setCurrentIndex(page);
    w->show();
    QApplication::processEvents();
    return w;
}

void phaseStart(wb::MainWindow& w)
{
    w.phasePage()->Chart9->setVisible(true);
    w.phasePage()->GroupBox10->setVisible(true);
    w.FormResize();
    w.phasePage()->ComboBox2->setCurrentIndex(0);
    w.phasePage()->RadioButton5->setChecked(true);
    w.phasePage()->CheckBox2->setChecked(true);
    w.phasePage()->TrackBar2->setValue(1);
    QApplication::processEvents();
    w.phasePage()->Button5Click();
}

void fiveStart(wb::MainWindow& w)
{
    for (QComboBox* c : {w.fiveSchedulesPage()->ComboBox5, w.fiveSchedulesPage()->ComboBox6, w.fiveSchedulesPage()->ComboBox7, w.fiveSchedulesPage()->ComboBox8, w.fiveSchedulesPage()->ComboBox9})
        c->setCurrentIndex(int(w.columnLists().indexOf(c)) - 3);  // columns 1..5
    w.fiveSchedulesPage()->RadioButton10->setChecked(true);
    w.fiveSchedulesPage()->TrackBar4->setValue(1);
    QApplication::processEvents();
    w.fiveSchedulesPage()->Button9Click();
}

// Runs the event loop until `timer` stops; ticks counted from its timeouts.
// The wall time runs from the start of the run to the last tick's repaint.
double eventLoopRun(QTimer* timer, int* ticks)
{
    *ticks = 0;
    QEventLoop loop;
    // Connected after the tick handler, so it sees the timer the tick left.
    QMetaObject::Connection c = QObject::connect(timer, &QTimer::timeout, &loop, [&] {
        ++*ticks;
        if (!timer->isActive()) loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    if (timer->isActive()) loop.exec();
    QApplication::processEvents();  // the last repaint
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(c);
    return ms;
}

// Ticks one by one until `running` turns false; each sample is the tick and
// the repaint it causes.
// `handler` gets the tick handler's own share.
std::vector<double> tickCosts(QTimer* timer, const std::function<void()>& tick, const std::function<bool()>& running,
                              std::vector<double>* handler)
{
    timer->stop();  // the ticks come from here, not from the loop
    std::vector<double> ms;
    while (running()) {
        QElapsedTimer clock;
        clock.start();
        tick();
        timer->stop();
        handler->push_back(double(clock.nsecsElapsed()) / 1e6);
        QApplication::processEvents();  // replot and paint
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return ms;
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(benchmark::State& state, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["ticks"] = double(ms.size());
    state.counters["median_tick_ms"] = ms[ms.size() / 2];
    state.counters["p90_tick_ms"] = ms[ms.size() * 9 / 10];
    state.counters["max_tick_ms"] = ms.back();
}

void BM_PhaseSpline65500Chart9_EventLoop(benchmark::State& state)
{
    for (auto _ : state) {
        auto w = window(1, 2);
        phaseStart(*w);
        int ticks = 0;
        const double ms = eventLoopRun(w->phasePage()->Timer2, &ticks);
        state.counters["ticks"] = ticks;
        state.counters["run_ms"] = ms;
        state.counters["run_over_nominal"] = ms / ticks;
        if (w->phasePage()->Chart2->series(0)->count() != 65500 || w->phasePage()->Chart9->series(1)->count() != 65500)
            state.SkipWithError("not all points drawn");
    }
}
BENCHMARK(BM_PhaseSpline65500Chart9_EventLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PhaseSpline65500Chart9_TickCost(benchmark::State& state)
{
    for (auto _ : state) {
        auto w = window(1, 2);
        phaseStart(*w);
        std::vector<double> handler;
        report(state, tickCosts(w->phasePage()->Timer2, [&] { w->phasePage()->Timer2Timer(); }, [&] { return w->phasePage()->running(); },
                                &handler));
        state.counters["median_handler_ms"] = median(handler);
        if (w->phasePage()->Chart2->series(0)->count() != 65500) state.SkipWithError("not all points drawn");
    }
}
BENCHMARK(BM_PhaseSpline65500Chart9_TickCost)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FiveSplineSchedules1311_EventLoop(benchmark::State& state)
{
    for (auto _ : state) {
        auto w = window(5, 4);
        fiveStart(*w);
        int ticks = 0;
        const double ms = eventLoopRun(w->fiveSchedulesPage()->Timer5, &ticks);
        state.counters["ticks"] = ticks;
        state.counters["run_ms"] = ms;
        state.counters["run_over_nominal"] = ms / ticks;
        for (int k = 0; k < 5; ++k)
            if (w->fiveSchedulesPage()->fiveCharts()[k]->series(k)->count() != 65500) state.SkipWithError("not all points drawn");
    }
}
BENCHMARK(BM_FiveSplineSchedules1311_EventLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FiveSplineSchedules1311_TickCost(benchmark::State& state)
{
    for (auto _ : state) {
        auto w = window(5, 4);
        fiveStart(*w);
        std::vector<double> handler;
        report(state, tickCosts(w->fiveSchedulesPage()->Timer5, [&] { w->fiveSchedulesPage()->Timer5Timer(); }, [&] { return w->fiveSchedulesPage()->running(); },
                                &handler));
        state.counters["median_handler_ms"] = median(handler);
        if (w->fiveSchedulesPage()->Chart8->series(4)->count() != 65500) state.SkipWithError("not all points drawn");
    }
}
BENCHMARK(BM_FiveSplineSchedules1311_TickCost)->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor set by the platform: a precise 1 ms timer that does nothing, for
// the same number of ticks.
void BM_EmptyTimer1ms_EventLoop(benchmark::State& state)
{
    for (auto _ : state) {
        QTimer t;
        t.setTimerType(Qt::PreciseTimer);
        t.setInterval(1);
        int left = 1310;
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (--left == 0) t.stop();
        });
        t.start();
        int ticks = 0;
        const double ms = eventLoopRun(&t, &ticks);
        state.counters["ticks"] = ticks;
        state.counters["run_ms"] = ms;
        state.counters["run_over_nominal"] = ms / ticks;
    }
}
BENCHMARK(BM_EmptyTimer1ms_EventLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
