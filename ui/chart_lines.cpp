#include "chart_lines.h"

#include <algorithm>
#include <cmath>

namespace kor::chartlines {

PixelMap PixelMap::forRect(const QRect& r, double x0, double x1, double y0, double y1, int margin)
{
    PixelMap m;
    m.xLo = x0;
    m.xScale = x1 != x0 ? r.width() / (x1 - x0) : 0.0;
    m.xOff = r.left();
    m.yLo = y0;
    m.yScale = y1 != y0 ? r.height() / (y1 - y0) : 0.0;
    m.yOff = r.bottom();
    m.safeLeft = r.left() - margin;
    m.safeRight = r.right() + margin;
    m.safeTop = r.top() - margin;
    m.safeBottom = r.bottom() + margin;
    return m;
}

namespace {

// Rounds to the nearest pixel; values lie inside the safe box, far above -2^20.
inline int snap(double v) { return int(v + 1048576.5) - 1048576; }

// Liang-Barsky: clips the segment a-b to the box; false when nothing is left.
bool clipSegment(double& ax, double& ay, double& bx, double& by, const PixelMap& m)
{
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - m.safeLeft, m.safeRight - ax, ay - m.safeTop, m.safeBottom - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    const double nax = ax + t0 * dx, nay = ay + t0 * dy;
    const double nbx = ax + t1 * dx, nby = ay + t1 * dy;
    ax = nax;
    ay = nay;
    bx = nbx;
    by = nby;
    return true;
}

}  // namespace

void Polylines::clear()
{
    m_pts.clear();
    m_ends.clear();
    m_bx0 = m_by0 = 0;
    m_bx1 = m_by1 = -1;
}

void Polylines::build(const double* xs, const double* ys, int from, int to, const PixelMap& m)
{
    clear();
    if (to - from > 0) m_pts.reserve(size_t(std::min(to - from, 16384)));

    // The run of the current pixel column: first, lowest, highest, last y.
    bool run = false;
    int runX = 0, first = 0, mn = 0, mx = 0, last = 0;
    int lineStart = 0;
    int bx0 = INT32_MAX, by0 = INT32_MAX, bx1 = INT32_MIN, by1 = INT32_MIN;
    const auto flush = [&] {
        if (!run) return;
        run = false;
        // first -> lowest -> highest -> last covers the whole span of the column.
        m_pts.emplace_back(runX, first);
        if (mn != first) m_pts.emplace_back(runX, mn);
        if (mx != mn) m_pts.emplace_back(runX, mx);
        if (last != mx) m_pts.emplace_back(runX, last);
        bx0 = std::min(bx0, runX);
        bx1 = std::max(bx1, runX);
        by0 = std::min(by0, mn);
        by1 = std::max(by1, mx);
    };
    const auto put = [&](int x, int y) {
        if (run && x == runX) {
            mn = std::min(mn, y);
            mx = std::max(mx, y);
            last = y;
            return;
        }
        flush();
        run = true;
        runX = x;
        first = mn = mx = last = y;
    };
    const auto endLine = [&] {
        flush();
        if (int(m_pts.size()) > lineStart) {
            m_ends.push_back(int(m_pts.size()));
            lineStart = int(m_pts.size());
        }
    };

    const double xLo = m.xLo, xScale = m.xScale, xOff = m.xOff;
    const double yLo = m.yLo, yScale = m.yScale, yOff = m.yOff;
    const double sl = m.safeLeft, sr = m.safeRight, st = m.safeTop, sb = m.safeBottom;
    bool havePrev = false, prevInside = false;
    double ppx = 0, ppy = 0;
    // Blocks of points are mapped and rounded in straight loops the compiler
    // vectorises; the column logic then runs over integers.
    constexpr int kBlock = 512;
    double bpx[kBlock], bpy[kBlock];
    int bix[kBlock], biy[kBlock];
    unsigned char bin[kBlock];
    for (int base = from; base < to; base += kBlock) {
        const int n = std::min(kBlock, to - base);
        const double* bx = xs + base;
        const double* by = ys + base;
        for (int k = 0; k < n; ++k) {
            bpx[k] = xOff + (bx[k] - xLo) * xScale;
            bpy[k] = yOff - (by[k] - yLo) * yScale;
        }
        for (int k = 0; k < n; ++k) {
            const double px = bpx[k], py = bpy[k];
            bin[k] = (px >= sl) & (px <= sr) & (py >= st) & (py <= sb);  // 0 for NaN
            // Clamped so that rounding is defined for every value (NaN gives sl).
            const double cx = px < sr ? (px > sl ? px : sl) : sr;
            const double cy = py < sb ? (py > st ? py : st) : sb;
            bix[k] = int(cx + 1048576.5) - 1048576;
            biy[k] = int(cy + 1048576.5) - 1048576;
        }
        for (int k = 0; k < n; ++k) {
            const bool inside = bin[k];
            if (inside && prevInside) {
                const int x = bix[k], y = biy[k];
                if (run && x == runX) {
                    mn = std::min(mn, y);
                    mx = std::max(mx, y);
                    last = y;
                } else {
                    put(x, y);
                }
                prevInside = true;
                continue;
            }
            const double px = bpx[k], py = bpy[k];
            if (!std::isfinite(px) || !std::isfinite(py)) {
                endLine();
                havePrev = prevInside = false;
                continue;
            }
            if (k > 0) {
                ppx = bpx[k - 1];
                ppy = bpy[k - 1];
            }
            if (!havePrev) {
                if (inside) put(bix[k], biy[k]);
            } else {
                double ax = ppx, ay = ppy, ex = px, ey = py;
                if (clipSegment(ax, ay, ex, ey, m)) {
                    if (!prevInside) {
                        endLine();
                        put(snap(ax), snap(ay));
                    }
                    put(snap(ex), snap(ey));
                    if (!inside) endLine();
                } else {
                    endLine();
                }
            }
            havePrev = true;
            prevInside = inside;
        }
        // The last point of the block, for a segment that starts there.
        if (n > 0) {
            ppx = bpx[n - 1];
            ppy = bpy[n - 1];
        }
    }
    endLine();
    if (bx1 >= bx0) {
        m_bx0 = bx0;
        m_by0 = by0;
        m_bx1 = bx1;
        m_by1 = by1;
    }
}

QRect Polylines::bounds() const
{
    if (m_bx1 < m_bx0) return {};
    return QRect(QPoint(m_bx0, m_by0), QPoint(m_bx1, m_by1));
}

}  // namespace kor::chartlines

namespace kor::chartlines {

void Canvas::reset(const QSize& size)
{
    if (m_img.size() != size) {
        m_img = size.isEmpty() ? QImage() : QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_rank.assign(size_t(std::max(0, size.width() * size.height())), 0);
        if (!m_img.isNull()) m_img.fill(Qt::transparent);
    } else if (!m_used.isEmpty()) {
        // Only what was painted needs clearing.
        const int w = m_img.width();
        for (int y = m_used.top(); y <= m_used.bottom(); ++y) {
            auto* row = reinterpret_cast<quint32*>(m_img.scanLine(y));
            std::fill(row + m_used.left(), row + m_used.right() + 1, 0u);
            std::uint8_t* rank = m_rank.data() + size_t(y) * size_t(w);
            std::fill(rank + m_used.left(), rank + m_used.right() + 1, std::uint8_t(0));
        }
    }
    m_used = QRect();
}

void Canvas::setColor(int rank, QRgb colour)
{
    if (rank >= 1 && rank <= 255) m_palette[rank] = qPremultiply(colour | 0xff000000u);
}

void Canvas::compose(const QRect& rect)
{
    const QRect r = rect & m_img.rect();
    if (r.isEmpty()) return;
    const int w = m_img.width();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<quint32*>(m_img.scanLine(y));
        const std::uint8_t* rank = m_rank.data() + size_t(y) * size_t(w);
        for (int x = r.left(); x <= r.right(); ++x) row[x] = m_palette[rank[x]];
    }
}

void Canvas::addRun(int x, int y, int w, int h)
{
    // Runs come in drawing order; one that overlaps or touches the previous
    // run along the same column (or row) is merged into it, so a dense
    // column becomes a single run.
    if (!m_runs.empty()) {
        QRect& last = m_runs.back();
        if (w == 1 && last.width() == 1 && last.left() == x && y <= last.bottom() + 1 && y + h >= last.top()) {
            const int top = std::min(last.top(), y), bottom = std::max(last.bottom(), y + h - 1);
            last.setTop(top);
            last.setBottom(bottom);
            return;
        }
        if (h == 1 && last.height() == 1 && last.top() == y && x <= last.right() + 1 && x + w >= last.left()) {
            const int left = std::min(last.left(), x), right = std::max(last.right(), x + w - 1);
            last.setLeft(left);
            last.setRight(right);
            return;
        }
    }
    m_runs.emplace_back(x, y, w, h);
}

void Canvas::rasterise(const Polylines& pl)
{
    // Each segment becomes runs of pixels: one per column for a steep
    // segment, one per row for a flat one (Bresenham, both ends included).
    m_runs.clear();
    for (int li = 0; li < pl.count(); ++li) {
        const QPoint* p = pl.points(li);
        const int n = pl.size(li);
        if (n == 1) addRun(p[0].x(), p[0].y(), 1, 1);
        for (int k = 0; k + 1 < n; ++k) {
            const int x0 = p[k].x(), y0 = p[k].y(), x1 = p[k + 1].x(), y1 = p[k + 1].y();
            const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
            if (dx == 0) {
                addRun(x0, std::min(y0, y1), 1, dy + 1);
                continue;
            }
            if (dy == 0) {
                addRun(std::min(x0, x1), y0, dx + 1, 1);
                continue;
            }
            // Column j of a steep segment takes the steps up to
            // floor((2j + 1) dy / 2dx): consecutive, contiguous blocks (a
            // flat segment the same way by rows). One run per column or row.
            const int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
            const bool steep = dy >= dx;
            const int major = steep ? dy : dx, minor = steep ? dx : dy;
            // e_j = floor((2j + 1) major / (2 minor)), kept as quotient and
            // remainder so that each step is an addition.
            const int den = 2 * minor, stepQ = (2 * major) / den, stepR = (2 * major) % den;
            int q = major / den, r = major % den;
            int s = 0;
            for (int j = 0; j <= minor; ++j) {
                const int e = j == minor ? major : q;
                if (steep) {
                    const int ya = y0 + sy * s, yb = y0 + sy * e;
                    addRun(x0 + sx * j, std::min(ya, yb), 1, std::abs(yb - ya) + 1);
                } else {
                    const int xa = x0 + sx * s, xb = x0 + sx * e;
                    addRun(std::min(xa, xb), y0 + sy * j, std::abs(xb - xa) + 1, 1);
                }
                s = e + 1;
                q += stepQ;
                r += stepR;
                if (r >= den) {
                    ++q;
                    r -= den;
                }
            }
        }
    }
}

QRect Canvas::paint(const Polylines& pl, int rank, const QRect& clip, int w, const QPoint* offsets, int offsetCount)
{
    if (m_img.isNull() || pl.count() == 0) return {};
    const QRect area = clip & m_img.rect();
    if (area.isEmpty()) return {};
    rasterise(pl);
    const std::uint8_t r8 = std::uint8_t(std::clamp(rank, 1, 255));
    const int lo = -((w - 1) / 2);
    const int width = m_img.width();
    std::uint8_t* ranks = m_rank.data();
    int bx0 = INT32_MAX, by0 = INT32_MAX, bx1 = INT32_MIN, by1 = INT32_MIN;
    for (int oi = 0; oi < offsetCount; ++oi) {
        const int ox = offsets[oi].x() + lo, oy = offsets[oi].y() + lo;
        for (const QRect& run : m_runs) {
            const int l = std::max(run.left() + ox, area.left());
            const int t = std::max(run.top() + oy, area.top());
            const int r = std::min(run.right() + ox + w - 1, area.right());
            const int b = std::min(run.bottom() + oy + w - 1, area.bottom());
            if (l > r || t > b) continue;
            std::uint8_t* row = ranks + size_t(t) * size_t(width);
            for (int y = t; y <= b; ++y, row += width)
                for (int x = l; x <= r; ++x) row[x] = std::max(row[x], r8);
            bx0 = std::min(bx0, l);
            by0 = std::min(by0, t);
            bx1 = std::max(bx1, r);
            by1 = std::max(by1, b);
        }
    }
    if (bx1 < bx0) return {};
    const QRect touched(QPoint(bx0, by0), QPoint(bx1, by1));
    m_used |= touched;
    return touched;
}

}  // namespace kor::chartlines
