#pragma once
// What a user does on a chart: rectangle zoom with the left button in
// animated steps and its undo, middle-button panning, the wheel zooming
// around the pointer, and the values of the drawn points.
//
// Values: hovering shows, beside the pointer and through the chart's
// readoutChanged(), what the drawn point nearest the pointer stands for (the
// series sources of series_record.h), with a small marker on it; Ctrl+click
// (or the pop-up menu's entries) pins cursor A, then B, and the difference
// between them is told; Esc removes them. Marker, label and cursors live on a
// layer of their own that is repainted alone, over the rectangle they cover.
// A double-click or Backspace undoes the whole zoom.
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>
#include <memory>

class QEvent;
class QMenu;
class QWidget;

namespace kor {

class Chart;
class ChartDrawing;
class ChartReadoutItem;
class ChartSeriesStore;
class ZoomAnimation;

// A drawn point: series and index of the point in it.
struct ChartPointRef {
    int series = -1;
    int index = -1;
    bool valid() const { return series >= 0 && index >= 0; }
    bool operator==(const ChartPointRef& o) const { return series == o.series && index == o.index; }
};

class ChartInteraction {
public:
    using PointRef = ChartPointRef;
    explicit ChartInteraction(Chart* chart);
    ~ChartInteraction();

    // Rectangle zoom with the left button, animated in `steps` steps (in about
    // a fifth of a second); dragging to the left or up undoes the zoom. The
    // chart's zoomed() / undoZoomed() are emitted when a zoom or its undo starts.
    void setZoomEnabled(bool on, int steps = 10);
    bool zoomEnabled() const { return m_zoomEnabled; }
    int zoomSteps() const { return m_zoomSteps; }
    // Middle-button panning.
    void setPanEnabled(bool on) { m_panEnabled = on; }
    bool panEnabled() const { return m_panEnabled; }
    bool isZoomed() const { return m_zoomed; }
    bool isZoomAnimating() const;
    void zoomTo(double x0, double x1, double y0, double y1, bool animated = false);
    // Back to the fixed ranges at once (also when not zoomed); emits undoZoomed().
    void undoZoom();
    // Zooms around pos by factor (below 1: in) as one wheel step does.
    void wheelZoom(const QPoint& pos, double factor);

    // The drawn point nearest pos (in the chart's coordinates), among the
    // visible series; none when pos is off the plot or nothing is drawn.
    PointRef nearestPoint(const QPoint& pos) const;
    // The point the pointer is over, the readout of a point (one line), the
    // text beside the pointer (a few lines).
    PointRef hoveredPoint() const { return m_hover; }
    QString readoutText(const PointRef& p) const;
    QString readoutLabel(const PointRef& p) const;
    // The lines of a point's readout, its numbers in `digits` significant digits.
    QString readoutLines(const PointRef& p, int digits) const;
    // The hovered point as shown after a mouse move to pos (what a move
    // over the plot does); an invalid point hides marker and label.
    void hoverAt(const QPoint& pos);
    void hideHover();
    // Where the hover label stands now (empty while none is shown).
    QRect hoverLabelRect() const { return m_labelRect; }

    // Cursor A, then B; a third pin starts again with A.
    void pinCursor(const PointRef& p);
    void removeCursors();
    PointRef cursorA() const { return m_cursorA; }
    PointRef cursorB() const { return m_cursorB; }
    // Where the letter of a cursor on point p stands, inside the chart.
    QRect cursorLetterRect(const PointRef& p) const;
    // Both cursors' values and the differences between them (time and value).
    QString cursorsText() const;
    // "Pin cursor" (at the point nearest where the menu was asked for) and
    // "Remove cursors", after what the menu holds.
    void addCursorEntries(QMenu* menu);
    // The captions of those two entries in the language shown, for menus
    // made from now on in every chart (a chart's own small menu is made at
    // its first right click).
    static void setCursorEntryTexts(const QString& pin, const QString& remove);
    // The statistics of the stretch between cursors A and B when both stand
    // on one series, else of the whole curve of A's series (or of the first
    // series with a source): the column's samples and the curve drawn from
    // them (before scaling), as kor::statisticsText writes them; empty when
    // no series has a source (chart_statistics.cpp).
    QString stretchStatistics() const;
    // That text on the clipboard, and its first figures in the readout: the
    // pop-up menu's "Copy statistics", after the cursors' entries.
    void copyStretchStatistics();
    // The entry's caption and the language of the figures' names, for every chart.
    static void setStatisticsTexts(const QString& entry, bool russian);
    static QString statisticsEntryText();

    // The X the readout tells for a drawn X of a series without a source (a
    // frequency drawn as its logarithm tells the frequency); none: X itself.
    void setShownX(std::function<double(double)> shown) { m_shownX = std::move(shown); }

    // Times the readout layer was repainted alone (for tests and benchmarks).
    int readoutRepaintCount() const { return m_readoutRepaints; }

private:
    friend class Chart;
    friend class ChartSeries;
    friend class ChartSeriesStore;
    friend class ChartDrawing;
    friend class ChartPlot;
    friend class ChartReadoutItem;

    // A mouse, key or menu event on the plot; true when it was used here.
    bool handleEvent(QEvent* event);
    bool handleValueEvent(QEvent* event);
    void startZoomAnimation(double x0, double x1, double y0, double y1);
    // The hover and cursors let go of points no longer drawn.
    void forgetPoints();
    // The readout layer repainted alone over what changed.
    void replotReadout();
    QRegion readoutRegion() const;
    QPoint pixelOf(const PointRef& p) const;
    bool isDrawn(const PointRef& p) const;
    void tellReadout();
    void updateGrids();
    ChartDrawing& drawing() const;
    ChartSeriesStore& store() const;

    Chart* m_chart;
    bool m_zoomEnabled = false, m_panEnabled = false, m_zoomed = false;
    int m_zoomSteps = 10;

    // mouse
    bool m_panning = false;
    QPoint m_panStart;
    bool m_selecting = false;
    QPoint m_selStart;
    QWidget* m_band = nullptr;
    ZoomAnimation* m_zoomAnim = nullptr;

    // values
    PointRef m_hover, m_cursorA, m_cursorB;
    QPoint m_pointer;
    QPoint m_menuPos;
    QRect m_labelRect;
    QRegion m_shownReadout;
    QString m_labelText;
    int m_readoutRepaints = 0;
    ChartReadoutItem* m_readoutItem = nullptr;
    QMenu* m_valueMenu = nullptr;
    struct GridCache;
    std::unique_ptr<GridCache> m_grids;
    std::function<double(double)> m_shownX;
};

}  // namespace kor
