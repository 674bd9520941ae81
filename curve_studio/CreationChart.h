#pragma once
// The chart of the "Creation" page (Chart1) on QCustomPlot: a dotted
// rectangle dragged with the left button zooms in (dragged towards the top
// left it shows everything again), the middle button scrolls. Both zoom steps
// are animated by the zoom animation the workbench's charts use.
#include <QPoint>

#include <qcustomplot.h>

namespace kor {
class ZoomAnimation;
struct ViewRect;
}  // namespace kor

namespace cs {

class CreationChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit CreationChart(QWidget* parent = nullptr);
    // Shows the whole series again.
    void UndoZoom();
    // Zooms to a rectangle given in widget pixels.
    void ZoomToRect(const QRect& pixels);
    bool animating() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void animateTo(const QCPRange& x, const QCPRange& y);
    void showView(const kor::ViewRect& view);

    bool m_panning = false;
    QPoint m_panStart;
    QCPRange m_panX, m_panY;
    kor::ZoomAnimation* m_zoom = nullptr;
};

}  // namespace cs
