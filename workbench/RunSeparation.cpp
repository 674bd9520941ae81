/*
 * Disables a list of widgets and actions for the length of a run and then restores their saved
 * states. start() fills m_saved from m_guarded, end() replays it, and between them addGuarded()
 * and setEnabledAfter() edit what will be restored.
 */
#include "workbench/RunSeparation.h"

#include <QAction>
#include <QWidget>

namespace wb {

namespace {
void setEnabled(QObject* o, bool on)
{
    if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(on);
    else if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(on);
}

bool isEnabled(QObject* o)
{
    if (auto* w = qobject_cast<QWidget*>(o)) return w->isEnabled();
    if (auto* a = qobject_cast<QAction*>(o)) return a->isEnabled();
    return false;
}
}  // namespace

void RunSeparation::start()
{
    // A second start() would save the already disabled states, and end() would then leave the
    // controls disabled.
    if (m_active) return;
    m_active = true;
    m_saved.clear();
    for (QObject* o : m_guarded) {
        m_saved.append({o, isEnabled(o)});
        setEnabled(o, false);
    }
}

void RunSeparation::addGuarded(QObject* control)
{
    if (m_guarded.contains(control)) return;
    m_guarded.append(control);
    if (!m_active) return;
    m_saved.append({control, isEnabled(control)});
    setEnabled(control, false);
}

void RunSeparation::end()
{
    if (!m_active) return;
    m_active = false;
    for (const auto& [o, on] : m_saved) setEnabled(o, on);
    m_saved.clear();
}

void RunSeparation::setEnabledAfter(QObject* control, bool on)
{
    if (m_active) {
        for (auto& saved : m_saved)
            if (saved.first == control) {
                saved.second = on;
                return;
            }
    }
    // Reached with no run active, or for a control that is not in m_saved.
    setEnabled(control, on);
}

}  // namespace wb
