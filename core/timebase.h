#pragma once
// The time of each sample: a fixed sample interval (0.5 s unless the user
// sets another) or the values of a time column of the table, checked to rise.
#include "core/analysis.h"

namespace kor {

constexpr double kStandardInterval = 0.5;  // seconds between samples unless told otherwise

class TimeBase {
public:
    // Samples `interval` seconds apart from 0 s; refuses an interval that is
    // not a finite number above zero.
    explicit TimeBase(double interval = kStandardInterval);
    // The times of a column; refuses (RefusalError) fewer than two values or
    // values that do not strictly rise.
    static TimeBase fromTimes(TArray times);

    bool fromColumn() const { return !m_times.empty(); }
    // The time of sample i (for i past a time column's end, its last step goes on).
    double at(int i) const;
    // The sample interval: the fixed one, or a time column's mean step
    // ((last - first) / (count - 1)).
    double interval() const;
    // The largest deviation of a time column's steps from the mean step, as a
    // fraction of it (0 for a fixed interval).
    double unevenness() const;
    // For the computations that need equally spaced samples (the spectrum,
    // the filters in Hz): refuses a time column whose steps differ from the
    // mean step by more than kMaxUnevenness.
    void requireEven() const;
    static constexpr double kMaxUnevenness = 0.01;

private:
    double m_interval;
    TArray m_times;
};

// The times of the first `samples` numbers of a table's column (columnSamples,
// then fromTimes); kor::Error when the column holds fewer.
TimeBase timeBaseOfColumn(const DataTable& table, int column, int samples);

}  // namespace kor
