// The statistics between a chart's cursors (ChartInteraction::stretchStatistics and
// the pop-up menu's "Copy statistics").
#include "ui/chart.h"

#include "core/numbers.h"
#include "core/statistics.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace kor {

namespace {

struct StatisticsTexts {
    QString entry = QStringLiteral("Copy statistics");
    bool russian = false;
};

StatisticsTexts& statisticsTexts()
{
    static StatisticsTexts texts;
    return texts;
}

}  // namespace

void ChartInteraction::setStatisticsTexts(const QString& entry, bool russian) { statisticsTexts() = {entry, russian}; }

QString ChartInteraction::statisticsEntryText() { return statisticsTexts().entry; }

namespace {

// The figures of the stretch ChartInteraction::stretchStatistics tells; false when no
// series has a source.
bool stretchFigures(const Chart& chart, SampleStatistics* original, SampleStatistics* drawn)
{
    // The series: the cursors', or the first with a source.
    const ChartPointRef ca = chart.interaction().cursorA(), cb = chart.interaction().cursorB();
    int s = -1;
    if (ca.valid() && ca.series < chart.seriesCount()) {
        s = ca.series;
    } else {
        for (int i = 0; i < chart.seriesCount() && s < 0; ++i)
            if (chart.series(i)->count() > 0 && (chart.store().source(i, false) || chart.store().source(i, true)))
                s = i;
    }
    if (s < 0) return false;
    const SeriesSource* src = chart.store().source(s, false);
    if (!src) src = chart.store().source(s, true);
    if (!src || !src->original || src->original->empty() || src->curve().empty()) return false;
    const std::vector<double>& curve = src->curve();

    // The curve's points between the cursors (a point's curve index is its X
    // where the source says so).
    const ChartSeries& cs = *chart.series(s);
    const int end = int(curve.size()) - 1;
    const auto curveIndex = [&](int j) { return std::clamp(src->indexFromX ? int(std::lround(cs.x(j))) : j, 0, end); };
    int first = 0, last = end;
    if (ca.valid() && cb.valid() && cb.series == s && ca.index < cs.count() && cb.index < cs.count()) {
        first = std::min(curveIndex(ca.index), curveIndex(cb.index));
        last = std::max(curveIndex(ca.index), curveIndex(cb.index));
    }
    const DrawnPoint a = curvePoint(*src, first), b = curvePoint(*src, last);
    if (!a.valid || !b.valid) return false;
    std::vector<double> values(curve.begin() + first, curve.begin() + last + 1);
    if (!src->raw())
        for (double& v : values) v *= src->factor;
    const double step = src->secondsPerPoint();
    *original = sampleStatistics(*src->original, a.sample, b.sample, src->sampleTimes());
    *drawn = sampleStatistics(values, 0, int(values.size()) - 1, TimeBase(step));
    return true;
}

}  // namespace

QString ChartInteraction::stretchStatistics() const
{
    SampleStatistics original, drawn;
    if (!stretchFigures(*m_chart, &original, &drawn)) return QString();
    return statisticsText(original, drawn, statisticsTexts().russian);
}

void ChartInteraction::copyStretchStatistics()
{
    SampleStatistics original, drawn;
    if (!stretchFigures(*m_chart, &original, &drawn)) return;
    QGuiApplication::clipboard()->setText(statisticsText(original, drawn, statisticsTexts().russian));
    // The readout: the count, mean, RMS and peak to peak of the curve.
    const QStringList names = statisticsNames(statisticsTexts().russian);
    const auto figures = statisticsFigures(drawn);
    QStringList parts;
    for (int i : {0, 1, 2, 6}) parts << names[i] + QStringLiteral("= ") + formatGeneral(figures[size_t(i)]);
    emit m_chart->readoutChanged(parts.join(QStringLiteral(", ")));
}

}  // namespace kor
