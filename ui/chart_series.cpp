/*
 * Keeps each series' look and points, and turns the points into records through the sources set
 * for their coordinates. A setter that really changes something tells the chart's drawing through
 * seriesChanged(). The store owns the series and, in a parallel list, their sources; record() and
 * drawnPointOf() join the two by passing a point and its source to drawnPoint().
 */
#include "ui/chart.h"

#include <algorithm>

namespace kor {

// ---------------------------------------------------------------- series

ChartSeries::ChartSeries(Chart* chart, int index, QString name, QColor color)
    : m_chart(chart), m_index(index), m_name(std::move(name)), m_color(color)
{
}

void ChartSeries::setTitle(const QString& title)
{
    if (title == m_title) return;
    m_title = title;
    m_chart->drawing().seriesChanged();
}

void ChartSeries::setColor(const QColor& c)
{
    if (c == m_color) return;
    m_color = c;
    m_chart->drawing().seriesChanged();
}

void ChartSeries::setPenWidth(int w)
{
    // Clamped before the comparison, so asking for 0 at width 1 counts as no change.
    w = std::clamp(w, 1, 16);
    if (w == m_penWidth) return;
    m_penWidth = w;
    m_chart->drawing().seriesChanged();
}

void ChartSeries::setVisible(bool v)
{
    if (v == m_visible) return;
    m_visible = v;
    m_chart->drawing().seriesChanged();
}

void ChartSeries::clear()
{
    if (m_pts.empty()) return;
    m_pts.clear();
    m_pyramid.clear();
    // An empty series counts as sorted again, and both counters return to 0 because the points
    // they counted are gone. The title, colour, pen width and tail length stay.
    m_sorted = true;
    m_drawn = 0;
    m_fadedTo = 0;
    m_chart->drawing().seriesChanged();
    m_chart->interaction().forgetPoints();
}

void ChartSeries::setTail(int n)
{
    n = std::max(0, n);
    if (n == m_tail) return;
    m_tail = n;
    m_fadedTo = 0;
    m_chart->drawing().seriesChanged();
}

const chartlines::MinMaxPyramid* ChartSeries::pyramid()
{
    if (!m_sorted || m_pts.size() < chartlines::MinMaxPyramid::kFromPoints) return nullptr;
    // The points are pairs of doubles laid end to end, so the address of the first x serves as a
    // flat x, y array.
    m_pyramid.update(&m_pts.data()->x, m_pts.size());
    return &m_pyramid;
}

void ChartSeries::reserve(int n)
{
    if (n > 0) m_pts.reserve(size_t(n));
}

// ---------------------------------------------------------------- the store

ChartSeries* ChartSeriesStore::add(const QString& objectName, const QColor& color)
{
    // The index is the place the series takes in the vector. Each series is held by pointer and
    // keeps its address as the vector grows, so pointers returned earlier stay valid.
    m_series.emplace_back(new ChartSeries(m_chart, int(m_series.size()), objectName, color));
    m_chart->drawing().seriesChanged();
    return m_series.back().get();
}

ChartSeries* ChartSeriesStore::find(const QString& objectName) const
{
    for (const auto& s : m_series)
        if (s->objectName() == objectName) return s.get();
    return nullptr;
}


void ChartSeriesStore::setSource(int series, bool horizontal, SeriesSource source)
{
    if (!m_keepsSources || series < 0 || series >= count()) return;
    // The source list grows only when a source is set and may be shorter than the series list,
    // which is why source() checks against the list's own size.
    if (int(m_sources.size()) < count()) m_sources.resize(size_t(count()));
    auto& slot = horizontal ? m_sources[size_t(series)].x : m_sources[size_t(series)].y;
    // A second call for the same coordinate destroys the earlier source, so a pointer got from
    // source() must not be kept across it.
    slot = std::make_unique<SeriesSource>(std::move(source));
}

const SeriesSource* ChartSeriesStore::source(int series, bool horizontal) const
{
    if (series < 0 || size_t(series) >= m_sources.size()) return nullptr;
    const auto& slot = horizontal ? m_sources[size_t(series)].x : m_sources[size_t(series)].y;
    return slot.get();
}

DrawnPoint ChartSeriesStore::drawnPointOf(int series, int index, bool horizontal) const
{
    const SeriesSource* src = source(series, horizontal);
    if (!src || series >= count() || index < 0 || index >= at(series)->count()) return {};
    const ChartSeries& s = *at(series);
    return drawnPoint(*src, index, s.x(index), s.y(index), horizontal);
}

SeriesRecord ChartSeriesStore::record(int series, bool horizontal) const
{
    SeriesRecord r;
    const SeriesSource* src = source(series, horizontal);
    if (!src || series >= count()) return r;
    const ChartSeries& s = *at(series);
    r.title = src->title;
    r.series = s.objectName();
    r.horizontal = horizontal;
    r.column = src->column;
    r.intermediateName = src->intermediateName;
    r.unit = src->unit;
    const int n = s.count();
    for (auto* v : {&r.time, &r.original, &r.intermediate, &r.drawn}) v->reserve(n);
    r.sample.reserve(n);
    for (int j = 0; j < n; ++j) {
        const DrawnPoint v = drawnPoint(*src, j, s.x(j), s.y(j), horizontal);
        // An invalid point is left out of all five lists, so the rows stay aligned but a row
        // number need not be a point index: if point 1 of 0..2 is invalid, row 1 holds point 2.
        if (!v.valid) continue;
        r.time.append(v.time);
        r.sample.append(v.sample);
        r.original.append(v.original);
        r.intermediate.append(v.value);
        r.drawn.append(v.drawn);
    }
    return r;
}

SeriesRecords ChartSeriesStore::records() const
{
    SeriesRecords out;
    for (int i = 0; i < count(); ++i) {
        if (at(i)->count() == 0) continue;
        for (const bool horizontal : {true, false})
            if (source(i, horizontal)) out.push_back(record(i, horizontal));
    }
    return out;
}

}  // namespace kor
