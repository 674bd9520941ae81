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
#include "Main.h"
#include "Modal.h"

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

// A shown window with `columns` columns of kSamples numbers each. Its
// settings come from a store of its own (never the user's), and a modal
// window it would open at start (the management window) does not block.
std::unique_ptr<wb::TForm1> window(int columns, int page)
{
    static QTemporaryDir config;
    static const bool once = [] {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        wb::setModalRunner([](QDialog*) { return 0; });
        return true;
    }();
    (void)once;
    auto w = std::make_unique<wb::TForm1>();
    w->dataTable.setColCount(columns);
    w->dataTable.setRowCount(kSamples + 1);
    for (int c = 0; c < columns; ++c) {
        w->dataTable.setCell(c, 0, QStringLiteral("S%1").arg(c + 1));
        for (int r = 1; r <= kSamples; ++r) {
            const double t = r * 0.05;
            const double v = std::exp(-0.02 * t) * std::sin(t * (1.0 + 0.3 * c)) * (c + 1);
            w->dataTable.setCell(c, r, QString::number(v, 'f', 6).replace(QLatin1Char('.'), QLatin1Char(',')));
        }
    }
    w->ZapolnenieComboboxov();
    w->dataBaseLoaded = true;
    w->resize(1280, 960);
    w->PageControl1->setCurrentIndex(page);
    w->show();
    QApplication::processEvents();
    return w;
}

void phaseStart(wb::TForm1& w)
{
    w.Chart9->setVisible(true);
    w.GroupBox10->setVisible(true);
    w.FormResize();
    w.ComboBox2->setCurrentIndex(0);
    w.RadioButton5->setChecked(true);
    w.CheckBox2->setChecked(true);
    w.TrackBar2->setValue(1);
    QApplication::processEvents();
    w.Button5Click();
}

void fiveStart(wb::TForm1& w)
{
    for (QComboBox* c : {w.ComboBox5, w.ComboBox6, w.ComboBox7, w.ComboBox8, w.ComboBox9})
        c->setCurrentIndex(int(w.columnLists().indexOf(c)) - 3);  // columns 1..5
    w.RadioButton10->setChecked(true);
    w.TrackBar4->setValue(1);
    QApplication::processEvents();
    w.Button9Click();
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
        const double ms = eventLoopRun(w->Timer2, &ticks);
        state.counters["ticks"] = ticks;
        state.counters["run_ms"] = ms;
        state.counters["run_over_nominal"] = ms / ticks;
        if (w->Chart2->series(0)->count() != 65500 || w->Chart9->series(1)->count() != 65500)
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
        report(state, tickCosts(w->Timer2, [&] { w->Timer2Timer(); }, [&] { return w->portraits.phase.running; },
                                &handler));
        state.counters["median_handler_ms"] = median(handler);
        if (w->Chart2->series(0)->count() != 65500) state.SkipWithError("not all points drawn");
    }
}
BENCHMARK(BM_PhaseSpline65500Chart9_TickCost)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FiveSplineSchedules1311_EventLoop(benchmark::State& state)
{
    for (auto _ : state) {
        auto w = window(5, 4);
        fiveStart(*w);
        int ticks = 0;
        const double ms = eventLoopRun(w->Timer5, &ticks);
        state.counters["ticks"] = ticks;
        state.counters["run_ms"] = ms;
        state.counters["run_over_nominal"] = ms / ticks;
        for (int k = 0; k < 5; ++k)
            if (w->fiveCharts()[k]->series(k)->count() != 65500) state.SkipWithError("not all points drawn");
    }
}
BENCHMARK(BM_FiveSplineSchedules1311_EventLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FiveSplineSchedules1311_TickCost(benchmark::State& state)
{
    for (auto _ : state) {
        auto w = window(5, 4);
        fiveStart(*w);
        std::vector<double> handler;
        report(state, tickCosts(w->Timer5, [&] { w->Timer5Timer(); }, [&] { return w->portraits.five.running; },
                                &handler));
        state.counters["median_handler_ms"] = median(handler);
        if (w->Chart8->series(4)->count() != 65500) state.SkipWithError("not all points drawn");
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
