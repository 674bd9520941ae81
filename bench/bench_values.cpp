// Values out of the charts, on the offscreen platform, every figure with the
// paint it causes (pending events are processed inside the timed part):
//   - the hover readout: one mouse move over six series of 65,500 points
//     (schedules, searched by bisection; trajectories, through the grid),
//     the nearest point found, marker and label repainted alone; against a
//     move over the same chart with nothing drawn (the platform's floor);
//   - the tail of a running portrait: one spline tick (50 points) appended
//     to a trajectory of 65,450 points with a tail of N points, against the
//     same tick without a tail.
#include "ui/chart.h"

#include "tests/ui/chart_setups.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace kor;
using namespace kor::test;

constexpr int kPoints = 65500;

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Six trajectories of 65,500 points: the damped spiral, turned and shrunk.
void fillTrajectories(Chart& c)
{
    for (int k = 0; k < 6; ++k) {
        ChartSeries* s = k == 0 ? c.series(0) : c.addSeries(QStringLiteral("Extra%1").arg(k), QColor(40 * k, 0, 0));
        s->reserve(kPoints);
        const double turn = k * 0.5, size = 1.0 - 0.1 * k;
        for (int i = 0; i < kPoints; ++i) {
            const double t = 12 * M_PI * i / (kPoints - 1);
            const double a = std::exp(-t / 60) * size;
            const double x = a * std::cos(t) * 0.95, y = a * -std::sin(t) * 0.95;
            s->addXY(x * std::cos(turn) - y * std::sin(turn), x * std::sin(turn) + y * std::cos(turn));
        }
    }
}

// Mouse moves along a zigzag over the plot; the median time of one.
double moves(Chart& c, int n, int* found)
{
    const QRect f = c.drawing().plotArea();
    std::vector<double> us;
    QElapsedTimer t;
    for (int i = 0; i < n; ++i) {
        const QPoint p(f.left() + 5 + (i * 37) % (f.width() - 10), f.top() + 5 + (i * 53) % (f.height() - 10));
        t.start();
        QMouseEvent e(QEvent::MouseMove, QPointF(p), c.plot()->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(c.plot(), &e);
        QApplication::processEvents();
        us.push_back(double(t.nsecsElapsed()) / 1e3);
        if (found) *found += c.interaction().hoveredPoint().valid();
    }
    return median(us);
}

void BM_ReadoutMove(benchmark::State& state)
{
    const bool portrait = state.range(0) != 0;
    Chart c;
    Chart empty;
    for (Chart* x : {&c, &empty}) {
        x->resize(1130, 850);
        if (portrait)
            setUpPortrait(*x);
        else
            setUpSchedule(*x);
    }
    if (portrait) {
        fillTrajectories(c);
    } else {
        for (int k = 0; k < 6; ++k) fillSchedule(c.series(k), k, kPoints);
    }
    for (Chart* x : {&c, &empty}) {
        x->show();
        x->replotNow(true);
    }
    QApplication::processEvents();
    // The first move buckets the trajectories (once; later moves only add
    // what a run appended).
    QElapsedTimer first;
    first.start();
    moves(c, 1, nullptr);
    const double firstMs = double(first.nsecsElapsed()) / 1e6;
    const int full = c.drawing().fullReplotCount();
    double us = 0, floorUs = 0;
    int found = 0;
    for (auto _ : state) {
        us = moves(c, 400, &found);
        floorUs = moves(empty, 400, nullptr);
    }
    // The search alone, without marker, label and paint.
    {
        const QRect f = c.drawing().plotArea();
        std::vector<double> su;
        QElapsedTimer st;
        for (int i = 0; i < 400; ++i) {
            const QPoint p(f.left() + 5 + (i * 37) % (f.width() - 10), f.top() + 5 + (i * 53) % (f.height() - 10));
            st.start();
            benchmark::DoNotOptimize(c.interaction().nearestPoint(p));
            su.push_back(double(st.nsecsElapsed()) / 1e3);
        }
        state.counters["search_us"] = median(su);
    }
    state.counters["move_us"] = us;
    state.counters["empty_chart_move_us"] = floorUs;
    state.counters["ratio"] = floorUs > 0 ? us / floorUs : 0;
    state.counters["first_move_ms"] = firstMs;
    state.counters["found/move"] = double(found) / (400.0 * double(state.iterations()));
    state.counters["full_replots"] = c.drawing().fullReplotCount() - full;
    state.counters["alone_repaints"] = c.interaction().readoutRepaintCount();
}
BENCHMARK(BM_ReadoutMove)->ArgName("portrait")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_TailTick(benchmark::State& state)
{
    const int tail = int(state.range(0));
    Chart c;
    c.resize(787, 591);  // the phase portrait as designed
    setUpPortrait(c);
    c.show();
    ChartSeries* s = c.series(0);
    std::vector<double> xy;
    {
        Chart scratch;
        setUpPortrait(scratch);
        fillPortrait(scratch.series(0), kPoints);
        for (int i = 0; i < kPoints; ++i) {
            xy.push_back(scratch.series(0)->x(i));
            xy.push_back(scratch.series(0)->y(i));
        }
    }
    const int held = kPoints - 50;
    std::vector<double> withTail, without;
    QElapsedTimer t;
    int incremental = 0;
    for (auto _ : state) {
        for (const int n : {tail, 0}) {
            state.PauseTiming();
            s->clear();
            s->setTail(n);
            s->reserve(kPoints);
            for (int i = 0; i < held; ++i) s->addXY(xy[size_t(2 * i)], xy[size_t(2 * i + 1)]);
            c.replotNow();
            QApplication::processEvents();
            const int inc = c.drawing().incrementalCount();
            state.ResumeTiming();
            t.start();
            for (int i = held; i < kPoints; ++i) s->addXY(xy[size_t(2 * i)], xy[size_t(2 * i + 1)]);
            c.replotNow();
            QApplication::processEvents();
            (n > 0 ? withTail : without).push_back(double(t.nsecsElapsed()) / 1e6);
            if (n > 0) incremental += c.drawing().incrementalCount() - inc;
        }
    }
    state.counters["tick_ms"] = median(withTail);
    state.counters["no_tail_tick_ms"] = median(without);
    state.counters["ratio"] = median(without) > 0 ? median(withTail) / median(without) : 0;
    state.counters["incremental/tick"] = double(incremental) / double(state.iterations());
}
BENCHMARK(BM_TailTick)->ArgName("tail")->Arg(50)->Arg(500)->Arg(5000)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
