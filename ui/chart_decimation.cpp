/*
 * Keeps the Y extremes of a growing series in blocks and answers range queries from them. update()
 * makes an entry of each newly completed block and carries it upward, two entries into one;
 * range() joins stored entries for the middle of a run and sweeps its ragged ends. Both fold
 * values through Extremes, which flags NaN but keeps it out of the extremes.
 */
#include "ui/chart_decimation.h"

#include <algorithm>
#include <limits>

namespace kor::chartlines {

namespace {

struct Extremes {
    double lo, hi;
    bool nan = false, any = false;
    void take(double y)
    {
        if (y != y) {
            nan = true;
            return;
        }
        if (!any) {
            lo = hi = y;
            any = true;
            return;
        }
        lo = y < lo ? y : lo;
        hi = y > hi ? y : hi;
    }
    void take(double l, double h, bool n)
    {
        // The flag is merged first, or an entry of NaNs only would go unreported.
        nan |= n;
        if (l != l) return;  // an entry of NaNs only
        if (!any) {
            lo = l, hi = h, any = true;
            return;
        }
        lo = l < lo ? l : lo;
        hi = h > hi ? h : hi;
    }
};

}  // namespace

void MinMaxPyramid::clear()
{
    m_levels.clear();
    m_n = 0;
}

void MinMaxPyramid::update(const double* xy, std::size_t n)
{
    if (n < m_n) clear();
    // Only the count is compared, so points replaced by as many others need clear() first.
    if (n == m_n) return;
    if (m_levels.empty()) m_levels.emplace_back();
    // Level 0 over the blocks completed now; the points after the last
    // whole block are swept by range().
    Level& base = m_levels[0];
    const std::size_t blocks = n / kBlock;
    std::size_t changed = base.lo.size();
    for (std::size_t b = base.lo.size(); b < blocks; ++b) {
        Extremes e{0, 0};
        for (std::size_t i = b * kBlock; i < (b + 1) * kBlock; ++i) e.take(xy[2 * i + 1]);
        const double none = std::numeric_limits<double>::quiet_NaN();
        base.lo.push_back(e.any ? e.lo : none);
        base.hi.push_back(e.any ? e.hi : none);
        base.nan.push_back(e.nan);
    }
    // The levels above, from the first entry that changed.
    for (std::size_t k = 1; m_levels[k - 1].lo.size() >= 2; ++k) {
        if (m_levels.size() == k) m_levels.emplace_back();
        // Taken after emplace_back(), which may move the levels.
        const Level& below = m_levels[k - 1];
        Level& up = m_levels[k];
        const std::size_t size = below.lo.size() / 2;
        // Complete pairs never change: going from 3 blocks to 6 keeps entry 0 of level 1 and adds
        // entries 1 and 2.
        changed /= 2;
        up.lo.resize(std::min(up.lo.size(), changed));
        up.hi.resize(up.lo.size());
        up.nan.resize(up.lo.size());
        for (std::size_t j = up.lo.size(); j < size; ++j) {
            Extremes e{0, 0};
            e.take(below.lo[2 * j], below.hi[2 * j], below.nan[2 * j]);
            e.take(below.lo[2 * j + 1], below.hi[2 * j + 1], below.nan[2 * j + 1]);
            up.lo.push_back(e.any ? e.lo : below.lo[2 * j]);
            up.hi.push_back(e.any ? e.hi : below.hi[2 * j]);
            up.nan.push_back(e.nan);
        }
    }
    m_n = n;
}

void MinMaxPyramid::range(const double* xy, std::size_t a, std::size_t b, double* lo, double* hi, bool* nan) const
{
    Extremes e{0, 0};
    // The points before the first whole block and after the last, one by one.
    std::size_t A = (a + kBlock - 1) / kBlock, B = b / kBlock;
    const std::size_t whole = m_levels.empty() ? 0 : m_levels[0].lo.size();
    B = std::min(B, whole);
    // No whole block lies inside: points 10..59 give A = 1, B = 0.
    if (A >= B) {
        for (std::size_t i = a; i < b; ++i) e.take(xy[2 * i + 1]);
    } else {
        for (std::size_t i = a; i < A * kBlock; ++i) e.take(xy[2 * i + 1]);
        for (std::size_t i = B * kBlock; i < b; ++i) e.take(xy[2 * i + 1]);
        // An odd A or B has its partner outside the run, so that entry is taken alone before both
        // are halved. For a = 50, b = 400, blocks 1..5 become block 1, then level 1 entries 1 and
        // 2.
        for (std::size_t k = 0; A < B; ++k, A /= 2, B /= 2) {
            const Level& l = m_levels[k];
            if (A & 1) {
                e.take(l.lo[A], l.hi[A], l.nan[A]);
                ++A;
            }
            if (B & 1) {
                --B;
                e.take(l.lo[B], l.hi[B], l.nan[B]);
            }
        }
    }
    *lo = e.lo;
    *hi = e.hi;
    *nan = e.nan;
}

}  // namespace kor::chartlines
