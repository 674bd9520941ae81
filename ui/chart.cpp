#include "ui/chart.h"

#include "ui/chart_accessible.h"
#include "ui/chart_lines.h"
#include "ui/chart_values.h"
#include "core/numbers.h"
#include "core/error.h"
#include "core/textfile.h"
#include "ui/zoom_animation.h"

#include <QBuffer>
#include <QAction>
#include <QCoreApplication>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QResizeEvent>
#include <QRubberBand>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kor {

using chartlines::Canvas;
using chartlines::PixelMap;
using chartlines::Polylines;

namespace {

const QColor kAxisColor(70, 70, 70);
const QColor kFrameColor(160, 160, 160);
const QColor kGridColor(185, 185, 185);
const QColor kTextColor(40, 40, 40);
const int kDepth = 14;         // 3D depth in pixels
const int kRibbon = 5;         // depth of a line's ribbon in 3D
const int kPad = 6;            // space around the plot

// About a fifth of a second whatever the number of steps.
int zoomDuration(int steps) { return std::clamp(150 + steps, 150, 300); }

QPen gridPen()
{
    QPen p(kGridColor, 1, Qt::CustomDashLine);
    p.setDashPattern({4, 3});
    p.setCapStyle(Qt::FlatCap);
    return p;
}

QColor ribbonColor(const QColor& c)
{
    // The side of a ribbon: the line colour toward a cool grey, a little darker.
    const QColor wall(200, 205, 215);
    return QColor((c.red() * 5 + wall.red() * 5) / 10, (c.green() * 5 + wall.green() * 5) / 10,
                  (c.blue() * 5 + wall.blue() * 5) / 10);
}

int snapPx(double v) { return int(std::floor(v + 0.5)); }

// The light tone of a series' tail: its colour most of the way to white.
QColor fadedColor(const QColor& c)
{
    const auto f = [](int v) { return (v * 3 + 255 * 7) / 10; };
    return QColor(f(c.red()), f(c.green()), f(c.blue()));
}

// Ranks of series i in the series picture: its 3D ribbon, its tail's light
// tone and its line, in that order, below every rank of series i + 1.
int ribbonRank(int i) { return 3 * std::min(i, 84) + 1; }
int fadedRank(int i) { return ribbonRank(i) + 1; }
int lineRank(int i) { return ribbonRank(i) + 2; }

const char* const kReadoutLayer = "readout";
const QColor kMarkerColor(20, 20, 20);
const QColor kCursorColor(0, 110, 200);

// Pixel lengths and rectangles of the widget in pixels of its paint buffer
// (at a device pixel ratio of 1 they are the same).
int toDevice(int v, double ratio) { return snapPx(v * ratio); }

QRect toDevice(const QRect& r, double ratio)
{
    if (ratio == 1.0) return r;
    return QRect(QPoint(toDevice(r.left(), ratio), toDevice(r.top(), ratio)),
                 QPoint(toDevice(r.right() + 1, ratio) - 1, toDevice(r.bottom() + 1, ratio) - 1));
}

// The widget's rectangle covering every pixel of device rectangle r.
QRect fromDevice(const QRect& r, double ratio)
{
    if (ratio == 1.0 || r.isEmpty()) return r;
    return QRect(QPoint(int(std::floor(r.left() / ratio)), int(std::floor(r.top() / ratio))),
                 QPoint(int(std::ceil((r.right() + 1) / ratio)) - 1, int(std::ceil((r.bottom() + 1) / ratio)) - 1));
}

// The paint buffer of the readout layer: its pixels are made when the
// readout first has something to draw (a hover, a cursor). Until then it
// holds nothing, draws nothing and costs nothing: most charts of a session
// are never hovered, and the first paint of the window makes none.
class ReadoutPaintBuffer : public QCPPaintBufferPixmap {
public:
    ReadoutPaintBuffer(double ratio, std::function<bool()> wanted)
        : QCPPaintBufferPixmap(QSize(), ratio), m_wanted(std::move(wanted))
    {
    }

    QCPPainter* startPainting() override
    {
        if (!m_made) {
            if (!m_wanted()) return new QCPPainter(&m_nothing);
            // Made now, at the size and ratio set so far: transparent, as
            // the buffer is after every full replot until the readout draws.
            m_made = true;
            QCPPaintBufferPixmap::reallocateBuffer();
            QCPPaintBufferPixmap::clear(Qt::transparent);
            setInvalidated(false);
        }
        return QCPPaintBufferPixmap::startPainting();
    }
    void draw(QCPPainter* painter) const override
    {
        if (m_made) QCPPaintBufferPixmap::draw(painter);
    }
    void clear(const QColor& color) override
    {
        if (m_made) QCPPaintBufferPixmap::clear(color);
    }

protected:
    void reallocateBuffer() override
    {
        if (m_made)
            QCPPaintBufferPixmap::reallocateBuffer();
        else
            setInvalidated();
    }

private:
    std::function<bool()> m_wanted;
    bool m_made = false;
    QImage m_nothing{1, 1, QImage::Format_ARGB32_Premultiplied};  // what an empty readout is drawn on
};

}  // namespace

// ---------------------------------------------------------------- the plot

// QCustomPlot with the series picture composed over its paint buffer.
class ChartPlot : public QCustomPlot {
public:
    explicit ChartPlot(Chart* chart) : QCustomPlot(chart), m_chart(chart)
    {
        // QCustomPlot queues a first replot of its own. The chart draws at its
        // first paint instead, or when asked: charts nobody looks at draw
        // nothing at start.
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
        mReplotQueued = false;
    }
    Canvas canvas;
    bool hideReadout = false;  // a picture of the chart leaves the readout out

    // Once the readout layer is the topmost and buffered: the buffers the
    // layers draw into, in their order, everything else into the first and
    // the readout into a buffer of its own that is made at the first readout.
    // QCustomPlot keeps and resizes the buffers it finds in place.
    void useReadoutBuffer()
    {
        if (mPaintBuffers.isEmpty()) mPaintBuffers.append(QSharedPointer<QCPAbstractPaintBuffer>(createPaintBuffer()));
        mPaintBuffers.resize(1);
        Chart* chart = m_chart;
        mPaintBuffers.append(QSharedPointer<QCPAbstractPaintBuffer>(new ReadoutPaintBuffer(
            mBufferDevicePixelRatio, [chart] { return !chart->readoutRegion().isEmpty(); })));
    }
    // The paint buffer of the readout layer (the topmost, buffered), when
    // the buffers are set up.
    QCPAbstractPaintBuffer* readoutBuffer()
    {
        if (hasInvalidatedPaintBuffers() || mPaintBuffers.isEmpty()) return nullptr;
        QCPLayer* l = layer(QString::fromLatin1(kReadoutLayer));
        if (!l || l != layer(layerCount() - 1) || l->mode() != QCPLayer::lmBuffered) return nullptr;
        return mPaintBuffers.last().data();
    }

protected:
    // Every layout pass, whoever asks for it, starts from the chart's margins.
    void updateLayout() override
    {
        m_chart->applyLayout();
        QCustomPlot::updateLayout();
    }

    // A resize redraws the buffers at the next paint, not at once: charts on
    // tabs nobody looks at are not drawn for every change of the window.
    void resizeEvent(QResizeEvent*) override
    {
        setViewport(rect());
        m_chart->m_replotDeferred = true;
        update();
    }

    void paintEvent(QPaintEvent*) override
    {
        m_chart->replotDeferred();
        // The buffer is opaque (the backdrop paints it white), so it is copied
        // rather than blended; the series go over it.
        QCPPainter painter(this);
        if (!painter.isActive()) return;
        const int buffers = int(mPaintBuffers.size()) - (hideReadout ? 1 : 0);
        for (int i = 0; i < buffers; ++i) {
            painter.setCompositionMode(i == 0 ? QPainter::CompositionMode_Source : QPainter::CompositionMode_SourceOver);
            mPaintBuffers.at(i)->draw(&painter);
            if (i == 0 && !canvas.usedRect().isEmpty()) {
                // The series picture is transparent between its lines: blended.
                // It is drawn at the buffer's resolution, pixel for pixel.
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                const QRect used = canvas.usedRect();
                const double r = bufferDevicePixelRatio();
                if (r == 1.0)
                    painter.drawImage(used.topLeft(), canvas.image(), used);
                else
                    painter.drawImage(QRectF(used.left() / r, used.top() / r, used.width() / r, used.height() / r),
                                      canvas.image(), QRectF(used));
            }
        }
        // QCustomPlot clips every layerable one pixel short of the bottom, so
        // the buffer's last row is never painted: it is the backdrop's white.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.fillRect(QRect(0, height() - 1, width(), 1), Qt::white);
    }

private:
    Chart* m_chart;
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

// Draws every series: on screen it (re)builds the series picture, which the
// plot composes itself; into any other painter (printing, pictures) it draws
// the series as vector lines.
class ChartSeriesItem : public ChartItem {
public:
    ChartSeriesItem(Chart* chart, QCustomPlot* plot) : ChartItem(chart, plot, "main") {}

protected:
    void draw(QCPPainter* painter) override;
};

// Grid lines and, in 3D, the walls of the box: below the series.
class ChartBackdropItem : public ChartItem {
public:
    ChartBackdropItem(Chart* chart, QCustomPlot* plot) : ChartItem(chart, plot, "grid") {}

protected:
    void draw(QCPPainter* painter) override;
};

// The frame, the axes drawn through the middle (the series go over them).
class ChartFrontItem : public ChartItem {
public:
    ChartFrontItem(Chart* chart, QCustomPlot* plot) : ChartItem(chart, plot, "axes") {}

protected:
    void draw(QCPPainter* painter) override;
};

class ChartLegendItem : public ChartItem {
public:
    ChartLegendItem(Chart* chart, QCustomPlot* plot) : ChartItem(chart, plot, "axes") {}

protected:
    void draw(QCPPainter* painter) override;
};

// The hover marker, its label and the two cursors, on a buffered layer of
// their own above everything: repainted alone when they change.
class ChartReadoutItem : public ChartItem {
public:
    ChartReadoutItem(Chart* chart, QCustomPlot* plot) : ChartItem(chart, plot, kReadoutLayer) {}
    void drawReadout(QCPPainter* painter);

protected:
    void draw(QCPPainter* painter) override
    {
        if (m_chart->m_exporting || painter->modes().testFlag(QCPPainter::pmNoCaching) ||
            painter->modes().testFlag(QCPPainter::pmVectorized))
            return;
        drawReadout(painter);
        m_chart->m_shownReadout = m_chart->readoutRegion();
    }
};

// ---------------------------------------------------------------- series

ChartSeries::ChartSeries(Chart* chart, int index, QString name, QColor color)
    : m_chart(chart), m_index(index), m_name(std::move(name)), m_color(color)
{
}

void ChartSeries::setTitle(const QString& title)
{
    if (title == m_title) return;
    m_title = title;
    m_chart->seriesChanged();
}

void ChartSeries::setColor(const QColor& c)
{
    if (c == m_color) return;
    m_color = c;
    m_chart->seriesChanged();
}

void ChartSeries::setPenWidth(int w)
{
    w = std::clamp(w, 1, 16);
    if (w == m_penWidth) return;
    m_penWidth = w;
    m_chart->seriesChanged();
}

void ChartSeries::setVisible(bool v)
{
    if (v == m_visible) return;
    m_visible = v;
    m_chart->seriesChanged();
}

void ChartSeries::clear()
{
    if (m_pts.empty()) return;
    m_pts.clear();
    m_pyramid.clear();
    m_sorted = true;
    m_drawn = 0;
    m_fadedTo = 0;
    m_chart->seriesChanged();
    m_chart->forgetPoints();
}

void ChartSeries::setTail(int n)
{
    n = std::max(0, n);
    if (n == m_tail) return;
    m_tail = n;
    m_fadedTo = 0;
    m_chart->seriesChanged();
}

const chartlines::MinMaxPyramid* ChartSeries::pyramid()
{
    if (!m_sorted || m_pts.size() < chartlines::MinMaxPyramid::kFromPoints) return nullptr;
    m_pyramid.update(&m_pts.data()->x, m_pts.size());
    return &m_pyramid;
}

void ChartSeries::reserve(int n)
{
    if (n > 0) m_pts.reserve(size_t(n));
}

// ---------------------------------------------------------------- chart

bool Chart::ViewKey::operator==(const ViewKey& o) const
{
    return plotRect == o.plotRect && x0 == o.x0 && x1 == o.x1 && y0 == o.y0 && y1 == o.y1 && view3D == o.view3D &&
           viewport == o.viewport && ratio == o.ratio;
}

Chart::Chart(QWidget* parent) : QWidget(parent)
{
    installChartAccessible();
    m_plot = new ChartPlot(this);
    m_replotDeferred = true;  // the first paint draws
    m_plot->setGeometry(rect());
    // The paint buffers (and the series picture) follow the screen's device
    // pixel ratio: sharp lines and legend on a HiDPI screen.
    m_plot->setBufferDevicePixelRatio(m_plot->devicePixelRatioF());
    m_plot->setBackground(Qt::NoBrush);  // painted by the backdrop, into the first buffer
    m_plot->setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_plot->setAntialiasedElements(QCP::aeNone);
    m_plot->setNotAntialiasedElements(QCP::aeAll);
    m_plot->setPlottingHints(QCP::phCacheLabels);
    m_plot->setInteractions(QCP::Interactions());
    m_plot->setSelectionRectMode(QCP::srmNone);
    m_plot->legend->setVisible(false);
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    m_plot->setLocale(loc);
    m_plot->installEventFilter(this);

    // One paint buffer for everything QCustomPlot draws (background, grid,
    // axes, frame, legend); the series picture goes over it, inside the frame.
    m_plot->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);

    QFont f = font();
    f.setPointSizeF(8.5);
    m_plot->setFont(f);
    for (QCPAxis* a : {m_plot->xAxis, m_plot->yAxis}) {
        a->setTickLabelFont(f);
        a->setTickLabelColor(kTextColor);
        a->setPadding(4);
        a->setTickLabelPadding(4);
        a->grid()->setVisible(false);
        a->grid()->setZeroLinePen(Qt::NoPen);
    }
    m_plot->xAxis->setRange(m_bottomMin, m_bottomMax);
    m_plot->yAxis->setRange(m_leftMin, m_leftMax);

    new ChartBackdropItem(this, m_plot);
    new ChartSeriesItem(this, m_plot);
    new ChartFrontItem(this, m_plot);
    new ChartLegendItem(this, m_plot);
    // The readout's layer of its own, above the others, in its own buffer.
    m_plot->addLayer(QString::fromLatin1(kReadoutLayer), m_plot->layer(QStringLiteral("overlay")), QCustomPlot::limAbove);
    m_plot->layer(QString::fromLatin1(kReadoutLayer))->setMode(QCPLayer::lmBuffered);
    m_plot->useReadoutBuffer();
    m_readoutItem = new ChartReadoutItem(this, m_plot);
    m_plot->setMouseTracking(true);
    m_plot->setFocusPolicy(Qt::ClickFocus);

    m_zoomAnim = new ZoomAnimation(
        [this](const ViewRect& v) {
            setView(v.x0, v.x1, v.y0, v.y1);
            replotNow(true);
        },
        this);
    m_zoomAnim->setSteps(m_zoomSteps, zoomDuration(m_zoomSteps));

    applyAxes();
}

Chart::~Chart()
{
    m_zoomAnim->stop();
}

QCustomPlot* Chart::plot() const { return m_plot; }

ChartSeries* Chart::addSeries(const QString& objectName, const QColor& color)
{
    m_series.emplace_back(new ChartSeries(this, int(m_series.size()), objectName, color));
    seriesChanged();
    return m_series.back().get();
}

ChartSeries* Chart::series(const QString& objectName) const
{
    for (const auto& s : m_series)
        if (s->objectName() == objectName) return s.get();
    return nullptr;
}

void Chart::seriesAppended() { scheduleReplot(); }

void Chart::seriesChanged()
{
    m_fullNeeded = true;
    scheduleReplot();
}

// ---------------------------------------------------------------- axes

void Chart::setLeftAxisRange(double min, double max)
{
    m_leftMin = min;
    m_leftMax = max;
    if (!m_zoomed) m_plot->yAxis->setRange(min, max);
    seriesChanged();
}

void Chart::setBottomAxisRange(double min, double max)
{
    m_bottomMin = min;
    m_bottomMax = max;
    if (!m_zoomed) m_plot->xAxis->setRange(min, max);
    seriesChanged();
}

double Chart::viewBottomMin() const { return m_plot->xAxis->range().lower; }
double Chart::viewBottomMax() const { return m_plot->xAxis->range().upper; }
double Chart::viewLeftMin() const { return m_plot->yAxis->range().lower; }
double Chart::viewLeftMax() const { return m_plot->yAxis->range().upper; }

void Chart::setBottomAxisVisible(bool v)
{
    m_bottomVisible = v;
    applyAxes();
}

void Chart::setLeftAxisVisible(bool v)
{
    m_leftVisible = v;
    applyAxes();
}

void Chart::setAxisLabelsVisible(bool left, bool bottom)
{
    m_leftLabels = left;
    m_bottomLabels = bottom;
    applyAxes();
}

void Chart::setBottomTicksVisible(bool v)
{
    m_bottomTicks = v;
    applyAxes();
}

void Chart::setLeftLabelsItalic(bool italic)
{
    QFont f = m_plot->yAxis->tickLabelFont();
    f.setItalic(italic);
    m_plot->yAxis->setTickLabelFont(f);
    seriesChanged();
}

void Chart::setAxesThroughMiddle(bool horizontal, bool vertical)
{
    m_throughMiddleH = horizontal;
    m_throughMiddleV = vertical;
    applyAxes();
}

void Chart::setLeftGridDashed(bool on)
{
    m_leftGrid = on;
    seriesChanged();
}

void Chart::setBottomGridDashed(bool on, double step)
{
    m_bottomGrid = on;
    if (step > 0) {
        QSharedPointer<QCPAxisTickerFixed> t(new QCPAxisTickerFixed);
        t->setTickStep(step);
        t->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
        m_plot->xAxis->setTicker(t);
    } else if (!m_plot->xAxis->ticker().dynamicCast<QCPAxisTickerFixed>().isNull()) {
        m_plot->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    }
    seriesChanged();
}

void Chart::applyAxes()
{
    // The edge axes are QCustomPlot's (line, ticks, labels); an axis drawn
    // through the middle is ours (ChartFrontItem) and its edge axis draws
    // nothing. Grids are ours too, from the edge axes' ticks, which are
    // therefore always computed.
    const auto style = [](QCPAxis* a, bool edge, bool labels, bool ticks) {
        a->setVisible(true);
        a->setTicks(true);
        a->setSubTicks(false);
        a->setTickLabels(edge && labels);
        const QPen pen = edge ? QPen(kAxisColor, 1) : QPen(Qt::NoPen);
        a->setBasePen(pen);
        a->setTickPen(edge && ticks ? pen : QPen(Qt::NoPen));
        // Ticks that are not drawn keep a length inside the plot (no margin):
        // a vector picture gets an invisible line for each rather than the
        // dot of a line of no length.
        a->setTickLength(edge && ticks ? 0 : 1, edge && ticks ? 4 : 0);
    };
    style(m_plot->yAxis, m_leftVisible && !m_throughMiddleV, m_leftLabels, true);
    style(m_plot->xAxis, m_bottomVisible && !m_throughMiddleH, m_bottomLabels, m_bottomTicks);
    seriesChanged();
}

// ---------------------------------------------------------------- legend, 3D

void Chart::setLegendVisible(bool v)
{
    m_legendVisible = v;
    seriesChanged();
}

void Chart::setLegendPlace(LegendPlace p)
{
    m_legendPlace = p;
    seriesChanged();
}

void Chart::setLegendSymbols(bool on)
{
    m_legendSymbols = on;
    seriesChanged();
}

void Chart::setView3D(bool on)
{
    m_view3D = on;
    seriesChanged();
}

int Chart::depth() const { return m_view3D ? kDepth : 0; }

QRect Chart::frontRect() const { return m_plot->axisRect()->rect(); }

std::vector<const ChartSeries*> Chart::legendEntries() const
{
    std::vector<const ChartSeries*> out;
    for (const auto& s : m_series)
        if (s->isVisible() && !s->title().trimmed().isEmpty()) out.push_back(s.get());
    return out;
}

namespace {

struct LegendMetrics {
    int rowHeight = 0, symbol = 0, textWidth = 0, pad = 5;
    QSize box;
};

LegendMetrics legendMetrics(const QFont& f, const std::vector<const ChartSeries*>& entries, bool symbols)
{
    LegendMetrics m;
    const QFontMetrics fm(f);
    m.rowHeight = fm.height() + 2;
    m.symbol = symbols ? 24 : 0;
    for (const ChartSeries* s : entries) m.textWidth = std::max(m.textWidth, fm.horizontalAdvance(s->title()));
    if (!entries.empty())
        m.box = QSize(2 * m.pad + m.symbol + m.textWidth + 2, 2 * m.pad + int(entries.size()) * m.rowHeight - 2);
    return m;
}

}  // namespace

QRect Chart::legendBox() const
{
    if (!m_legendVisible) return {};
    const auto entries = legendEntries();
    const LegendMetrics m = legendMetrics(m_plot->font(), entries, m_legendSymbols);
    if (m.box.isEmpty()) return {};
    const QRect f = frontRect();
    const QRect vp = m_plot->viewport();
    if (m_legendPlace == LegendPlace::Top) {
        // Left of the plot's middle: the right half of the top is where the
        // caption of an axis drawn down the middle stands.
        const int right = f.left() + f.width() / 2 - kPad;
        return QRect(QPoint(std::max(vp.left() + kPad, right - m.box.width()), vp.top() + kPad), m.box);
    }
    return QRect(QPoint(vp.right() - kPad - m.box.width() + 1, f.top() - depth()), m.box);
}

void Chart::applyLayout()
{
    // Room for the legend and the 3D depth, as minimum margins of the plot.
    QMargins mm(kPad, kPad, kPad, kPad);
    // The top tick label of the left axis stands half above the plot; with
    // less room QCustomPlot leaves it out (a short chart lost its "1").
    if (m_leftVisible && !m_throughMiddleV && m_leftLabels)
        mm.setTop(std::max(mm.top(), QFontMetrics(m_plot->yAxis->tickLabelFont()).height() / 2 + 2));
    mm.setTop(mm.top() + depth());
    mm.setRight(mm.right() + depth());
    if (m_legendVisible) {
        const LegendMetrics m = legendMetrics(m_plot->font(), legendEntries(), m_legendSymbols);
        if (!m.box.isEmpty()) {
            if (m_legendPlace == LegendPlace::Top)
                mm.setTop(mm.top() + m.box.height() + kPad);
            else
                mm.setRight(mm.right() + m.box.width() + 2 * kPad);
        }
    }
    m_plot->axisRect()->setMinimumMargins(mm);
}

void ChartLegendItem::draw(QCPPainter* painter)
{
    const QRect box = m_chart->legendBox();
    if (box.isEmpty()) return;
    const auto entries = m_chart->legendEntries();
    const LegendMetrics m = legendMetrics(m_chart->m_plot->font(), entries, m_chart->m_legendSymbols);
    painter->save();
    if (m_chart->m_view3D) painter->fillRect(box.translated(3, 3), QColor(0, 0, 0, 40));
    painter->setPen(QPen(kFrameColor, 1));
    painter->setBrush(Qt::white);
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    painter->setFont(m_chart->m_plot->font());
    const QFontMetrics fm(m_chart->m_plot->font());
    int y = box.top() + m.pad;
    for (const ChartSeries* s : entries) {
        if (m.symbol > 0) {
            const int ly = y + m.rowHeight / 2 - 1;
            painter->fillRect(QRect(box.left() + m.pad, ly - (s->penWidth() - 1) / 2, m.symbol - 6, std::max(2, s->penWidth())),
                              s->color());
        }
        painter->setPen(kTextColor);
        painter->drawText(QRect(box.left() + m.pad + m.symbol, y, m.textWidth + 2, m.rowHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, s->title());
        y += m.rowHeight;
    }
    painter->restore();
}

// ---------------------------------------------------------------- grid, walls, frame

void ChartBackdropItem::draw(QCPPainter* painter)
{
    Chart& c = *m_chart;
    const QRect f = c.frontRect();
    painter->fillRect(c.m_plot->viewport(), Qt::white);
    if (f.width() < 2 || f.height() < 2) return;
    const int d = c.depth();
    const QCPAxis* xa = c.m_plot->xAxis;
    const QCPAxis* ya = c.m_plot->yAxis;
    const PixelMap m = PixelMap::forRect(f, xa->range().lower, xa->range().upper, ya->range().lower, ya->range().upper);
    painter->save();
    painter->setAntialiasing(false);

    if (d > 0) {
        // The box: back wall, left wall and floor, lit from the upper left.
        const QRect back = f.translated(d, -d);
        QLinearGradient g(back.topLeft(), back.bottomLeft());
        g.setColorAt(0, QColor(250, 251, 253));
        g.setColorAt(1, QColor(236, 239, 244));
        painter->fillRect(back, g);
        const QPolygon left({f.topLeft(), back.topLeft(), back.bottomLeft(), f.bottomLeft()});
        const QPolygon floor({f.bottomLeft(), back.bottomLeft(), back.bottomRight(), f.bottomRight()});
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(226, 230, 237));
        painter->drawPolygon(left);
        painter->setBrush(QColor(214, 219, 228));
        painter->drawPolygon(floor);
    }

    painter->setPen(gridPen());
    painter->setClipRect(f.adjusted(0, -d, d, 0));
    if (c.m_leftGrid) {
        for (double v : ya->tickVector()) {
            const int y = snapPx(m.yOff - (v - m.yLo) * m.yScale);
            if (y < f.top() || y > f.bottom()) continue;
            if (d > 0) {
                painter->drawLine(QPoint(f.left(), y), QPoint(f.left() + d, y - d));
                painter->drawLine(QPoint(f.left() + d, y - d), QPoint(f.right() + d, y - d));
            } else {
                painter->drawLine(QPoint(f.left(), y), QPoint(f.right(), y));
            }
        }
    }
    if (c.m_bottomGrid) {
        for (double v : xa->tickVector()) {
            const int x = snapPx(m.xOff + (v - m.xLo) * m.xScale);
            if (x < f.left() || x > f.right()) continue;
            if (d > 0) {
                painter->drawLine(QPoint(x, f.bottom()), QPoint(x + d, f.bottom() - d));
                painter->drawLine(QPoint(x + d, f.bottom() - d), QPoint(x + d, f.top() - d));
            } else {
                painter->drawLine(QPoint(x, f.top()), QPoint(x, f.bottom()));
            }
        }
    }
    painter->restore();
}

void ChartFrontItem::draw(QCPPainter* painter)
{
    Chart& c = *m_chart;
    const QRect f = c.frontRect();
    if (f.width() < 2 || f.height() < 2) return;
    const int d = c.depth();
    const QCPAxis* xa = c.m_plot->xAxis;
    const QCPAxis* ya = c.m_plot->yAxis;
    const PixelMap m = PixelMap::forRect(f, xa->range().lower, xa->range().upper, ya->range().lower, ya->range().upper);
    painter->save();
    painter->setAntialiasing(false);
    painter->setBrush(Qt::NoBrush);

    if (d > 0) {
        // Edges of the box: back wall outline and the receding edges.
        const QRect back = f.translated(d, -d);
        painter->setPen(QPen(kFrameColor, 1));
        painter->drawRect(back.adjusted(0, 0, -1, -1));
        painter->drawLine(f.topLeft(), back.topLeft());
        painter->drawLine(f.bottomRight(), back.bottomRight());
        painter->drawLine(f.bottomLeft(), back.bottomLeft());
        painter->setPen(QPen(kAxisColor, 1));
        painter->drawLine(f.bottomLeft(), f.bottomRight());
    } else {
        painter->setPen(QPen(kFrameColor, 1));
        painter->drawRect(f.adjusted(0, 0, -1, -1));
    }

    const QPen axisPen(kAxisColor, 1);
    if (c.m_throughMiddleH && c.m_bottomVisible) {
        const int y = f.top() + f.height() / 2;
        if (d > 0) {
            painter->setPen(QPen(kFrameColor, 1));
            painter->drawLine(QPoint(f.left(), y), QPoint(f.left() + d, y - d));
            painter->drawLine(QPoint(f.left() + d, y - d), QPoint(f.right() + d, y - d));
        }
        painter->setPen(axisPen);
        painter->drawLine(QPoint(f.left(), y), QPoint(f.right(), y));
        if (c.m_bottomTicks) {
            for (double v : xa->tickVector()) {
                const int x = snapPx(m.xOff + (v - m.xLo) * m.xScale);
                if (x >= f.left() && x <= f.right()) painter->drawLine(QPoint(x, y - 3), QPoint(x, y + 3));
            }
        }
    }
    if (c.m_throughMiddleV && c.m_leftVisible) {
        const int x = f.left() + f.width() / 2;
        painter->setPen(axisPen);
        painter->drawLine(QPoint(x, f.top()), QPoint(x, f.bottom()));
        for (double v : ya->tickVector()) {
            const int y = snapPx(m.yOff - (v - m.yLo) * m.yScale);
            if (y >= f.top() && y <= f.bottom()) painter->drawLine(QPoint(x - 3, y), QPoint(x + 3, y));
        }
    }
    painter->restore();
}

// ---------------------------------------------------------------- drawing the series

namespace {

// How deep a line's ribbon goes into the 3D box (0: no box).
int ribbonDepth(int depth) { return std::min(kRibbon, depth); }

const QPoint kNoOffset(0, 0);

}  // namespace

Chart::ViewKey Chart::currentKey() const
{
    ViewKey k;
    k.plotRect = frontRect();
    k.x0 = m_plot->xAxis->range().lower;
    k.x1 = m_plot->xAxis->range().upper;
    k.y0 = m_plot->yAxis->range().lower;
    k.y1 = m_plot->yAxis->range().upper;
    k.view3D = m_view3D;
    k.viewport = m_plot->viewport().size();
    k.ratio = m_plot->bufferDevicePixelRatio();
    return k;
}

QRect Chart::drawSeries(ChartSeries& s, int from, int to, bool faded) const
{
    // Paints points from..to-1 of s into the series picture, in the pixels
    // of the paint buffer; returns the rectangle touched there.
    Canvas& canvas = m_plot->canvas;
    const ViewKey k = currentKey();
    const double r = k.ratio;
    const QRect f = toDevice(frontRect(), r);
    const int frame = std::max(1, toDevice(1, r));
    const QRect inner = f.adjusted(frame, frame, -frame, -frame);  // the frame stays whole
    const PixelMap m = PixelMap::forRect(f, k.x0, k.x1, k.y0, k.y1);
    thread_local Polylines pl;
    const double* xy = &s.m_pts.data()->x;
    if (s.m_sorted)
        pl.buildSorted(xy, from, to, m, s.pyramid());
    else
        pl.build(xy, from, to, m);
    if (pl.count() == 0) return {};
    const int ribbon = toDevice(ribbonDepth(depth()), r);
    const int d = toDevice(depth(), r);
    const int pen = std::max(1, toDevice(s.m_penWidth, r));
    const int rank = ribbonRank(s.m_index);
    const int line = faded ? fadedRank(s.m_index) : lineRank(s.m_index);
    QRect touched;
    canvas.setColor(rank, ribbonColor(s.m_color).rgb());
    canvas.setColor(line, faded ? fadedColor(s.m_color).rgb() : s.m_color.rgb());
    if (ribbon > 0) {
        const QRect clip(inner.left(), inner.top() - d, inner.width() + d, inner.height() + d);
        touched |= canvas.paintRibbon(pl, rank, clip, pen, ribbon);
    }
    touched |= canvas.paint(pl, line, inner, pen, &kNoOffset, 1);
    return touched;
}

void Chart::fadeTailTo(ChartSeries& s, int to, QRect& dirty)
{
    // Points before `to` leave the tail: their stretch is handed to the
    // light tone, then the tail is painted again over what it shares with it.
    const int n = s.count();
    to = std::clamp(to, 0, n);
    if (to <= s.m_fadedTo) return;
    Canvas& canvas = m_plot->canvas;
    const ViewKey k = currentKey();
    const double r = k.ratio;
    const QRect f = toDevice(frontRect(), r);
    const int frame = std::max(1, toDevice(1, r));
    const QRect inner = f.adjusted(frame, frame, -frame, -frame);
    const PixelMap m = PixelMap::forRect(f, k.x0, k.x1, k.y0, k.y1);
    thread_local Polylines pl;
    const double* xy = &s.m_pts.data()->x;
    const auto build = [&](int a, int b) {
        if (s.m_sorted)
            pl.buildSorted(xy, a, b, m, s.pyramid());
        else
            pl.build(xy, a, b, m);
    };
    const int pen = std::max(1, toDevice(s.m_penWidth, r));
    canvas.setColor(fadedRank(s.m_index), fadedColor(s.m_color).rgb());
    build(std::max(0, s.m_fadedTo - 1), to);
    dirty |= canvas.demote(pl, lineRank(s.m_index), fadedRank(s.m_index), inner, pen);
    build(std::max(0, to - 1), n);
    canvas.paint(pl, lineRank(s.m_index), inner, pen, &kNoOffset, 1);
    s.m_fadedTo = to;
}

void ChartSeriesItem::draw(QCPPainter* painter)
{
    Chart& c = *m_chart;
    const bool exporting = c.m_exporting || painter->modes().testFlag(QCPPainter::pmNoCaching);
    if (!exporting) {
        // A replot of the screen buffers: build the whole series picture anew.
        ChartPlot* plot = c.m_plot;
        plot->canvas.reset(plot->viewport().size() * plot->bufferDevicePixelRatio());
        for (auto& s : c.m_series) {
            const int n = s->count();
            const int cut = s->m_tail > 0 ? std::max(0, n - s->m_tail) : 0;
            if (s->m_visible && n > 0) {
                if (cut > 0) c.drawSeries(*s, 0, cut, true);
                c.drawSeries(*s, std::max(0, cut - 1), n);
            }
            s->m_drawn = n;
            s->m_fadedTo = cut;
        }
        plot->canvas.compose(plot->canvas.usedRect());
        c.m_drawnKey = c.currentKey();
        c.m_fullNeeded = false;
        ++c.m_fullReplots;
        return;
    }
    // Vector lines on a quarter-pixel grid, for printers and pictures.
    const int q = 4;
    const QRect f = c.frontRect();
    const QRect fq(f.left() * q, f.top() * q, f.width() * q, f.height() * q);
    const Chart::ViewKey k = c.currentKey();
    const PixelMap m = PixelMap::forRect(fq, k.x0, k.x1, k.y0, k.y1, 2000 * q);
    const int ribbon = ribbonDepth(c.depth());
    Polylines pl;
    painter->save();
    painter->setAntialiasing(true);
    for (auto& s : c.m_series) {
        if (!s->m_visible || s->count() == 0) continue;
        const double* xy = &s->m_pts.data()->x;
        if (s->m_sorted)
            pl.buildSorted(xy, 0, s->count(), m, s->pyramid());
        else
            pl.build(xy, 0, s->count(), m);
        const auto stroke = [&](const QColor& col, const QPointF& off, double width, const QRect& clip) {
            painter->save();
            painter->setClipRect(clip, Qt::IntersectClip);
            painter->translate(off);
            painter->scale(1.0 / q, 1.0 / q);
            QPen pen(col, width * q, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter->setPen(pen);
            // Cut to the clip here as well: an SVG picture cannot clip.
            const QRectF inQuarters((clip.left() - off.x()) * q, (clip.top() - off.y()) * q, clip.width() * q,
                                    clip.height() * q);
            for (const QPolygonF& line : pl.clippedTo(inQuarters)) {
                if (line.size() == 1)
                    painter->drawPoint(line[0]);
                else
                    painter->drawPolyline(line);
            }
            painter->restore();
        };
        if (ribbon > 0) {
            // The ribbon as one broad stroke halfway into the depth.
            const QRect clip(f.left(), f.top() - c.depth(), f.width() + c.depth(), f.height() + c.depth());
            const double half = ribbon / 2.0;
            stroke(ribbonColor(s->m_color), QPointF(half + 0.5, -half), 2 * half + s->m_penWidth, clip);
        }
        stroke(s->m_color, QPointF(0, 0), s->m_penWidth, f.adjusted(1, 1, -1, -1));
    }
    painter->restore();
}

// ---------------------------------------------------------------- replotting

void Chart::scheduleReplot()
{
    if (m_replotPending) return;
    m_replotPending = true;
    QTimer::singleShot(0, this, [this] {
        if (!m_replotPending) return;
        const QWindow* on = window()->windowHandle();
        if (!isVisible() || !on || !on->isExposed()) {
            // Nobody sees it (another tab, a window not on screen yet): the
            // buffers are drawn when the chart is next painted.
            m_replotPending = false;
            m_replotDeferred = true;
            return;
        }
        replotNow();
    });
}

void Chart::syncGeometry()
{
    if (m_plot->geometry() != rect()) m_plot->setGeometry(rect());
    if (m_plot->viewport() != m_plot->rect()) m_plot->setViewport(m_plot->rect());
    // On another screen (or after a change of scale) the buffers follow.
    const double ratio = m_plot->devicePixelRatioF();
    if (m_plot->bufferDevicePixelRatio() != ratio) {
        m_plot->setBufferDevicePixelRatio(ratio);
        m_fullNeeded = true;
    }
}

void Chart::fullReplot()
{
    m_plot->replot(QCustomPlot::rpImmediateRefresh);
}

bool Chart::incrementalReplot()
{
    if (m_plot->canvas.isNull() ||
        m_plot->canvas.size() != m_plot->viewport().size() * m_plot->bufferDevicePixelRatio())
        return false;
    if (!(currentKey() == m_drawnKey)) return false;
    QRect dirty;
    for (auto& s : m_series) {
        const int n = s->count();
        if (n < s->m_drawn) return false;
        if (n == s->m_drawn) continue;
        if (s->m_visible) {
            dirty |= drawSeries(*s, std::max(0, s->m_drawn - 1), n);
            if (s->m_tail > 0) fadeTailTo(*s, n - s->m_tail, dirty);
        }
        s->m_drawn = n;
    }
    if (!dirty.isEmpty()) {
        ++m_incrementals;
        m_plot->canvas.compose(dirty);
        m_plot->repaint(fromDevice(dirty, m_plot->bufferDevicePixelRatio()));
    }
    return true;
}

void Chart::replotDeferred()
{
    if (!m_replotDeferred) return;
    m_replotDeferred = false;
    m_replotPending = false;
    syncGeometry();
    // Inside a paint: the buffers are drawn now, the widget repaints later.
    m_plot->replot(QCustomPlot::rpQueuedRefresh);
}

void Chart::replotNow(bool full)
{
    m_replotPending = false;
    m_replotDeferred = false;
    syncGeometry();
    if (full || m_fullNeeded || !incrementalReplot()) fullReplot();
    updateGrids();
}

void Chart::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_plot->setGeometry(rect());
    seriesChanged();
    emit resized();
}

// ---------------------------------------------------------------- zoom and pan

void Chart::setZoomEnabled(bool on, int steps)
{
    m_zoomEnabled = on;
    m_zoomSteps = std::max(1, steps);
    m_zoomAnim->setSteps(m_zoomSteps, zoomDuration(m_zoomSteps));
}

void Chart::setPanEnabled(bool on) { m_panEnabled = on; }

bool Chart::isZoomAnimating() const { return m_zoomAnim->isRunning(); }

void Chart::setView(double x0, double x1, double y0, double y1)
{
    m_plot->xAxis->setRange(std::min(x0, x1), std::max(x0, x1));
    m_plot->yAxis->setRange(std::min(y0, y1), std::max(y0, y1));
    m_fullNeeded = true;
}

void Chart::startZoomAnimation(double x0, double x1, double y0, double y1)
{
    m_zoomAnim->start({viewBottomMin(), viewBottomMax(), viewLeftMin(), viewLeftMax()},
                      {std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)});
}

void Chart::zoomTo(double x0, double x1, double y0, double y1, bool animated)
{
    m_zoomed = true;
    emit zoomed();
    if (animated) {
        startZoomAnimation(x0, x1, y0, y1);
    } else {
        m_zoomAnim->stop();
        setView(x0, x1, y0, y1);
        scheduleReplot();
    }
}

void Chart::undoZoom()
{
    m_zoomAnim->stop();
    m_zoomed = false;
    setView(m_bottomMin, m_bottomMax, m_leftMin, m_leftMax);
    scheduleReplot();
    emit undoZoomed();
}

bool Chart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_plot) return QWidget::eventFilter(watched, event);
    if (handleValueEvent(event)) return true;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint pos = me->position().toPoint();
        if (me->button() == Qt::MiddleButton && m_panEnabled && !m_selecting) {
            m_panning = true;
            m_panStart = pos;
            return true;
        }
        if (me->button() == Qt::LeftButton && m_zoomEnabled && !m_panning && frontRect().contains(pos)) {
            m_selecting = true;
            m_selStart = pos;
            if (!m_band) m_band = new QRubberBand(QRubberBand::Rectangle, m_plot);
            m_band->setGeometry(QRect(m_selStart, QSize()));
            m_band->show();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint pos = me->position().toPoint();
        if (m_panning) {
            const QPoint d = pos - m_panStart;
            m_panStart = pos;
            const QRect f = frontRect();
            if (f.width() > 0 && f.height() > 0) {
                const double dx = -d.x() * (viewBottomMax() - viewBottomMin()) / f.width();
                const double dy = d.y() * (viewLeftMax() - viewLeftMin()) / f.height();
                m_zoomAnim->stop();
                setView(viewBottomMin() + dx, viewBottomMax() + dx, viewLeftMin() + dy, viewLeftMax() + dy);
                scheduleReplot();
            }
            return true;
        }
        if (m_selecting && m_band) {
            m_band->setGeometry(QRect(m_selStart, pos).normalized() & frontRect());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint pos = me->position().toPoint();
        if (m_panning && me->button() == Qt::MiddleButton) {
            m_panning = false;
            return true;
        }
        if (m_selecting && me->button() == Qt::LeftButton) {
            m_selecting = false;
            if (m_band) m_band->hide();
            const QPoint a = m_selStart;
            const QPoint b = pos;
            if (b.x() < a.x() - 3 || b.y() < a.y() - 3) {
                // Dragged to the left or up: back to the fixed ranges.
                m_zoomed = false;
                emit undoZoomed();
                startZoomAnimation(m_bottomMin, m_bottomMax, m_leftMin, m_leftMax);
            } else if (b.x() - a.x() > 3 && b.y() - a.y() > 3) {
                const QRect r = QRect(a, b).normalized() & frontRect();
                const QCPAxis* x = m_plot->xAxis;
                const QCPAxis* y = m_plot->yAxis;
                zoomTo(x->pixelToCoord(r.left()), x->pixelToCoord(r.right()), y->pixelToCoord(r.bottom()),
                       y->pixelToCoord(r.top()), true);
            }
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- values

struct Chart::GridCache {
    std::vector<chartvalues::Grid> grids;  // one per series, for the unsorted ones
};

namespace {

QString num(double v) { return formatGeneral(v); }
// The numbers of the label beside the pointer: six significant digits (the
// status bar keeps the general format).
constexpr int kLabelDigits = 6;
QString num(double v, int digits) { return formatGeneral(static_cast<long double>(v), decimalSeparator(), digits); }

// One coordinate of a point in the user's numbers: the column's value (at a
// sample), the value before scaling and the value on the chart.
QStringList coordinateParts(const SeriesSource* src, const DrawnPoint& v, bool withColumn, int digits)
{
    QStringList parts;
    if (src && v.valid) {
        if (withColumn && v.atSample) parts << src->column + QStringLiteral("= ") + num(v.original, digits);
        if (v.smoothed)
            parts << src->intermediateName + QStringLiteral("= ") + num(v.value, digits) +
                         (src->unit.isEmpty() ? QString() : QStringLiteral(" ") + src->unit);
    }
    // The value in the chart's own scale (normalised, or between the fixed ranges).
    parts << QCoreApplication::translate("kor::Chart", "on the chart %1").arg(num(v.drawn, digits));
    return parts;
}

// What a value difference between two points is taken of: the value before
// scaling, else the column's, else the drawn one.
struct Quantity {
    QString name, unit;
    double value = 0;
    bool timed = false;
    double time = 0;
};

}  // namespace

void Chart::setSeriesSource(int series, bool horizontal, SeriesSource source)
{
    if (!m_keepsSources || series < 0 || series >= seriesCount()) return;
    if (int(m_sources.size()) < seriesCount()) m_sources.resize(size_t(seriesCount()));
    auto& slot = horizontal ? m_sources[size_t(series)].x : m_sources[size_t(series)].y;
    slot = std::make_unique<SeriesSource>(std::move(source));
}

const SeriesSource* Chart::seriesSource(int series, bool horizontal) const
{
    if (series < 0 || size_t(series) >= m_sources.size()) return nullptr;
    const auto& slot = horizontal ? m_sources[size_t(series)].x : m_sources[size_t(series)].y;
    return slot.get();
}

DrawnPoint Chart::drawnPointOf(int series, int index, bool horizontal) const
{
    const SeriesSource* src = seriesSource(series, horizontal);
    if (!src || series >= seriesCount() || index < 0 || index >= this->series(series)->count()) return {};
    const ChartSeries& s = *this->series(series);
    return drawnPoint(*src, index, s.x(index), s.y(index), horizontal);
}

SeriesRecord Chart::seriesRecord(int series, bool horizontal) const
{
    SeriesRecord r;
    const SeriesSource* src = seriesSource(series, horizontal);
    if (!src || series >= seriesCount()) return r;
    const ChartSeries& s = *this->series(series);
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
        if (!v.valid) continue;
        r.time.append(v.time);
        r.sample.append(v.sample);
        r.original.append(v.original);
        r.intermediate.append(v.value);
        r.drawn.append(v.drawn);
    }
    return r;
}

SeriesRecords Chart::seriesRecords() const
{
    SeriesRecords out;
    for (int i = 0; i < seriesCount(); ++i) {
        if (series(i)->count() == 0) continue;
        for (const bool horizontal : {true, false})
            if (seriesSource(i, horizontal)) out.push_back(seriesRecord(i, horizontal));
    }
    return out;
}

Chart::PointRef Chart::nearestPoint(const QPoint& pos) const
{
    const QRect f = frontRect();
    if (!f.contains(pos)) return {};
    const PixelMap m = PixelMap::forRect(f, viewBottomMin(), viewBottomMax(), viewLeftMin(), viewLeftMax());
    const_cast<Chart*>(this)->updateGrids();
    auto& grids = m_grids->grids;
    chartvalues::Hit best;
    for (const auto& s : m_series) {
        if (!s->m_visible || s->count() == 0) continue;
        const double* xy = &s->m_pts.data()->x;
        if (s->m_sorted) {
            chartvalues::nearestSorted(xy, s->count(), m, pos.x(), pos.y(), s->m_index, best);
        } else {
            grids[size_t(s->m_index)].nearest(xy, m, pos.x(), pos.y(), s->m_index, best);
        }
    }
    if (!best.found()) return {};
    return {best.series, best.index};
}

void Chart::updateGrids()
{
    // The buckets of the trajectories follow their points as they are drawn,
    // so that no mouse move has to bucket a whole construction.
    if (!m_grids) m_grids = std::make_unique<GridCache>();
    auto& grids = m_grids->grids;
    if (grids.size() < m_series.size()) grids.resize(m_series.size());
    for (const auto& s : m_series) {
        if (s->m_sorted || !s->m_visible) continue;
        chartvalues::Grid& g = grids[size_t(s->m_index)];
        if (g.count() == s->count()) continue;
        g.setRange(m_bottomMin, m_bottomMax, m_leftMin, m_leftMax);
        g.update(s->count() > 0 ? &s->m_pts.data()->x : nullptr, s->count());
    }
}

QString Chart::readoutText(const PointRef& p) const
{
    return readoutLines(p, 15).replace(QLatin1Char('\n'), QStringLiteral("; "));
}

QString Chart::readoutLabel(const PointRef& p) const { return readoutLines(p, kLabelDigits); }

QString Chart::readoutLines(const PointRef& p, int digits) const
{
    if (!p.valid() || p.series >= seriesCount() || p.index >= series(p.series)->count()) return QString();
    const ChartSeries& s = *series(p.series);
    const SeriesSource* xs = seriesSource(p.series, true);
    const SeriesSource* ys = seriesSource(p.series, false);
    QStringList lines;
    const SeriesSource* first = ys ? ys : xs;
    const QString title = !s.title().trimmed().isEmpty() ? s.title() : first ? first->title : s.objectName();
    const DrawnPoint fv = first ? drawnPointOf(p.series, p.index, first == xs) : DrawnPoint();
    if (fv.valid) {
        const QString where =
            first->pointsPerSample == 1 ? QCoreApplication::translate("kor::Chart", "sample %1").arg(fv.index)
            : fv.atSample ? QCoreApplication::translate("kor::Chart", "point %1, sample %2").arg(fv.index).arg(fv.sample)
                          : QCoreApplication::translate("kor::Chart", "point %1").arg(fv.index);
        lines << title + QStringLiteral(": ") + where + QStringLiteral(", T= ") +
                     QCoreApplication::translate("kor::Chart", "%1 s").arg(num(fv.time, digits));
    } else {
        lines << title + QStringLiteral(": ") + QCoreApplication::translate("kor::Chart", "point %1").arg(p.index);
    }
    if (xs) {
        const DrawnPoint xv = drawnPointOf(p.series, p.index, true);
        DrawnPoint yv = drawnPointOf(p.series, p.index, false);
        if (!ys) yv.drawn = s.y(p.index);
        const bool sameColumn = ys && xv.valid && yv.valid && xs->column == ys->column && xv.sample == yv.sample;
        lines << QStringLiteral("X: ") + coordinateParts(xs, xv, true, digits).join(QStringLiteral(", "));
        lines << QStringLiteral("Y: ") + coordinateParts(ys, yv, !sameColumn, digits).join(QStringLiteral(", "));
    } else if (ys) {
        lines << coordinateParts(ys, fv, true, digits).join(QStringLiteral(", "));
    } else {
        lines << QStringLiteral("X= ") + num(m_shownX ? m_shownX(s.x(p.index)) : s.x(p.index), digits) + QStringLiteral(", Y= ") + num(s.y(p.index), digits);
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

// The quantities of a point that the cursors compare: one, or X and Y.
std::vector<Quantity> quantitiesOf(const Chart& c, const Chart::PointRef& p)
{
    std::vector<Quantity> out;
    if (!p.valid() || p.series >= c.seriesCount() || p.index >= c.series(p.series)->count()) return out;
    const ChartSeries& s = *c.series(p.series);
    const SeriesSource* xs = c.seriesSource(p.series, true);
    for (const bool horizontal : {true, false}) {
        const SeriesSource* src = c.seriesSource(p.series, horizontal);
        if (horizontal && !src) continue;
        Quantity q;
        q.value = horizontal ? s.x(p.index) : s.y(p.index);
        q.name = xs ? (horizontal ? QStringLiteral("X") : QStringLiteral("Y")) : s.title().trimmed();
        if (src) {
            const DrawnPoint v = c.drawnPointOf(p.series, p.index, horizontal);
            if (v.valid) {
                q.value = v.value;
                q.unit = v.smoothed ? src->unit : QString();
                if (!xs) q.name = v.smoothed ? src->intermediateName : src->column;
                q.timed = true;
                q.time = v.time;
            }
        }
        if (q.name.isEmpty()) q.name = s.objectName();
        out.push_back(q);
    }
    return out;
}

QString quantitiesText(const std::vector<Quantity>& qs)
{
    QStringList parts;
    if (!qs.empty() && qs.front().timed) parts << QStringLiteral("T= ") + QCoreApplication::translate("kor::Chart", "%1 s").arg(num(qs.front().time));
    for (const Quantity& q : qs)
        parts << q.name + QStringLiteral("= ") + num(q.value) + (q.unit.isEmpty() ? QString() : QStringLiteral(" ") + q.unit);
    return parts.join(QStringLiteral(", "));
}

}  // namespace

QString Chart::cursorsText() const
{
    const std::vector<Quantity> a = quantitiesOf(*this, m_cursorA);
    if (a.empty()) return QString();
    QString text = QStringLiteral("A: ") + quantitiesText(a);
    const std::vector<Quantity> b = quantitiesOf(*this, m_cursorB);
    if (b.empty()) return text;
    text += QStringLiteral("  |  B: ") + quantitiesText(b);
    QStringList d;
    if (a.front().timed && b.front().timed) d << QStringLiteral("\u0394t= ") + QCoreApplication::translate("kor::Chart", "%1 s").arg(num(b.front().time - a.front().time));
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        d << QStringLiteral("\u0394") + a[i].name + QStringLiteral("= ") + num(b[i].value - a[i].value) +
                 (a[i].unit.isEmpty() ? QString() : QStringLiteral(" ") + a[i].unit);
    return text + QStringLiteral("  |  ") + d.join(QStringLiteral(", "));
}

QPoint Chart::pixelOf(const PointRef& p) const
{
    const ChartSeries& s = *series(p.series);
    const PixelMap m = PixelMap::forRect(frontRect(), viewBottomMin(), viewBottomMax(), viewLeftMin(), viewLeftMax());
    const double x = m.xOff + (s.x(p.index) - m.xLo) * m.xScale;
    const double y = m.yOff - (s.y(p.index) - m.yLo) * m.yScale;
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e6 || std::abs(y) > 1e6) return QPoint(-100000, -100000);
    return QPoint(snapPx(x), snapPx(y));
}

namespace {

bool drawnPoint(const Chart& c, const Chart::PointRef& p)
{
    return p.valid() && p.series < c.seriesCount() && p.index < c.series(p.series)->count();
}

const int kMarker = 4;  // half the marker's side

// Where a cursor's letter stands: above and right of its marker, below it
// at the chart's top edge and left of it at the right edge, so that it is
// never cut.
QRect letterRect(const QPoint& c, const QSize& chart)
{
    QRect r(c.x() + kMarker, c.y() - kMarker - 16, 14, 16);
    if (r.top() < 0) r.moveTop(c.y() + kMarker + 1);
    if (r.right() >= chart.width()) r.moveRight(c.x() - kMarker);
    return r;
}

}  // namespace

QRect Chart::cursorLetterRect(const PointRef& p) const
{
    return drawnPoint(*this, p) ? letterRect(pixelOf(p), size()) : QRect();
}

QRegion Chart::readoutRegion() const
{
    QRegion r;
    const auto marker = [&](const PointRef& p, bool letter) {
        if (!drawnPoint(*this, p)) return;
        const QPoint c = pixelOf(p);
        r |= QRect(c.x() - kMarker - 2, c.y() - kMarker - 2, 2 * kMarker + 5, 2 * kMarker + 5);
        if (letter) r |= letterRect(c, size());
    };
    marker(m_hover, false);
    marker(m_cursorA, true);
    marker(m_cursorB, true);
    if (drawnPoint(*this, m_hover)) r |= m_labelRect;
    return r & rect();
}

void ChartReadoutItem::drawReadout(QCPPainter* painter)
{
    Chart& c = *m_chart;
    const QRect f = c.frontRect();
    painter->save();
    painter->setAntialiasing(false);
    const auto ring = [&](const Chart::PointRef& p, const QColor& col, const QString& letter) {
        if (!drawnPoint(c, p)) return;
        const QPoint at = c.pixelOf(p);
        if (!f.contains(at)) return;
        const QRect box(at.x() - kMarker, at.y() - kMarker, 2 * kMarker + 1, 2 * kMarker + 1);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(Qt::white, 1));
        painter->drawRect(box.adjusted(-1, -1, 1, 1));
        painter->setPen(QPen(col, 1));
        painter->drawRect(box);
        painter->drawRect(box.adjusted(1, 1, -1, -1));
        if (!letter.isEmpty()) {
            QFont font = c.m_plot->font();
            font.setBold(true);
            painter->setFont(font);
            painter->drawText(letterRect(at, c.size()), Qt::AlignCenter, letter);
        }
    };
    ring(c.m_cursorA, kCursorColor, QStringLiteral("A"));
    ring(c.m_cursorB, kCursorColor, QStringLiteral("B"));
    ring(c.m_hover, kMarkerColor, QString());
    if (drawnPoint(c, c.m_hover) && !c.m_labelRect.isEmpty()) {
        painter->setPen(QPen(kFrameColor, 1));
        painter->setBrush(QColor(255, 255, 238));
        painter->drawRect(c.m_labelRect.adjusted(0, 0, -1, -1));
        painter->setFont(c.m_plot->font());
        painter->setPen(kTextColor);
        painter->drawText(c.m_labelRect.adjusted(5, 3, -5, -3), Qt::AlignLeft | Qt::AlignTop, c.m_labelText);
    }
    painter->restore();
}

void Chart::replotReadout()
{
    const QRegion now = readoutRegion();
    const QRegion dirty = (now | m_shownReadout) & rect();
    if (dirty.isEmpty()) {
        m_shownReadout = now;
        return;
    }
    QCPAbstractPaintBuffer* pb = m_plot->readoutBuffer();
    if (!pb || m_fullNeeded) {
        // The full replot due draws the layer too.
        scheduleReplot();
        return;
    }
    QCPPainter* painter = pb->startPainting();
    if (!painter) return;
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : dirty) painter->fillRect(r, Qt::transparent);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setClipRegion(dirty);
    m_readoutItem->drawReadout(painter);
    delete painter;
    pb->donePainting();
    m_shownReadout = now;
    ++m_readoutRepaints;
    m_plot->update(dirty);
}

void Chart::tellReadout()
{
    if (m_cursorA.valid())
        emit readoutChanged(cursorsText());
    else
        emit readoutChanged(readoutText(m_hover));
}

void Chart::hoverAt(const QPoint& pos)
{
    const PointRef p = nearestPoint(pos);
    m_pointer = pos;
    const bool changed = !(p == m_hover);
    m_hover = p;
    if (p.valid()) {
        if (changed) m_labelText = readoutLabel(p);
        const QFontMetrics fm(m_plot->font());
        const QRect text = fm.boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignTop, m_labelText);
        const QSize size(text.width() + 11, text.height() + 7);
        QPoint at = pos + QPoint(14, 16);
        if (at.x() + size.width() > width()) at.setX(std::max(0, pos.x() - 10 - size.width()));
        if (at.y() + size.height() > height()) at.setY(std::max(0, pos.y() - 8 - size.height()));
        m_labelRect = QRect(at, size);
    } else {
        m_labelRect = QRect();
        m_labelText.clear();
    }
    replotReadout();
    if (changed) tellReadout();
}

void Chart::hideHover()
{
    if (!m_hover.valid() && m_labelRect.isEmpty()) return;
    m_hover = {};
    m_labelRect = QRect();
    m_labelText.clear();
    replotReadout();
    tellReadout();
}

void Chart::pinCursor(const PointRef& p)
{
    if (!drawnPoint(*this, p)) return;
    if (!m_cursorA.valid() || m_cursorB.valid()) {
        m_cursorA = p;
        m_cursorB = {};
    } else {
        m_cursorB = p;
    }
    replotReadout();
    tellReadout();
}

void Chart::removeCursors()
{
    if (!m_cursorA.valid() && !m_cursorB.valid()) return;
    m_cursorA = {};
    m_cursorB = {};
    replotReadout();
    tellReadout();
}

void Chart::forgetPoints()
{
    // A series emptied: its buckets go (it may be filled anew to the same count).
    if (m_grids)
        for (auto& g : m_grids->grids) g.clear();
    const bool any = m_hover.valid() || m_cursorA.valid();
    const auto keep = [this](PointRef& p) {
        if (!drawnPoint(*this, p)) p = {};
    };
    keep(m_hover);
    keep(m_cursorA);
    keep(m_cursorB);
    if (!m_cursorA.valid() && m_cursorB.valid()) std::swap(m_cursorA, m_cursorB);
    if (!m_hover.valid()) m_labelRect = QRect();
    if (any) tellReadout();
}

namespace {
struct CursorEntryTexts {
    QString pin = QCoreApplication::translate("kor::Chart", "Pin cursor");
    QString remove = QCoreApplication::translate("kor::Chart", "Remove cursors");
};
CursorEntryTexts& cursorEntryTexts()
{
    static CursorEntryTexts texts;
    return texts;
}
}  // namespace

void Chart::setCursorEntryTexts(const QString& pin, const QString& remove)
{
    cursorEntryTexts() = {pin, remove};
}

void Chart::addCursorEntries(QMenu* menu)
{
    if (!menu) return;
    menu->addSeparator();
    QAction* pin = menu->addAction(cursorEntryTexts().pin);
    pin->setObjectName(QStringLiteral("PinCursorAction"));
    connect(pin, &QAction::triggered, this, [this] { pinCursor(nearestPoint(m_menuPos)); });
    QAction* remove = menu->addAction(cursorEntryTexts().remove);
    remove->setObjectName(QStringLiteral("RemoveCursorsAction"));
    connect(remove, &QAction::triggered, this, [this] { removeCursors(); });
    QAction* statistics = menu->addAction(statisticsEntryText());
    statistics->setObjectName(QStringLiteral("CopyStatisticsAction"));
    connect(statistics, &QAction::triggered, this, [this] { copyStretchStatistics(); });
    connect(menu, &QMenu::aboutToShow, this, [this, remove, statistics] {
        remove->setEnabled(m_cursorA.valid());
        statistics->setText(statisticsEntryText());
        statistics->setEnabled(!stretchStatistics().isEmpty());
    });
}

void Chart::wheelZoom(const QPoint& pos, double factor)
{
    if (!(factor > 0) || factor == 1) return;
    const double x = m_plot->xAxis->pixelToCoord(pos.x());
    const double y = m_plot->yAxis->pixelToCoord(pos.y());
    const double x0 = x + (viewBottomMin() - x) * factor, x1 = x + (viewBottomMax() - x) * factor;
    const double y0 = y + (viewLeftMin() - y) * factor, y1 = y + (viewLeftMax() - y) * factor;
    if (factor > 1 && x0 <= m_bottomMin && x1 >= m_bottomMax && y0 <= m_leftMin && y1 >= m_leftMax) {
        // Out past the fixed ranges: the zoom is undone.
        if (m_zoomed || viewBottomMin() != m_bottomMin || viewBottomMax() != m_bottomMax ||
            viewLeftMin() != m_leftMin || viewLeftMax() != m_leftMax)
            undoZoom();
        hideHover();  // the next move tells the point under the pointer
        return;
    }
    zoomTo(x0, x1, y0, y1, false);
    // The points moved under the pointer: the label tells the one under it now.
    if (m_hover.valid()) hoverAt(pos);
}

bool Chart::handleValueEvent(QEvent* event)
{
    const auto undoWholeZoom = [this] {
        if (m_zoomed || isZoomAnimating() || viewBottomMin() != m_bottomMin || viewBottomMax() != m_bottomMax ||
            viewLeftMin() != m_leftMin || viewLeftMax() != m_leftMax)
            undoZoom();
    };
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->buttons() == Qt::NoButton && !m_panning && !m_selecting) hoverAt(me->position().toPoint());
        return false;
    }
    case QEvent::Leave:
        hideHover();
        return false;
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && me->modifiers().testFlag(Qt::ControlModifier)) {
            pinCursor(nearestPoint(me->position().toPoint()));
            return true;
        }
        if (me->button() == Qt::RightButton) m_menuPos = me->position().toPoint();
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton || !m_zoomEnabled) return false;
        m_selecting = false;
        if (m_band) m_band->hide();
        undoWholeZoom();
        return true;
    }
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Backspace && m_zoomEnabled) {
            undoWholeZoom();
            return true;
        }
        if (ke->key() == Qt::Key_Escape && m_cursorA.valid()) {
            removeCursors();
            return true;
        }
        return false;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(event);
        if (!m_zoomEnabled || m_selecting || m_panning) return false;
        const double steps = we->angleDelta().y() / 120.0;
        if (steps == 0) return false;
        wheelZoom(we->position().toPoint(), std::pow(0.8, steps));
        return true;
    }
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(event);
        m_menuPos = ce->pos();
        if (m_plot->contextMenuPolicy() != Qt::DefaultContextMenu || contextMenuPolicy() != Qt::DefaultContextMenu)
            return false;
        if (!m_valueMenu) {
            m_valueMenu = new QMenu(this);
            m_valueMenu->setObjectName(QStringLiteral("ChartValuesMenu"));
            addCursorEntries(m_valueMenu);
            m_valueMenu->actions().front()->setVisible(false);  // no designed entries above
        }
        m_valueMenu->popup(ce->globalPos());
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------- pictures and printing

QImage Chart::toImage()
{
    replotNow();
    QImage img(m_plot->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    m_plot->hideReadout = true;
    m_plot->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    m_plot->hideReadout = false;
    return img;
}

void Chart::saveToBitmap(const QString& path)
{
    const QImage img = toImage();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "bmp");
    if (img.isNull() || !w.write(img))
        throw Error(cannotCreateMessage(path, w.errorString()));
    writeFileSafely(path, bytes);
}

void Chart::render(QPainter* painter, const QRect& rect)
{
    if (!painter || rect.isEmpty()) return;
    replotNow();
    const QSize s = m_plot->size();
    if (s.isEmpty()) return;
    // Recorded once at the chart's size as vectors, then stretched.
    QPicture pic;
    {
        QCPPainter p(&pic);
        m_exporting = true;
        m_plot->toPainter(&p, s.width(), s.height());
        m_exporting = false;
    }
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->translate(rect.topLeft());
    painter->scale(double(rect.width()) / s.width(), double(rect.height()) / s.height());
    painter->drawPicture(0, 0, pic);
    painter->restore();
}

void Chart::print(QPrinter* printer, double marginFraction)
{
    QPainter p;
    if (!printer || !p.begin(printer)) throw Error(QCoreApplication::translate("kor::Chart", "The printer could not be started."));
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const double f = std::clamp(marginFraction, 0.0, 0.45);
    const int mx = int(page.width() * f), my = int(page.height() * f);
    render(&p, QRect(mx, my, page.width() - 2 * mx, page.height() - 2 * my));
    if (!p.end()) throw Error(QCoreApplication::translate("kor::Chart", "The chart could not be printed."));
}

}  // namespace kor
