/*
 * Finds the series point closest to the pointer in pixels, either by bisection over sorted X or
 * through a grid of index buckets. Both searches pass candidates to consider(), which lowers a
 * running Hit, so one Hit carried through several series ends with the closest. Grid stores
 * indices, not coordinates: update() has to run before nearest(), and both need the same point
 * array.
 */
#include "ui/chart_values.h"

#include <algorithm>
#include <cmath>

namespace kor::chartvalues {

namespace {

// Distance is measured after mapping to pixels, so unequal axis scales don't distort it. The
// strict comparison lets the earlier candidate keep a tie.
inline void consider(const double* xy, int i, const chartlines::PixelMap& m, double px, double py, int series, Hit& best)
{
    const double x = xy[2 * i], y = xy[2 * i + 1];
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const double dx = m.xOff + (x - m.xLo) * m.xScale - px;
    const double dy = m.yOff - (y - m.yLo) * m.yScale - py;
    const double d2 = dx * dx + dy * dy;
    if (d2 < best.dist2) best = {series, i, d2};
}

// The first of points 0..n-1 whose X is at least x.
int lowerBound(const double* xy, int n, double x)
{
    int lo = 0, hi = n;
    // Points before lo are below x and those from hi on are not. For X values 1, 3, 3, 7 and x =
    // 3, hi drops to 2, then 1, lo rises to 1, and the first 3 is returned; n means none
    // qualifies.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (xy[2 * mid] < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

}  // namespace

void nearestSorted(const double* xy, int n, const chartlines::PixelMap& m, double px, double py, int series, Hit& best)
{
    if (n <= 0 || m.xScale == 0) return;
    const double xAt = m.xLo + (px - m.xOff) / m.xScale;
    // The band is in data units: at 2 pixels per unit, 16 pixels become 8 units. abs() keeps its
    // ends in order on a mirrored axis.
    const double band = kBand / std::abs(m.xScale);
    const int from = lowerBound(xy, n, xAt - band);
    const int to = lowerBound(xy, n, xAt + band);
    // Runs one past the band to include the first point at or beyond its right end.
    for (int i = from; i < std::min(to + 1, n); ++i) consider(xy, i, m, px, py, series, best);
    // Nothing in the band: the points on either side of it.
    if (from > 0) consider(xy, from - 1, m, px, py, series, best);
    if (from >= n) consider(xy, n - 1, m, px, py, series, best);
}

void Grid::setRange(double x0, double x1, double y0, double y1)
{
    if (x0 == m_x0 && x1 == m_x1 && y0 == m_y0 && y1 == m_y1 && !m_cells.empty()) return;
    m_x0 = x0;
    m_x1 = x1;
    m_y0 = y0;
    m_y1 = y1;
    m_cells.assign(size_t(kCells * kCells), {});
    m_outside.clear();
    m_count = 0;
}

void Grid::clear()
{
    // The cells themselves stay, so the range remains usable without another setRange().
    for (auto& c : m_cells) c.clear();
    m_outside.clear();
    m_count = 0;
}

int Grid::cellOf(double v, double lo, double span) const
{
    // Far outside (or not a number): one cell beside the grid.
    const double c = std::floor((v - lo) / span * kCells);
    // Written negated so that NaN lands here too. The test below precedes the cast, as a huge c
    // would not fit an int.
    if (!(c >= 0)) return -1;
    return c >= kCells ? kCells : int(c);
}

void Grid::update(const double* xy, int n)
{
    if (m_cells.empty()) setRange(m_x0, m_x1, m_y0, m_y1);
    if (n < m_count) clear();
    const double sx = m_x1 - m_x0, sy = m_y1 - m_y0;
    // Resumes at the first unbucketed point; earlier points changed in place are not noticed.
    for (int i = m_count; i < n; ++i) {
        const double x = xy[2 * i], y = xy[2 * i + 1];
        const int cx = sx > 0 ? cellOf(x, m_x0, sx) : -1;
        const int cy = sy > 0 ? cellOf(y, m_y0, sy) : -1;
        if (!std::isfinite(x) || !std::isfinite(y) || cx < 0 || cy < 0 || cx >= kCells || cy >= kCells)
            m_outside.push_back(i);
        else
            m_cells[size_t(cy * kCells + cx)].push_back(i);
    }
    m_count = std::max(n, 0);
}

void Grid::nearest(const double* xy, const chartlines::PixelMap& m, double px, double py, int series, Hit& best) const
{
    for (int i : m_outside) consider(xy, i, m, px, py, series, best);
    if (m_cells.empty() || m.xScale == 0 || m.yScale == 0) return;
    const double sx = m_x1 - m_x0, sy = m_y1 - m_y0;
    if (!(sx > 0) || !(sy > 0)) return;
    const double xAt = m.xLo + (px - m.xOff) / m.xScale;
    const double yAt = m.yLo - (py - m.yOff) / m.yScale;
    // A pointer beyond the grid starts from the nearest border cell.
    const int cx = std::clamp(cellOf(xAt, m_x0, sx), 0, kCells - 1);
    const int cy = std::clamp(cellOf(yAt, m_y0, sy), 0, kCells - 1);
    const double cw = sx / kCells, ch = sy / kCells;
    Hit mine;
    for (int r = 0; r < kCells; ++r) {
        // Every point in ring r or beyond lies outside the box of the rings
        // within r - 1: once that box's edge is farther than the best point,
        // nothing better is left.
        if (r > 0 && mine.found()) {
            const double bx0 = m.xOff + (m_x0 + (cx - r + 1) * cw - m.xLo) * m.xScale;
            const double bx1 = m.xOff + (m_x0 + (cx + r) * cw - m.xLo) * m.xScale;
            const double by0 = m.yOff - (m_y0 + (cy + r) * ch - m.yLo) * m.yScale;
            const double by1 = m.yOff - (m_y0 + (cy - r + 1) * ch - m.yLo) * m.yScale;
            // Negative when the pointer is outside the box, hence the sign test before squaring.
            // With cx = 10 and r = 3 the box spans columns 8 to 12.
            const double edge = std::min({px - std::min(bx0, bx1), std::max(bx0, bx1) - px, py - std::min(by0, by1),
                                          std::max(by0, by1) - py});
            if (edge > 0 && edge * edge > mine.dist2) break;
        }
        bool any = false;
        for (int y = cy - r; y <= cy + r; ++y) {
            if (y < 0 || y >= kCells) continue;
            const bool edgeRow = y == cy - r || y == cy + r;
            // Inner rows visit just their two end cells, so ring 2 takes 16 cells, not 25.
            for (int x = cx - r; x <= cx + r; x += edgeRow ? 1 : 2 * r) {
                if (x >= 0 && x < kCells) {
                    any = true;
                    for (int i : m_cells[size_t(y * kCells + x)]) consider(xy, i, m, px, py, series, mine);
                }
                if (r == 0) break;
            }
        }
        if (!any && r > 0) break;  // the rings have left the grid
    }
    if (mine.dist2 < best.dist2) best = mine;
}

}  // namespace kor::chartvalues
