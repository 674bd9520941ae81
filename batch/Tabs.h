#pragma once
// The workbench's main window at work for render and export: offscreen and
// never shown to anyone, it opens a project (its constructions replayed as
// Open project replays them) or a data base (as Open data base reads it),
// then draws on one tab what the command line asks for, through the tab's
// own controls and Construct, as a user would.
//
// The construction options, shared by render and export:
//   --column C      a column by name or index from 0: one to six schedules,
//                   the phase portrait's one column, one to five of the five
//                   schedules (top to bottom)
//   --x C, --y C    the pseudo-phase portrait's two columns
//   --none | --lsm DEGREE | --spline, --derivative   as for smooth
//   --interval S | --time-column C   the clock of the constructions
#include "batch/Batch.h"
#include "core/timebase.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace kor {
class Chart;
}
namespace wb {
class MainWindow;
}

namespace kb {

enum class Tab { Schedule = 1, Phase = 2, PseudoPhase = 3, Five = 4 };

// The options render and export take besides their own.
QList<OptionSpec> drawingOptions();
// The help text of those options.
QString drawingHelp();

// The tab named by --tab; WrongCall for any other.
Tab tabOf(const QString& name);

// What is drawn on the tab, checked against the tab before anything is
// opened (WrongCall).
struct Drawing {
    Tab tab = Tab::Schedule;
    QString input;
    bool project = false;   // a .kvp
    QStringList columns;    // --column, in order
    QString x, y;           // --x, --y
    kor::Smoothing smoothing = kor::Smoothing::leastSquares(7);
    bool derivative = false;
    bool longRecords = false;  // --long
    // --interval (0.5 s without it) or --time-column (as given: a name or an
    // index), whatever the store holds.
    kor::TimeChoice time;
    bool constructs() const { return !columns.isEmpty() || !x.isEmpty(); }
};
Drawing drawingOf(const Arguments& a);

// What the window keeps of the numbers its curves were drawn from: all of
// them (the readout's and the curve export's, for export), or none beyond the
// drawn points, for a picture that nobody hovers or exports.
enum class CurveNumbers { Kept, PictureOnly };

// The window with the tab drawn. Messages and errors of the window go to
// standard error; errors() counts the errors.
class DrawnTab {
public:
    explicit DrawnTab(const Drawing& d, CurveNumbers numbers = CurveNumbers::Kept);
    ~DrawnTab();
    DrawnTab(const DrawnTab&) = delete;
    DrawnTab& operator=(const DrawnTab&) = delete;

    wb::MainWindow& window();
    int errors() const;
    // The tab's page made current and the window laid out, never on a
    // screen, with the tab's picture `size` big (the five charts share it).
    void showAt(QSize size);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace kb
