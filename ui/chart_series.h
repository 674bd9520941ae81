#pragma once
// The series a chart draws and what their points stand for: each series'
// points in the order added, its look (title, colour, pen width, tail), the
// decimation pyramid its drawing reads, and the sources of its coordinates
// (series_record.h) that the readout, the cursors and Export curves read.
#include "ui/chart_decimation.h"
#include "ui/series_record.h"

#include <QColor>
#include <QString>

#include <memory>
#include <vector>

namespace kor {

class Chart;
class ChartDrawing;
class ChartInteraction;
class ChartPictures;
template <int Part>
class ChartLayerItem;

// One line series. Points are kept in the order added (a phase portrait is a
// trajectory); nothing is ever sorted.
class ChartSeries {
public:
    QString objectName() const { return m_name; }

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    void setColor(const QColor& c);
    QColor color() const { return m_color; }
    void setPenWidth(int w);  // 1 (thin) or 2 (fat); values below 1 count as 1
    int penWidth() const { return m_penWidth; }
    void setVisible(bool v);
    bool isVisible() const { return m_visible; }
    // Only the last n points at full strength, the older ones in a light
    // tone (0: no tail, every point in the series colour).
    void setTail(int n);
    int tail() const { return m_tail; }

    inline void addXY(double x, double y);  // defined in chart.h
    // Adds y with X = the number of points already held (0, 1, 2, ...).
    void add(double y) { addXY(double(m_pts.size()), y); }
    void clear();
    void reserve(int n);

    int count() const { return int(m_pts.size()); }
    double x(int i) const { return m_pts[size_t(i)].x; }
    double y(int i) const { return m_pts[size_t(i)].y; }

private:
    friend class ChartSeriesStore;
    friend class ChartDrawing;
    friend class ChartInteraction;
    template <int Part>
    friend class ChartLayerItem;
    ChartSeries(Chart* chart, int index, QString name, QColor color);

    Chart* m_chart;
    int m_index;
    QString m_name;
    QString m_title = QStringLiteral(" ");
    QColor m_color;
    int m_penWidth = 1;
    bool m_visible = true;
    struct Point {
        double x, y;
    };
    std::vector<Point> m_pts;  // x, y, x, y, ... for the drawing
    bool m_sorted = true;      // X never decreases (and is never NaN)
    int m_drawn = 0;       // points already in the series picture
    int m_tail = 0;
    int m_fadedTo = 0;     // points before this one are drawn in the light tone
    // The extremes of a long sorted series, brought up to its points when
    // drawn; null for a short or unsorted one.
    chartlines::MinMaxPyramid m_pyramid;
    const chartlines::MinMaxPyramid* pyramid();
};

// The series of one chart, in the order added, and their sources.
class ChartSeriesStore {
public:
    explicit ChartSeriesStore(Chart* chart) : m_chart(chart) {}

    // The object name is the component name (Series1, LineSeries32, ...).
    ChartSeries* add(const QString& objectName, const QColor& color);
    ChartSeries* at(int i) const { return m_series[size_t(i)].get(); }
    ChartSeries* find(const QString& objectName) const;
    int count() const { return int(m_series.size()); }

    // What the points of series `series` stand for: the source of their X
    // (horizontal) or Y coordinate. A schedule needs only its Y source.
    void setSource(int series, bool horizontal, SeriesSource source);
    const SeriesSource* source(int series, bool horizontal) const;
    // Whether sources are kept (the default). A chart drawn for a picture
    // only, that nobody hovers or exports, keeps none: setSource() then
    // does nothing.
    void setKeepsSources(bool keep) { m_keepsSources = keep; }
    bool keepsSources() const { return m_keepsSources; }
    // The record of one coordinate of a series with a source (empty without
    // one): a row a drawn point with a place on its curve (kor::drawnPoint).
    SeriesRecord record(int series, bool horizontal) const;
    // The records of every coordinate with a source, of the series with
    // points (X before Y, in the order of the series).
    SeriesRecords records() const;
    // Drawn point `index` of series `series` by the same rule.
    DrawnPoint drawnPointOf(int series, int index, bool horizontal) const;

private:
    friend class ChartDrawing;
    friend class ChartInteraction;
    template <int Part>
    friend class ChartLayerItem;

    Chart* m_chart;
    std::vector<std::unique_ptr<ChartSeries>> m_series;
    struct Sources {
        std::unique_ptr<SeriesSource> x, y;
    };
    std::vector<Sources> m_sources;
    bool m_keepsSources = true;
};

}  // namespace kor
