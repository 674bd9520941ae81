#include "workbench/CurveSources.h"

#include "ui/chart.h"

#include <QHash>
#include <QObject>

#include <cmath>
#include <limits>

namespace wb {

namespace {

// The sources of a chart's series, a child object of the chart.
class CurveStore : public QObject {
public:
    explicit CurveStore(kor::Chart* chart) : QObject(chart) { setObjectName(QStringLiteral("curveSources")); }
    QHash<int, QVector<CurveSource>> sources;
};

CurveStore* storeOf(const kor::Chart* chart, bool make)
{
    auto* store = chart->findChild<CurveStore*>(QStringLiteral("curveSources"), Qt::FindDirectChildrenOnly);
    if (!store && make) store = new CurveStore(const_cast<kor::Chart*>(chart));
    return store;
}

kor::SeriesRecord recordOf(const kor::ChartSeries& series, const CurveSource& src)
{
    kor::SeriesRecord r;
    r.title = src.title;
    const kor::TArray& original = *src.original;
    const kor::TArray& intermediate = *src.intermediate;
    const int n = std::min(series.count(), int(intermediate.size()));
    r.time.resize(n);
    r.original.resize(n);
    r.intermediate.resize(n);
    r.drawn.resize(n);
    const double none = std::numeric_limits<double>::quiet_NaN();
    const int perSample = kor::kSplineStepsPerInterval;
    for (int j = 0; j < n; ++j) {
        // The time of the tab's "T=" label; a spline point that stands at a
        // sample's time shows that sample as its original value.
        size_t sample = size_t(j);
        bool atSample = true;
        if (src.spline) {
            r.time[j] = j / 100.0;
            atSample = j % perSample == 0;
            sample = size_t(j / perSample);
        } else {
            r.time[j] = j / 2.0;
        }
        r.original[j] = atSample && sample < original.size() ? original[sample] : none;
        r.intermediate[j] = intermediate[size_t(j)];
        r.drawn[j] = src.horizontal ? series.x(j) : series.y(j);
    }
    return r;
}

}  // namespace

CurveSource curveSource(const QString& title, const kor::TArray& samples, const kor::TArray& curve, int smoothing,
                        bool derivative)
{
    CurveSource s;
    s.title = title;
    s.intermediateName = derivative ? QStringLiteral("derivative")
                         : smoothing == kor::kSmoothNone ? QStringLiteral("unsmoothed")
                                                         : QStringLiteral("smoothed");
    s.original = std::make_shared<const kor::TArray>(samples);
    s.intermediate = curve == samples ? s.original : std::make_shared<const kor::TArray>(curve);
    s.spline = smoothing == kor::kSmoothSpline;
    return s;
}

void rememberCurves(kor::Chart* chart, int series, const QVector<CurveSource>& sources)
{
    if (!chart || series < 0 || series >= chart->seriesCount()) return;
    storeOf(chart, true)->sources.insert(series, sources);
}

void rememberPortraitCurves(kor::Chart* portrait, kor::Chart* second, CurveSource x, CurveSource y)
{
    // The second chart draws the same curves against time, scaled between
    // their bounds.
    const QString againstTime = QStringLiteral(" against time");
    CurveSource xTime = x, yTime = y;
    xTime.title += againstTime;
    yTime.title += againstTime;
    x.horizontal = true;
    y.horizontal = false;
    rememberCurves(portrait, 0, {x, y});
    rememberCurves(second, 0, {xTime});
    rememberCurves(second, 1, {yTime});
}

QVector<kor::CurveColumns> drawnCurves(const QList<kor::Chart*>& charts)
{
    QVector<kor::CurveColumns> out;
    for (const kor::Chart* chart : charts) {
        const CurveStore* store = chart ? storeOf(chart, false) : nullptr;
        if (!store) continue;
        for (int i = 0; i < chart->seriesCount(); ++i) {
            const kor::ChartSeries* s = chart->series(i);
            if (!s->isVisible() || s->count() == 0) continue;
            for (const CurveSource& src : store->sources.value(i))
                out.append({recordOf(*s, src), src.intermediateName});
        }
    }
    return out;
}

}  // namespace wb
