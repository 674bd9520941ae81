#pragma once
// What the main window and its tab pages build their controls with: a control
// made at its designed place with its name, the track bars, progress bars,
// up-downs, timers and charts as every page has them, label colours, and the
// wiring of a control to a handler (every handler runs inside kor::guarded:
// an error it throws is shown in the error box and the window stays usable).
#include "workbench/Widgets.h"
#include "core/analysis.h"
#include "ui/chart.h"
#include "ui/desktop.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <memory>
#include <utility>
#include <vector>

class QComboBox;
class QProgressBar;

namespace kor {
class TimeBase;
}

namespace wb {

class FilterBox;

// A construction's clock as its drawn curves keep it: null for the designed
// one (samples 0.5 s apart), so that nothing of it differs.
std::shared_ptr<const kor::TimeBase> sharedTime(const kor::TimeBase& time);
// "T= 12 s." at point `point` of a curve of `perSample` points a sample: on
// the designed clock the whole seconds as designed, else the time itself.
QString timeLabel(const kor::TimeBase* time, int point, int perSample = 1);
// The seconds a chart's X stands for, for its numbers of time (the option
// "Numbers on the time axis"): X counts `pointsPerX` points of a curve of
// `perSample` points a sample on the clock `time` (null: the designed one).
void scaleTimeAxis(kor::Chart* chart, const kor::TimeBase* time, int perSample, double pointsPerX = 1);

// The window font at a pixel size.
QFont pixelFont(int px, bool bold = false);

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

template <class W, class... A>
W* place(QWidget* parent, const char* name, int x, int y, int w, int h, A&&... a)
{
    W* widget = new W(std::forward<A>(a)..., parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h);
// A label laid over a chart: transparent for the mouse so zooming and panning
// work under it.
QLabel* chartLabel(kor::Chart* chart, const char* name, int x, int y);
QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h, bool enabled);
QSlider* trackBar(QWidget* parent, const char* name, int x, int y, int w, int h);
QProgressBar* progressBar(QWidget* parent, const char* name, int x, int y, int w, int h);
TUpDown* upDown(QWidget* parent, const char* name, int x, int y);
QTimer* timer(QObject* owner, const char* name);
kor::Chart* chart(QWidget* parent, const char* name, int x, int y, int w, int h);
// The portrait charts: both axes -1.01..1.01 through the middle, no labels,
// legend hidden at the top, zoom in 10 steps, panning.
void setUpPortrait(kor::Chart* c);
// The second charts under the portraits: time curves against the index.
void setUpTwoSchedules(kor::Chart* c);

// Font colour of a label (black for active degree controls, grey for inactive).
void setFontColor(QLabel* label, const QColor& color);
QColor fontColor(const QLabel* label);
// The grey of inactive degree labels (colour value 8421504).
inline QColor inactiveGrey() { return QColor(128, 128, 128); }
// The degree label of a smoothing shown active (black) or inactive (grey).
void showActive(QLabel* label, bool active);

// Copies the first n values of source into curve, which then holds n values
// (n is limited to what source holds). (graphspostr)
void copyCurve(kor::TArray& curve, const kor::TArray& source, int n);

// ------------------------------------------------------------------ smoothing choice

// A page's smoothing radio buttons, one a kind, and the up-down and label of
// the least-squares degree.
struct SmoothingChoice {
    std::vector<std::pair<QRadioButton*, kor::SmoothingKind>> buttons;
    TUpDown* degree = nullptr;
    QLabel* degreeLabel = nullptr;
    kor::SmoothingKind unchecked = kor::SmoothingKind::None;  // the kind when no button is checked
    // The parameters besides the degree (a window, an order, a cut-off) as
    // last put onto the controls, for a kind the page offers by a button alone.
    kor::Smoothing parameters;
    // The filters after the designed buttons; checked, it says instead of them.
    FilterBox* filter = nullptr;
};
// The checked kind with the up-down's degree (the filter box's, when checked).
kor::Smoothing chosenSmoothing(const SmoothingChoice& c);
// Checks the kind's button, or shows a filter in the filter box; false for a
// kind the page does not offer.
bool checkKind(const SmoothingChoice& c, const kor::Smoothing& s);
// Checks the kind's button and puts the degree on the up-down and its label
// (as far as the up-down goes); false, with nothing changed, for a kind the
// page does not offer.
bool chooseSmoothing(SmoothingChoice& c, const kor::Smoothing& s);

// What a page with a smoothing choice offers: the smoothing its controls
// show, and a smoothing put onto them (false for a kind it does not offer).
// The page fills the choice when it makes its controls.
class SmoothingControls {
public:
    kor::Smoothing chosenSmoothing() const { return wb::chosenSmoothing(m_smoothingChoice); }
    bool chooseSmoothing(const kor::Smoothing& s) { return wb::chooseSmoothing(m_smoothingChoice, s); }

protected:
    SmoothingChoice m_smoothingChoice;
};

// ------------------------------------------------------------------ project replay

// Why a construction naming column `index` of `list` cannot be replayed, or
// nothing when the list has that item. `line` is the file's line (from 0)
// that names the column; the message begins "line <n>: " (n from 1), for
// the replay to put the file's name before it.
QString columnRefusal(const QComboBox* list, int index, int line);
// Puts a stored degree on an up-down and its label when the up-down can show
// it. A least-squares construction needs it there; the others only keep it
// for their record, so for them a degree out of range is left alone.
QString setDegree(TUpDown* upDown, QLabel* label, int degree, int line, bool needed);

// ------------------------------------------------------------------ wiring

template <class T>
auto guardedCall(T* owner, void (T::*h)())
{
    return [owner, h] { kor::guarded(owner, [owner, h] { (owner->*h)(); }); };
}

// Check boxes: the handler runs on every change of state, by the user or by code.
template <class T>
void onToggle(QAbstractButton* b, T* owner, void (T::*h)())
{
    QObject::connect(b, &QAbstractButton::toggled, owner, guardedCall(owner, h));
}

// Radio buttons: only when the button becomes selected.
template <class T>
void onSelect(QRadioButton* b, T* owner, void (T::*h)())
{
    QObject::connect(b, &QRadioButton::toggled, owner, [owner, h](bool on) {
        if (on) guardedCall(owner, h)();
    });
}

template <class T>
void onClick(QPushButton* b, T* owner, void (T::*h)())
{
    QObject::connect(b, &QPushButton::clicked, owner, guardedCall(owner, h));
}

template <class T>
void onUpDown(TUpDown* u, T* owner, void (T::*h)())
{
    QObject::connect(u, &TUpDown::positionChanged, owner, guardedCall(owner, h));
    QObject::connect(u, &TUpDown::pressed, owner, guardedCall(owner, h));
}

template <class T>
void onTrack(QSlider* s, T* owner, void (T::*h)())
{
    QObject::connect(s, &QSlider::valueChanged, owner, guardedCall(owner, h));
}

template <class T>
void onTimer(QTimer* t, T* owner, void (T::*h)())
{
    QObject::connect(t, &QTimer::timeout, owner, guardedCall(owner, h));
}

template <class T>
void onZoom(kor::Chart* c, T* owner, void (T::*zoom)(), void (T::*undo)())
{
    QObject::connect(c, &kor::Chart::zoomed, owner, guardedCall(owner, zoom));
    QObject::connect(c, &kor::Chart::undoZoomed, owner, guardedCall(owner, undo));
}

}  // namespace wb
