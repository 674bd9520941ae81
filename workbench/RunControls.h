#pragma once
// What the four run pages (schedule, phase portrait, pseudo-phase portrait,
// five schedules) share: Construct, Stop, Abort, "Animate", the speed bar
// with its label, the progress bar and the timer of a run, the Stop caption
// pair, and the start and end of a run. The page builds the controls at
// their places; this class operates them.
#include <QString>

class QAction;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;

namespace wb {

class PageContext;

// The caption of a Stop button after a press: "Stop" <-> "Start",
// "Пауза" <-> "Возобн."; any other caption is left as it is.
QString toggledStopCaption(const QString& caption);
// The caption a Stop button gets back when its run is aborted: "Stop" for
// "Stop" or "Start", "Пауза" for "Пауза" or "Возобн.", else unchanged.
QString resetStopCaption(const QString& caption);

struct RunControlSet {
    QPushButton* construct = nullptr;
    QPushButton* stop = nullptr;
    QPushButton* abort = nullptr;
    QCheckBox* animate = nullptr;  // none on the five schedules
    QSlider* speed = nullptr;
    QLabel* speedLabel = nullptr;
    QProgressBar* progress = nullptr;
    QTimer* timer = nullptr;
    // The schedule's Stop and Abort show actions: the captions and states
    // are the actions' (SSAction, AbortAction).
    QAction* stopAction = nullptr;
    QAction* abortAction = nullptr;
};

class RunControls {
public:
    // The speed bar and its label sit in the part of the group that shows
    // only while "Animate" is checked; till then they take no focus, so Tab
    // and the arrow keys cannot reach a bar the user does not see.
    RunControls(PageContext& context, const RunControlSet& controls);

    const RunControlSet& controls() const { return c; }
    bool running() const { return m_running; }

    // The speed label after the speed bar moved: "N ms/p".
    void showSpeed() const;
    // A tick takes the speed bar's value for the next interval. Setting the
    // interval restarts a running timer, so it is set only when it changes.
    void takeInterval(QTimer* t) const;
    // The run begins: every action that would disturb it is taken away
    // (PageContext::runs).
    void begin();
    // begin(), then `t` (the run's timer unless told) starts.
    void start(QTimer* t = nullptr);
    // Stop: the timer paused or resumed, the Stop caption toggled.
    void pauseOrResume(QTimer* t = nullptr) const;
    // Abort: the Stop caption back to its first state.
    void resetStop() const;
    // The end of a run (last tick, Abort, or a failed Construct): the
    // timers stopped, the taken actions given back, Stop and Abort disabled,
    // the progress bar emptied, "Animate" and the Language group enabled.
    void finish(QTimer* other = nullptr);

private:
    void setStopCaption(const QString& caption) const;
    QString stopCaption() const;

    PageContext& m_ctx;
    RunControlSet c;
    bool m_running = false;
};

}  // namespace wb
