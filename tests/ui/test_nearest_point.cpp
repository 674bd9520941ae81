// The drawn point nearest the pointer, against a search of every point:
// trajectories through the grid (also growing, zoomed and panned, with
// points off the fixed ranges and breaks), schedules by bisection (exact
// within the band of pixel columns around the pointer).
#include "ui/chart.h"
#include "tests/ui/chart_setups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kor;
using namespace kor::test;

namespace {

// Squared pixel distance of the nearest visible point to pos, by brute force.
double bruteForce(const Chart& c, const QPoint& pos)
{
    const QRect f = c.drawing().plotArea();
    double best = std::numeric_limits<double>::infinity();
    for (int s = 0; s < c.seriesCount(); ++s) {
        const ChartSeries* ser = c.series(s);
        if (!ser->isVisible()) continue;
        for (int i = 0; i < ser->count(); ++i) {
            if (!std::isfinite(ser->x(i)) || !std::isfinite(ser->y(i))) continue;
            const double px = f.left() + (ser->x(i) - c.drawing().viewBottomMin()) /
                                             (c.drawing().viewBottomMax() - c.drawing().viewBottomMin()) * f.width();
            const double py = f.bottom() - (ser->y(i) - c.drawing().viewLeftMin()) /
                                               (c.drawing().viewLeftMax() - c.drawing().viewLeftMin()) * f.height();
            best = std::min(best, (px - pos.x()) * (px - pos.x()) + (py - pos.y()) * (py - pos.y()));
        }
    }
    return best;
}

double distance2(const Chart& c, const Chart::PointRef& p, const QPoint& pos)
{
    const QRect f = c.drawing().plotArea();
    const ChartSeries* ser = c.series(p.series);
    const double px = f.left() + (ser->x(p.index) - c.drawing().viewBottomMin()) /
                                     (c.drawing().viewBottomMax() - c.drawing().viewBottomMin()) * f.width();
    const double py = f.bottom() - (ser->y(p.index) - c.drawing().viewLeftMin()) /
                                       (c.drawing().viewLeftMax() - c.drawing().viewLeftMin()) * f.height();
    return (px - pos.x()) * (px - pos.x()) + (py - pos.y()) * (py - pos.y());
}

// Pointer positions spread over the plot.
std::vector<QPoint> pointers(const Chart& c)
{
    const QRect f = c.drawing().plotArea();
    std::vector<QPoint> out;
    for (int i = 0; i < 150; ++i) out.emplace_back(f.left() + (i * 37) % f.width(), f.top() + (i * 71) % f.height());
    return out;
}

void expectNearest(Chart& c, bool exactOnlyWithinBand, int line = __builtin_LINE())
{
    SCOPED_TRACE(line);
    c.replotNow(true);
    for (const QPoint& p : pointers(c)) {
        const Chart::PointRef r = c.interaction().nearestPoint(p);
        const double brute = bruteForce(c, p);
        if (!std::isfinite(brute)) {
            EXPECT_FALSE(r.valid());
            continue;
        }
        ASSERT_TRUE(r.valid()) << p.x() << "," << p.y();
        const double found = distance2(c, r, p);
        if (exactOnlyWithinBand && brute > 16.0 * 16.0) continue;
        EXPECT_NEAR(found, brute, 1e-6 * (1 + brute)) << p.x() << "," << p.y();
    }
}

}  // namespace

TEST(NearestPoint, TrajectoriesThroughTheGridAreExact)
{
    Chart c;
    c.resize(420, 280);
    setUpPortrait(c);
    c.show();
    ChartSeries* s = c.series(0);
    fillPortrait(s, 3000, 0, 1200);
    expectNearest(c, false);
    // Growing: the grid takes the new points in.
    fillPortrait(s, 3000, 1200, 3000);
    s->addXY(5, 5);  // off the fixed ranges
    s->addXY(std::nan(""), 0.2);
    s->addXY(-0.3, 0.9);
    expectNearest(c, false);
    // Zoomed and panned off the middle.
    c.interaction().zoomTo(0.2, 0.6, -0.5, -0.1);
    expectNearest(c, false);
    c.interaction().zoomTo(-3, -2, 2, 3);
    expectNearest(c, false);
    c.interaction().undoZoom();
    // A second trajectory, and one hidden.
    ChartSeries* t = c.addSeries(QStringLiteral("Other"), Qt::blue);
    for (int i = 0; i < 500; ++i) t->addXY(std::sin(i * 0.3) * 0.5, std::cos(i * 0.17) * 0.8);
    expectNearest(c, false);
    s->setVisible(false);
    expectNearest(c, false);
    // Cleared and drawn anew with fewer points: the grid starts again.
    t->clear();
    s->setVisible(true);
    s->clear();
    fillPortrait(s, 300);
    expectNearest(c, false);
    // Filled anew to the same count with other points: no stale bucket.
    s->clear();
    for (int i = 0; i < 300; ++i) s->addXY(0.8 * std::cos(i * 0.05), 0.9 * std::sin(i * 0.11));
    expectNearest(c, false);
}

TEST(NearestPoint, SchedulesByBisectionAreExactWithinTheBand)
{
    Chart c;
    c.resize(420, 280);
    setUpSchedule(c);
    c.show();
    EXPECT_FALSE(c.interaction().nearestPoint(QPoint(200, 140)).valid());  // nothing drawn
    for (int k = 0; k < 6; ++k) fillSchedule(c.series(k), k, 5000);
    expectNearest(c, true);
    c.interaction().zoomTo(0.3, 0.35, -0.2, 0.4);
    expectNearest(c, true);
    c.interaction().undoZoom();
    // Few points far apart: the neighbours of the band count.
    for (int k = 0; k < 6; ++k) c.series(k)->clear();
    c.series(2)->addXY(0.1, 0.5);
    c.series(2)->addXY(0.9, -0.5);
    expectNearest(c, false);
    // Off the plot there is no point.
    EXPECT_FALSE(c.interaction().nearestPoint(QPoint(2, 2)).valid());
}
