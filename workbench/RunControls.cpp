/*
 * Operates the controls of an animated run for the page that built them: it starts, pauses and
 * stops the timer, changes the Stop caption, and tells the shared run separation when a run begins
 * and ends. A page calls start() when its data is ready, pauseOrResume() for Stop and finish() at
 * the end. The Stop caption and the enabled states are kept in the actions if the set has them,
 * else in the buttons.
 */
#include "workbench/RunControls.h"

#include "workbench/PageContext.h"
#include "workbench/RunSeparation.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace wb {

namespace {
// The captions are compared as text, so a button has to carry one of these four exactly for its
// caption to change.
const QString kStop = QStringLiteral("Stop");
const QString kStart = QStringLiteral("Start");
const QString kPause = QStringLiteral("Пауза");
const QString kResume = QStringLiteral("Возобн.");
}  // namespace

QString toggledStopCaption(const QString& caption)
{
    if (caption == kStop) return kStart;
    if (caption == kStart) return kStop;
    if (caption == kPause) return kResume;
    if (caption == kResume) return kPause;
    return caption;
}

QString resetStopCaption(const QString& caption)
{
    if (caption == kStop || caption == kStart) return kStop;
    if (caption == kPause || caption == kResume) return kPause;
    return caption;
}

RunControls::RunControls(PageContext& context, const RunControlSet& controls) : m_ctx(context), c(controls)
{
    if (!c.animate || !c.speed) return;
    QSlider* speed = c.speed;
    // Read before follow() first changes it, so that checking "Animate" can give the original
    // policy back.
    const Qt::FocusPolicy shown = speed->focusPolicy();
    auto follow = [speed, shown](bool on) {
        // A new focus policy does not take away focus already held, so it is cleared first.
        if (!on && speed->hasFocus()) speed->clearFocus();
        speed->setFocusPolicy(on ? shown : Qt::NoFocus);
    };
    follow(c.animate->isChecked());
    QObject::connect(c.animate, &QCheckBox::toggled, speed, follow);
}

void RunControls::showSpeed() const
{
    c.speedLabel->setText(QString::number(c.speed->value()) + QStringLiteral(" ms/p"));
}

void RunControls::takeInterval(QTimer* t) const
{
    if (t->interval() != c.speed->value()) t->setInterval(c.speed->value());
}

void RunControls::begin()
{
    m_ctx.runs().start();
    m_running = true;
}

void RunControls::start(QTimer* t)
{
    begin();
    (t ? t : c.timer)->start();
}

void RunControls::pauseOrResume(QTimer* t) const
{
    QTimer* timer = t ? t : c.timer;
    if (timer->isActive())
        timer->stop();
    else
        timer->start();
    setStopCaption(toggledStopCaption(stopCaption()));
}

void RunControls::resetStop() const { setStopCaption(resetStopCaption(stopCaption())); }

QString RunControls::stopCaption() const { return c.stopAction ? c.stopAction->text() : c.stop->text(); }

void RunControls::setStopCaption(const QString& caption) const
{
    if (c.stopAction)
        c.stopAction->setText(caption);
    else
        c.stop->setText(caption);
}

void RunControls::finish(QTimer* other)
{
    c.timer->stop();
    if (other) other->stop();
    // finish() also serves a Construct that failed or drew at once, where begin() never ran. The
    // flag keeps runs().end() paired with runs().start().
    if (m_running) {
        m_running = false;
        m_ctx.runs().end();
    }
    if (c.stopAction) {
        c.stopAction->setEnabled(false);
        // A set with a stopAction must have an abortAction too.
        c.abortAction->setEnabled(false);
    } else {
        c.stop->setEnabled(false);
        c.abort->setEnabled(false);
    }
    c.progress->setValue(0);
    if (c.animate) c.animate->setEnabled(true);
    m_ctx.setLanguageChoiceAvailable(true);
}

}  // namespace wb
