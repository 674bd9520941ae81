#pragma once
// The figures of a stretch of samples: those the statistics panel shows
// between the two cursors (or over the whole record) and copies as text.
#include "core/analysis.h"
#include "core/timebase.h"

#include <QString>
#include <QStringList>

#include <array>

namespace kor {

struct SampleStatistics {
    int count = 0;
    double mean = 0;
    double rms = 0;        // sqrt of the mean square
    double deviation = 0;  // standard deviation of the population (divided by the count)
    double minimum = 0;
    double maximum = 0;
    double peakToPeak = 0;         // maximum - minimum
    double slope = 0;              // the least-squares line's slope, units per second (0 for one sample)
    double dominantFrequency = 0;  // Hz: the highest bin above 0 Hz of the amplitude spectrum of the
                                   // values less their mean (rectangular window); 0 below 4 samples
};

// The samples first .. last (inclusive, clipped to the array; exchanged when
// first > last) at the times of `time` (sample i at time.at(i)). Refuses an
// empty stretch.
SampleStatistics sampleStatistics(const TArray& y, int first, int last, const TimeBase& time);

// The figures in the order above (count first), and their names, English or
// Russian ("Count" .. "Dominant frequency, Hz").
constexpr int kStatisticsFigures = 9;
std::array<double, kStatisticsFigures> statisticsFigures(const SampleStatistics& s);
QStringList statisticsNames(bool russian);

// The figures of a column and of the curve drawn from it as text: a header
// line (a tab, "Column", a tab, "Curve"), then one line each figure, its name
// and the two values in the general number format, separated by tabs.
QString statisticsText(const SampleStatistics& original, const SampleStatistics& drawn, bool russian);

}  // namespace kor
