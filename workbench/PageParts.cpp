/*
 * Builds the controls of the main window and its tab pages at fixed places, and holds the steps
 * those pages share for time captions, curve copies, the smoothing choice and project replay. The
 * builders return a child owned by its parent, with its starting values set before the caller can
 * connect a handler, so those values run none. The smoothing functions work on a SmoothingChoice
 * the page has filled: chooseSmoothing goes through checkKind to put a smoothing onto the
 * controls, and chosenSmoothing reads it back. The replay helpers report a refusal as a message,
 * and an empty string lets the construction go on.
 */
#include "workbench/PageParts.h"

#include "workbench/FilterBox.h"

#include "workbench/Widgets.h"

#include "ui/window_look.h"
#include "core/numbers.h"
#include "core/timebase.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QProgressBar>
#include <QShortcut>

#include <algorithm>

namespace wb {

// Null stands for the designed clock, so users of the pointer must test it, as timeLabel and
// scaleTimeAxis do. Any other clock is copied, which keeps the curves independent of how long the
// caller's object lives.
std::shared_ptr<const kor::TimeBase> sharedTime(const kor::TimeBase& time)
{
    return time.standard() ? nullptr : std::make_shared<const kor::TimeBase>(time);
}

QString timeLabel(const kor::TimeBase* time, int point, int perSample)
{
    // Keeps a count of zero or less from becoming a zero divisor below.
    const int per = std::max(1, perSample);
    // On the designed clock two samples make a second, and the integer division drops the rest:
    // point 25 at one point a sample gives 12, and so does point 250 at ten.
    const QString seconds = time && !time->standard() ? kor::formatGeneral(time->atPoint(point, per))
                                                      : QString::number(point / (2 * per));
    return QStringLiteral("T= ") + seconds + QStringLiteral(" s.");
}

void scaleTimeAxis(kor::Chart* chart, const kor::TimeBase* time, int perSample, double pointsPerX)
{
    if (!chart) return;
    const double interval = time ? time->interval() : kor::kStandardInterval;
    // The scale is seconds per unit of X: with an interval of 0.5 s, 10 points a sample and one
    // point per X, a unit is 0.05 s. The second argument is the time of the first sample, zero
    // without a clock.
    chart->drawing().setBottomTimeScale(pointsPerX * interval / std::max(1, perSample), time ? time->at(0) : 0.0);
}

QFont pixelFont(int px, bool bold)
{
    // A size in pixels keeps the text fitted to the fixed pixel geometry, whatever the screen's
    // resolution in dots per inch.
    QFont f = kor::windowFont();
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h)
{
    auto* l = place<TFitLabel>(parent, name, x, y, w, h, text);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QLabel* chartLabel(kor::Chart* chart, const char* name, int x, int y)
{
    auto* l = place<QLabel>(chart, name, x, y, 320, 26);
    l->setFont(pixelFont(19));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Puts the label above the chart's other child widgets made so far.
    l->raise();
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h, bool enabled)
{
    auto* b = place<QPushButton>(parent, name, x, y, w, h, text);
    b->setEnabled(enabled);
    return b;
}

QSlider* trackBar(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* s = place<QSlider>(parent, name, x, y, w, h, Qt::Horizontal);
    s->setRange(1, 100);
    s->setValue(50);
    s->setPageStep(10);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(10);
    return s;
}

QProgressBar* progressBar(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* p = place<QProgressBar>(parent, name, x, y, w, h);
    p->setRange(0, 100);
    p->setValue(0);
    p->setTextVisible(false);
    return p;
}

TUpDown* upDown(QWidget* parent, const char* name, int x, int y)
{
    auto* u = place<TUpDown>(parent, name, x, y, 17, 22);
    u->setRange(1, 10);
    u->setPosition(7);
    return u;
}

// The timer is returned stopped; the page starts it. The precise type matters because Qt's default
// coarse type may be off by about 5 percent; at 50 ms a run gets up to 20 ticks a second.
QTimer* timer(QObject* owner, const char* name)
{
    auto* t = new QTimer(owner);
    t->setObjectName(QLatin1String(name));
    t->setTimerType(Qt::PreciseTimer);
    t->setInterval(50);
    return t;
}

kor::Chart* chart(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    kor::Chart* c = place<kor::Chart>(parent, name, x, y, w, h);
    // A click gives the chart the focus; Backspace then undoes a zoom, as
    // dragging to the left does. The key is the chart's own, so the window's
    // Undo (Ctrl+Z) stays the schedule's.
    c->setFocusPolicy(Qt::ClickFocus);
    auto* undo = new QShortcut(QKeySequence(Qt::Key_Backspace), c);
    undo->setObjectName(QLatin1String(name) + QStringLiteral("UndoZoom"));
    // The key acts only while the chart itself has the focus, so Backspace still edits text in
    // other controls and each chart undoes its own zoom.
    undo->setContext(Qt::WidgetShortcut);
    QObject::connect(undo, &QShortcut::activated, c, [c] {
        if (c->interaction().isZoomed() || c->interaction().isZoomAnimating()) c->interaction().undoZoom();
    });
    return c;
}

void setUpPortrait(kor::Chart* c)
{
    // The 0.01 beyond 1 on either side keeps a point at exactly 1 or -1 off the chart's edge.
    c->drawing().setLeftAxisRange(-1.01, 1.01);
    c->drawing().setBottomAxisRange(-1.01, 1.01);
    c->drawing().setAxisLabelsVisible(false, false);
    c->drawing().setAxesThroughMiddle(true, true);
    c->drawing().setLegendPlace(kor::Chart::LegendPlace::Top);
    c->drawing().setLegendSymbols(false);  // the titles alone
    c->drawing().setLegendVisible(false);
    c->drawing().setView3D(false);
    c->interaction().setZoomEnabled(true, 10);
    c->interaction().setPanEnabled(true);
}

void setUpTwoSchedules(kor::Chart* c)
{
    c->drawing().setLeftAxisRange(-1.01, 1.01);
    c->drawing().setBottomAxisRange(0, 1);
    c->drawing().setLeftGridDashed(true);
    c->drawing().setLeftLabelsItalic(true);
    c->drawing().setAxisLabelsVisible(true, false);
    c->drawing().setBottomTicksVisible(false);
    c->interaction().setZoomEnabled(false);
    c->interaction().setPanEnabled(false);
    c->drawing().setLegendVisible(false);
}

void setFontColor(QLabel* label, const QColor& color)
{
    // Works on a copy of the palette, so the other colours stay. Setting the role without a group
    // covers the active, inactive and disabled states alike.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

QColor fontColor(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

void showActive(QLabel* label, bool active) { setFontColor(label, active ? QColor(Qt::black) : inactiveGrey()); }

void copyCurve(kor::TArray& curve, const kor::TArray& source, int n)
{
    // A negative n counts as 0 and empties the curve; n = 5 with a source of 3 values copies 3.
    // The clamp comes before the cast because a negative number cast to size_t would turn huge.
    const size_t count = std::min(size_t(std::max(n, 0)), source.size());
    curve.assign(source.begin(), source.begin() + std::ptrdiff_t(count));
}

kor::Smoothing chosenSmoothing(const SmoothingChoice& c)
{
    // Starts from the stored parameters so that a window, order or cut-off with no control of its
    // own survives; kind and degree are then overwritten from the controls.
    kor::Smoothing s = c.parameters;
    s.kind = c.unchecked;
    for (const auto& [button, kind] : c.buttons)
        if (button->isChecked()) s.kind = kind;
    s.degree = c.degree->position();
    // A filter box that returns a value replaces the whole result, the checked button included.
    // With no value the button's choice stands.
    if (c.filter)
        if (const std::optional<kor::Smoothing> f = c.filter->chosen(s.degree)) return *f;
    return s;
}

bool checkKind(const SmoothingChoice& c, const kor::Smoothing& s)
{
    // Filters have no radio button here: without a filter box the page cannot offer them, and
    // nothing is touched.
    if (s.isFilter()) {
        if (!c.filter) return false;
        c.filter->show(s);
        return true;
    }
    for (const auto& [button, k] : c.buttons)
        if (k == s.kind) {
            // The filter box is updated before the button, because setChecked runs the toggled
            // handlers at once and chosenSmoothing lets the box override the buttons. A button
            // already checked emits nothing.
            if (c.filter) c.filter->show(s);
            button->setChecked(true);
            return true;
        }
    return false;
}

bool chooseSmoothing(SmoothingChoice& c, const kor::Smoothing& s)
{
    // Must come first: a refused kind leaves parameters, degree and label as they were. Handlers
    // run by this call still see the previous parameters and degree.
    if (!checkKind(c, s)) return false;
    c.parameters = s;
    c.degree->setPosition(s.degree);
    // The label reads the position back instead of using s.degree, so it shows what the up-down
    // really holds.
    c.degreeLabel->setText(QString::number(c.degree->position()));
    return true;
}

QString columnRefusal(const QComboBox* list, int index, int line)
{
    // Columns count from 0, so a list of 3 has 0 to 2 and index 3 is the first one refused.
    if (index < list->count()) return QString();
    // Each arg call fills the lowest-numbered marker left, so the calls must keep the order line,
    // column, count; a translation may move the markers freely.
    return QCoreApplication::translate("wb::Messages", "line %1: The project names column %2, but the table has only %3 "
                                                 "column(s), numbered from 0. That construction is skipped.")
        .arg(line + 1)
        .arg(index)
        .arg(list->count());
}

QString setDegree(TUpDown* upDown, QLabel* label, int degree, int line, bool needed)
{
    // The limits come from the control itself. With the 1 to 10 that upDown() sets, a stored 12
    // gives the message when needed; otherwise it returns empty, and up-down and label keep their
    // old degree.
    if (degree < upDown->minimum() || degree > upDown->maximum()) {
        if (!needed) return QString();
        return QCoreApplication::translate("wb::Messages", "line %1: The project gives the least-squares degree %2, outside %3 to %4. "
                                                     "That construction is skipped.")
            .arg(line + 1)
            .arg(degree)
            .arg(upDown->minimum())
            .arg(upDown->maximum());
    }
    // Reached only with a degree in range, so the label can take the number directly.
    upDown->setPosition(degree);
    label->setText(QString::number(degree));
    return QString();
}

}  // namespace wb
