#include "ui/series_record.h"

#include <algorithm>
#include <cmath>

namespace kor {

SeriesSource::Value SeriesSource::at(int index) const
{
    Value v;
    if (!original) return v;
    const bool isRaw = raw();
    const int length = int(isRaw ? original->size() : intermediate->size());
    if (index < 0 || index >= length || original->empty()) return v;
    v.valid = true;
    v.index = index;
    v.time = index * secondsPerPoint;
    // Spline point p stands at (p + 1) / 50 in sample units: its sample is
    // the nearest one.
    const int per = std::max(1, pointsPerSample);
    const int sample = per == 1 ? index : int(std::lround(double(index + 1) / per));
    v.sample = std::clamp(sample, 0, int(original->size()) - 1);
    v.original = (*original)[size_t(v.sample)];
    if (!isRaw) {
        v.hasIntermediate = true;
        v.intermediate = (*intermediate)[size_t(index)] * factor;
    }
    return v;
}

}  // namespace kor
