#pragma once
// The filters and the time base on the command line (smooth's --moving-average,
// --median, --savgol, --lowpass, --interval, --time-column) and the spectrum
// command.
#include "batch/Batch.h"

#include "core/analysis.h"
#include "core/filters.h"
#include "core/timebase.h"

#include <optional>

namespace kb {

// One filter of the command line and its parameters.
using FilterChoice = kor::FilterSpec;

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

// smooth with one of the filters: the curve text file of the filtered column.
int runFilterSmooth(const Arguments& a, const FilterChoice& f);

Command spectrumCommand();

}  // namespace kb
