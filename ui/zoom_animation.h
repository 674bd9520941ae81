#pragma once
// The zoom animation of every chart: the view moves from where it is to a
// new rectangle in a fixed number of steps within a fixed time. Each frame
// shows the last step reached, so a slow frame never makes the zoom take
// longer; the last step shows the target exactly. The workbench's charts and
// the curve tool's chart both zoom through it.
#include <QObject>

#include <functional>

class QVariantAnimation;

namespace kor {

// A view: the bottom axis from x0 to x1, the left axis from y0 to y1.
struct ViewRect {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

class ZoomAnimation : public QObject {
public:
    // `show` puts a view on the chart and repaints it.
    explicit ZoomAnimation(std::function<void(const ViewRect&)> show, QObject* parent = nullptr);

    // `steps` views (at least 1) within `durationMs` milliseconds.
    void setSteps(int steps, int durationMs);
    int steps() const { return m_steps; }

    // Starts anew from `from`; a running animation stops where it is.
    void start(const ViewRect& from, const ViewRect& to);
    void stop();
    bool isRunning() const;

private:
    void showStep(int step);

    std::function<void(const ViewRect&)> m_show;
    QVariantAnimation* m_animation;
    int m_steps = 10;
    int m_step = 0;
    ViewRect m_from, m_to;
};

}  // namespace kor
