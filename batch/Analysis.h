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

// --interval SECONDS or --time-column C as given (C a name or an index from
// 0, empty without it), the designed 0.5 s without either; WrongCall for
// both, or an interval that is no number above zero.
kor::TimeChoice timeChoiceOf(const Arguments& a);

// The sample times: --interval SECONDS, --time-column C (its first `samples`
// numbers, checked to rise), or the designed 0.5 s.
kor::TimeBase timeBaseOf(const Arguments& a, const kor::DataTable& table, int samples);

Command spectrumCommand();

}  // namespace kb
