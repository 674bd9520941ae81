#include "core/smoothing.h"

#include "core/analysis.h"

namespace kor {

namespace {

// One row a kind: everything the rest of the system knows of it.
struct KindRow {
    SmoothingKind kind;
    int scheduleCode;  // in a project's schedule record
    int portraitCode;  // in a portrait record; 0 where the portraits do not offer it
    const char* portraitSuffix;
    int pointsPerSample;
    QString (*titleSuffix)(const Smoothing&);
    void (*fit)(AnalysisState&, const Smoothing&);
    SmoothedCurve (*curve)(const AnalysisState&, bool derivative);
};

QString noSuffix(const Smoothing&) { return QString(); }
QString lsmSuffix(const Smoothing& s) { return QStringLiteral("-L") + QString::number(s.degree); }
QString splineSuffix(const Smoothing&) { return QStringLiteral("-S"); }

void fitNone(AnalysisState&, const Smoothing&) {}
void fitLsm(AnalysisState& st, const Smoothing& s) { st.smoothLeastSquares(s.degree); }
void fitSpline(AnalysisState& st, const Smoothing&) { st.smoothSpline(); }

SmoothedCurve curveNone(const AnalysisState& st, bool) { return {&st.samples, st.sampleNorm, int(st.samples.size())}; }
SmoothedCurve curveLsm(const AnalysisState& st, bool derivative)
{
    return derivative ? SmoothedCurve{&st.lsmDerivative, st.lsmDerivativeNorm, int(st.lsmDerivative.size())}
                      : SmoothedCurve{&st.lsmValues, st.lsmNorm, int(st.lsmValues.size())};
}
SmoothedCurve curveSpline(const AnalysisState& st, bool derivative)
{
    return derivative ? SmoothedCurve{&st.splineDerivative, st.splineDerivativeNorm, st.splinePointCount}
                      : SmoothedCurve{&st.splineValues, st.splineNorm, st.splinePointCount};
}

const KindRow kKinds[] = {
    {SmoothingKind::None, 1, 0, "", 1, noSuffix, fitNone, curveNone},
    {SmoothingKind::LeastSquares, 2, 1, "-LSM", 1, lsmSuffix, fitLsm, curveLsm},
    {SmoothingKind::Spline, 3, 2, "-Spline", kSplineStepsPerInterval, splineSuffix, fitSpline, curveSpline},
};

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
    if (!ok || degree < 1 || degree > 10) {
        *error = QStringLiteral("the degree of --lsm is a whole number from 1 to 10, not '%1'").arg(text);
        return std::nullopt;
    }
    return Smoothing::leastSquares(degree);
}

}  // namespace

QString Smoothing::titleSuffix() const { return rowOf(kind).titleSuffix(*this); }

QString Smoothing::portraitSuffix() const { return QString::fromLatin1(rowOf(kind).portraitSuffix); }

QString Smoothing::curveName(bool derivative) const
{
    if (derivative) return QStringLiteral("derivative");
    return smooths() ? QStringLiteral("smoothed") : QStringLiteral("unsmoothed");
}

int Smoothing::pointsPerSample() const { return rowOf(kind).pointsPerSample; }

QString smoothedTitle(const QString& name, const Smoothing& s, bool derivative)
{
    const QString title = name + s.titleSuffix();
    return derivative ? QStringLiteral("d(") + title + QStringLiteral(")") : title;
}

int scheduleCode(const Smoothing& s) { return rowOf(s.kind).scheduleCode; }

int portraitCode(const Smoothing& s) { return rowOf(s.kind).portraitCode; }

std::optional<SmoothingKind> kindOfScheduleCode(int code)
{
    for (const KindRow& r : kKinds)
        if (r.scheduleCode == code) return r.kind;
    return std::nullopt;
}

std::optional<SmoothingKind> kindOfPortraitCode(int code)
{
    for (const KindRow& r : kKinds)
        if (r.portraitCode != 0 && r.portraitCode == code) return r.kind;
    return std::nullopt;
}

bool offeredOnPortraits(SmoothingKind kind) { return rowOf(kind).portraitCode != 0; }

const std::vector<SmoothingOption>& smoothingOptions()
{
    static const std::vector<SmoothingOption> options{
        {SmoothingKind::None, QStringLiteral("none"), QString(),
         QStringLiteral("no smoothing: the column's samples as they are")},
        {SmoothingKind::LeastSquares, QStringLiteral("lsm"), QStringLiteral("DEGREE"),
         QStringLiteral("least squares of degree 1 to 10 (the default, degree 7)")},
        {SmoothingKind::Spline, QStringLiteral("spline"), QString(),
         QStringLiteral("the natural cubic spline, 50 points per sample interval\n(at most 1311 samples)")},
    };
    return options;
}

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
    for (const SmoothingOption& o : smoothingOptions())
        if (has(o.name)) {
            chosen = &o;
            ++choices;
        }
    if (choices > 1) {
        *error = QStringLiteral("choose one smoothing: ") + optionList([](SmoothingKind) { return true; });
        return std::nullopt;
    }
    if (!chosen) return fallback;
    switch (chosen->kind) {
    case SmoothingKind::LeastSquares: return lsmFromValue(value(chosen->name), error);
    case SmoothingKind::None: return Smoothing::none(fallback.degree);
    case SmoothingKind::Spline: return Smoothing::spline(fallback.degree);
    }
    return fallback;
}

void smooth(AnalysisState& st, const Smoothing& s) { rowOf(s.kind).fit(st, s); }

SmoothedCurve smoothedCurve(const AnalysisState& st, const Smoothing& s, bool derivative)
{
    return rowOf(s.kind).curve(st, derivative && s.smooths());
}

}  // namespace kor
