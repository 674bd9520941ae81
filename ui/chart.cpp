#include "chart.h"

#include "error.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>
#include <QRubberBand>
#include <QTimer>
#include <QVBoxLayout>
#include <qcustomplot.h>

namespace kor {

// ---------------------------------------------------------------- series

ChartSeries::ChartSeries(Chart* chart, QString name, QColor color)
    : m_chart(chart), m_name(std::move(name)), m_color(color)
{
}

void ChartSeries::setTitle(const QString& title)
{
    m_title = title;
    if (m_curve) m_curve->setName(title);
    m_chart->scheduleReplot();
}

void ChartSeries::setColor(const QColor& c)
{
    m_color = c;
    if (m_curve) m_curve->setPen(QPen(c, m_penWidth));
    m_chart->scheduleReplot();
}

void ChartSeries::setPenWidth(int w)
{
    m_penWidth = w < 1 ? 1 : w;
    if (m_curve) m_curve->setPen(QPen(m_color, m_penWidth));
    m_chart->scheduleReplot();
}

void ChartSeries::setVisible(bool v)
{
    m_visible = v;
    if (m_curve) m_curve->setVisible(v);
    m_chart->scheduleReplot();
}

void ChartSeries::addXY(double x, double y)
{
    m_x.push_back(x);
    m_y.push_back(y);
    m_chart->scheduleReplot();
}

void ChartSeries::add(double y) { addXY(double(m_x.size()), y); }

void ChartSeries::clear()
{
    m_x.clear();
    m_y.clear();
    m_drawn = 0;
    m_dirty = true;
    m_chart->scheduleReplot();
}

void ChartSeries::reserve(int n)
{
    if (n > 0) {
        m_x.reserve(size_t(n));
        m_y.reserve(size_t(n));
    }
}

// ---------------------------------------------------------------- chart

Chart::Chart(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_plot = new QCustomPlot(this);
    lay->addWidget(m_plot);
    m_plot->setNoAntialiasingOnDrag(true);
    m_plot->setPlottingHints(QCP::phFastPolylines | QCP::phCacheLabels);
    m_plot->setBackground(Qt::white);
    m_plot->legend->setVisible(false);
    m_plot->installEventFilter(this);
    applyAxes();
}

Chart::~Chart() = default;

ChartSeries* Chart::addSeries(const QString& objectName, const QColor& color)
{
    m_series.emplace_back(new ChartSeries(this, objectName, color));
    ChartSeries* s = m_series.back().get();
    s->m_curve = new QCPCurve(m_plot->xAxis, m_plot->yAxis);
    s->m_curve->setName(s->m_title);
    s->m_curve->setPen(QPen(color, 1));
    s->m_curve->setLineStyle(QCPCurve::lsLine);
    s->m_curve->setScatterStyle(QCPScatterStyle::ssNone);
    scheduleReplot();
    return s;
}

ChartSeries* Chart::series(const QString& objectName) const
{
    for (const auto& s : m_series)
        if (s->objectName() == objectName) return s.get();
    return nullptr;
}

void Chart::setLeftAxisRange(double min, double max)
{
    m_leftMin = min;
    m_leftMax = max;
    if (!m_zoomed) m_plot->yAxis->setRange(min, max);
    scheduleReplot();
}

void Chart::setBottomAxisRange(double min, double max)
{
    m_bottomMin = min;
    m_bottomMax = max;
    if (!m_zoomed) m_plot->xAxis->setRange(min, max);
    scheduleReplot();
}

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
    m_plot->yAxis->setTickLabels(left);
    m_plot->xAxis->setTickLabels(bottom);
    scheduleReplot();
}

void Chart::setBottomTicksVisible(bool v)
{
    m_plot->xAxis->setTicks(v);
    scheduleReplot();
}

void Chart::setLeftLabelsItalic(bool italic)
{
    QFont f = m_plot->yAxis->tickLabelFont();
    f.setItalic(italic);
    m_plot->yAxis->setTickLabelFont(f);
    scheduleReplot();
}

void Chart::setAxesThroughMiddle(bool horizontal, bool vertical)
{
    m_throughMiddleH = horizontal;
    m_throughMiddleV = vertical;
    applyAxes();
}

void Chart::setLeftGridDashed(bool on)
{
    m_plot->yAxis->grid()->setVisible(on);
    m_plot->yAxis->grid()->setPen(QPen(QColor(160, 160, 160), 0, Qt::DashLine));
    scheduleReplot();
}

void Chart::setBottomGridDashed(bool on, double step)
{
    m_plot->xAxis->grid()->setVisible(on);
    m_plot->xAxis->grid()->setPen(QPen(QColor(160, 160, 160), 0, Qt::DashLine));
    if (step > 0) {
        QSharedPointer<QCPAxisTickerFixed> t(new QCPAxisTickerFixed);
        t->setTickStep(step);
        m_plot->xAxis->setTicker(t);
    }
    scheduleReplot();
}

void Chart::setLegendVisible(bool v)
{
    m_legendVisible = v;
    m_plot->legend->setVisible(v);
    scheduleReplot();
}

void Chart::setLegendPlace(LegendPlace p)
{
    m_plot->axisRect()->insetLayout()->setInsetAlignment(
        0, p == LegendPlace::Top ? Qt::AlignTop | Qt::AlignHCenter : Qt::AlignTop | Qt::AlignRight);
    scheduleReplot();
}

void Chart::setView3D(bool on)
{
    m_view3D = on;
    m_plot->axisRect()->setBackground(on ? QBrush(QColor(235, 235, 245)) : QBrush(Qt::NoBrush));
    scheduleReplot();
}

void Chart::setZoomEnabled(bool on, int steps)
{
    m_zoomEnabled = on;
    m_zoomSteps = steps < 1 ? 1 : steps;
}

void Chart::setPanEnabled(bool on) { m_panEnabled = on; }

void Chart::zoomTo(double x0, double x1, double y0, double y1)
{
    m_plot->xAxis->setRange(std::min(x0, x1), std::max(x0, x1));
    m_plot->yAxis->setRange(std::min(y0, y1), std::max(y0, y1));
    const bool was = m_zoomed;
    m_zoomed = true;
    scheduleReplot();
    if (!was || true) emit zoomed();
}

void Chart::undoZoom()
{
    m_plot->xAxis->setRange(m_bottomMin, m_bottomMax);
    m_plot->yAxis->setRange(m_leftMin, m_leftMax);
    m_zoomed = false;
    scheduleReplot();
    emit undoZoomed();
}

void Chart::applyAxes()
{
    QCPAxis* x = m_plot->xAxis;
    QCPAxis* y = m_plot->yAxis;
    y->setVisible(m_leftVisible && !m_throughMiddleV);
    x->setVisible(m_bottomVisible && !m_throughMiddleH);
    const QPen axisPen(Qt::black, 1);
    y->grid()->setZeroLinePen(m_throughMiddleH && m_bottomVisible ? axisPen : Qt::NoPen);
    x->grid()->setZeroLinePen(m_throughMiddleV && m_leftVisible ? axisPen : Qt::NoPen);
    if (m_throughMiddleH) x->grid()->setVisible(x->grid()->visible());
    scheduleReplot();
}

void Chart::syncSeries()
{
    for (auto& s : m_series) {
        QCPCurve* c = s->m_curve;
        if (s->m_dirty || s->m_drawn > s->count()) {
            c->data()->clear();
            s->m_drawn = 0;
            s->m_dirty = false;
        }
        const int n = s->count();
        if (s->m_drawn < n) {
            QVector<double> t, xs, ys;
            t.reserve(n - s->m_drawn);
            xs.reserve(n - s->m_drawn);
            ys.reserve(n - s->m_drawn);
            for (int i = s->m_drawn; i < n; ++i) {
                t.append(i);
                xs.append(s->m_x[size_t(i)]);
                ys.append(s->m_y[size_t(i)]);
            }
            c->addData(t, xs, ys, true);
            s->m_drawn = n;
        }
    }
}

void Chart::scheduleReplot()
{
    if (m_replotPending) return;
    m_replotPending = true;
    QTimer::singleShot(0, this, [this] { replotNow(); });
}

void Chart::replotNow()
{
    m_replotPending = false;
    syncSeries();
    m_plot->replot(QCustomPlot::rpQueuedRefresh);
}

void Chart::saveToBitmap(const QString& path)
{
    replotNow();
    QImage img(m_plot->size(), QImage::Format_RGB888);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        m_plot->render(&p);
    }
    if (!img.save(path, "BMP")) throw Error(QStringLiteral("Cannot create file \"%1\".").arg(path));
}

void Chart::render(QPainter* painter, const QRect& rect)
{
    syncSeries();
    QCPPainter* cp = nullptr;
    Q_UNUSED(cp);
    const QSize s = m_plot->size();
    painter->save();
    painter->translate(rect.topLeft());
    painter->scale(double(rect.width()) / s.width(), double(rect.height()) / s.height());
    m_plot->render(painter);
    painter->restore();
}

void Chart::print(QPrinter* printer, double marginFraction)
{
    QPainter p;
    if (!p.begin(printer)) throw Error(QStringLiteral("The printer could not be started."));
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const int mx = int(page.width() * marginFraction), my = int(page.height() * marginFraction);
    render(&p, QRect(mx, my, page.width() - 2 * mx, page.height() - 2 * my));
    p.end();
}

void Chart::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    scheduleReplot();
}

bool Chart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_plot) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::MiddleButton && m_panEnabled) {
            m_panning = true;
            m_panStart = me->pos();
            return true;
        }
        if (me->button() == Qt::LeftButton && m_zoomEnabled) {
            m_selecting = true;
            m_selStart = me->pos();
            if (!m_band) m_band = new QRubberBand(QRubberBand::Rectangle, m_plot);
            m_band->setGeometry(QRect(m_selStart, QSize()));
            m_band->show();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (m_panning) {
            const QPoint d = me->pos() - m_panStart;
            m_panStart = me->pos();
            QCPAxis* x = m_plot->xAxis;
            QCPAxis* y = m_plot->yAxis;
            x->moveRange(x->pixelToCoord(0) - x->pixelToCoord(d.x()));
            y->moveRange(y->pixelToCoord(0) - y->pixelToCoord(d.y()));
            m_zoomed = true;
            m_plot->replot(QCustomPlot::rpQueuedReplot);
            return true;
        }
        if (m_selecting && m_band) {
            m_band->setGeometry(QRect(m_selStart, me->pos()).normalized());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (m_panning && me->button() == Qt::MiddleButton) {
            m_panning = false;
            return true;
        }
        if (m_selecting && me->button() == Qt::LeftButton) {
            m_selecting = false;
            if (m_band) m_band->hide();
            const QPoint a = m_selStart, b = me->pos();
            if (b.x() < a.x() || b.y() < a.y()) {
                undoZoom();
            } else if (b.x() - a.x() > 3 && b.y() - a.y() > 3) {
                QCPAxis* x = m_plot->xAxis;
                QCPAxis* y = m_plot->yAxis;
                zoomTo(x->pixelToCoord(a.x()), x->pixelToCoord(b.x()), y->pixelToCoord(b.y()), y->pixelToCoord(a.y()));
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

}  // namespace kor
