#pragma once
// The lowest and highest value of any run of a long series' points, at once:
// a pyramid of blocks over the Y values, so that a picture of a series costs
// its pixel columns, not its points. The line builder asks it for each pixel
// column's extremes in place of sweeping the column's points; its answers are
// those of the sweep (the same minimum, maximum and "holds a NaN"), so the
// picture is the one of every point, pixel for pixel.
//
// The pyramid follows its series as points are appended: update() takes in
// only the blocks completed since the last call; clear() when the points are
// replaced.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kor::chartlines {

class MinMaxPyramid {
public:
    // Series shorter than this are swept: their pixel columns hold few points.
    static constexpr std::size_t kFromPoints = std::size_t(1) << 15;

    // Brings the pyramid up to points 0..n-1 of xy (x0, y0, x1, y1, ...);
    // fewer points than it covers: built anew.
    void update(const double* xy, std::size_t n);
    void clear();
    // Points taken in so far.
    std::size_t count() const { return m_n; }

    // The extremes of the Y values of points a..b-1 (a < b <= count()), and
    // whether one of them is NaN (the extremes are then of the others).
    void range(const double* xy, std::size_t a, std::size_t b, double* lo, double* hi, bool* nan) const;

private:
    static constexpr std::size_t kBlock = 64;
    struct Level {
        std::vector<double> lo, hi;
        std::vector<std::uint8_t> nan;
    };
    // Level 0: one entry per block of kBlock points; level k + 1: one per
    // two entries of level k.
    std::vector<Level> m_levels;
    std::size_t m_n = 0;
};

}  // namespace kor::chartlines
