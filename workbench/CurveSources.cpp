#include "workbench/CurveSources.h"

#include "ui/chart.h"

#include <QCoreApplication>
#include <cmath>
#include <cstring>
#include <memory>

namespace wb {

namespace {

// The same numbers, bit for bit.
bool sameNumbers(const kor::TArray& a, const kor::TArray& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// The one record of a curve: its numbers copied once, the samples shared
// where the curve is the samples themselves, or where they are those of
// `other` (the other coordinate of a portrait).
kor::SeriesSource sourceOf(const DrawnCurve& c, const kor::SeriesSource* other = nullptr)
{
    kor::SeriesSource s;
    s.title = c.title;
    s.column = c.column;
    s.fileTitle = c.title;
    s.fileIntermediateName = c.smoothing.curveName(c.derivative);
    s.original = other && other->original && sameNumbers(*other->original, c.samples)
                     ? other->original
                     : std::make_shared<const kor::TArray>(c.samples);
    if (c.smoothing.smooths()) {
        s.intermediate = &c.curve == &c.samples || c.curve == c.samples ? s.original
                                                                        : std::make_shared<const kor::TArray>(c.curve);
        s.intermediateName = c.title;
        if (c.derivative) {
            s.factor = c.time ? 1 / c.time->interval() : 2;  // per sample step of 0.5 s without a time base
            s.unit = QCoreApplication::translate("wb::Readout", "per s");
        }
    }
    s.pointsPerSample = c.smoothing.pointsPerSample();
    s.time = c.time;
    return s;
}

}  // namespace

void rememberCurve(kor::Chart* chart, int series, const DrawnCurve& curve)
{
    if (!chart || !chart->store().keepsSources()) return;
    chart->store().setSource(series, false, sourceOf(curve));
}

void rememberPortrait(kor::Chart* portrait, kor::Chart* second, const DrawnCurve& x, const DrawnCurve& y)
{
    const bool here = portrait && portrait->store().keepsSources();
    const bool there = second && second->store().keepsSources();
    if (!here && !there) return;
    kor::SeriesSource sx = sourceOf(x);
    kor::SeriesSource sy = sourceOf(y, &sx);
    if (here) {
        portrait->store().setSource(0, true, sx);
        portrait->store().setSource(0, false, sy);
    }
    if (!there) return;
    // The second chart draws the same curves against time, scaled between
    // their bounds.
    const QString againstTime = QStringLiteral(" against time");
    sx.indexFromX = sy.indexFromX = true;
    sx.fileTitle += againstTime;
    sy.fileTitle += againstTime;
    second->store().setSource(0, false, std::move(sx));
    second->store().setSource(1, false, std::move(sy));
}

QVector<kor::CurveColumns> drawnCurves(const QList<kor::Chart*>& charts)
{
    QVector<kor::CurveColumns> out;
    for (const kor::Chart* chart : charts) {
        if (!chart) continue;
        for (int i = 0; i < chart->seriesCount(); ++i) {
            const kor::ChartSeries* s = chart->series(i);
            if (!s->isVisible() || s->count() == 0) continue;
            for (const bool horizontal : {true, false})
                if (const kor::SeriesSource* src = chart->store().source(i, horizontal)) {
                    kor::SeriesRecord r = chart->store().record(i, horizontal);
                    r.title = src->fileTitle;
                    out.append({std::move(r), src->fileIntermediateName});
                }
        }
    }
    return out;
}

}  // namespace wb
