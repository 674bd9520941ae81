#pragma once
// The run separation of the main window. While any animation runs (schedule,
// portraits, five schedules), every action that would replace or disturb the
// state its ticks read is unavailable: the Construct buttons of all tabs,
// Undo, Redo, Open data base and Open project. start() takes them away
// (remembering their states); end() gives the remembered states back, before
// the ending run applies its own enabling.
#include <QList>
#include <QObject>
#include <QPair>

namespace wb {

class RunSeparation {
public:
    // The controls (widgets or actions) a run takes away.
    void setGuarded(const QList<QObject*>& controls) { m_guarded = controls; }
    // One more control, made later (a page's Construct): taken away at once
    // while a run is active.
    void addGuarded(QObject* control);

    void start();
    void end();
    bool active() const { return m_active; }
    // Enables or disables one of the guarded controls: at once when no run is
    // active, else the state end() gives back.
    void setEnabledAfter(QObject* control, bool on);

private:
    QList<QObject*> m_guarded;
    bool m_active = false;
    QList<QPair<QObject*, bool>> m_saved;  // controls taken away by start()
};

}  // namespace wb
