#pragma once
// The chart component of the workbench, on QCustomPlot: line series with a
// title, colour and pen width, fixed axes, an axis drawn through the middle,
// dashed grids, a legend, a 3D look, rectangle zoom in animated steps with
// undo zoom (each with its signal), middle-button panning, saving as BMP and
// printing.
//
// Adding points never replots at once: the chart repaints once when control
// returns to the event loop, so a loop that adds 65,000 points costs one
// replot, and an animation tick that appends a few points to a growing series
// draws only what is new.
#include <QColor>
#include <QObject>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QCustomPlot;
class QCPGraph;
class QCPCurve;
class QPainter;
class QPrinter;

namespace kor {

class Chart;

// One line series. Points are kept in the order added unless setSorted(true)
// (then X ascending, as a time curve).
class ChartSeries {
public:
    QString objectName() const { return m_name; }

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    void setColor(const QColor& c);
    QColor color() const { return m_color; }
    void setPenWidth(int w);
    int penWidth() const { return m_penWidth; }
    void setVisible(bool v);
    bool isVisible() const { return m_visible; }

    void addXY(double x, double y);
    // Adds y with X = the number of points already held (0, 1, 2, ...).
    void add(double y);
    void clear();
    void reserve(int n);

    int count() const { return int(m_x.size()); }
    double x(int i) const { return m_x[size_t(i)]; }
    double y(int i) const { return m_y[size_t(i)]; }

private:
    friend class Chart;
    ChartSeries(Chart* chart, QString name, QColor color);

    Chart* m_chart;
    QString m_name;
    QString m_title = QStringLiteral(" ");
    QColor m_color;
    int m_penWidth = 1;
    bool m_visible = true;
    std::vector<double> m_x, m_y;
    int m_drawn = 0;        // points already handed to the plot
    bool m_dirty = true;    // needs a full hand-over
    QCPCurve* m_curve = nullptr;
};

class Chart : public QWidget {
    Q_OBJECT
public:
    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    // Series; the object name is the spec name (Series1, LineSeries32, ...).
    ChartSeries* addSeries(const QString& objectName, const QColor& color);
    ChartSeries* series(int i) const { return m_series[size_t(i)].get(); }
    ChartSeries* series(const QString& objectName) const;
    int seriesCount() const { return int(m_series.size()); }

    // Axes: fixed ranges (no automatic scaling).
    void setLeftAxisRange(double min, double max);
    void setBottomAxisRange(double min, double max);
    double bottomMax() const { return m_bottomMax; }
    double bottomMin() const { return m_bottomMin; }
    double leftMin() const { return m_leftMin; }
    double leftMax() const { return m_leftMax; }
    void setBottomAxisVisible(bool v);
    bool bottomAxisVisible() const { return m_bottomVisible; }
    void setLeftAxisVisible(bool v);
    bool leftAxisVisible() const { return m_leftVisible; }
    void setAxisLabelsVisible(bool left, bool bottom);
    void setBottomTicksVisible(bool v);
    void setLeftLabelsItalic(bool italic);
    // The horizontal axis is drawn as a line through y = 0 (the zero line);
    // with both, the vertical axis also runs through x = 0.
    void setAxesThroughMiddle(bool horizontal, bool vertical);
    void setLeftGridDashed(bool on);
    void setBottomGridDashed(bool on, double step = 0);  // step 0: automatic

    void setLegendVisible(bool v);
    bool legendVisible() const { return m_legendVisible; }
    enum class LegendPlace { Right, Top };
    void setLegendPlace(LegendPlace p);

    void setView3D(bool on);
    bool view3D() const { return m_view3D; }

    // Rectangle zoom with the left button, animated in `steps` steps; undo by
    // dragging to the left/up, or undoZoom().
    void setZoomEnabled(bool on, int steps = 10);
    bool zoomEnabled() const { return m_zoomEnabled; }
    void setPanEnabled(bool on);
    bool isZoomed() const { return m_zoomed; }
    void zoomTo(double x0, double x1, double y0, double y1);
    void undoZoom();

    // Repaints now (normally it happens by itself on the next event loop turn).
    void replotNow();
    // Writes a Windows bitmap of the chart as drawn, at its size; throws kor::Error.
    void saveToBitmap(const QString& path);
    // Draws the chart into rect of painter (printing, pictures).
    void render(QPainter* painter, const QRect& rect);
    // Prints on printer stretched to the page, with margins as a fraction of
    // the page on every side (0.05 for 5 %).
    void print(QPrinter* printer, double marginFraction);

    QCustomPlot* plot() const { return m_plot; }

signals:
    void zoomed();
    void undoZoomed();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ChartSeries;
    void scheduleReplot();
    void syncSeries();
    void applyAxes();

    QCustomPlot* m_plot = nullptr;
    std::vector<std::unique_ptr<ChartSeries>> m_series;
    double m_leftMin = -1, m_leftMax = 1, m_bottomMin = 0, m_bottomMax = 1;
    double m_zx0 = 0, m_zx1 = 1, m_zy0 = -1, m_zy1 = 1;
    bool m_bottomVisible = true, m_leftVisible = true;
    bool m_legendVisible = false, m_view3D = false;
    bool m_zoomEnabled = false, m_panEnabled = false, m_zoomed = false;
    bool m_throughMiddleH = false, m_throughMiddleV = false;
    int m_zoomSteps = 10;
    bool m_replotPending = false;
    bool m_panning = false;
    QPoint m_panStart;
    bool m_selecting = false;
    QPoint m_selStart;
    QWidget* m_band = nullptr;
};

}  // namespace kor
