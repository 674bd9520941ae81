#pragma once
// What the main window's helpers, the options dialog and the chart
// commands, get of the window: its pages (made when asked for, or only when
// already made), the tab in front, the file dialogs' titles, the interface
// language, the tool bar and the other windows the language reaches, a new
// layout, and the analysis state. The main window is the one implementation; the helpers never
// include it.
#include <QString>

namespace kor {
struct AnalysisState;
class DataTable;
struct TimeChoice;
}

class QDialog;
class QMainWindow;
class QToolBar;

namespace wb {

class SchedulePage;
class PhasePage;
class PseudoPhasePage;
class FiveSchedulesPage;
class FrequencyPage;
class OptionsDialog;

class Shell {
public:
    virtual QMainWindow& window() = 0;
    virtual const QMainWindow& window() const = 0;
    virtual SchedulePage* schedulePage() const = 0;
    virtual PhasePage* phasePage() const = 0;
    virtual PseudoPhasePage* pseudoPhasePage() const = 0;
    virtual FiveSchedulesPage* fiveSchedulesPage() const = 0;
    virtual PhasePage* madePhasePage() const = 0;
    virtual PseudoPhasePage* madePseudoPhasePage() const = 0;
    virtual FiveSchedulesPage* madeFiveSchedulesPage() const = 0;
    virtual FrequencyPage* spectrumPage() const = 0;
    // The tab in front (0 the Data Base).
    virtual int currentTab() const = 0;
    virtual QString dialogTitle(const QString& dialog) const = 0;
    virtual void setDialogTitle(const QString& dialog, const QString& title) = 0;
    // The interface language the window shows ("Rus", "Eng" or empty).
    virtual QString& language() = 0;
    virtual QToolBar* toolBar() const = 0;
    virtual OptionsDialog* optionsDialog() const = 0;
    virtual QDialog* managementWindow() const = 0;
    virtual QDialog* aboutBox() const = 0;
    virtual void layOutPages() = 0;
    // The analysis state the constructions share (its limit of numbers a
    // column is read to, set by "Long records").
    virtual kor::AnalysisState& analysis() = 0;
    // The table the constructions read, and the clock the options chose for
    // them (the sample interval or a time column).
    virtual kor::DataTable& table() = 0;
    virtual kor::TimeChoice& timeChoice() = 0;
    // The schedules' time axis with numbers (off: as designed, none).
    virtual void showTimeAxisNumbers(bool on) = 0;

protected:
    ~Shell() = default;
};

}  // namespace wb
