#include "ui/chart.h"

#include "ui/chart_plot.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kor {

using chartlines::Canvas;
using chartlines::PixelMap;
using chartlines::Polylines;
using namespace chartstyle;

namespace {

const QColor kAxisColor(70, 70, 70);
const QColor kGridColor(185, 185, 185);
const int kDepth = 14;         // 3D depth in pixels
const int kRibbon = 5;         // depth of a line's ribbon in 3D
const int kPad = 6;            // space around the plot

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

ChartPlot::ChartPlot(Chart* chart, ChartDrawing* drawing) : QCustomPlot(chart), m_chart(chart), m_drawing(drawing)
{
    // QCustomPlot queues a first replot of its own. The chart draws at its
    // first paint instead, or when asked: charts nobody looks at draw
    // nothing at start.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    mReplotQueued = false;
}

void ChartPlot::useReadoutBuffer()
{
    if (mPaintBuffers.isEmpty()) mPaintBuffers.append(QSharedPointer<QCPAbstractPaintBuffer>(createPaintBuffer()));
    mPaintBuffers.resize(1);
    Chart* chart = m_chart;
    mPaintBuffers.append(QSharedPointer<QCPAbstractPaintBuffer>(new ReadoutPaintBuffer(
        mBufferDevicePixelRatio, [chart] { return !chart->interaction().readoutRegion().isEmpty(); })));
}

QCPAbstractPaintBuffer* ChartPlot::readoutBuffer()
{
    if (hasInvalidatedPaintBuffers() || mPaintBuffers.isEmpty()) return nullptr;
    QCPLayer* l = layer(QString::fromLatin1(kReadoutLayer));
    if (!l || l != layer(layerCount() - 1) || l->mode() != QCPLayer::lmBuffered) return nullptr;
    return mPaintBuffers.last().data();
}

// Every layout pass, whoever asks for it, starts from the chart's margins.
void ChartPlot::updateLayout()
{
    m_drawing->applyLayout();
    QCustomPlot::updateLayout();
}

// A resize redraws the buffers at the next paint, not at once: charts on
// tabs nobody looks at are not drawn for every change of the window.
void ChartPlot::resizeEvent(QResizeEvent*)
{
    setViewport(rect());
    m_drawing->m_replotDeferred = true;
    update();
}

void ChartPlot::paintEvent(QPaintEvent*)
{
    m_drawing->replotDeferred();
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

// The chart's drawings below the readout, one layer item each:
//   SeriesPart    every series: on screen it (re)builds the series picture,
//                 which the plot composes itself; into any other painter
//                 (printing, pictures) it draws the series as vector lines;
//   BackdropPart  grid lines and, in 3D, the walls of the box: below the series;
//   FrontPart     the frame, the axes drawn through the middle (the series go over them);
//   LegendPart    the legend.
enum ChartPart { SeriesPart, BackdropPart, FrontPart, LegendPart };

template <int Part>
class ChartLayerItem : public ChartItem {
public:
    ChartLayerItem(Chart* chart, QCustomPlot* plot, const char* layer) : ChartItem(chart, plot, layer) {}

protected:
    void draw(QCPPainter* painter) override;
};

template <>
void ChartLayerItem<SeriesPart>::draw(QCPPainter* painter);
template <>
void ChartLayerItem<BackdropPart>::draw(QCPPainter* painter);
template <>
void ChartLayerItem<FrontPart>::draw(QCPPainter* painter);
template <>
void ChartLayerItem<LegendPart>::draw(QCPPainter* painter);

// ---------------------------------------------------------------- drawing

bool ChartDrawing::ViewKey::operator==(const ViewKey& o) const
{
    return plotRect == o.plotRect && x0 == o.x0 && x1 == o.x1 && y0 == o.y0 && y1 == o.y1 && view3D == o.view3D &&
           viewport == o.viewport && ratio == o.ratio;
}

ChartDrawing::ChartDrawing(Chart* chart) : m_chart(chart)
{
    m_plot = new ChartPlot(chart, this);
    m_replotDeferred = true;  // the first paint draws
    m_plot->setGeometry(chart->rect());
    // The paint buffers (and the series picture) follow the screen's device
    // pixel ratio: sharp lines and legend on a HiDPI screen.
    m_plot->setBufferDevicePixelRatio(m_plot->devicePixelRatioF());
    m_plot->setBackground(Qt::NoBrush);  // painted by the backdrop, into the first buffer
    m_plot->setAttribute(Qt::WA_OpaquePaintEvent);
    chart->setAttribute(Qt::WA_OpaquePaintEvent);
    m_plot->setAntialiasedElements(QCP::aeNone);
    m_plot->setNotAntialiasedElements(QCP::aeAll);
    m_plot->setPlottingHints(QCP::phCacheLabels);
    m_plot->setInteractions(QCP::Interactions());
    m_plot->setSelectionRectMode(QCP::srmNone);
    m_plot->legend->setVisible(false);
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    m_plot->setLocale(loc);
    m_plot->installEventFilter(chart);

    // One paint buffer for everything QCustomPlot draws (background, grid,
    // axes, frame, legend); the series picture goes over it, inside the frame.
    m_plot->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);

    QFont f = chart->font();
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

    new ChartLayerItem<BackdropPart>(chart, m_plot, "grid");
    new ChartLayerItem<SeriesPart>(chart, m_plot, "main");
    new ChartLayerItem<FrontPart>(chart, m_plot, "axes");
    new ChartLayerItem<LegendPart>(chart, m_plot, "axes");
    // The readout's layer of its own, above the others, in its own buffer.
    m_plot->addLayer(QString::fromLatin1(kReadoutLayer), m_plot->layer(QStringLiteral("overlay")),
                     QCustomPlot::limAbove);
    m_plot->layer(QString::fromLatin1(kReadoutLayer))->setMode(QCPLayer::lmBuffered);
    m_plot->useReadoutBuffer();
}

QCustomPlot* ChartDrawing::plot() const { return m_plot; }
void ChartDrawing::seriesAppended() { scheduleReplot(); }

void ChartDrawing::seriesChanged()
{
    m_fullNeeded = true;
    scheduleReplot();
}

// ---------------------------------------------------------------- axes

void ChartDrawing::setLeftAxisRange(double min, double max)
{
    m_leftMin = min;
    m_leftMax = max;
    if (!m_chart->interaction().isZoomed()) m_plot->yAxis->setRange(min, max);
    seriesChanged();
}

void ChartDrawing::setBottomAxisRange(double min, double max)
{
    m_bottomMin = min;
    m_bottomMax = max;
    if (!m_chart->interaction().isZoomed()) m_plot->xAxis->setRange(min, max);
    seriesChanged();
}

double ChartDrawing::viewBottomMin() const { return m_plot->xAxis->range().lower; }
double ChartDrawing::viewBottomMax() const { return m_plot->xAxis->range().upper; }
double ChartDrawing::viewLeftMin() const { return m_plot->yAxis->range().lower; }
double ChartDrawing::viewLeftMax() const { return m_plot->yAxis->range().upper; }

void ChartDrawing::setBottomAxisVisible(bool v)
{
    m_bottomVisible = v;
    applyAxes();
}

void ChartDrawing::setLeftAxisVisible(bool v)
{
    m_leftVisible = v;
    applyAxes();
}

void ChartDrawing::setAxisLabelsVisible(bool left, bool bottom)
{
    m_leftLabels = left;
    m_bottomLabels = bottom;
    applyAxes();
}

void ChartDrawing::setBottomTicksVisible(bool v)
{
    m_bottomTicks = v;
    applyAxes();
}

void ChartDrawing::setLeftLabelsItalic(bool italic)
{
    QFont f = m_plot->yAxis->tickLabelFont();
    f.setItalic(italic);
    m_plot->yAxis->setTickLabelFont(f);
    seriesChanged();
}

void ChartDrawing::setAxesThroughMiddle(bool horizontal, bool vertical)
{
    m_throughMiddleH = horizontal;
    m_throughMiddleV = vertical;
    applyAxes();
}

void ChartDrawing::setLeftGridDashed(bool on) { setAndRedraw(m_leftGrid, on); }

void ChartDrawing::setBottomGridDashed(bool on, double step)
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

void ChartDrawing::applyAxes()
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

void ChartDrawing::setLegendVisible(bool v) { setAndRedraw(m_legendVisible, v); }

void ChartDrawing::setLegendPlace(LegendPlace p) { setAndRedraw(m_legendPlace, p); }

void ChartDrawing::setLegendSymbols(bool on) { setAndRedraw(m_legendSymbols, on); }

void ChartDrawing::setView3D(bool on) { setAndRedraw(m_view3D, on); }

int ChartDrawing::depth() const { return m_view3D ? kDepth : 0; }

QRect ChartDrawing::frontRect() const { return m_plot->axisRect()->rect(); }

std::vector<const ChartSeries*> ChartDrawing::legendEntries() const
{
    std::vector<const ChartSeries*> out;
    for (const auto& s : m_chart->store().m_series)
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

QRect ChartDrawing::legendBox() const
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

void ChartDrawing::applyLayout()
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

template <>
void ChartLayerItem<LegendPart>::draw(QCPPainter* painter)
{
    const QRect box = m_chart->drawing().legendBox();
    if (box.isEmpty()) return;
    const auto entries = m_chart->drawing().legendEntries();
    const LegendMetrics m =
        legendMetrics(m_chart->drawing().m_plot->font(), entries, m_chart->drawing().m_legendSymbols);
    painter->save();
    if (m_chart->drawing().m_view3D) painter->fillRect(box.translated(3, 3), QColor(0, 0, 0, 40));
    painter->setPen(QPen(kFrameColor, 1));
    painter->setBrush(Qt::white);
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    painter->setFont(m_chart->drawing().m_plot->font());
    const QFontMetrics fm(m_chart->drawing().m_plot->font());
    int y = box.top() + m.pad;
    for (const ChartSeries* s : entries) {
        if (m.symbol > 0) {
            const int ly = y + m.rowHeight / 2 - 1;
            painter->fillRect(
                QRect(box.left() + m.pad, ly - (s->penWidth() - 1) / 2, m.symbol - 6, std::max(2, s->penWidth())),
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

template <>
void ChartLayerItem<BackdropPart>::draw(QCPPainter* painter)
{
    ChartDrawing& c = m_chart->drawing();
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

template <>
void ChartLayerItem<FrontPart>::draw(QCPPainter* painter)
{
    ChartDrawing& c = m_chart->drawing();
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

ChartDrawing::ViewKey ChartDrawing::currentKey() const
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

QRect ChartDrawing::drawSeries(ChartSeries& s, int from, int to, bool faded) const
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

void ChartDrawing::fadeTailTo(ChartSeries& s, int to, QRect& dirty)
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

template <>
void ChartLayerItem<SeriesPart>::draw(QCPPainter* painter)
{
    ChartDrawing& c = m_chart->drawing();
    const bool exporting = c.m_exporting || painter->modes().testFlag(QCPPainter::pmNoCaching);
    if (!exporting) {
        // A replot of the screen buffers: build the whole series picture anew.
        ChartPlot* plot = c.m_plot;
        plot->canvas.reset(plot->viewport().size() * plot->bufferDevicePixelRatio());
        for (auto& s : c.m_chart->store().m_series) {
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
    const ChartDrawing::ViewKey k = c.currentKey();
    const PixelMap m = PixelMap::forRect(fq, k.x0, k.x1, k.y0, k.y1, 2000 * q);
    const int ribbon = ribbonDepth(c.depth());
    Polylines pl;
    painter->save();
    painter->setAntialiasing(true);
    for (auto& s : c.m_chart->store().m_series) {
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

void ChartDrawing::scheduleReplot()
{
    if (m_replotPending) return;
    m_replotPending = true;
    QTimer::singleShot(0, m_chart, [this] {
        if (!m_replotPending) return;
        const QWindow* on = m_chart->window()->windowHandle();
        if (!m_chart->isVisible() || !on || !on->isExposed()) {
            // Nobody sees it (another tab, a window not on screen yet): the
            // buffers are drawn when the chart is next painted.
            m_replotPending = false;
            m_replotDeferred = true;
            return;
        }
        replotNow();
    });
}

void ChartDrawing::syncGeometry()
{
    if (m_plot->geometry() != m_chart->rect()) m_plot->setGeometry(m_chart->rect());
    if (m_plot->viewport() != m_plot->rect()) m_plot->setViewport(m_plot->rect());
    // On another screen (or after a change of scale) the buffers follow.
    const double ratio = m_plot->devicePixelRatioF();
    if (m_plot->bufferDevicePixelRatio() != ratio) {
        m_plot->setBufferDevicePixelRatio(ratio);
        m_fullNeeded = true;
    }
}

void ChartDrawing::fullReplot()
{
    m_plot->replot(QCustomPlot::rpImmediateRefresh);
}

bool ChartDrawing::incrementalReplot()
{
    if (m_plot->canvas.isNull() ||
        m_plot->canvas.size() != m_plot->viewport().size() * m_plot->bufferDevicePixelRatio())
        return false;
    if (!(currentKey() == m_drawnKey)) return false;
    QRect dirty;
    for (auto& s : m_chart->store().m_series) {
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

void ChartDrawing::replotDeferred()
{
    if (!m_replotDeferred) return;
    m_replotDeferred = false;
    m_replotPending = false;
    syncGeometry();
    // Inside a paint: the buffers are drawn now, the widget repaints later.
    m_plot->replot(QCustomPlot::rpQueuedRefresh);
}

void ChartDrawing::replotNow(bool full)
{
    m_replotPending = false;
    m_replotDeferred = false;
    syncGeometry();
    if (full || m_fullNeeded || !incrementalReplot()) fullReplot();
    m_chart->interaction().updateGrids();
}

void ChartDrawing::setView(double x0, double x1, double y0, double y1)
{
    m_plot->xAxis->setRange(std::min(x0, x1), std::max(x0, x1));
    m_plot->yAxis->setRange(std::min(y0, y1), std::max(y0, y1));
    m_fullNeeded = true;
}

}  // namespace kor
