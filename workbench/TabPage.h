#pragma once
// A tab page of the main window that makes its controls when it is first
// shown or first asked for: the window opens with the controls of the page it
// shows, and a page nobody opens costs nothing.
#include "core/project.h"

#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;

namespace kor {
class Chart;
}

namespace wb {

struct FollowControls;

class TabPage : public QWidget {
    Q_OBJECT
public:
    TabPage(const char* name, QWidget* parent);

    // Whether the controls are made.
    bool made() const { return m_made; }
    // Makes the controls, once; then what whenMade() names brings them to the
    // window's state (its options, language, layout and run guard).
    void make();
    void whenMade(std::function<void()> f) { m_whenMade = std::move(f); }
    // From now on, being shown makes the controls first.
    void makeWhenShown() { m_makeWhenShown = true; }

    // The controls placed for a page of the given size; a page laid out by a
    // layout of its own has nothing to do.
    virtual void layoutFor(int /*pageWidth*/, int /*pageHeight*/) {}
    // The tab's Construct available or not, and "Animate" cleared so the next
    // construction is drawn at once (a project's replay); nothing on a tab
    // without them.
    virtual void setConstructAvailable(bool /*on*/) {}
    virtual void drawAtOnce() {}
    // What the window reads of a page, through the page: its chart (the one
    // printed and saved as a picture) and a portrait's second chart, its
    // Construct button (taken away while a run lasts), its column lists in
    // the window's order and its Follow controls; none where it has none.
    virtual kor::Chart* mainChart() const { return nullptr; }
    virtual kor::Chart* secondChart() const { return nullptr; }
    virtual QObject* constructControl() const { return nullptr; }
    virtual QList<QComboBox*> columnLists() const { return {}; }
    virtual FollowControls* followControls() { return nullptr; }

    void setVisible(bool visible) override;

signals:
    // A construction made, for the project: a schedule drawn into `slot`
    // (the records keep the slots before it), the schedules the records keep
    // (after Undo, Clear, a run's end), a portrait.
    void scheduleMade(int slot, const kor::ScheduleRecord& record);
    void schedulesKept(int count);
    void phaseMade(const kor::PhaseRecord& record);
    void pseudoPhaseMade(const kor::PseudoPhaseRecord& record);
    // "Fat portait" of a portrait chose its lines, for the options.
    void portraitLinesChosen(bool fat);

protected:
    virtual void makeControls() = 0;

private:
    bool m_made = false;
    bool m_makeWhenShown = false;
    std::function<void()> m_whenMade;
};

}  // namespace wb
