/*
 * Turns a point of a drawn series back into the column's own numbers: drawnPoint picks the curve
 * index and adds the drawn coordinate, curvePoint works out the rest.
 */
#include "ui/series_record.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kor {

DrawnPoint drawnPoint(const SeriesSource& src, int j, double x, double y, bool horizontal)
{
    DrawnPoint p = curvePoint(src, src.indexFromX ? int(std::lround(x)) : j);
    p.drawn = horizontal ? x : y;
    return p;
}

DrawnPoint curvePoint(const SeriesSource& src, int index)
{
    DrawnPoint p;
    p.original = std::numeric_limits<double>::quiet_NaN();
    if (!src.original || src.original->empty()) return p;
    const std::vector<double>& curve = src.curve();
    if (index < 0 || index >= int(curve.size())) return p;
    p.valid = true;
    p.index = index;
    const int per = std::max(1, src.pointsPerSample);
    // With no time base and per = 50, index 125 lies at 125 / 100 = 1.25 s, halfway between
    // samples 2 and 3, so its original stays NaN.
    p.time = src.time ? src.time->atPoint(index, per) : index / (2.0 * per);
    p.sample = index / per;
    p.atSample = index % per == 0 && p.sample < int(src.original->size());
    if (p.atSample) p.original = (*src.original)[size_t(p.sample)];
    p.smoothed = !src.raw();
    p.value = curve[size_t(index)] * (p.smoothed ? src.factor : 1.0);
    return p;
}

}  // namespace kor
