/*
 * Keeps one table row per kind of smoothing and sends every question about a Smoothing through it:
 * titles, project codes, drawn points per sample, the fit and the curve to draw. Option values and
 * project text go through the same parsers, which give back a Smoothing or nothing. smooth() then
 * writes the result into the AnalysisState, and smoothedCurve() hands out pointers to the arrays
 * held there. The curve is found by kind alone, without comparing degree, window, order or
 * cut-off, so smooth() has to run first with the same parameters.
 */
#include "core/smoothing.h"

#include "core/analysis.h"
#include "core/filters.h"
#include "core/numbers.h"
#include "core/timebase.h"

#include <kvn.h>

#include <QLocale>

#include <cmath>

namespace kor {

namespace {

// One row a kind: everything the rest of the system knows of it.
struct KindRow {
    SmoothingKind kind;
    int scheduleCode;  // in a project's schedule record
    // Zero also marks the row as a filter: isFilter() tests nothing else, so a kind with a code of
    // its own needs a number other than 0 here.
    int portraitCode;  // in a portrait record; 0 where the portraits do not offer it
    // Null makes portraitSuffix() fall back on titleSuffix; an empty string is a real suffix that
    // adds nothing.
    const char* portraitSuffix;
    int pointsPerSample;
    // Takes the whole Smoothing, since a suffix may show parameters such as the degree.
    QString (*titleSuffix)(const Smoothing&);
    void (*fit)(AnalysisState&, const Smoothing&, const TimeBase&);
    // Gets the kind because the filters share one function, which needs it as the key of their
    // stored result.
    SmoothedCurve (*curve)(const AnalysisState&, SmoothingKind, bool derivative);
};

QString noSuffix(const Smoothing&) { return QString(); }
QString lsmSuffix(const Smoothing& s) { return QStringLiteral("-L") + QString::number(s.degree); }
QString splineSuffix(const Smoothing&) { return QStringLiteral("-S"); }

// Declared ahead for the table; its body needs filterSpecOf().
QString filterSuffixOf(const Smoothing& s);

void fitNone(AnalysisState&, const Smoothing&, const TimeBase&) {}
void fitLsm(AnalysisState& st, const Smoothing& s, const TimeBase&) { st.smoothLeastSquares(s.degree); }
void fitSpline(AnalysisState& st, const Smoothing&, const TimeBase&) { st.smoothSpline(); }

// Copies window, order and cut-off whatever the kind; a parameter the kind does not use keeps the
// zero its factory left. Only filter rows lead here, so the default case stands for the moving
// average.
FilterSpec filterSpecOf(const Smoothing& s)
{
    FilterSpec f;
    switch (s.kind) {
    case SmoothingKind::Median: f.kind = FilterSpec::Median; break;
    case SmoothingKind::SavitzkyGolay: f.kind = FilterSpec::SavitzkyGolay; break;
    case SmoothingKind::LowPass: f.kind = FilterSpec::LowPass; break;
    default: f.kind = FilterSpec::MovingAverage; break;
    }
    f.window = s.window;
    f.order = s.order;
    f.cutoff = s.cutoff;
    return f;
}

// The derivative per sample step of a filtered curve without one of its
// own: central differences inside, one-sided differences at the two ends.
TArray stepDerivative(const TArray& y)
{
    const size_t n = y.size();
    TArray d(n, 0.0);
    // One sample has no neighbour to subtract, so its derivative stays 0. The return also keeps n
    // - 1 and n - 2 below from wrapping round, as they are unsigned.
    if (n < 2) return d;
    d[0] = y[1] - y[0];
    d[n - 1] = y[n - 1] - y[n - 2];
    // Half the difference of the two neighbours: 1, 4, 9 gives 4 in the middle, between 3 and 5 at
    // the ends.
    for (size_t i = 1; i + 1 < n; ++i) d[i] = (y[i + 1] - y[i - 1]) / 2;
    return d;
}

// A filter: its values on the time base, and the derivative per sample step
// (the Savitzky-Golay polynomial's own, else by differences), as the
// designed derivatives are kept.
void fitFilter(AnalysisState& st, const Smoothing& s, const TimeBase& time)
{
    const FilterSpec f = filterSpecOf(s);
    // Built apart and stored last, so a filter that throws leaves the previous result of this kind
    // untouched.
    AnalysisState::SmoothedResult r;
    r.values = applyFilter(f, st.samples, time, false);
    // The step of 1.0 keeps this derivative per sample, the same unit stepDerivative() gives the
    // other filters.
    r.derivative = s.kind == SmoothingKind::SavitzkyGolay ? savitzkyGolay(st.samples, s.window, s.order, 1, 1.0)
                                                          : stepDerivative(r.values);
    r.valuesNorm = kvn::Maxa(r.values.data(), r.values.size());
    r.derivativeNorm = kvn::Maxa(r.derivative.data(), r.derivative.size());
    r.pointCount = int(r.values.size());
    // One result is kept per kind: a median over 7 samples replaces an earlier one over 5, while a
    // moving average stays beside it.
    st.otherResults[s.kind] = std::move(r);
}

SmoothedCurve curveNone(const AnalysisState& st, SmoothingKind, bool)
{
    return {&st.samples, st.sampleNorm, int(st.samples.size())};
}
// A kind not fitted yet gives pointers to empty arrays rather than null. The empty result is
// static because the returned curve points into it after the call ends.
SmoothedCurve curveFilter(const AnalysisState& st, SmoothingKind kind, bool derivative)
{
    static const AnalysisState::SmoothedResult empty;
    const auto it = st.otherResults.find(kind);
    const AnalysisState::SmoothedResult& r = it == st.otherResults.end() ? empty : it->second;
    return derivative ? SmoothedCurve{&r.derivative, r.derivativeNorm, int(r.derivative.size())}
                      : SmoothedCurve{&r.values, r.valuesNorm, r.pointCount};
}
SmoothedCurve curveLsm(const AnalysisState& st, SmoothingKind, bool derivative)
{
    return derivative ? SmoothedCurve{&st.lsmDerivative, st.lsmDerivativeNorm, int(st.lsmDerivative.size())}
                      : SmoothedCurve{&st.lsmValues, st.lsmNorm, int(st.lsmValues.size())};
}
// The count comes from the state's splinePointCount for values and derivative alike, not from the
// length of the arrays as in curveLsm().
SmoothedCurve curveSpline(const AnalysisState& st, SmoothingKind, bool derivative)
{
    return derivative ? SmoothedCurve{&st.splineDerivative, st.splineDerivativeNorm, st.splinePointCount}
                      : SmoothedCurve{&st.splineValues, st.splineNorm, st.splinePointCount};
}

// None has to stay first, as rowOf() falls back on the first row. A new kind needs a row here and,
// to be chosen by option, an entry in smoothingOptions().
const KindRow kKinds[] = {
    {SmoothingKind::None, 1, 0, "", 1, noSuffix, fitNone, curveNone},
    {SmoothingKind::LeastSquares, 2, 1, "-LSM", 1, lsmSuffix, fitLsm, curveLsm},
    {SmoothingKind::Spline, 3, 2, "-Spline", kSplineStepsPerInterval, splineSuffix, fitSpline, curveSpline},
    // The filters have no code of their own in the designed lines (see
    // scheduleCode); the portraits take their title suffix.
    {SmoothingKind::MovingAverage, 0, 0, nullptr, 1, filterSuffixOf, fitFilter, curveFilter},
    {SmoothingKind::Median, 0, 0, nullptr, 1, filterSuffixOf, fitFilter, curveFilter},
    {SmoothingKind::SavitzkyGolay, 0, 0, nullptr, 1, filterSuffixOf, fitFilter, curveFilter},
    {SmoothingKind::LowPass, 0, 0, nullptr, 1, filterSuffixOf, fitFilter, curveFilter},
};

QString filterSuffixOf(const Smoothing& s) { return filterSuffix(filterSpecOf(s)); }

const KindRow& rowOf(SmoothingKind kind)
{
    for (const KindRow& r : kKinds)
        if (r.kind == kind) return r;
    return kKinds[0];
}

// The degree of --lsm: the up-down runs from 1 to 10.
std::optional<Smoothing> lsmFromValue(const QString& text, QString* error)
{
    bool ok = false;
    const int degree = text.trimmed().toInt(&ok);
    // toInt() gives 0 for text that is no number, so ok is tested as well; "7.5" and "11" are both
    // refused.
    if (!ok || degree < 1 || degree > 10) {
        *error = QStringLiteral("the degree of --lsm is a whole number from 1 to 10, not '%1'").arg(text);
        return std::nullopt;
    }
    return Smoothing::leastSquares(degree);
}

// A whole number from lo to hi for `what`.
std::optional<int> wholeFrom(const QString& text, int lo, int hi, const QString& what, QString* error)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok && v >= lo && v <= hi) return v;
    *error = QStringLiteral("%1 is a whole number from %2 to %3, not '%4'").arg(what).arg(lo).arg(hi).arg(text);
    return std::nullopt;
}

// An odd window of a filter.
std::optional<int> windowFrom(const QString& text, const QString& option, QString* error)
{
    // An empty result from wholeFrom() already carries its message and is passed on unchanged;
    // only a number in range reaches the test for odd. So 21 passes, and 20 gets the message about
    // odd windows.
    const std::optional<int> w =
        wholeFrom(text, 1, kMaxFilterWindow, QStringLiteral("the window of --") + option, error);
    if (w && *w % 2 == 0) {
        *error = QStringLiteral("the window of a filter is an odd number of samples, not %1").arg(*w);
        return std::nullopt;
    }
    return w;
}

// "A,B" or "A;B" (the second may hold a decimal comma: "4,2,5" is 4 and 2,5).
bool pairFrom(const QString& text, const QString& option, QString* first, QString* second, QString* error)
{
    const QString t = text.trimmed();
    // A semicolon wins over a comma, so "4;2,5" splits into 4 and 2,5. Without one the first comma
    // cuts, which gives the same two parts for "4,2,5".
    qsizetype cut = t.indexOf(QLatin1Char(';'));
    if (cut < 0) cut = t.indexOf(QLatin1Char(','));
    // Refuses text with no separator (-1), with nothing before it (0) or with nothing after it: in
    // "11," the cut is at 2, the last position.
    if (cut <= 0 || cut == t.size() - 1) {
        *error = QStringLiteral("--%1 takes two values, A,B, not '%2'").arg(option, text);
        return false;
    }
    *first = t.left(cut);
    *second = t.mid(cut + 1);
    return true;
}

// The filter an option's value gives, as --name spells it.
std::optional<Smoothing> filterFromValue(SmoothingKind kind, const QString& option, const QString& text,
                                         int degree, QString* error)
{
    switch (kind) {
    case SmoothingKind::MovingAverage:
    case SmoothingKind::Median: {
        const std::optional<int> w = windowFrom(text, option, error);
        if (!w) return std::nullopt;
        return kind == SmoothingKind::Median ? Smoothing::median(*w, degree) : Smoothing::movingAverage(*w, degree);
    }
    case SmoothingKind::SavitzkyGolay: {
        QString a, b;
        if (!pairFrom(text, option, &a, &b, error)) return std::nullopt;
        const std::optional<int> w = windowFrom(a, option, error);
        if (!w) return std::nullopt;
        const std::optional<int> p = wholeFrom(b, 0, kMaxSavgolOrder, QStringLiteral("the order of --") + option, error);
        if (!p) return std::nullopt;
        return Smoothing::savitzkyGolay(*w, *p, degree);
    }
    case SmoothingKind::LowPass: {
        QString a, b;
        if (!pairFrom(text, option, &a, &b, error)) return std::nullopt;
        // The low-pass takes its order first and the cut-off second, whereas Savitzky-Golay takes
        // the window first and the order second.
        const std::optional<int> n =
            wholeFrom(a, 1, kMaxButterworthOrder, QStringLiteral("the order of --") + option, error);
        if (!n) return std::nullopt;
        QString hz = b.trimmed();
        // A decimal comma becomes a point before parsing, so "2,5" is read as 2.5. The message
        // below still quotes the text as it was typed.
        hz.replace(QLatin1Char(','), QLatin1Char('.'));
        double v = 0;
        // Written as !(v > 0) so that a NaN, which fails every comparison, is refused too;
        // isfinite() then stops infinity.
        if (!parseNumber(hz, QLatin1Char('.'), &v) || !(v > 0) || !std::isfinite(v)) {
            *error = QStringLiteral("the cut-off of --%1 is a number above zero, not '%2'").arg(option, b);
            return std::nullopt;
        }
        return Smoothing::lowPass(*n, v, degree);
    }
    default: break;
    }
    return std::nullopt;
}

// Declared ahead because filterProjectText() uses it before smoothingOptions() is defined.
const SmoothingOption* optionOf(SmoothingKind kind);

}  // namespace

QString Smoothing::titleSuffix() const { return rowOf(kind).titleSuffix(*this); }

QString Smoothing::portraitSuffix() const
{
    // The test is for null, not for an empty string: None keeps its empty suffix, and a filter
    // takes its title suffix.
    const KindRow& r = rowOf(kind);
    return r.portraitSuffix ? QString::fromLatin1(r.portraitSuffix) : r.titleSuffix(*this);
}

bool Smoothing::isFilter() const { return rowOf(kind).scheduleCode == 0; }

QString Smoothing::curveName(bool derivative) const
{
    // Tested before the kind, so a derivative gets this name whatever the smoothing.
    if (derivative) return QStringLiteral("derivative");
    return smooths() ? QStringLiteral("smoothed") : QStringLiteral("unsmoothed");
}

int Smoothing::pointsPerSample() const { return rowOf(kind).pointsPerSample; }

QString smoothedTitle(const QString& name, const Smoothing& s, bool derivative)
{
    // The suffix goes on before the wrapping, so a derivative reads d(Pulse-L7) and not
    // d(Pulse)-L7.
    const QString title = name + s.titleSuffix();
    return derivative ? QStringLiteral("d(") + title + QStringLiteral(")") : title;
}

int scheduleCode(const Smoothing& s)
{
    // A filter borrows the least-squares code, 2 here and 1 in portraitCode(). Reading that code
    // back gives LeastSquares, so the filter itself survives only through filterProjectText().
    return s.isFilter() ? rowOf(SmoothingKind::LeastSquares).scheduleCode : rowOf(s.kind).scheduleCode;
}

int portraitCode(const Smoothing& s)
{
    return s.isFilter() ? rowOf(SmoothingKind::LeastSquares).portraitCode : rowOf(s.kind).portraitCode;
}

std::optional<SmoothingKind> kindOfScheduleCode(int code)
{
    // Rows with code 0 are skipped; otherwise a 0 in a file would match the first filter in the
    // table.
    for (const KindRow& r : kKinds)
        if (r.scheduleCode != 0 && r.scheduleCode == code) return r.kind;
    return std::nullopt;
}

std::optional<SmoothingKind> kindOfPortraitCode(int code)
{
    // None has portrait code 0 as well, so no code read from a portrait record gives None.
    for (const KindRow& r : kKinds)
        if (r.portraitCode != 0 && r.portraitCode == code) return r.kind;
    return std::nullopt;
}

bool offeredOnPortraits(SmoothingKind kind)
{
    // Filters need the separate test because their own portrait code is 0, the same as that of
    // None, which is not offered.
    return Smoothing{kind}.isFilter() || rowOf(kind).portraitCode != 0;
}

QString filterProjectText(const Smoothing& s)
{
    if (!s.isFilter()) return QString();
    const SmoothingOption* o = optionOf(s.kind);
    switch (s.kind) {
    case SmoothingKind::SavitzkyGolay: return o->name + QStringLiteral(" %1,%2").arg(s.window).arg(s.order);
    case SmoothingKind::LowPass:
        // The shortest form that reads back as the same double, and QString::number() writes a
        // point whatever the locale. A cut-off of 4.5 with order 4 gives "lowpass 4,4.5".
        return o->name + QStringLiteral(" %1,").arg(s.order) + QString::number(s.cutoff, 'g', QLocale::FloatingPointShortest);
    default: return o->name + QStringLiteral(" %1").arg(s.window);
    }
}

std::optional<Smoothing> filterFromProjectText(const QString& text, int degree)
{
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    // A name without a value after a blank is no filter text.
    if (blank <= 0) return std::nullopt;
    const QString name = t.left(blank);
    // Looks the name up among the options and hands the rest to the command line's parser, so both
    // accept the same ranges. "savgol 11,3" gives window 11 and order 3. The filter test keeps
    // "lsm 7" from being accepted here.
    for (const SmoothingOption& o : smoothingOptions())
        if (o.name == name && Smoothing{o.kind}.isFilter()) {
            // The parser always needs somewhere to write its message; here the text is dropped and
            // the caller only sees that nothing came back.
            QString error;
            return filterFromValue(o.kind, o.name, t.mid(blank + 1), degree, &error);
        }
    return std::nullopt;
}

const std::vector<SmoothingOption>& smoothingOptions()
{
    // Built once at the first call and never changed, so the pointers optionOf() gives out stay
    // valid. The names are also written into project files by filterProjectText(): renaming one
    // makes earlier filter lines unreadable.
    static const std::vector<SmoothingOption> options{
        {SmoothingKind::None, QStringLiteral("none"), QString(),
         QStringLiteral("no smoothing: the column's samples as they are")},
        {SmoothingKind::LeastSquares, QStringLiteral("lsm"), QStringLiteral("DEGREE"),
         QStringLiteral("least squares of degree 1 to 10 (the default, degree 7)")},
        {SmoothingKind::Spline, QStringLiteral("spline"), QString(),
         QStringLiteral("the natural cubic spline, 50 points per sample interval\n(at most 1311 samples)")},
        {SmoothingKind::MovingAverage, QStringLiteral("moving-average"), QStringLiteral("N"),
         QStringLiteral("the centred moving average over N samples (odd); near the\n"
                        "ends the window shrinks to the samples on both sides")},
        {SmoothingKind::Median, QStringLiteral("median"), QStringLiteral("N"),
         QStringLiteral("the running median over N samples (odd), the ends as above")},
        {SmoothingKind::SavitzkyGolay, QStringLiteral("savgol"), QStringLiteral("W,P"),
         QStringLiteral("the Savitzky-Golay filter: the polynomial of order P (0 to 10)\n"
                        "over W samples (odd, above P); the first and last W/2 values\n"
                        "from the polynomial of the first and last W samples")},
        {SmoothingKind::LowPass, QStringLiteral("lowpass"), QStringLiteral("N,HZ"),
         QStringLiteral("the Butterworth low-pass of order N (1 to 8) and cut-off HZ,\n"
                        "run forward and backward (no shift); the ends are extended by\n"
                        "3 (N + 1) samples reflected through the end values")},
    };
    return options;
}

namespace {
const SmoothingOption* optionOf(SmoothingKind kind)
{
    for (const SmoothingOption& o : smoothingOptions())
        if (o.kind == kind) return &o;
    return &smoothingOptions().front();
}
}  // namespace

QString optionSpelling(const SmoothingOption& o)
{
    QString s = QStringLiteral("--") + o.name;
    if (!o.valueName.isEmpty()) s += QLatin1Char(' ') + o.valueName;
    return s;
}

QString optionList(const std::function<bool(SmoothingKind)>& which, bool values)
{
    QStringList names;
    for (const SmoothingOption& o : smoothingOptions())
        if (which(o.kind)) names.append(values ? optionSpelling(o) : QStringLiteral("--") + o.name);
    // With one name or none there is nothing to put "or" between, and takeLast() needs a list that
    // is not empty.
    if (names.size() < 2) return names.join(QString());
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

std::optional<Smoothing> smoothingFromOptions(const std::function<bool(const QString&)>& has,
                                              const std::function<QString(const QString&)>& value,
                                              const Smoothing& fallback, QString* error)
{
    const SmoothingOption* chosen = nullptr;
    int choices = 0;
    // Runs through all options without stopping at the first hit, so that a second choice is
    // noticed.
    for (const SmoothingOption& o : smoothingOptions())
        if (has(o.name)) {
            chosen = &o;
            ++choices;
        }
    if (choices > 1) {
        *error = QStringLiteral("choose one smoothing: ") + optionList([](SmoothingKind) { return true; });
        return std::nullopt;
    }
    // No option given is not an error: the fallback comes back whole, with its kind and
    // parameters.
    if (!chosen) return fallback;
    switch (chosen->kind) {
    case SmoothingKind::LeastSquares: return lsmFromValue(value(chosen->name), error);
    // Kinds chosen without a degree keep the fallback's, since a project records the degree
    // whatever the kind.
    case SmoothingKind::None: return Smoothing::none(fallback.degree);
    case SmoothingKind::Spline: return Smoothing::spline(fallback.degree);
    default: return filterFromValue(chosen->kind, chosen->name, value(chosen->name), fallback.degree, error);
    }
}

void smooth(AnalysisState& st, const Smoothing& s) { smooth(st, s, TimeBase()); }

// An exception from the fit passes straight through to the caller. Only the filters look at the
// time base; the other fits ignore it.
void smooth(AnalysisState& st, const Smoothing& s, const TimeBase& time) { rowOf(s.kind).fit(st, s, time); }

SmoothedCurve smoothedCurve(const AnalysisState& st, const Smoothing& s, bool derivative)
{
    // None has no derivative, so the request is dropped and the samples come back. The curve
    // points into the state and must not outlive it or a later change of those arrays.
    return rowOf(s.kind).curve(st, s.kind, derivative && s.smooths());
}

}  // namespace kor
