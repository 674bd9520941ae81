#pragma once
// How a chart is drawn, on QCustomPlot: fixed axes, an axis drawn through
// the middle, dashed grids, a legend, a 3D look, and the replotting.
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
// Tail: while a series has a tail of N points, only its last N points are
// drawn in its colour and the older ones in a light tone of it; each
// appended stretch hands the points leaving the tail to the light tone
// incrementally. Without a tail nothing of this is drawn.
#include <QRect>
#include <QSize>

#include <vector>

class QCPAxis;
class QCustomPlot;

namespace kor {

class Chart;
class ChartPlot;
class ChartSeries;
template <int Part>
class ChartLayerItem;

class ChartDrawing {
public:
    explicit ChartDrawing(Chart* chart);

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
    // Dashed grid lines at the ticks of the left axis.
    void setLeftGridDashed(bool on);
    // Dashed grid lines along the bottom axis; step > 0 puts them every
    // `step` units (or a whole multiple of it when that would be too dense),
    // step 0 at the automatic ticks.
    void setBottomGridDashed(bool on, double step = 0);
    // Numbers of time below the bottom axis, reading X as offset +
    // secondsPerX * X seconds, at round times (off, as made: none; the axis,
    // its ticks and grid stay as they are). ui/chart_time_axis.cpp.
    void setBottomTimeNumbers(bool on);
    bool bottomTimeNumbers() const { return m_timeAxis != nullptr; }
    void setBottomTimeScale(double secondsPerX, double offset = 0);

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

    // Repaints now what changed (normally it happens by itself on the next
    // event loop turn); full forces a full replot.
    void replotNow(bool full = false);

    // Where the plot (the front of the box in 3D) and the legend lie in the
    // widget after the last replot, for labels laid over the chart.
    QRect plotArea() const { return frontRect(); }
    QRect legendArea() const { return legendBox(); }

    QCustomPlot* plot() const;

    // Full and incremental repaints done so far (for tests and benchmarks).
    int fullReplotCount() const { return m_fullReplots; }
    int incrementalCount() const { return m_incrementals; }

private:
    friend class Chart;
    friend class ChartSeries;
    friend class ChartSeriesStore;
    friend class ChartInteraction;
    friend class ChartPictures;
    friend class ChartPlot;
    template <int Part>
    friend class ChartLayerItem;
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
    // A setting changed: the next repaint is a full one.
    template <class T>
    void setAndRedraw(T& setting, const T& value)
    {
        setting = value;
        seriesChanged();
    }
    void scheduleReplot();
    void fullReplot();
    bool incrementalReplot();
    void applyAxes();
    void applyLayout();
    void syncGeometry();
    void replotDeferred();
    ViewKey currentKey() const;
    QRect drawSeries(ChartSeries& s, int from, int to, bool faded = false) const;
    // The visible ranges set at once (a zoom step, a pan); the next replot is a full one.
    void setView(double x0, double x1, double y0, double y1);
    QRect frontRect() const;
    int depth() const;
    QRect legendBox() const;
    std::vector<const ChartSeries*> legendEntries() const;
    // Hands the points of s before `to` to the tail's light tone.
    void fadeTailTo(ChartSeries& s, int to, QRect& dirty);
    void followTimeAxis();

    Chart* m_chart;
    ChartPlot* m_plot = nullptr;
    double m_leftMin = -1, m_leftMax = 1, m_bottomMin = 0, m_bottomMax = 1;
    bool m_bottomVisible = true, m_leftVisible = true;
    bool m_leftLabels = true, m_bottomLabels = true, m_bottomTicks = true;
    bool m_leftGrid = false, m_bottomGrid = false;
    bool m_legendVisible = false, m_legendSymbols = true, m_view3D = false;
    LegendPlace m_legendPlace = LegendPlace::Right;
    bool m_throughMiddleH = false, m_throughMiddleV = false;
    bool m_replotPending = false;
    bool m_replotDeferred = false;  // a replot waits for the chart's next paint
    bool m_fullNeeded = true;
    bool m_exporting = false;
    ViewKey m_drawnKey;
    int m_fullReplots = 0, m_incrementals = 0;
    // The numbers of time below the bottom axis (null: none).
    QCPAxis* m_timeAxis = nullptr;
    double m_secondsPerX = 1, m_timeOffset = 0;
    bool m_timeScaled = false;  // setBottomTimeScale was called
};

}  // namespace kor
