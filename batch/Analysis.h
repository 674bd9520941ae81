#pragma once
// The filters and the time base on the command line (smooth's --moving-average,
// --median, --savgol, --lowpass, --interval, --time-column) and the spectrum
// command.
#include "batch/Batch.h"

#include "core/analysis.h"
#include "core/timebase.h"

#include <optional>

namespace kb {

// One filter of the command line and its parameters.
struct FilterChoice {
    enum Kind { MovingAverage, Median, SavitzkyGolay, LowPass } kind = MovingAverage;
    int window = 0;     // moving average, median, Savitzky-Golay
    int order = 0;      // Savitzky-Golay polynomial, low-pass order
    double cutoff = 0;  // low-pass, Hz
};

// --moving-average, --median, --savgol, --lowpass, --interval and --time-column.
QList<OptionSpec> filterOptions();
// Their lines of a command's help.
QString filterHelp();

// The filter given, if any (at most one); WrongCall for a value that does not
// parse or for two filters.
std::optional<FilterChoice> filterChoiceOf(const Arguments& a);

// The sample times: --interval SECONDS, --time-column C (its first `samples`
// numbers, checked to rise), or the designed 0.5 s.
kor::TimeBase timeBaseOf(const Arguments& a, const kor::DataTable& table, int samples);

// The filter over the samples (its derivative with `derivative`, for
// Savitzky-Golay only, in units per second).
kor::TArray applyFilter(const FilterChoice& f, const kor::TArray& samples, const kor::TimeBase& time, bool derivative);

// The title suffix of a filter: -M21, -R7, -SG11.3, -LP4.50 (the cut-off in
// the general number format).
QString filterSuffix(const FilterChoice& f);

// smooth with one of the filters: the curve text file of the filtered column.
int runFilterSmooth(const Arguments& a, const FilterChoice& f);

Command spectrumCommand();

}  // namespace kb
