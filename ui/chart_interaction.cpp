/*
 * Turns the mouse, wheel, key and menu events of a chart into view changes and into a readout of
 * drawn points. handleEvent() offers an event first to handleValueEvent(), which does hover,
 * cursors, wheel and menu, and then does the rectangle zoom and panning itself. View changes go
 * through drawing().setView() followed by a replot, at once or in animation steps. Hover and
 * cursors are kept as point references; after a change replotReadout() repaints their layer and
 * tellReadout() sends the text. m_shownReadout links the repaints: it holds the region painted
 * last, which the next one must erase.
 */
#include "ui/chart.h"

#include "ui/chart_plot.h"
#include "ui/chart_values.h"
#include "core/numbers.h"
#include "ui/zoom_animation.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kor {

using chartlines::PixelMap;
using namespace chartstyle;

namespace {

const QColor kMarkerColor(20, 20, 20);
const QColor kCursorColor(0, 110, 200);

// About a fifth of a second whatever the number of steps.
int zoomDuration(int steps) { return std::clamp(150 + steps, 150, 300); }

}  // namespace

// The hover marker, its label and the two cursors, on a buffered layer of
// their own above everything: repainted alone when they change.
class ChartReadoutItem : public ChartItem {
public:
    ChartReadoutItem(Chart* chart, QCustomPlot* plot) : ChartItem(chart, plot, kReadoutLayer) {}
    void drawReadout(QCPPainter* painter);

protected:
    // Runs when the plot replots the layer as a whole; replotReadout() calls drawReadout()
    // directly instead.
    void draw(QCPPainter* painter) override
    {
        // Exports and vector painters get no marker, label or cursors. Returning before
        // m_shownReadout is set matters too: what stands on the screen has not changed, and a
        // later partial repaint must still erase it.
        if (m_chart->drawing().m_exporting || painter->modes().testFlag(QCPPainter::pmNoCaching) ||
            painter->modes().testFlag(QCPPainter::pmVectorized))
            return;
        drawReadout(painter);
        // Keeps the record in step with the pixels just drawn, so that the next replotReadout()
        // clears the right places.
        m_chart->interaction().m_shownReadout = m_chart->interaction().readoutRegion();
    }
};

// ---------------------------------------------------------------- interaction

ChartInteraction::ChartInteraction(Chart* chart) : m_chart(chart)
{
    QCustomPlot* plot = drawing().m_plot;
    m_readoutItem = new ChartReadoutItem(chart, plot);
    // Without tracking Qt sends moves only while a button is held, and hovering would show
    // nothing.
    plot->setMouseTracking(true);
    // Backspace and Escape reach the plot only when it has the focus, which a click gives it.
    plot->setFocusPolicy(Qt::ClickFocus);

    // Each animation step sets an intermediate view and replots within the callback instead of
    // scheduling the replot.
    m_zoomAnim = new ZoomAnimation(
        [this](const ViewRect& v) {
            drawing().setView(v.x0, v.x1, v.y0, v.y1);
            drawing().replotNow(true);
        },
        chart);
    m_zoomAnim->setSteps(m_zoomSteps, zoomDuration(m_zoomSteps));
}

ChartInteraction::~ChartInteraction()
{
    // The animation's callback captures this, so no step may run once the object is gone.
    m_zoomAnim->stop();
}

ChartDrawing& ChartInteraction::drawing() const { return m_chart->drawing(); }
ChartSeriesStore& ChartInteraction::store() const { return m_chart->store(); }


// Less than one step counts as one. The duration follows the steps within its bounds: 10 steps
// give 160, and 150 or more give 300. Switching the zoom off leaves the present view as it is.
void ChartInteraction::setZoomEnabled(bool on, int steps)
{
    m_zoomEnabled = on;
    m_zoomSteps = std::max(1, steps);
    m_zoomAnim->setSteps(m_zoomSteps, zoomDuration(m_zoomSteps));
}

bool ChartInteraction::isZoomAnimating() const { return m_zoomAnim->isRunning(); }

// Starts from the view as it is now, so a zoom begun during another goes on from the intermediate
// ranges. The target's ends are put in order here, so callers may pass them either way round.
void ChartInteraction::startZoomAnimation(double x0, double x1, double y0, double y1)
{
    m_zoomAnim->start(
        {drawing().viewBottomMin(), drawing().viewBottomMax(), drawing().viewLeftMin(), drawing().viewLeftMax()},
        {std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)});
}

// The signal goes out before the view changes: a slot called directly still reads the old ranges.
void ChartInteraction::zoomTo(double x0, double x1, double y0, double y1, bool animated)
{
    m_zoomed = true;
    emit m_chart->zoomed();
    if (animated) {
        startZoomAnimation(x0, x1, y0, y1);
    } else {
        // A running animation would set its own ranges again at its next step and overwrite these.
        m_zoomAnim->stop();
        drawing().setView(x0, x1, y0, y1);
        drawing().scheduleReplot();
    }
}

// Unlike in zoomTo(), the signal comes last, so a slot called directly already finds the fixed
// ranges set.
void ChartInteraction::undoZoom()
{
    m_zoomAnim->stop();
    m_zoomed = false;
    drawing().setView(drawing().m_bottomMin, drawing().m_bottomMax, drawing().m_leftMin, drawing().m_leftMax);
    drawing().scheduleReplot();
    emit m_chart->undoZoomed();
}

bool ChartInteraction::handleEvent(QEvent* event)
{
    // Goes first so that Ctrl+left click pins a cursor and does not begin a rectangle. Plain moves
    // and presses come back as false and go on to the switch below.
    if (handleValueEvent(event)) return true;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint pos = me->position().toPoint();
        // Panning and selecting exclude each other: each start tests that the other is not under
        // way, so a move belongs to one of them.
        if (me->button() == Qt::MiddleButton && m_panEnabled && !m_selecting) {
            m_panning = true;
            m_panStart = pos;
            return true;
        }
        if (me->button() == Qt::LeftButton && m_zoomEnabled && !m_panning && drawing().frontRect().contains(pos)) {
            m_selecting = true;
            m_selStart = pos;
            // Made at the first selection and used again afterwards; the plot is its parent and
            // deletes it.
            if (!m_band) m_band = new QRubberBand(QRubberBand::Rectangle, drawing().m_plot);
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
            // The start moves along with the pointer, so d is the step since the last move and is
            // added to a view that already holds the earlier steps.
            m_panStart = pos;
            const QRect f = drawing().frontRect();
            // A plot area without width or height would divide by zero below.
            if (f.width() > 0 && f.height() > 0) {
                // Converts pixels to axis units at the present zoom. With a view of 0 to 100 on
                // 400 pixels, a move of 8 pixels to the right gives dx = -2 and a view of -2 to
                // 98, so the curve follows the pointer.
                const double dx = -d.x() * (drawing().viewBottomMax() - drawing().viewBottomMin()) / f.width();
                // No minus here, because pixel rows grow downwards while the axis grows upwards.
                const double dy = d.y() * (drawing().viewLeftMax() - drawing().viewLeftMin()) / f.height();
                // Otherwise the next animation step would take the view back from the hand.
                // Panning leaves m_zoomed alone, which is why undoing compares the ranges as well.
                m_zoomAnim->stop();
                drawing().setView(drawing().viewBottomMin() + dx, drawing().viewBottomMax() + dx,
                                  drawing().viewLeftMin() + dy, drawing().viewLeftMax() + dy);
                drawing().scheduleReplot();
            }
            return true;
        }
        if (m_selecting && m_band) {
            // The pointer may leave the plot area during a drag; the band is cut to it, as the
            // final rectangle is.
            m_band->setGeometry(QRect(m_selStart, pos).normalized() & drawing().frontRect());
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
            // From a start at (100, 100), a release at (96, 150) undoes the zoom, since 96 < 97,
            // although the drag also went down. A release at (103, 200) does nothing: 3 pixels are
            // too few for a zoom and it did not go back either. So a plain click changes no view.
            if (b.x() < a.x() - 3 || b.y() < a.y() - 3) {
                // Dragged to the left or up: back to the fixed ranges.
                m_zoomed = false;
                emit m_chart->undoZoomed();
                startZoomAnimation(drawing().m_bottomMin, drawing().m_bottomMax, drawing().m_leftMin,
                                   drawing().m_leftMax);
            } else if (b.x() - a.x() > 3 && b.y() - a.y() > 3) {
                // The cut to the plot area keeps a release outside it from zooming beyond the
                // visible ranges.
                const QRect r = QRect(a, b).normalized() & drawing().frontRect();
                const QCPAxis* x = drawing().m_plot->xAxis;
                const QCPAxis* y = drawing().m_plot->yAxis;
                // The rectangle's bottom edge gives the lower Y, as pixel rows grow downwards.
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
    return false;
}

// ---------------------------------------------------------------- values

struct ChartInteraction::GridCache {
    // Indexed by the series' m_index, so the entries of sorted series are present but stay unused.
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
    // Without a source or a valid point only the chart's own value is told. withColumn is false
    // when the caller has already told the same column value in the X line.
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

// One hit is carried through the visible series, so it ends as the nearest point among them.
// Sorted series are searched directly, the others through their grids.
ChartInteraction::PointRef ChartInteraction::nearestPoint(const QPoint& pos) const
{
    const QRect f = drawing().frontRect();
    if (!f.contains(pos)) return {};
    const PixelMap m = PixelMap::forRect(f, drawing().viewBottomMin(), drawing().viewBottomMax(),
                                         drawing().viewLeftMin(), drawing().viewLeftMax());
    // Lets a const query fill the cache. It also creates m_grids, which the next line
    // dereferences.
    const_cast<ChartInteraction*>(this)->updateGrids();
    auto& grids = m_grids->grids;
    chartvalues::Hit best;
    for (const auto& s : store().m_series) {
        // The count test also keeps the line below from taking the address of a point in an empty
        // series.
        if (!s->m_visible || s->count() == 0) continue;
        // The search functions get a bare pointer to the first x and the number of points, so they
        // depend on how the elements of m_pts lie in memory.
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

// A grid with as many points as its series is taken as up to date. Points replaced by the same
// number of others are therefore noticed only after forgetPoints() has cleared the grids. Hidden
// series are passed over and catch up at the first call after they are shown.
void ChartInteraction::updateGrids()
{
    // The buckets of the trajectories follow their points as they are drawn,
    // so that no mouse move has to bucket a whole construction.
    if (!m_grids) m_grids = std::make_unique<GridCache>();
    auto& grids = m_grids->grids;
    if (grids.size() < store().m_series.size()) grids.resize(store().m_series.size());
    for (const auto& s : store().m_series) {
        if (s->m_sorted || !s->m_visible) continue;
        chartvalues::Grid& g = grids[size_t(s->m_index)];
        if (g.count() == s->count()) continue;
        // The buckets span the fixed ranges, not the view, so zooming and panning need no new
        // bucketing.
        g.setRange(drawing().m_bottomMin, drawing().m_bottomMax, drawing().m_leftMin, drawing().m_leftMax);
        g.update(s->count() > 0 ? &s->m_pts.data()->x : nullptr, s->count());
    }
}

// The label's lines joined into one, with 15 digits in place of the label's six.
QString ChartInteraction::readoutText(const PointRef& p) const
{
    return readoutLines(p, 15).replace(QLatin1Char('\n'), QStringLiteral("; "));
}

QString ChartInteraction::readoutLabel(const PointRef& p) const { return readoutLines(p, kLabelDigits); }

// Empty for a point that does not exist, which lets callers pass an invalid reference. The first
// line names series, point and time; then come X and Y lines if X has a source, else one line of
// values.
QString ChartInteraction::readoutLines(const PointRef& p, int digits) const
{
    if (!p.valid() || p.series >= store().count() || p.index >= store().at(p.series)->count()) return QString();
    const ChartSeries& s = *store().at(p.series);
    const SeriesSource* xs = store().source(p.series, true);
    const SeriesSource* ys = store().source(p.series, false);
    QStringList lines;
    const SeriesSource* first = ys ? ys : xs;
    // The first name that is there wins: the series' title, the source's title, the object name.
    const QString title = !s.title().trimmed().isEmpty() ? s.title() : first ? first->title : s.objectName();
    // Y's source leads when there is one; the last argument is true only when X's source has to
    // stand in.
    const DrawnPoint fv = first ? store().drawnPointOf(p.series, p.index, first == xs) : DrawnPoint();
    if (fv.valid) {
        // With one point per sample, index 7 reads "sample 7". With several, a point on a sample
        // tells both numbers, and one between samples only its own.
        const QString where =
            first->pointsPerSample == 1 ? QCoreApplication::translate("kor::Chart", "sample %1").arg(fv.index)
            : fv.atSample
                ? QCoreApplication::translate("kor::Chart", "point %1, sample %2").arg(fv.index).arg(fv.sample)
                : QCoreApplication::translate("kor::Chart", "point %1").arg(fv.index);
        lines << title + QStringLiteral(": ") + where + QStringLiteral(", T= ") +
                     QCoreApplication::translate("kor::Chart", "%1 s").arg(num(fv.time, digits));
    } else {
        lines << title + QStringLiteral(": ") + QCoreApplication::translate("kor::Chart", "point %1").arg(p.index);
    }
    if (xs) {
        const DrawnPoint xv = store().drawnPointOf(p.series, p.index, true);
        DrawnPoint yv = store().drawnPointOf(p.series, p.index, false);
        // Without a source for Y there is no drawn value in yv, so it is taken from the series.
        if (!ys) yv.drawn = s.y(p.index);
        // X and Y drawn from one column at one sample would repeat the column's value; the Y line
        // then leaves it out.
        const bool sameColumn = ys && xv.valid && yv.valid && xs->column == ys->column && xv.sample == yv.sample;
        lines << QStringLiteral("X: ") + coordinateParts(xs, xv, true, digits).join(QStringLiteral(", "));
        lines << QStringLiteral("Y: ") + coordinateParts(ys, yv, !sameColumn, digits).join(QStringLiteral(", "));
    } else if (ys) {
        lines << coordinateParts(ys, fv, true, digits).join(QStringLiteral(", "));
    } else {
        // Neither axis has a source: the drawn numbers are told, X through m_shownX if one is set.
        lines << QStringLiteral("X= ") + num(m_shownX ? m_shownX(s.x(p.index)) : s.x(p.index), digits) + QStringLiteral(", Y= ") +
                     num(s.y(p.index), digits);
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

// The quantities of a point that the cursors compare: one, or X and Y.
std::vector<Quantity> quantitiesOf(const Chart& c, const ChartPointRef& p)
{
    // Yields nothing for a point that does not exist, Y alone when X has no source, else X and
    // then Y. cursorsText() relies on this order when it pairs two points.
    std::vector<Quantity> out;
    if (!p.valid() || p.series >= c.seriesCount() || p.index >= c.series(p.series)->count()) return out;
    const ChartSeries& s = *c.series(p.series);
    const SeriesSource* xs = c.store().source(p.series, true);
    for (const bool horizontal : {true, false}) {
        const SeriesSource* src = c.store().source(p.series, horizontal);
        if (horizontal && !src) continue;
        Quantity q;
        // The drawn value is the fallback; a valid source point replaces it below.
        q.value = horizontal ? s.x(p.index) : s.y(p.index);
        q.name = xs ? (horizontal ? QStringLiteral("X") : QStringLiteral("Y")) : s.title().trimmed();
        if (src) {
            const DrawnPoint v = c.store().drawnPointOf(p.series, p.index, horizontal);
            if (v.valid) {
                q.value = v.value;
                // The unit belongs to the intermediate quantity, so a value taken straight from
                // the column goes without.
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
    // The time is told once, from the first quantity, since the quantities passed in belong to one
    // point.
    QStringList parts;
    if (!qs.empty() && qs.front().timed)
        parts << QStringLiteral("T= ") + QCoreApplication::translate("kor::Chart", "%1 s").arg(num(qs.front().time));
    for (const Quantity& q : qs)
        parts << q.name + QStringLiteral("= ") + num(q.value) +
                     (q.unit.isEmpty() ? QString() : QStringLiteral(" ") + q.unit);
    return parts.join(QStringLiteral(", "));
}

}  // namespace

// Empty without cursor A, and A's part alone without B. Differences are B minus A: with A at 1 s
// and value 2, and B at 3 s and value 5, they are 2 s and 3.
QString ChartInteraction::cursorsText() const
{
    const std::vector<Quantity> a = quantitiesOf(*m_chart, m_cursorA);
    if (a.empty()) return QString();
    QString text = QStringLiteral("A: ") + quantitiesText(a);
    const std::vector<Quantity> b = quantitiesOf(*m_chart, m_cursorB);
    if (b.empty()) return text;
    text += QStringLiteral("  |  B: ") + quantitiesText(b);
    QStringList d;
    if (a.front().timed && b.front().timed)
        d << QStringLiteral("\u0394t= ") +
                 QCoreApplication::translate("kor::Chart", "%1 s").arg(num(b.front().time - a.front().time));
    // The lists differ in length when only one of the points has an X source; the shorter one ends
    // the pairing. Name and unit are taken from A.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        d << QStringLiteral("\u0394") + a[i].name + QStringLiteral("= ") + num(b[i].value - a[i].value) +
                 (a[i].unit.isEmpty() ? QString() : QStringLiteral(" ") + a[i].unit);
    return text + QStringLiteral("  |  ") + d.join(QStringLiteral(", "));
}

// Does not check p: callers must have asked isDrawn() first, as those here do. The mapping uses
// the present view, so the result holds only until the next zoom or pan.
QPoint ChartInteraction::pixelOf(const PointRef& p) const
{
    const ChartSeries& s = *store().at(p.series);
    const PixelMap m = PixelMap::forRect(drawing().frontRect(), drawing().viewBottomMin(), drawing().viewBottomMax(),
                                         drawing().viewLeftMin(), drawing().viewLeftMax());
    const double x = m.xOff + (s.x(p.index) - m.xLo) * m.xScale;
    const double y = m.yOff - (s.y(p.index) - m.yLo) * m.yScale;
    // Far or non-finite coordinates do not fit into whole pixels. The position returned lies well
    // off the chart, so drawReadout() skips the marker and readoutRegion() cuts it away.
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e6 || std::abs(y) > 1e6)
        return QPoint(-100000, -100000);
    return QPoint(snapPx(x), snapPx(y));
}

namespace {

// Tests that the point exists, not that its series is visible. The upper bounds matter because a
// series may have shrunk since the reference was taken.
bool drawnPoint(const Chart& c, const ChartPointRef& p)
{
    return p.valid() && p.series < c.seriesCount() && p.index < c.series(p.series)->count();
}

const int kMarker = 4;  // half the marker's side

// Where a cursor's letter stands: above and right of its marker, below it
// at the chart's top edge and left of it at the right edge, so that it is
// never cut.
QRect letterRect(const QPoint& c, const QSize& chart)
{
    // On a chart 300 pixels wide, a marker at (295, 10) first gives a top of -10, so the letter
    // moves down to 15. Its right edge at 312 is also too far, so it moves to end at 291.
    QRect r(c.x() + kMarker, c.y() - kMarker - 16, 14, 16);
    if (r.top() < 0) r.moveTop(c.y() + kMarker + 1);
    if (r.right() >= chart.width()) r.moveRight(c.x() - kMarker);
    return r;
}

}  // namespace

bool ChartInteraction::isDrawn(const PointRef& p) const { return drawnPoint(*m_chart, p); }

QRect ChartInteraction::cursorLetterRect(const PointRef& p) const
{
    return isDrawn(p) ? letterRect(pixelOf(p), m_chart->size()) : QRect();
}

QRegion ChartInteraction::readoutRegion() const
{
    // Must cover whatever drawReadout() paints: pixels outside it would not be erased when the
    // marker or label moves on.
    QRegion r;
    const auto marker = [&](const PointRef& p, bool letter) {
        if (!isDrawn(p)) return;
        const QPoint c = pixelOf(p);
        // Reaches from c - 6 to c + 6. The outer ring's rectangle starts at c - 5 and is 11 wide,
        // and a pen of one pixel carries it to c + 6.
        r |= QRect(c.x() - kMarker - 2, c.y() - kMarker - 2, 2 * kMarker + 5, 2 * kMarker + 5);
        if (letter) r |= letterRect(c, m_chart->size());
    };
    marker(m_hover, false);
    marker(m_cursorA, true);
    marker(m_cursorB, true);
    if (isDrawn(m_hover)) r |= m_labelRect;
    return r & m_chart->rect();
}

// Draws from the present state alone, so a full replot and a partial repaint give the same
// picture.
void ChartReadoutItem::drawReadout(QCPPainter* painter)
{
    ChartInteraction& c = m_chart->interaction();
    const ChartDrawing& d = m_chart->drawing();
    const QRect f = d.frontRect();
    painter->save();
    painter->setAntialiasing(false);
    const auto ring = [&](const ChartPointRef& p, const QColor& col, const QString& letter) {
        if (!c.isDrawn(p)) return;
        const QPoint at = c.pixelOf(p);
        // A point zoomed or panned out of the plot area keeps its reference but shows no marker.
        if (!f.contains(at)) return;
        const QRect box(at.x() - kMarker, at.y() - kMarker, 2 * kMarker + 1, 2 * kMarker + 1);
        painter->setBrush(Qt::NoBrush);
        // The white line outside sets the ring off from a curve of similar colour; the two
        // rectangles after it make a frame two pixels thick.
        painter->setPen(QPen(Qt::white, 1));
        painter->drawRect(box.adjusted(-1, -1, 1, 1));
        painter->setPen(QPen(col, 1));
        painter->drawRect(box);
        painter->drawRect(box.adjusted(1, 1, -1, -1));
        if (!letter.isEmpty()) {
            QFont font = d.m_plot->font();
            font.setBold(true);
            painter->setFont(font);
            painter->drawText(letterRect(at, m_chart->size()), Qt::AlignCenter, letter);
        }
    };
    ring(c.m_cursorA, kCursorColor, QStringLiteral("A"));
    ring(c.m_cursorB, kCursorColor, QStringLiteral("B"));
    // Drawn after the cursors, so the hover marker lies on top when they share a point.
    ring(c.m_hover, kMarkerColor, QString());
    if (c.isDrawn(c.m_hover) && !c.m_labelRect.isEmpty()) {
        painter->setPen(QPen(kFrameColor, 1));
        painter->setBrush(QColor(255, 255, 238));
        // One pixel less in each direction, as the pen draws past the right and bottom edges and
        // would leave the region that gets erased.
        painter->drawRect(c.m_labelRect.adjusted(0, 0, -1, -1));
        painter->setFont(d.m_plot->font());
        painter->setPen(kTextColor);
        // These margins go with the 11 and 7 pixels that hoverAt() adds to the size of the text.
        painter->drawText(c.m_labelRect.adjusted(5, 3, -5, -3), Qt::AlignLeft | Qt::AlignTop, c.m_labelText);
    }
    painter->restore();
}

// Repaints the union of the old and new regions: the old one to erase, the new one to draw.
void ChartInteraction::replotReadout()
{
    const QRegion now = readoutRegion();
    const QRegion dirty = (now | m_shownReadout) & m_chart->rect();
    if (dirty.isEmpty()) {
        m_shownReadout = now;
        return;
    }
    QCPAbstractPaintBuffer* pb = drawing().m_plot->readoutBuffer();
    // m_shownReadout stays as it is here; the item's draw() sets it when the full replot comes.
    if (!pb || drawing().m_fullNeeded) {
        // The full replot due draws the layer too.
        drawing().scheduleReplot();
        return;
    }
    QCPPainter* painter = pb->startPainting();
    if (!painter) return;
    // In Source mode the transparent fill replaces the old pixels; in the usual SourceOver mode it
    // would leave them standing.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : dirty) painter->fillRect(r, Qt::transparent);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setClipRegion(dirty);
    m_readoutItem->drawReadout(painter);
    // QCustomPlot leaves the painter to the caller, and it must be gone before the buffer is told
    // that painting is done.
    delete painter;
    pb->donePainting();
    m_shownReadout = now;
    ++m_readoutRepaints;
    drawing().m_plot->update(dirty);
}

// Pinned cursors take precedence over the hovered point. With neither, an empty text is sent,
// which lets a receiver clear its display.
void ChartInteraction::tellReadout()
{
    if (m_cursorA.valid())
        emit m_chart->readoutChanged(cursorsText());
    else
        emit m_chart->readoutChanged(readoutText(m_hover));
}

// The label follows the pointer on every move, but its text is made anew and the readout sent only
// when the nearest point changes.
void ChartInteraction::hoverAt(const QPoint& pos)
{
    const PointRef p = nearestPoint(pos);
    m_pointer = pos;
    const bool changed = !(p == m_hover);
    m_hover = p;
    if (p.valid()) {
        if (changed) m_labelText = readoutLabel(p);
        const QFontMetrics fm(drawing().m_plot->font());
        // The large rectangle only gives the lines room; the size used is that of the text itself.
        const QRect text = fm.boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignTop, m_labelText);
        const QSize size(text.width() + 11, text.height() + 7);
        QPoint at = pos + QPoint(14, 16);
        // Flips to the pointer's left when there is no room. At x = 350 on a chart 400 wide, a
        // label of 100 would end at 464, so it starts at 240. It never starts left of 0.
        if (at.x() + size.width() > m_chart->width()) at.setX(std::max(0, pos.x() - 10 - size.width()));
        if (at.y() + size.height() > m_chart->height()) at.setY(std::max(0, pos.y() - 8 - size.height()));
        m_labelRect = QRect(at, size);
    } else {
        m_labelRect = QRect();
        m_labelText.clear();
    }
    replotReadout();
    if (changed) tellReadout();
}

void ChartInteraction::hideHover()
{
    // With nothing shown there is nothing to repaint or tell, so repeated calls cost no signal.
    if (!m_hover.valid() && m_labelRect.isEmpty()) return;
    m_hover = {};
    m_labelRect = QRect();
    m_labelText.clear();
    replotReadout();
    tellReadout();
}

// A point that does not exist is ignored, so a click off the plot leaves the cursors as they were.
// B is set only while A stands; other code here tests A alone and relies on that.
void ChartInteraction::pinCursor(const PointRef& p)
{
    if (!isDrawn(p)) return;
    if (!m_cursorA.valid() || m_cursorB.valid()) {
        m_cursorA = p;
        m_cursorB = {};
    } else {
        m_cursorB = p;
    }
    replotReadout();
    tellReadout();
}

void ChartInteraction::removeCursors()
{
    if (!m_cursorA.valid() && !m_cursorB.valid()) return;
    m_cursorA = {};
    m_cursorB = {};
    replotReadout();
    tellReadout();
}

// Brings references and text up to date but repaints nothing. m_shownReadout keeps the old region,
// so the next repaint of the layer still clears it.
void ChartInteraction::forgetPoints()
{
    // A series emptied: its buckets go (it may be filled anew to the same count).
    if (m_grids)
        for (auto& g : m_grids->grids) g.clear();
    // Taken before the references are dropped, since afterwards nothing would show that the text
    // has to change.
    const bool any = m_hover.valid() || m_cursorA.valid();
    const auto keep = [this](PointRef& p) {
        if (!isDrawn(p)) p = {};
    };
    keep(m_hover);
    keep(m_cursorA);
    keep(m_cursorB);
    // If only B survives it becomes A, which keeps the rule that B does not stand alone.
    if (!m_cursorA.valid() && m_cursorB.valid()) std::swap(m_cursorA, m_cursorB);
    if (!m_hover.valid()) m_labelRect = QRect();
    if (any) tellReadout();
}

namespace {
struct CursorEntryTexts {
    QString pin = QCoreApplication::translate("kor::Chart", "Pin cursor");
    QString remove = QCoreApplication::translate("kor::Chart", "Remove cursors");
};
// Made at the first call rather than at program start, so the default captions are translated when
// first needed. One copy serves every chart.
CursorEntryTexts& cursorEntryTexts()
{
    static CursorEntryTexts texts;
    return texts;
}
}  // namespace

void ChartInteraction::setCursorEntryTexts(const QString& pin, const QString& remove)
{
    cursorEntryTexts() = {pin, remove};
}

void ChartInteraction::addCursorEntries(QMenu* menu)
{
    if (!menu) return;
    // The separator is the first action added; the chart's own menu hides it by taking its front
    // action.
    menu->addSeparator();
    QAction* pin = menu->addAction(cursorEntryTexts().pin);
    pin->setObjectName(QStringLiteral("PinCursorAction"));
    // The point is looked up when the entry is chosen, from the position remembered for the menu.
    // With m_chart as context, the connection ends with the chart.
    QObject::connect(pin, &QAction::triggered, m_chart, [this] { pinCursor(nearestPoint(m_menuPos)); });
    QAction* remove = menu->addAction(cursorEntryTexts().remove);
    remove->setObjectName(QStringLiteral("RemoveCursorsAction"));
    QObject::connect(remove, &QAction::triggered, m_chart, [this] { removeCursors(); });
    QAction* statistics = menu->addAction(statisticsEntryText());
    statistics->setObjectName(QStringLiteral("CopyStatisticsAction"));
    QObject::connect(statistics, &QAction::triggered, m_chart, [this] { copyStretchStatistics(); });
    // Cursors and captions change between openings, so the entries are refreshed each time.
    // Testing A is enough for removal, as B does not stand without it.
    QObject::connect(menu, &QMenu::aboutToShow, m_chart, [this, remove, statistics] {
        remove->setEnabled(m_cursorA.valid());
        statistics->setText(statisticsEntryText());
        statistics->setEnabled(!stretchStatistics().isEmpty());
    });
}

void ChartInteraction::wheelZoom(const QPoint& pos, double factor)
{
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (!(factor > 0) || factor == 1) return;
    const double x = drawing().m_plot->xAxis->pixelToCoord(pos.x());
    const double y = drawing().m_plot->yAxis->pixelToCoord(pos.y());
    // Each edge's distance from the pointer is scaled, so the value under the pointer stays in
    // place. With a view of 0 to 100, the pointer at 25 and a factor of 0.8, the new view is 5 to
    // 80.
    const double x0 = x + (drawing().viewBottomMin() - x) * factor, x1 = x + (drawing().viewBottomMax() - x) * factor;
    const double y0 = y + (drawing().viewLeftMin() - y) * factor, y1 = y + (drawing().viewLeftMax() - y) * factor;
    // Applies only when all four edges reach the fixed ranges; if one falls short, it is an
    // ordinary zoom out.
    if (factor > 1 && x0 <= drawing().m_bottomMin && x1 >= drawing().m_bottomMax && y0 <= drawing().m_leftMin &&
        y1 >= drawing().m_leftMax) {
        // Out past the fixed ranges: the zoom is undone.
        if (m_zoomed || drawing().viewBottomMin() != drawing().m_bottomMin ||
            drawing().viewBottomMax() != drawing().m_bottomMax || drawing().viewLeftMin() != drawing().m_leftMin ||
            drawing().viewLeftMax() != drawing().m_leftMax)
            undoZoom();
        hideHover();  // the next move tells the point under the pointer
        return;
    }
    zoomTo(x0, x1, y0, y1, false);
    // The points moved under the pointer: the label tells the one under it now.
    if (m_hover.valid()) hoverAt(pos);
}

// Returns true for events used up here; false sends them on to the rest of handleEvent(), even
// when they had an effect, as moves do.
bool ChartInteraction::handleValueEvent(QEvent* event)
{
    // m_zoomed alone is not enough, since panning moves the view without setting it. At the fixed
    // ranges nothing happens and no signal is sent.
    const auto undoWholeZoom = [this] {
        if (m_zoomed || isZoomAnimating() || drawing().viewBottomMin() != drawing().m_bottomMin ||
            drawing().viewBottomMax() != drawing().m_bottomMax || drawing().viewLeftMin() != drawing().m_leftMin ||
            drawing().viewLeftMax() != drawing().m_leftMax)
            undoZoom();
    };
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        // No hovering during a drag, where the marker would chase the pointer. The move is passed
        // on so that panning and the band get it.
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
        // Remembered at the press too, for a menu that is opened without passing through the
        // ContextMenu case below.
        if (me->button() == Qt::RightButton) m_menuPos = me->position().toPoint();
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton || !m_zoomEnabled) return false;
        // Drops a selection still under way, so that the release after the double-click does not
        // act as the end of a drag.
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
        // Without a cursor Escape is not used up and remains for others.
        if (ke->key() == Qt::Key_Escape && m_cursorA.valid()) {
            removeCursors();
            return true;
        }
        return false;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(event);
        if (!m_zoomEnabled || m_selecting || m_panning) return false;
        // A wheel notch is 120 units. One notch forward gives a factor of 0.8, one back 1.25, two
        // forward 0.64; finer wheels give fractions in between. Purely sideways turning gives 0
        // and is passed on.
        const double steps = we->angleDelta().y() / 120.0;
        if (steps == 0) return false;
        wheelZoom(we->position().toPoint(), std::pow(0.8, steps));
        return true;
    }
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(event);
        m_menuPos = ce->pos();
        // Any other policy means the menu is provided elsewhere, so only the position is kept for
        // its cursor entries.
        if (drawing().m_plot->contextMenuPolicy() != Qt::DefaultContextMenu ||
            m_chart->contextMenuPolicy() != Qt::DefaultContextMenu)
            return false;
        if (!m_valueMenu) {
            m_valueMenu = new QMenu(m_chart);
            m_valueMenu->setObjectName(QStringLiteral("ChartValuesMenu"));
            addCursorEntries(m_valueMenu);
            m_valueMenu->actions().front()->setVisible(false);  // no designed entries above
        }
        // popup() returns at once, so the event is finished before the user chooses.
        m_valueMenu->popup(ce->globalPos());
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------- pictures and printing

}  // namespace kor
