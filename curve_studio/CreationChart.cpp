/*
 * Shows one red line series and turns mouse drags into changes of the two axis ranges. A left drag
 * goes through QCustomPlot's selection rectangle to ZoomToRect, which, like UndoZoom, hands a
 * target range to the zoom animation; the animation calls showView back for each view. A middle
 * drag bypasses the animation and sets the ranges itself from those saved at the press.
 */
#include "curve_studio/CreationChart.h"

#include "ui/zoom_animation.h"

namespace cs {

namespace {
// Eight steps in 120 ms.
constexpr int kZoomSteps = 8;
constexpr int kZoomMs = 120;
}  // namespace

CreationChart::CreationChart(QWidget* parent) : QCustomPlot(parent)
{
    setBackground(QColor(255, 255, 255));
    legend->setVisible(false);
    addGraph();
    graph(0)->setPen(QPen(QColor(255, 0, 0), 1));
    graph(0)->setLineStyle(QCPGraph::lsLine);
    graph(0)->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    // In custom mode QCustomPlot draws the rectangle but does not zoom by itself, which leaves the
    // choice between zooming and showing everything to ZoomToRect.
    setSelectionRectMode(QCP::srmCustom);
    selectionRect()->setPen(QPen(Qt::black, 1, Qt::DotLine));
    selectionRect()->setBrush(Qt::NoBrush);
    connect(selectionRect(), &QCPSelectionRect::accepted, this, [this](const QRect& r, QMouseEvent*) { ZoomToRect(r); });
    m_zoom = new kor::ZoomAnimation([this](const kor::ViewRect& v) { showView(v); }, this);
    m_zoom->setSteps(kZoomSteps, kZoomMs);
}

bool CreationChart::animating() const { return m_zoom->isRunning(); }

void CreationChart::ZoomToRect(const QRect& r)
{
    // A drag this small in either direction is dropped, so a plain click or a shaky hand leaves
    // the view alone.
    if (qAbs(r.width()) < 4 || qAbs(r.height()) < 4) return;
    // Dragged towards the top left: everything again.
    if (r.width() < 0 || r.height() < 0) {
        UndoZoom();
        return;
    }
    QCPRange x(xAxis->pixelToCoord(r.left()), xAxis->pixelToCoord(r.right()));
    // Widget pixels grow downwards, so the bottom edge gives the lower value.
    QCPRange y(yAxis->pixelToCoord(r.bottom()), yAxis->pixelToCoord(r.top()));
    animateTo(x.sanitizedForLinScale(), y.sanitizedForLinScale());
}

void CreationChart::UndoZoom()
{
    bool found = false;
    QCPRange x = graph(0)->getKeyRange(found);
    if (!found) x = QCPRange(0, 10);
    QCPRange y = graph(0)->getValueRange(found);
    if (!found) y = QCPRange(0, 10);
    // A range of no size cannot be shown, so it is widened by 1 each way. A constant series at 5
    // becomes 4..6 here, and the 2 % padding below makes it 3.96..6.04.
    if (x.size() == 0) x = QCPRange(x.lower - 1, x.upper + 1);
    if (y.size() == 0) y = QCPRange(y.lower - 1, y.upper + 1);
    const double pad = y.size() * 0.02;
    animateTo(x, QCPRange(y.lower - pad, y.upper + pad));
}

void CreationChart::animateTo(const QCPRange& x, const QCPRange& y)
{
    // The start is whatever the axes show now, so a zoom begun during another one carries on from
    // there without a jump.
    const QCPRange fromX = xAxis->range();
    const QCPRange fromY = yAxis->range();
    m_zoom->start({fromX.lower, fromX.upper, fromY.lower, fromY.upper}, {x.lower, x.upper, y.lower, y.upper});
}

void CreationChart::showView(const kor::ViewRect& v)
{
    xAxis->setRange(v.x0, v.x1);
    yAxis->setRange(v.y0, v.y1);
    replot(QCustomPlot::rpQueuedReplot);
}

void CreationChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        // A running zoom would go on setting the ranges and fight the drag.
        m_zoom->stop();
        m_panning = true;
        m_panStart = event->pos();
        m_panX = xAxis->range();
        m_panY = yAxis->range();
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    // Only the left button draws the zoom rectangle.
    if (event->button() == Qt::LeftButton) QCustomPlot::mousePressEvent(event);
    else event->accept();
}

void CreationChart::mouseMoveEvent(QMouseEvent* event)
{
    if (m_panning) {
        const QPoint d = event->pos() - m_panStart;
        // The shift is measured from the press and added to the ranges saved then, so small moves
        // do not accumulate rounding. With 0..10 across 200 pixels, a drag 20 pixels to the right
        // gives dx = -1 and the view -1..9.
        const double dx = xAxis->pixelToCoord(m_panStart.x()) - xAxis->pixelToCoord(m_panStart.x() + d.x());
        const double dy = yAxis->pixelToCoord(m_panStart.y()) - yAxis->pixelToCoord(m_panStart.y() + d.y());
        xAxis->setRange(m_panX.lower + dx, m_panX.upper + dx);
        yAxis->setRange(m_panY.lower + dy, m_panY.upper + dy);
        replot(QCustomPlot::rpQueuedReplot);
        event->accept();
        return;
    }
    QCustomPlot::mouseMoveEvent(event);
}

void CreationChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_panning && event->button() == Qt::MiddleButton) {
        m_panning = false;
        unsetCursor();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) QCustomPlot::mouseReleaseEvent(event);
    else event->accept();
}

}  // namespace cs
