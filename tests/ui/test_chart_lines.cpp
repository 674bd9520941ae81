// The polylines and the pixel canvas behind the chart's series.
#include "ui/chart_lines.h"
#include "ui/chart_decimation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace kor::chartlines;

namespace {

std::vector<QPoint> vertices(const Polylines& pl)
{
    std::vector<QPoint> v;
    for (int i = 0; i < pl.count(); ++i) {
        v.insert(v.end(), pl.points(i), pl.points(i) + pl.size(i));
        v.emplace_back(INT32_MIN, INT32_MIN);  // line break
    }
    return v;
}

// x0, y0, x1, y1, ... as a series keeps its points.
std::vector<double> interleave(const std::vector<double>& x, const std::vector<double>& y)
{
    std::vector<double> xy;
    for (size_t i = 0; i < x.size(); ++i) {
        xy.push_back(x[i]);
        xy.push_back(y[i]);
    }
    return xy;
}

}  // namespace

// The fast path for sorted X must build exactly the general path's lines,
// whatever the view (zoomed far in, shifted) and with gaps and jumps.
TEST(ChartLines, SortedPathBuildsTheSameLines)
{
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 0.03);
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    for (int n : {1, 2, 17, 5000, 65500}) {
        std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
        double v = 0;
        for (int i = 0; i < n; ++i) {
            x[size_t(i)] = double(i) / std::max(1, n - 1);
            v += noise(rng);
            y[size_t(i)] = i % 1013 == 500 ? nan : i % 2039 == 7 ? (i % 2 ? inf : 1e200) : v;
        }
        if (n > 20) x[size_t(n / 2)] = x[size_t(n / 2 - 1)];  // equal X is still sorted
        const QRect r(30, 10, 900, 500);
        const std::array<double, 4> views[] = {
            {0, 1, -1.01, 1.01}, {0.4, 0.400001, -0.2, 0.2}, {-3, -2, -1, 1}, {0.2, 0.7, 5, 6}, {0, 1, -1e-7, 1e-7}};
        for (const auto& view : views) {
            const PixelMap m = PixelMap::forRect(r, view[0], view[1], view[2], view[3]);
            for (int from : {0, n / 3}) {
                const std::vector<double> xy = interleave(x, y);
                Polylines a, b;
                a.build(xy.data(), from, n, m);
                b.buildSorted(xy.data(), from, n, m);
                EXPECT_EQ(vertices(a), vertices(b)) << "n=" << n << " from=" << from << " view " << view[0];
                EXPECT_EQ(a.bounds(), b.bounds());
            }
        }
    }
}

// A long series drawn through its pyramid of extremes gives the very lines
// of every point swept (so the same pixels), in every view, with NaNs, equal
// X and far values among the points, and with the pyramid grown as points are
// appended or built anew for fewer.
TEST(ChartLines, PyramidOfALongSeriesBuildsTheSameLines)
{
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0, 0.002);
    const int n = 1000000;
    std::vector<double> x(static_cast<size_t>(n)), y(x.size());
    double v = 0;
    for (int i = 0; i < n; ++i) {
        x[size_t(i)] = double(i) / (n - 1);
        v += noise(rng);
        y[size_t(i)] = v + (i % 5000 == 0 ? 0.5 : 0.0);
    }
    x[size_t(n / 2)] = x[size_t(n / 2 - 1)];
    std::vector<double> withNan = y;
    for (int i = 777; i < n; i += 99991) withNan[size_t(i)] = std::nan("");
    withNan[size_t(n - 3)] = 1e200;
    const QRect r(30, 10, 1100, 800);
    const std::array<double, 4> views[] = {{0, 1, -1, 1},          {0.25, 0.5, -0.3, 0.3},  {0.4, 0.4005, -1, 1},
                                           {0.1, 0.9, -0.01, 0.01}, {-0.5, 0.2, -5, 5},       {0.99, 1.5, -1, 1}};
    for (const std::vector<double>* ys : {&y, &withNan}) {
        const std::vector<double> xy = interleave(x, *ys);
        MinMaxPyramid once, grown;
        once.update(xy.data(), size_t(n));
        for (size_t k = 1000; k < size_t(n); k += 77777) grown.update(xy.data(), k);
        grown.update(xy.data(), size_t(n));
        MinMaxPyramid shrunk = once;
        shrunk.update(xy.data(), size_t(n / 3));
        for (const auto& view : views) {
            const PixelMap m = PixelMap::forRect(r, view[0], view[1], view[2], view[3]);
            for (int from : {0, n / 3 + 5}) {
                Polylines all, viaOnce, viaGrown;
                all.buildSorted(xy.data(), from, n, m);
                viaOnce.buildSorted(xy.data(), from, n, m, &once);
                viaGrown.buildSorted(xy.data(), from, n, m, &grown);
                EXPECT_EQ(vertices(all), vertices(viaOnce)) << "view " << view[0] << " from " << from;
                EXPECT_EQ(vertices(all), vertices(viaGrown)) << "view " << view[0] << " from " << from;
                Polylines part, viaShrunk;
                part.buildSorted(xy.data(), from / 2, n / 3, m);
                viaShrunk.buildSorted(xy.data(), from / 2, n / 3, m, &shrunk);
                EXPECT_EQ(vertices(part), vertices(viaShrunk)) << "view " << view[0];
            }
        }
    }
}

// Painting a series in pieces gives the picture painted at once, and a lower
// rank never covers a higher one, whatever the order of painting.
TEST(ChartLines, CanvasPiecesEqualOneStrokeAndRanksStack)
{
    const int n = 3000;
    std::vector<double> x(static_cast<size_t>(n)), y(x.size()), y2(x.size());
    for (int i = 0; i < n; ++i) {
        const double t = i * 0.01;
        x[size_t(i)] = std::sin(t * 1.7) * 0.9;
        y[size_t(i)] = std::cos(t) * 0.9;
        y2[size_t(i)] = -y[size_t(i)];
    }
    const QRect r(0, 0, 300, 200);
    const PixelMap m = PixelMap::forRect(r, -1, 1, -1, 1);
    const QPoint none(0, 0);
    const QPoint ribbon[] = {QPoint(1, 0), QPoint(1, -1), QPoint(2, -1), QPoint(2, -2)};
    Canvas once, pieces;
    for (Canvas* c : {&once, &pieces}) {
        c->reset(QSize(300, 200));
        c->setColor(1, qRgb(200, 200, 200));
        c->setColor(2, qRgb(255, 0, 0));
        c->setColor(3, qRgb(0, 0, 255));
    }
    const std::vector<double> xy = interleave(x, y), xy2 = interleave(x, y2);
    Polylines pl;
    pl.build(xy.data(), 0, n, m);
    once.paint(pl, 1, r, 2, ribbon, 4);
    once.paint(pl, 2, r, 2, &none, 1);
    pl.build(xy2.data(), 0, n, m);
    once.paint(pl, 3, r, 1, &none, 1);
    once.compose(once.usedRect());

    // The blue series first, then the red one with its ribbon in pieces.
    pl.build(xy2.data(), 0, n, m);
    pieces.paint(pl, 3, r, 1, &none, 1);
    for (int i = 0; i < n; i += 37) {
        pl.build(xy.data(), std::max(0, i - 1), std::min(n, i + 37), m);
        const QRect t = pieces.paint(pl, 1, r, 2, ribbon, 4) | pieces.paint(pl, 2, r, 2, &none, 1);
        pieces.compose(t);
    }
    pieces.compose(pieces.usedRect());
    EXPECT_EQ(once.image(), pieces.image());
    int blue = 0;
    for (int yy = 0; yy < 200; ++yy)
        for (int xx = 0; xx < 300; ++xx) blue += once.image().pixel(xx, yy) == qRgb(0, 0, 255);
    EXPECT_GT(blue, 100);

    // The merged ribbon is the same set of pixels as the moved copies.
    Canvas moved, merged;
    for (Canvas* c : {&moved, &merged}) {
        c->reset(QSize(300, 200));
        c->setColor(1, qRgb(200, 200, 200));
    }
    const QPoint stair[] = {QPoint(1, 0), QPoint(1, -1), QPoint(2, -1), QPoint(2, -2), QPoint(3, -2), QPoint(3, -3)};
    for (int w : {1, 2}) {
        pl.build(xy.data(), 0, n, m);
        moved.paint(pl, 1, r.adjusted(0, 20, -20, 0), w, stair, 6);
        merged.paintRibbon(pl, 1, r.adjusted(0, 20, -20, 0), w, 3);
        moved.compose(moved.usedRect());
        merged.compose(merged.usedRect());
        EXPECT_EQ(moved.image(), merged.image()) << w;
    }

    // A reset clears everything painted before.
    once.reset(QSize(300, 200));
    once.compose(QRect(0, 0, 300, 200));
    EXPECT_EQ(qAlpha(once.image().pixel(150, 100)), 0);
    EXPECT_TRUE(once.usedRect().isEmpty());
}
