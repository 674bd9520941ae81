#include "ui/chart_lines.h"

#include "ui/chart_decimation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The walk along a series shared by both builders: the run of the current
// pixel column (first, lowest, highest, last y), line breaks, and the
// segments that leave the safe box.
struct Polylines::Tracer {
    std::vector<QPoint>& pts;
    std::vector<int>& ends;
    const PixelMap& m;
    bool run = false;
    int runX = 0, first = 0, mn = 0, mx = 0, last = 0;
    int lineStart = 0;
    int bx0 = INT32_MAX, by0 = INT32_MAX, bx1 = INT32_MIN, by1 = INT32_MIN;
    bool havePrev = false, prevInside = false;
    double ppx = 0, ppy = 0;

    void flush()
    {
        if (!run) return;
        run = false;
        // first -> lowest -> highest -> last covers the whole span of the column.
        pts.emplace_back(runX, first);
        if (mn != first) pts.emplace_back(runX, mn);
        if (mx != mn) pts.emplace_back(runX, mx);
        if (last != mx) pts.emplace_back(runX, last);
        bx0 = std::min(bx0, runX);
        bx1 = std::max(bx1, runX);
        by0 = std::min(by0, mn);
        by1 = std::max(by1, mx);
    }
    void put(int x, int y)
    {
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
    }
    void endLine()
    {
        flush();
        if (int(pts.size()) > lineStart) {
            ends.push_back(int(pts.size()));
            lineStart = int(pts.size());
        }
    }
    // A point that is not the plain case (inside, after a point inside):
    // a break, the first point, or a segment crossing the box's edge.
    void step(double px, double py, bool inside)
    {
        if (!std::isfinite(px) || !std::isfinite(py)) {
            endLine();
            havePrev = prevInside = false;
            return;
        }
        if (!havePrev) {
            if (inside) put(snap(px), snap(py));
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
        ppx = px;
        ppy = py;
    }
};

void Polylines::finish(Tracer& t)
{
    t.endLine();
    if (t.bx1 >= t.bx0) {
        m_bx0 = t.bx0;
        m_by0 = t.by0;
        m_bx1 = t.bx1;
        m_by1 = t.by1;
    }
}

void Polylines::build(const double* xy, int from, int to, const PixelMap& m)
{
    clear();
    if (to - from > 0) m_pts.reserve(size_t(std::min(to - from, 16384)));
    Tracer t{m_pts, m_ends, m};

    const double xLo = m.xLo, xScale = m.xScale, xOff = m.xOff;
    const double yLo = m.yLo, yScale = m.yScale, yOff = m.yOff;
    const double sl = m.safeLeft, sr = m.safeRight, st = m.safeTop, sb = m.safeBottom;
    // Blocks of points are mapped and rounded in straight loops; the column
    // logic then runs over integers.
    constexpr int kBlock = 512;
    double bpx[kBlock], bpy[kBlock];
    int bix[kBlock], biy[kBlock];
    unsigned char bin[kBlock];
    for (int base = from; base < to; base += kBlock) {
        const int n = std::min(kBlock, to - base);
        const double* bxy = xy + 2 * size_t(base);
        int k = 0;
#if defined(__SSE2__)
        {
            // Two points at a time: map, test against the safe box (false for
            // NaN), clamp so that rounding is defined for every value.
            const __m128d vxLo = _mm_set1_pd(xLo), vxS = _mm_set1_pd(xScale), vxO = _mm_set1_pd(xOff);
            const __m128d vyLo = _mm_set1_pd(yLo), vyS = _mm_set1_pd(yScale), vyO = _mm_set1_pd(yOff);
            const __m128d vsl = _mm_set1_pd(sl), vsr = _mm_set1_pd(sr), vst = _mm_set1_pd(st), vsb = _mm_set1_pd(sb);
            const __m128d bias = _mm_set1_pd(1048576.5);
            const __m128i ibias = _mm_set1_epi32(1048576);
            for (; k + 1 < n; k += 2) {
                const __m128d p0 = _mm_loadu_pd(bxy + 2 * k), p1 = _mm_loadu_pd(bxy + 2 * k + 2);
                const __m128d px = _mm_add_pd(vxO, _mm_mul_pd(_mm_sub_pd(_mm_unpacklo_pd(p0, p1), vxLo), vxS));
                const __m128d py = _mm_sub_pd(vyO, _mm_mul_pd(_mm_sub_pd(_mm_unpackhi_pd(p0, p1), vyLo), vyS));
                _mm_storeu_pd(bpx + k, px);
                _mm_storeu_pd(bpy + k, py);
                const __m128d in = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(px, vsl), _mm_cmple_pd(px, vsr)),
                                              _mm_and_pd(_mm_cmpge_pd(py, vst), _mm_cmple_pd(py, vsb)));
                const int mask = _mm_movemask_pd(in);
                bin[k] = mask & 1;
                bin[k + 1] = (mask >> 1) & 1;
                // max/min return the second operand for NaN: NaN becomes the box edge.
                const __m128d cx = _mm_min_pd(_mm_max_pd(px, vsl), vsr);
                const __m128d cy = _mm_min_pd(_mm_max_pd(py, vst), vsb);
                const __m128i ix = _mm_sub_epi32(_mm_cvttpd_epi32(_mm_add_pd(cx, bias)), ibias);
                const __m128i iy = _mm_sub_epi32(_mm_cvttpd_epi32(_mm_add_pd(cy, bias)), ibias);
                bix[k] = _mm_cvtsi128_si32(ix);
                bix[k + 1] = _mm_cvtsi128_si32(_mm_shuffle_epi32(ix, 1));
                biy[k] = _mm_cvtsi128_si32(iy);
                biy[k + 1] = _mm_cvtsi128_si32(_mm_shuffle_epi32(iy, 1));
            }
        }
#endif
        for (; k < n; ++k) {
            const double px = xOff + (bxy[2 * k] - xLo) * xScale, py = yOff - (bxy[2 * k + 1] - yLo) * yScale;
            bpx[k] = px;
            bpy[k] = py;
            bin[k] = (px >= sl) & (px <= sr) & (py >= st) & (py <= sb);
            // Clamped so that rounding is defined for every value (NaN gives the edge).
            const double cx = px < sr ? (px > sl ? px : sl) : sr;
            const double cy = py < sb ? (py > st ? py : st) : sb;
            bix[k] = int(cx + 1048576.5) - 1048576;
            biy[k] = int(cy + 1048576.5) - 1048576;
        }
        for (k = 0; k < n; ++k) {
            if (bin[k] && t.prevInside) {
                if (t.run && bix[k] == t.runX) {
                    // Extend the current column as far as it goes, in registers.
                    const int x = t.runX;
                    int lmn = t.mn, lmx = t.mx, kk = k;
                    while (kk < n && bin[kk] && bix[kk] == x) {
                        const int y = biy[kk];
                        lmn = std::min(lmn, y);
                        lmx = std::max(lmx, y);
                        ++kk;
                    }
                    t.mn = lmn;
                    t.mx = lmx;
                    t.last = biy[kk - 1];
                    k = kk - 1;
                } else {
                    t.put(bix[k], biy[k]);
                }
                t.ppx = bpx[k];
                t.ppy = bpy[k];
                continue;
            }
            t.step(bpx[k], bpy[k], bin[k]);
        }
    }
    finish(t);
}

void Polylines::buildSorted(const double* xy, int from, int to, const PixelMap& m, const MinMaxPyramid* pyramid)
{
    if (!(m.xScale > 0) || !(m.yScale > 0)) {
        build(xy, from, to, m);
        return;
    }
    clear();
    Tracer t{m_pts, m_ends, m};

    const double xLo = m.xLo, xScale = m.xScale, xOff = m.xOff;
    const double yLo = m.yLo, yScale = m.yScale, yOff = m.yOff;
    const double sl = m.safeLeft, sr = m.safeRight, st = m.safeTop, sb = m.safeBottom;
    const auto pxAt = [&](int i) { return xOff + (xy[2 * size_t(i)] - xLo) * xScale; };
    const auto yAt = [&](int i) { return xy[2 * size_t(i) + 1]; };
    const auto pyOf = [&](double y) { return yOff - (y - yLo) * yScale; };
    const auto colAt = [&](int i) {
        const double px = pxAt(i);
        return snap(px < sr ? (px > sl ? px : sl) : sr);
    };
    // First index in [a, b) for which pred holds (pred is monotone).
    const auto lowerBound = [](int a, int b, auto pred) {
        while (a < b) {
            const int mid = a + (b - a) / 2;
            if (pred(mid))
                b = mid;
            else
                a = mid + 1;
        }
        return a;
    };
    // Segments with both ends left (right) of the box draw nothing: one point
    // before the box and one after it are all that is needed.
    const int enter = lowerBound(from, to, [&](int i) { return pxAt(i) >= sl; });
    const int leave = lowerBound(enter, to, [&](int i) { return pxAt(i) > sr; });
    const int start = std::max(from, enter - 1), stop = std::min(to, leave + 1);

    int pointwiseUntil = start;  // a column that failed the sweep goes point by point
    for (int i = start; i < stop;) {
        const double px = pxAt(i), py = pyOf(yAt(i));
        const bool inside = px >= sl && px <= sr && py >= st && py <= sb;
        if (!(inside && t.prevInside)) {
            t.step(px, py, inside);
            ++i;
            continue;
        }
        t.put(snap(px), snap(py));
        t.ppx = px;
        t.ppy = py;
        ++i;
        // The rest of this pixel column in one sweep, when it lies well
        // inside the box and holds numbers only.
        const int col = t.runX;
        if (i < pointwiseUntil || col <= sl + 2 || col >= sr - 2 || i >= stop || colAt(i) != col) continue;
        int stepLen = 1, hi = i + 1;
        while (hi < stop && colAt(hi) == col) {
            stepLen *= 2;
            hi = std::min(stop, i + stepLen);
        }
        const int e = lowerBound(i, hi, [&](int j) { return colAt(j) != col; });
        double ymin = yAt(i), ymax = ymin;
        bool bad = false;
        int j = i;
        if (pyramid && size_t(e) <= pyramid->count()) {
            pyramid->range(xy, size_t(i), size_t(e), &ymin, &ymax, &bad);
            j = e;
        }
#if defined(__SSE2__)
        if (j < e) {
            __m128d vmn = _mm_set1_pd(ymin), vmx = vmn, vbad = _mm_setzero_pd();
            for (; j + 1 < e; j += 2) {
                const __m128d v = _mm_unpackhi_pd(_mm_loadu_pd(xy + 2 * size_t(j)), _mm_loadu_pd(xy + 2 * size_t(j) + 2));
                vmn = _mm_min_pd(vmn, v);
                vmx = _mm_max_pd(vmx, v);
                vbad = _mm_or_pd(vbad, _mm_cmpunord_pd(v, v));
            }
            double a[2], b[2];
            _mm_storeu_pd(a, vmn);
            _mm_storeu_pd(b, vmx);
            ymin = std::min(a[0], a[1]);
            ymax = std::max(b[0], b[1]);
            bad = _mm_movemask_pd(vbad) != 0;
        }
#endif
        for (; j < e; ++j) {
            const double y = yAt(j);
            ymin = y < ymin ? y : ymin;
            ymax = y > ymax ? y : ymax;
            bad |= y != y;
        }
        const double pyTop = pyOf(ymax), pyBottom = pyOf(ymin);
        if (bad || !(pyTop >= st && pyBottom <= sb)) {
            pointwiseUntil = e;
            continue;
        }
        t.mn = std::min(t.mn, snap(pyTop));
        t.mx = std::max(t.mx, snap(pyBottom));
        t.ppx = pxAt(e - 1);
        t.ppy = pyOf(yAt(e - 1));
        t.last = snap(t.ppy);
        i = e;
    }
    finish(t);
}

QRect Polylines::bounds() const
{
    if (m_bx1 < m_bx0) return {};
    return QRect(QPoint(m_bx0, m_by0), QPoint(m_bx1, m_by1));
}


std::vector<QPolygonF> Polylines::clippedTo(const QRectF& clip) const
{
    std::vector<QPolygonF> out;
    const double x0 = clip.left(), x1 = clip.right(), y0 = clip.top(), y1 = clip.bottom();
    const auto inside = [&](const QPointF& p) { return p.x() >= x0 && p.x() <= x1 && p.y() >= y0 && p.y() <= y1; };
    for (int i = 0; i < count(); ++i) {
        const QPoint* pts = points(i);
        const int n = size(i);
        if (n == 1) {
            if (inside(QPointF(pts[0]))) out.push_back(QPolygonF{QPointF(pts[0])});
            continue;
        }
        QPolygonF run;
        for (int k = 1; k < n; ++k) {
            // Liang-Barsky: the part of the segment a..b inside the rectangle.
            const QPointF a(pts[k - 1]), b(pts[k]);
            const double dx = b.x() - a.x(), dy = b.y() - a.y();
            double t0 = 0, t1 = 1;
            const double p[4] = {-dx, dx, -dy, dy};
            const double q[4] = {a.x() - x0, x1 - a.x(), a.y() - y0, y1 - a.y()};
            bool visible = true;
            for (int e = 0; e < 4 && visible; ++e) {
                if (p[e] == 0) {
                    if (q[e] < 0) visible = false;
                } else {
                    const double t = q[e] / p[e];
                    if (p[e] < 0) t0 = std::max(t0, t);
                    else t1 = std::min(t1, t);
                    if (t0 > t1) visible = false;
                }
            }
            if (!visible) {
                if (!run.isEmpty()) out.push_back(std::move(run));
                run = QPolygonF();
                continue;
            }
            const QPointF from = t0 > 0 ? a + t0 * (b - a) : a;
            const QPointF to = t1 < 1 ? a + t1 * (b - a) : b;
            if (t0 > 0 && !run.isEmpty()) {
                // The line came back in: a new part.
                out.push_back(std::move(run));
                run = QPolygonF();
            }
            if (run.isEmpty()) run.append(from);
            run.append(to);
            if (t1 < 1) {
                out.push_back(std::move(run));
                run = QPolygonF();
            }
        }
        if (!run.isEmpty()) out.push_back(std::move(run));
    }
    return out;
}

}  // namespace kor::chartlines

namespace kor::chartlines {

void Canvas::reset(const QSize& size)
{
    if (m_size != size) {
        // The buffers are made by the first line painted at this size: a
        // chart with nothing to draw never holds them.
        m_size = size.isEmpty() ? QSize() : size;
        m_img = QImage();
        m_rank = {};
        m_stale = QRect();
    } else if (!m_used.isEmpty()) {
        // Only what was painted needs clearing; the colour image is redone
        // from the ranks there by the next compose.
        const int w = m_img.width();
        for (int y = m_used.top(); y <= m_used.bottom(); ++y) {
            std::uint8_t* rank = m_rank.data() + size_t(y) * size_t(w);
            std::fill(rank + m_used.left(), rank + m_used.right() + 1, std::uint8_t(0));
        }
        m_stale |= m_used;
    }
    m_used = QRect();
}

bool Canvas::allocate()
{
    if (m_size.isEmpty()) return false;
    if (m_img.isNull()) {
        m_img = QImage(m_size, QImage::Format_ARGB32_Premultiplied);
        if (m_img.isNull()) return false;
        m_rank.assign(size_t(m_size.width()) * size_t(m_size.height()), 0);
        m_img.fill(Qt::transparent);
    }
    return true;
}

void Canvas::setColor(int rank, QRgb colour)
{
    if (rank >= 1 && rank <= 255) m_palette[rank] = qPremultiply(colour | 0xff000000u);
}

void Canvas::compose(const QRect& rect)
{
    const QRect r = (rect | m_stale) & m_img.rect();
    m_stale = QRect();
    if (r.isEmpty()) return;
    const int w = m_img.width();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<quint32*>(m_img.scanLine(y));
        const std::uint8_t* rank = m_rank.data() + size_t(y) * size_t(w);
        int x = r.left();
        // Mostly empty: eight pixels at a time where nothing is painted.
        for (; x + 8 <= r.right() + 1; x += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, rank + x, 8);
            if (eight == 0) {
                std::fill(row + x, row + x + 8, 0u);
            } else {
                for (int i = 0; i < 8; ++i) row[x + i] = m_palette[rank[x + i]];
            }
        }
        for (; x <= r.right(); ++x) row[x] = m_palette[rank[x]];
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

QRect Canvas::fillRuns(const std::vector<QRect>& runs, int rank, const QRect& clip, int w)
{
    const QRect area = clip & m_img.rect();
    if (area.isEmpty()) return {};
    const std::uint8_t r8 = std::uint8_t(std::clamp(rank, 1, 255));
    const int lo = -((w - 1) / 2);
    const int width = m_img.width();
    std::uint8_t* ranks = m_rank.data();
    int bx0 = INT32_MAX, by0 = INT32_MAX, bx1 = INT32_MIN, by1 = INT32_MIN;
    for (const QRect& run : runs) {
        const int l = std::max(run.left() + lo, area.left());
        const int t = std::max(run.top() + lo, area.top());
        const int r = std::min(run.right() + lo + w - 1, area.right());
        const int b = std::min(run.bottom() + lo + w - 1, area.bottom());
        if (l > r || t > b) continue;
        std::uint8_t* row = ranks + size_t(t) * size_t(width) + l;
        if (l == r) {
            // A one-pixel column, the bulk of a dense series.
            for (int y = t; y <= b; ++y, row += width) *row = std::max(*row, r8);
        } else {
            for (int y = t; y <= b; ++y, row += width)
                for (int x = 0; x <= r - l; ++x) row[x] = std::max(row[x], r8);
        }
        bx0 = std::min(bx0, l);
        by0 = std::min(by0, t);
        bx1 = std::max(bx1, r);
        by1 = std::max(by1, b);
    }
    if (bx1 < bx0) return {};
    const QRect touched(QPoint(bx0, by0), QPoint(bx1, by1));
    m_used |= touched;
    return touched;
}

QRect Canvas::paint(const Polylines& pl, int rank, const QRect& clip, int w, const QPoint* offsets, int offsetCount)
{
    if (pl.count() == 0 || !allocate()) return {};
    rasterise(pl);
    QRect touched;
    if (offsetCount == 1 && offsets[0].isNull()) return fillRuns(m_runs, rank, clip, w);
    std::vector<QRect> moved(m_runs.size());
    for (int oi = 0; oi < offsetCount; ++oi) {
        for (size_t i = 0; i < m_runs.size(); ++i) moved[i] = m_runs[i].translated(offsets[oi]);
        touched |= fillRuns(moved, rank, clip, w);
    }
    return touched;
}

QRect Canvas::paintRibbon(const Polylines& pl, int rank, const QRect& clip, int w, int depth)
{
    if (pl.count() == 0 || depth < 1 || !allocate()) return {};
    rasterise(pl);
    // (k, -k + 1) and (k, -k) together move a column run to one taller run
    // in column x + k; a row run to two rows. Column runs are then sorted
    // and merged where they overlap or touch.
    m_ribbon.clear();
    std::vector<QRect> wide;
    for (const QRect& run : m_runs) {
        for (int k = 1; k <= depth; ++k) {
            if (run.width() == 1)
                m_ribbon.emplace_back(run.left() + k, run.top() - k, 1, run.height() + 1);
            else
                wide.emplace_back(run.left() + k, run.top() - k, run.width(), 2);
        }
    }
    std::sort(m_ribbon.begin(), m_ribbon.end(), [](const QRect& a, const QRect& b) {
        return a.left() != b.left() ? a.left() < b.left() : a.top() < b.top();
    });
    size_t out = 0;
    for (size_t i = 0; i < m_ribbon.size(); ++i) {
        if (out > 0 && m_ribbon[out - 1].left() == m_ribbon[i].left() &&
            m_ribbon[i].top() <= m_ribbon[out - 1].bottom() + 1) {
            if (m_ribbon[i].bottom() > m_ribbon[out - 1].bottom()) m_ribbon[out - 1].setBottom(m_ribbon[i].bottom());
        } else {
            m_ribbon[out++] = m_ribbon[i];
        }
    }
    m_ribbon.resize(out);
    return fillRuns(m_ribbon, rank, clip, w) | fillRuns(wide, rank, clip, w);
}

QRect Canvas::demote(const Polylines& pl, int from, int to, const QRect& clip, int w)
{
    if (m_img.isNull() || pl.count() == 0) return {};
    rasterise(pl);
    const QRect area = clip & m_img.rect();
    if (area.isEmpty()) return {};
    const std::uint8_t f8 = std::uint8_t(std::clamp(from, 1, 255));
    const std::uint8_t t8 = std::uint8_t(std::clamp(to, 0, 255));
    const int lo = -((w - 1) / 2);
    const int width = m_img.width();
    QRect touched;
    for (const QRect& run : m_runs) {
        const int l = std::max(run.left() + lo, area.left());
        const int t = std::max(run.top() + lo, area.top());
        const int r = std::min(run.right() + lo + w - 1, area.right());
        const int b = std::min(run.bottom() + lo + w - 1, area.bottom());
        if (l > r || t > b) continue;
        std::uint8_t* row = m_rank.data() + size_t(t) * size_t(width) + l;
        for (int y = t; y <= b; ++y, row += width)
            for (int x = 0; x <= r - l; ++x)
                if (row[x] == f8) row[x] = t8;
        touched |= QRect(QPoint(l, t), QPoint(r, b));
    }
    return touched;
}

}  // namespace kor::chartlines
