#pragma once
// The time base on the command line (--interval, --time-column) and the
// spectrum command; the filters are smoothings of the one table (core/smoothing.h).
#include "batch/Batch.h"

#include "core/analysis.h"
#include "core/filters.h"
#include "core/timebase.h"

#include <optional>

namespace kb {

// --interval and --time-column.
QList<OptionSpec> timeOptions();
// Their lines of a command's help.
QString timeHelp();

// The sample times: --interval SECONDS, --time-column C (its first `samples`
// numbers, checked to rise), or the designed 0.5 s.
kor::TimeBase timeBaseOf(const Arguments& a, const kor::DataTable& table, int samples);

Command spectrumCommand();

}  // namespace kb
