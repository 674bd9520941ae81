#pragma once
// Finding the drawn point nearest the mouse pointer, fast enough for every
// mouse move over series of 65,000 points: a series whose X never decreases
// is searched by bisection on X within a band of pixel columns around the
// pointer; any other series (a trajectory) through buckets of a grid over
// the chart's fixed ranges, kept up to date as points are appended.
#include "ui/chart_lines.h"

#include <limits>
#include <vector>

namespace kor::chartvalues {

struct Hit {
    int series = -1;
    int index = -1;
    double dist2 = std::numeric_limits<double>::infinity();  // squared pixel distance
    bool found() const { return series >= 0; }
};

// Pixel columns searched on each side of the pointer in a sorted series; a
// point farther off than that counts only when nothing lies in the band.
constexpr double kBand = 16;

// Points 0..n-1 of xy (x0, y0, x1, y1, ...; X never decreasing) against
// the pointer (px, py) in pixels; improves best.
void nearestSorted(const double* xy, int n, const chartlines::PixelMap& m, double px, double py, int series, Hit& best);

// Buckets of point indices over a fixed rectangle of the plane; points
// outside it (or not finite) are kept aside and always looked at.
class Grid {
public:
    // The grid covers [x0, x1] x [y0, y1]; a change empties it.
    void setRange(double x0, double x1, double y0, double y1);
    // Brings the buckets up to points 0..n-1 of xy: only the points added
    // since the last call are bucketed (fewer points than before: anew).
    void update(const double* xy, int n);
    int count() const { return m_count; }
    // Empty (the points it held are gone).
    void clear();
    void nearest(const double* xy, const chartlines::PixelMap& m, double px, double py, int series, Hit& best) const;

private:
    static constexpr int kCells = 64;
    int cellOf(double v, double lo, double span) const;

    double m_x0 = 0, m_x1 = 0, m_y0 = 0, m_y1 = 0;
    int m_count = 0;
    std::vector<std::vector<int>> m_cells;
    std::vector<int> m_outside;
};

}  // namespace kor::chartvalues
