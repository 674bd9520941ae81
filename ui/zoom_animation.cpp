/*
 * Turns a Qt animation from 0 to 1 into whole steps and passes the view of each newly reached step
 * to m_show. Frames and the finished signal both go through showStep, which drops a step already
 * shown, so start has to reset m_step. After stop the view stays at the last step shown.
 */
#include "ui/zoom_animation.h"

#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace kor {

ZoomAnimation::ZoomAnimation(std::function<void(const ViewRect&)> show, QObject* parent)
    : QObject(parent), m_show(std::move(show)), m_animation(new QVariantAnimation(this))
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // With 10 steps, 0.31 gives ceil(3.1) = 4; the 1e-9 keeps a rounding error just above 3
        // from counting as step 4.
        showStep(std::min(m_steps, int(std::ceil(v.toDouble() * m_steps - 1e-9))));
    });
    // The last step, in case the last frame came before it.
    connect(m_animation, &QVariantAnimation::finished, this, [this] { showStep(m_steps); });
}

void ZoomAnimation::setSteps(int steps, int durationMs)
{
    // With 0 steps showStep would return at once and the target would not be shown.
    m_steps = std::max(1, steps);
    m_animation->setDuration(std::max(1, durationMs));
}

void ZoomAnimation::start(const ViewRect& from, const ViewRect& to)
{
    // Qt ignores start on a running animation, so it is stopped first.
    m_animation->stop();
    m_from = from;
    m_to = to;
    m_step = 0;
    m_animation->start();
}

void ZoomAnimation::stop() { m_animation->stop(); }

bool ZoomAnimation::isRunning() const { return m_animation->state() == QAbstractAnimation::Running; }

void ZoomAnimation::showStep(int step)
{
    if (step <= m_step) return;
    m_step = step;
    if (step >= m_steps) {
        m_show(m_to);
        return;
    }
    // Step 3 of 10 gives t = 0.3, so an edge going from 0 to 50 stands at 15.
    const double t = double(step) / m_steps;
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    m_show({mix(m_from.x0, m_to.x0), mix(m_from.x1, m_to.x1), mix(m_from.y0, m_to.y0), mix(m_from.y1, m_to.y1)});
}

}  // namespace kor
