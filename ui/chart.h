#pragma once
// The chart component of the workbench, on QCustomPlot: line series with a
// title, colour and pen width, fixed axes, an axis drawn through the middle,
// dashed grids, a legend, a 3D look, rectangle zoom in animated steps with
// undo zoom (each with its signal), middle-button panning, saving as BMP and
// printing.
//
// Adding points never replots at once: the chart repaints once when control
// returns to the event loop (or at replotNow()), so a loop that adds 65,000
// points costs one replot. When nothing but appends happened since the last
// full replot, only the new segments are painted into the series picture and
// only the rectangle they cover is repainted: an animation tick costs the
// same whether the series holds 10 or 65,000 points. Any other change (title,
// colour, width, clear, axes, zoom, resize, options) makes the next repaint
// a full one. The window code needs nothing special for this.
//
// Series are drawn by the chart itself, without antialiasing, on the pixel
// grid: a series of many points is reduced per pixel column without changing
// a single pixel, and each pixel remembers which series painted it, so the
// picture drawn point by point equals the one drawn at once, whatever grows
// under or over what. Printing and render() draw smooth vector lines instead.
//
// Values: hovering shows, beside the pointer and through readoutChanged(),
// what the drawn point nearest the pointer stands for (the series sources
// of series_record.h), with a small marker on it; Ctrl+click (or the pop-up
// menu's entries) pins cursor A, then B, and the difference between them is
// told; Esc removes them. Marker, label and cursors live on a layer of their
// own that is repainted alone, over the rectangle they cover. The wheel
// zooms around the pointer (raising zoomed() as the rectangle zoom does); a
// double-click or Backspace undoes the whole zoom.
//
// Tail: while a series has a tail of N points, only its last N points are
// drawn in its colour and the older ones in a light tone of it; each
// appended stretch hands the points leaving the tail to the light tone
// incrementally. Without a tail nothing of this is drawn.
#include "ui/chart_decimation.h"
#include "ui/series_record.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCPAxis;
class QCustomPlot;
class QMenu;
class QPainter;
class QPrinter;

namespace kor {

class Chart;
class ChartPlot;
class ChartSeriesItem;
class ChartReadoutItem;
class ZoomAnimation;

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

    inline void addXY(double x, double y);
    // Adds y with X = the number of points already held (0, 1, 2, ...).
    void add(double y) { addXY(double(m_pts.size()), y); }
    void clear();
    void reserve(int n);

    int count() const { return int(m_pts.size()); }
    double x(int i) const { return m_pts[size_t(i)].x; }
    double y(int i) const { return m_pts[size_t(i)].y; }

private:
    friend class Chart;
    friend class ChartSeriesItem;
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

class Chart : public QWidget {
    Q_OBJECT
public:
    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    // Series; the object name is the component name (Series1, LineSeries32, ...).
    ChartSeries* addSeries(const QString& objectName, const QColor& color);
    ChartSeries* series(int i) const { return m_series[size_t(i)].get(); }
    ChartSeries* series(const QString& objectName) const;
    int seriesCount() const { return int(m_series.size()); }

    // Axes: fixed ranges (no automatic scaling). While zoomed or panned the
    // view differs; undoZoom() returns to these ranges.
    void setLeftAxisRange(double min, double max);
    void setBottomAxisRange(double min, double max);
    double bottomMax() const { return m_bottomMax; }
    double bottomMin() const { return m_bottomMin; }
    double leftMin() const { return m_leftMin; }
    double leftMax() const { return m_leftMax; }
    // Visible ranges now (differ from the fixed ones while zoomed or panned).
    double viewBottomMin() const;
    double viewBottomMax() const;
    double viewLeftMin() const;
    double viewLeftMax() const;
    // An invisible axis draws neither its line, ticks nor labels; its grid stays.
    void setBottomAxisVisible(bool v);
    bool bottomAxisVisible() const { return m_bottomVisible; }
    void setLeftAxisVisible(bool v);
    bool leftAxisVisible() const { return m_leftVisible; }
    void setAxisLabelsVisible(bool left, bool bottom);
    void setBottomTicksVisible(bool v);
    void setLeftLabelsItalic(bool italic);
    // The horizontal axis is drawn as a line across the middle of the plot
    // (the zero line of a range symmetric about 0); with vertical, the
    // vertical axis also runs down the middle (axis position 50 %).
    void setAxesThroughMiddle(bool horizontal, bool vertical);
    // Numbers of time below the bottom axis, reading X as offset +
    // secondsPerX * X seconds, at round times (off, as made: none; the axis,
    // its ticks and grid stay as they are). ui/chart_time_axis.cpp.
    void setBottomTimeNumbers(bool on);
    bool bottomTimeNumbers() const { return m_timeAxis != nullptr; }
    void setBottomTimeScale(double secondsPerX, double offset = 0);
    // Dashed grid lines at the ticks of the left axis.
    void setLeftGridDashed(bool on);
    // Dashed grid lines along the bottom axis; step > 0 puts them every
    // `step` units (or a whole multiple of it when that would be too dense),
    // step 0 at the automatic ticks.
    void setBottomGridDashed(bool on, double step = 0);

    // The legend lists the titles of the visible series whose title is not
    // blank; with symbols, each title follows a short line in the series colour.
    void setLegendVisible(bool v);
    bool legendVisible() const { return m_legendVisible; }
    // Right: beside the plot, at its top; Top: above the plot, ending short
    // of its middle (the caption of a vertical axis through the middle
    // stands right of it).
    enum class LegendPlace { Right, Top };
    void setLegendPlace(LegendPlace p);
    LegendPlace legendPlace() const { return m_legendPlace; }
    void setLegendSymbols(bool on);
    bool legendSymbols() const { return m_legendSymbols; }

    // 3D look: the plot becomes the front of a box with a back wall, a left
    // wall and a floor; every line gets a shaded ribbon going into the depth.
    void setView3D(bool on);
    bool view3D() const { return m_view3D; }

    // Rectangle zoom with the left button, animated in `steps` steps (in about
    // a fifth of a second); dragging to the left or up undoes the zoom.
    // zoomed() / undoZoomed() are emitted when a zoom or its undo starts.
    void setZoomEnabled(bool on, int steps = 10);
    bool zoomEnabled() const { return m_zoomEnabled; }
    int zoomSteps() const { return m_zoomSteps; }
    // Middle-button panning.
    void setPanEnabled(bool on);
    bool panEnabled() const { return m_panEnabled; }
    bool isZoomed() const { return m_zoomed; }
    bool isZoomAnimating() const;
    void zoomTo(double x0, double x1, double y0, double y1, bool animated = false);
    // Back to the fixed ranges at once (also when not zoomed); emits undoZoomed().
    void undoZoom();

    // Repaints now what changed (normally it happens by itself on the next
    // event loop turn); full forces a full replot.
    void replotNow(bool full = false);
    // The chart as drawn on screen, at its size.
    QImage toImage();
    // Writes a Windows bitmap of the chart as drawn, at its size, through a
    // safe save (the old file survives a failed write); throws kor::Error.
    void saveToBitmap(const QString& path);
    // Draws the chart into rect of painter, stretched to it (printing, pictures).
    void render(QPainter* painter, const QRect& rect);
    // Prints on printer stretched to the page, with margins as a fraction of
    // the page on every side (0.05 for 5 %); throws kor::Error.
    void print(QPrinter* printer, double marginFraction);

    // Where the plot (the front of the box in 3D) and the legend lie in the
    // widget after the last replot, for labels laid over the chart.
    QRect plotArea() const { return frontRect(); }
    QRect legendArea() const { return legendBox(); }

    QCustomPlot* plot() const;

    // Full and incremental repaints done so far (for tests and benchmarks).
    int fullReplotCount() const { return m_fullReplots; }
    int incrementalCount() const { return m_incrementals; }

    // ---------------------------------------------------------------- values

    // What the points of series `series` stand for: the source of their X
    // (horizontal) or Y coordinate. A schedule needs only its Y source.
    void setSeriesSource(int series, bool horizontal, SeriesSource source);
    const SeriesSource* seriesSource(int series, bool horizontal) const;
    // Whether sources are kept (the default). A chart drawn for a picture
    // only, that nobody hovers or exports, keeps none: setSeriesSource()
    // then does nothing.
    void setKeepsSeriesSources(bool keep) { m_keepsSources = keep; }
    bool keepsSeriesSources() const { return m_keepsSources; }
    // The record of one coordinate of a series with a source (empty without
    // one): a row a drawn point with a place on its curve (kor::drawnPoint).
    SeriesRecord seriesRecord(int series, bool horizontal) const;
    // The records of every coordinate with a source, of the series with
    // points (X before Y, in the order of the series).
    SeriesRecords seriesRecords() const;
    // Drawn point `index` of series `series` by the same rule.
    DrawnPoint drawnPointOf(int series, int index, bool horizontal) const;

    // A drawn point: series and index of the point in it.
    struct PointRef {
        int series = -1;
        int index = -1;
        bool valid() const { return series >= 0 && index >= 0; }
        bool operator==(const PointRef& o) const { return series == o.series && index == o.index; }
    };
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
    // Where the letter of a cursor on point p stands, inside the chart.
    QRect cursorLetterRect(const PointRef& p) const;
    PointRef cursorB() const { return m_cursorB; }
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
    // Zooms around pos by factor (below 1: in) as one wheel step does.
    void wheelZoom(const QPoint& pos, double factor);

    // The X the readout tells for a drawn X of a series without a source (a
    // frequency drawn as its logarithm tells the frequency); none: X itself.
    void setShownX(std::function<double(double)> shown) { m_shownX = std::move(shown); }

    // Times the readout layer was repainted alone (for tests and benchmarks).
    int readoutRepaintCount() const { return m_readoutRepaints; }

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
    friend class ChartSeries;
    friend class ChartPlot;
    friend class ChartSeriesItem;
    friend class ChartBackdropItem;
    friend class ChartFrontItem;
    friend class ChartLegendItem;
    friend class ChartReadoutItem;

    struct ViewKey {
        QRect plotRect;
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        bool view3D = false;
        QSize viewport;
        double ratio = 1;  // device pixel ratio of the paint buffers
        bool operator==(const ViewKey& o) const;
    };

    void seriesAppended();
    void seriesChanged();
    void scheduleReplot();
    void fullReplot();
    bool incrementalReplot();
    void applyAxes();
    void applyLayout();
    void syncGeometry();
    void replotDeferred();
    ViewKey currentKey() const;
    QRect drawSeries(ChartSeries& s, int from, int to, bool faded = false) const;
    void setView(double x0, double x1, double y0, double y1);
    void startZoomAnimation(double x0, double x1, double y0, double y1);
    QRect frontRect() const;
    int depth() const;
    QRect legendBox() const;
    std::vector<const ChartSeries*> legendEntries() const;
    // Hands the points of s before `to` to the tail's light tone.
    void fadeTailTo(ChartSeries& s, int to, QRect& dirty);
    // The hover and cursors let go of points no longer drawn.
    void forgetPoints();
    // The readout layer repainted alone over what changed.
    void replotReadout();
    QRegion readoutRegion() const;
    QPoint pixelOf(const PointRef& p) const;
    bool handleValueEvent(QEvent* event);
    void tellReadout();
    void updateGrids();
    void followTimeAxis();

    ChartPlot* m_plot = nullptr;
    std::vector<std::unique_ptr<ChartSeries>> m_series;
    double m_leftMin = -1, m_leftMax = 1, m_bottomMin = 0, m_bottomMax = 1;
    bool m_bottomVisible = true, m_leftVisible = true;
    bool m_leftLabels = true, m_bottomLabels = true, m_bottomTicks = true;
    bool m_leftGrid = false, m_bottomGrid = false;
    bool m_legendVisible = false, m_legendSymbols = true, m_view3D = false;
    LegendPlace m_legendPlace = LegendPlace::Right;
    bool m_zoomEnabled = false, m_panEnabled = false, m_zoomed = false;
    bool m_throughMiddleH = false, m_throughMiddleV = false;
    int m_zoomSteps = 10;
    bool m_replotPending = false;
    bool m_replotDeferred = false;  // a replot waits for the chart's next paint
    bool m_fullNeeded = true;
    bool m_exporting = false;
    ViewKey m_drawnKey;
    int m_fullReplots = 0, m_incrementals = 0;

    // mouse
    bool m_panning = false;
    QPoint m_panStart;
    bool m_selecting = false;
    QPoint m_selStart;
    QWidget* m_band = nullptr;
    ZoomAnimation* m_zoomAnim = nullptr;

    // values
    struct Sources {
        std::unique_ptr<SeriesSource> x, y;
    };
    std::vector<Sources> m_sources;
    bool m_keepsSources = true;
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
    // The numbers of time below the bottom axis (null: none).
    QCPAxis* m_timeAxis = nullptr;
    double m_secondsPerX = 1, m_timeOffset = 0;
    bool m_timeScaled = false;  // setBottomTimeScale was called
    std::function<double(double)> m_shownX;
};

// Appending is the hot path of drawing at once: no call unless the chart
// has to be told that a repaint is due.
inline void ChartSeries::addXY(double x, double y)
{
    if (!m_pts.empty() ? !(x >= m_pts.back().x) : x != x) m_sorted = false;
    m_pts.push_back({x, y});
    if (!m_chart->m_replotPending) m_chart->seriesAppended();
}

}  // namespace kor
