#pragma once
// A smoothing as a value: which curve a construction draws from a column
// (the samples as they are, the least-squares polynomial, the natural cubic
// spline) with its parameters. Everything that names a smoothing or stores
// one goes through this unit: the series titles (-L7, -S), the portraits'
// captions (-LSM, -Spline), the codes a project file records, the options of
// korvane_batch, how many drawn points a sample interval holds, and the
// computation itself over the analysis state.
//
// The kinds are one table in smoothing.cpp; a kind added there is known to
// every one of those places at once.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kor {

struct AnalysisState;
class TimeBase;

// The first three are the designed radio buttons; the filters after them
// are offered by a choice of our own beside them.
enum class SmoothingKind { None, LeastSquares, Spline, MovingAverage, Median, SavitzkyGolay, LowPass };

struct Smoothing {
    SmoothingKind kind = SmoothingKind::None;
    // The least-squares degree. A construction records the degree its
    // controls showed whatever the kind, so a project gives it back.
    int degree = 0;
    // Parameters of further kinds: a window length, an order, a cut-off
    // frequency in Hz. Zero where a kind has none.
    int window = 0;
    int order = 0;
    double cutoff = 0.0;

    static Smoothing none(int degree = 0) { return {SmoothingKind::None, degree}; }
    static Smoothing leastSquares(int degree) { return {SmoothingKind::LeastSquares, degree}; }
    static Smoothing spline(int degree = 0) { return {SmoothingKind::Spline, degree}; }
    static Smoothing movingAverage(int window, int degree = 0) { return {SmoothingKind::MovingAverage, degree, window}; }
    static Smoothing median(int window, int degree = 0) { return {SmoothingKind::Median, degree, window}; }
    static Smoothing savitzkyGolay(int window, int order, int degree = 0)
    {
        return {SmoothingKind::SavitzkyGolay, degree, window, order};
    }
    static Smoothing lowPass(int order, double cutoffHz, int degree = 0)
    {
        return {SmoothingKind::LowPass, degree, 0, order, cutoffHz};
    }

    bool is(SmoothingKind k) const { return kind == k; }
    // A curve other than the samples themselves, with a first derivative.
    bool smooths() const { return kind != SmoothingKind::None; }
    // One of the filters beyond the designed three (a project keeps it in
    // lines of its own).
    bool isFilter() const;

    // "-L7", "-S" or nothing: what a schedule's title adds to the column name.
    QString titleSuffix() const;
    // "-LSM" or "-Spline": what a portrait's caption adds to the column name.
    QString portraitSuffix() const;
    // What Export curves calls the curve before scaling: "unsmoothed",
    // "smoothed", or "derivative" for a derivative.
    QString curveName(bool derivative) const;
    // Drawn points per sample interval (the spline's 50).
    int pointsPerSample() const;

    bool operator==(const Smoothing& o) const
    {
        return kind == o.kind && degree == o.degree && window == o.window && order == o.order && cutoff == o.cutoff;
    }
    bool operator!=(const Smoothing& o) const { return !(*this == o); }
};

// The series title of a schedule: the column's name with the smoothing's
// suffix (Pulse, Pulse-L7, Pulse-S), wrapped as d(Pulse-S) for a derivative.
QString smoothedTitle(const QString& name, const Smoothing& s, bool derivative);

// ---- Project codes -----------------------------------------------------------

// A schedule record writes 1 for none, 2 for least squares, 3 for the spline;
// a portrait record 1 for least squares, 2 for the spline. A filter writes
// the least-squares code in those lines (with the degree the controls
// showed), and its own line after the table (filterProjectLine).
int scheduleCode(const Smoothing& s);
int portraitCode(const Smoothing& s);
// The kind a code stands for; none for a code no kind has.
std::optional<SmoothingKind> kindOfScheduleCode(int code);
std::optional<SmoothingKind> kindOfPortraitCode(int code);
// Whether the portraits offer the kind (a portrait needs a derivative).
bool offeredOnPortraits(SmoothingKind kind);

// A filter in a line of a project's own: "moving-average 21", "median 7",
// "savgol 11,3", "lowpass 4,4.5" (the command-line option and its value,
// the cut-off with a point); empty for the designed kinds.
QString filterProjectText(const Smoothing& s);
// The filter such a text names (keeping `degree`); nothing for a text that
// names none or holds a bad value.
std::optional<Smoothing> filterFromProjectText(const QString& text, int degree);

// ---- Command-line options ----------------------------------------------------

// One option a kind is chosen by on the command line: --none, --lsm DEGREE,
// --spline, --moving-average N, --median N, --savgol W,P, --lowpass ORDER,HZ.
struct SmoothingOption {
    SmoothingKind kind;
    QString name;       // without the dashes
    QString valueName;  // empty for an option without a value
    QString help;       // the help line (may hold a line break)
};
const std::vector<SmoothingOption>& smoothingOptions();
// "--lsm DEGREE": the option as the help and the messages spell it.
QString optionSpelling(const SmoothingOption& o);
// The spellings of the options whose kinds pass `which`, joined as a
// sentence lists them: "--none, --lsm DEGREE or --spline" (without the
// value names unless `values`: "--lsm or --spline").
QString optionList(const std::function<bool(SmoothingKind)>& which, bool values = true);

// The smoothing the options of one call choose: `has(name)` tells whether an
// option is given, `value(name)` its value. Without any, `fallback`. Returns
// nothing and sets `error` for two choices or a bad value.
std::optional<Smoothing> smoothingFromOptions(const std::function<bool(const QString&)>& has,
                                              const std::function<QString(const QString&)>& value,
                                              const Smoothing& fallback, QString* error);

// ---- The computation -----------------------------------------------------------

// Smooths the state's samples as `s` says (nothing for none); throws
// kor::Error, leaving the state's results of that kind as they were. The
// filters' Hz are taken on `time` (the designed 0.5 s without it).
void smooth(AnalysisState& st, const Smoothing& s);
void smooth(AnalysisState& st, const Smoothing& s, const TimeBase& time);

// The array a construction draws and the normaliser its points are scaled by
// (kvn::Normir): the samples for none (a raw curve has no derivative), else
// the smoothing's values or derivative; `points` the smoothed point count.
struct SmoothedCurve {
    const std::vector<double>* values = nullptr;
    double norm = 0.0;
    int points = 0;
};
SmoothedCurve smoothedCurve(const AnalysisState& st, const Smoothing& s, bool derivative);

}  // namespace kor
