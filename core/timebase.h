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
    // Samples kStandardInterval apart: the clock every designed label and
    // picture is drawn on.
    bool standard() const { return m_times.empty() && m_interval == kStandardInterval; }
    // The time column's values (empty for a fixed interval).
    const TArray& times() const { return m_times; }
    // The time of sample i (for i past a time column's end, its last step goes on).
    double at(int i) const;
    // The time of point `point` of a curve with `perSample` points a sample
    // interval (a spline's 50): point k * perSample stands at sample k, the
    // points between share its interval evenly.
    double atPoint(int point, int perSample) const;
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

// The time base the user chose: a sample interval, or the column of the
// table whose first row holds `column` (empty: the interval).
struct TimeChoice {
    double interval = kStandardInterval;
    QString column;
    bool standard() const { return column.isEmpty() && interval == kStandardInterval; }
    bool operator==(const TimeChoice& o) const { return interval == o.interval && column == o.column; }
};

// A sample interval as typed or stored: a number of seconds above zero with
// a point or a comma before the fraction; false for anything else.
bool readInterval(const QString& text, double* seconds);

// The column of the table whose row 0 holds `name` (the first such), or -1.
int columnNamed(const DataTable& table, const QString& name);

// The time base of a choice for the first `samples` numbers of a column of
// `table`: the interval, or the named column's times. A time column that is
// missing, too short or does not rise gives the interval instead, and
// `fallback` (when given) tells why and what is used; else it is cleared.
TimeBase timeBaseOf(const TimeChoice& choice, const DataTable& table, int samples, QString* fallback = nullptr);

// The times of the first `samples` numbers of a table's column (columnSamples,
// then fromTimes); kor::Error when the column holds fewer.
TimeBase timeBaseOfColumn(const DataTable& table, int column, int samples);

}  // namespace kor
