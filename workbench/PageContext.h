#pragma once
// What a tab page gets from the window it sits in, through this one small
// interface: the data table and the analysis state its constructions read
// and fill, the run guard, the window's commands it shows and operates (the
// schedule's Clear, Undo, Redo, Stop and Abort, Save project), the Language
// group of the options, and the Construct buttons of the other tabs. What a
// page made (a construction to record, the lines it chose for a portrait)
// it tells the window by the signals of wb::TabPage. The main window is the
// one implementation; a page never includes it or another page.
namespace kor {
class DataTable;
struct AnalysisState;
class TimeBase;
}  // namespace kor

class QAction;

class QWidget;

namespace wb {

class RunSeparation;

// The window's commands a page operates.
enum class ShellAction { Clear, Undo, Redo, StopResume, Abort, SaveProject };
// The tabs with a Construct button.
enum class ConstructTab { Schedule, Phase, PseudoPhase, Five };

class PageContext {
public:
    virtual kor::DataTable& table() = 0;
    virtual kor::AnalysisState& analysis() = 0;
    // Reads column `column` of the table into the analysis state (CM): the
    // same errors as kor::AnalysisState::readColumn.
    virtual void readColumn(int column) = 0;
    // The clock of the first `samples` numbers of a column, as the options
    // choose it (kor::timeBaseOf): a time column that does not fit falls
    // back to the sample interval, told in the status bar.
    virtual kor::TimeBase timeBase(int samples) = 0;
    virtual RunSeparation& runs() = 0;
    virtual QAction* action(ShellAction a) const = 0;
    // The Language group of the options: available or not.
    virtual void setLanguageChoiceAvailable(bool on) = 0;
    // One tab's Construct button available or not (its page made first).
    virtual void setConstructAvailable(ConstructTab tab, bool on) = 0;
    // The Construct buttons of the schedule (while a slot is free) and the
    // two portraits available again.
    virtual void offerConstructs() = 0;
    // The pages laid out again for the window's size.
    virtual void layOutPages() = 0;
    // The widget a page's window-wide keys belong to (Esc stops a run
    // wherever the focus is in the window).
    virtual QWidget* shortcutHost() = 0;

protected:
    ~PageContext() = default;
};

}  // namespace wb
