// The chart component on the offscreen platform, every figure including the
// paint of the widget (replotNow() repaints synchronously; pending events
// are processed inside the timed part as well).
//   - six series of 65,500 points drawn at once (adding the points and the
//     full replot), in 2D and 3D, and the bare full replot;
//   - one animation tick: 50 points appended to a series already holding N
//     points, five full series beside it, with the repaint it causes; N from
//     1,000 to 65,450 shows the cost does not grow with the points drawn.
#include "ui/chart.h"

#include "tests/ui/chart_setups.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <qcustomplot.h>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <vector>

namespace {

using namespace kor;
using namespace kor::test;

constexpr int kPoints = 65500;

// Counts the paint events the plot widget really gets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

struct ScheduleChart {
    Chart chart;
    PaintCounter counter;
    explicit ScheduleChart(bool d3)
    {
        chart.resize(1130, 850);  // the schedule chart on a 1280 x 1024 screen
        setUpSchedule(chart);
        chart.drawing().setView3D(d3);
        for (int k = 0; k < 6; ++k) chart.series(k)->setTitle(QStringLiteral("Column%1-L7").arg(k + 1));
        chart.show();
        chart.plot()->installEventFilter(&counter);
        QCoreApplication::processEvents();
    }
};

// The six signals, computed once: the timed parts add points, as the
// window does, without computing them.
struct Signals {
    std::vector<double> x, y[6];
    Signals()
    {
        x.resize(kPoints);
        for (int i = 0; i < kPoints; ++i) x[size_t(i)] = double(i) / (kPoints - 1);
        for (int k = 0; k < 6; ++k) {
            y[k].resize(kPoints);
            for (int i = 0; i < kPoints; ++i) y[k][size_t(i)] = signalValue(k, i, kPoints);
        }
    }
    void add(ChartSeries* s, int k, int from, int to, double xScale = 1.0) const
    {
        for (int i = from; i < to; ++i) s->addXY(x[size_t(i)] * xScale, y[k][size_t(i)]);
    }
};

const Signals& sig()
{
    static const Signals s;
    return s;
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_SixSeriesAtOnce(benchmark::State& state)
{
    ScheduleChart sc(state.range(0) != 0);
    std::vector<double> ms;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        for (int k = 0; k < 6; ++k) {
            ChartSeries* s = sc.chart.series(k);
            s->clear();
            s->reserve(kPoints);
            sig().add(s, k, 0, kPoints);
        }
        sc.chart.replotNow();
        QCoreApplication::processEvents();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = median(ms);
    state.counters["paints/iter"] = double(sc.counter.paints) / double(state.iterations());
}
BENCHMARK(BM_SixSeriesAtOnce)->ArgName("3D")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FullReplotSixSeries(benchmark::State& state)
{
    ScheduleChart sc(state.range(0) != 0);
    for (int k = 0; k < 6; ++k) sig().add(sc.chart.series(k), k, 0, kPoints);
    sc.chart.replotNow();
    std::vector<double> ms;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        sc.chart.replotNow(true);
        QCoreApplication::processEvents();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = median(ms);
}
BENCHMARK(BM_FullReplotSixSeries)->ArgName("3D")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AnimationTick(benchmark::State& state)
{
    const int held = int(state.range(0));
    ScheduleChart sc(state.range(1) != 0);
    for (int k = 0; k < 5; ++k) sig().add(sc.chart.series(k), k, 0, kPoints);
    ChartSeries* grow = sc.chart.series(5);
    grow->reserve(kPoints);
    std::vector<double> ms;
    QElapsedTimer t;
    int paintsBefore = 0, paintsInTicks = 0, incrementalBefore = 0, incrementalTicks = 0;
    for (auto _ : state) {
        // Untimed: the growing series back to `held` points, fully drawn.
        state.PauseTiming();
        grow->clear();
        // X stops just short of the right edge, so that every tick, the last
        // ones too, paints pixels inside the frame.
        sig().add(grow, 5, 0, held, 0.98);
        sc.chart.replotNow();
        QCoreApplication::processEvents();
        paintsBefore = sc.counter.paints;
        incrementalBefore = sc.chart.drawing().incrementalCount();
        state.ResumeTiming();

        t.start();
        sig().add(grow, 5, held, held + 50, 0.98);
        sc.chart.replotNow();
        QCoreApplication::processEvents();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);

        paintsInTicks += sc.counter.paints - paintsBefore;
        incrementalTicks += sc.chart.drawing().incrementalCount() - incrementalBefore;
    }
    state.counters["median_ms"] = median(ms);
    state.counters["paints/tick"] = double(paintsInTicks) / double(state.iterations());
    state.counters["incremental/tick"] = double(incrementalTicks) / double(state.iterations());
}
BENCHMARK(BM_AnimationTick)
    ->ArgNames({"held", "3D"})
    ->Args({1000, 0})
    ->Args({30000, 0})
    ->Args({65450, 0})
    ->Args({65450, 1})
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
