#pragma once
// Inside the chart: the QCustomPlot it draws on and the base of its own
// drawings on the plot's layers, shared by the chart's drawing, interaction
// and picture parts (not for use outside ui/chart_*.cpp).
#include "ui/chart_lines.h"

#include <QColor>
#include <qcustomplot.h>

#include <cmath>

namespace kor {

class Chart;
class ChartDrawing;

namespace chartstyle {

inline const QColor kFrameColor(160, 160, 160);
inline const QColor kTextColor(40, 40, 40);
inline const char* const kReadoutLayer = "readout";

inline int snapPx(double v) { return int(std::floor(v + 0.5)); }

}  // namespace chartstyle

// QCustomPlot with the series picture composed over its paint buffer.
class ChartPlot : public QCustomPlot {
public:
    ChartPlot(Chart* chart, ChartDrawing* drawing);
    chartlines::Canvas canvas;
    bool hideReadout = false;  // a picture of the chart leaves the readout out

    // Once the readout layer is the topmost and buffered: the buffers the
    // layers draw into, in their order, everything else into the first and
    // the readout into a buffer of its own that is made at the first readout.
    // QCustomPlot keeps and resizes the buffers it finds in place.
    void useReadoutBuffer();
    // The paint buffer of the readout layer (the topmost, buffered), when
    // the buffers are set up.
    QCPAbstractPaintBuffer* readoutBuffer();

protected:
    void updateLayout() override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    Chart* m_chart;
    ChartDrawing* m_drawing;
};

// A drawing of the chart's own on one of the plot's layers, never
// antialiased (everything it draws lies on whole pixels).
class ChartItem : public QCPLayerable {
public:
    ChartItem(Chart* chart, QCustomPlot* plot, const char* layer)
        : QCPLayerable(plot, QString::fromLatin1(layer)), m_chart(chart)
    {
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    Chart* m_chart;
};

}  // namespace kor
