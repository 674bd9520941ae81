#pragma once
// The chart component of the workbench, on QCustomPlot: line series with a
// title, colour and pen width, fixed axes, an axis drawn through the middle,
// dashed grids, a legend, a 3D look, rectangle zoom in animated steps with
// undo zoom (each with its signal), middle-button panning, the values of the
// drawn points, saving as BMP and printing.
//
// The widget owns four parts and hands them out:
//   store()        the series, their points and sources (chart_series.h);
//   drawing()      axes, grids, legend, 3D look, replotting (chart_drawing.h);
//   interaction()  zoom, pan, readout, cursors, hover, keys (chart_interaction.h);
//   pictures()     image, bitmap, vector drawing, printing (chart_pictures.h).
// The series and the repaint, which nearly every caller needs, are also
// reached from the widget itself.
#include "ui/chart_drawing.h"
#include "ui/chart_interaction.h"
#include "ui/chart_pictures.h"
#include "ui/chart_series.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCPAxis;
class QCustomPlot;

namespace kor {

class Chart : public QWidget {
    Q_OBJECT
public:
    using PointRef = ChartPointRef;
    using LegendPlace = ChartDrawing::LegendPlace;

    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    ChartSeriesStore& store() { return *m_store; }
    const ChartSeriesStore& store() const { return *m_store; }
    ChartDrawing& drawing() { return *m_drawing; }
    const ChartDrawing& drawing() const { return *m_drawing; }
    ChartInteraction& interaction() { return *m_interaction; }
    const ChartInteraction& interaction() const { return *m_interaction; }
    ChartPictures& pictures() { return *m_pictures; }

    // The series (store()); the object name is the component name
    // (Series1, LineSeries32, ...).
    ChartSeries* addSeries(const QString& objectName, const QColor& color) { return m_store->add(objectName, color); }
    ChartSeries* series(int i) const { return m_store->at(i); }
    ChartSeries* series(const QString& objectName) const { return m_store->find(objectName); }
    int seriesCount() const { return m_store->count(); }
    // drawing().replotNow() and drawing().plot().
    void replotNow(bool full = false) { m_drawing->replotNow(full); }
    QCustomPlot* plot() const { return m_drawing->plot(); }

signals:
    void zoomed();
    void undoZoomed();
    // The chart has a new size (what is laid over it follows).
    void resized();
    // The text for the status bar: the hovered point, or the cursors while
    // any is pinned; empty when there is nothing to tell.
    void readoutChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<ChartSeriesStore> m_store;
    std::unique_ptr<ChartDrawing> m_drawing;
    std::unique_ptr<ChartInteraction> m_interaction;
    std::unique_ptr<ChartPictures> m_pictures;
};

// Appending is the hot path of drawing at once: no call unless the chart
// has to be told that a repaint is due.
inline void ChartSeries::addXY(double x, double y)
{
    if (!m_pts.empty() ? !(x >= m_pts.back().x) : x != x) m_sorted = false;
    m_pts.push_back({x, y});
    ChartDrawing& d = m_chart->drawing();
    if (!d.m_replotPending) d.seriesAppended();
}

}  // namespace kor
