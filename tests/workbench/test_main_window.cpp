// The main window of the workbench: start-up with a file on the command line,
// the designed controls, Open data base and the column lists, the layout
// rules, the handlers that only change controls, the about box.
#include "workbench/MainWindow.h"
#include "core/database.h"
#include "workbench/PageParts.h"
#include "workbench/DataBasePage.h"
#include "workbench/DataGrid.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "tests/common/fake_desktop.h"
#include "ui/schedule_palette.h"
#include "ui/splash.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using kor::test::writeTemp;

namespace {

// The title of a window with no file open. Several tests append " - " and the bare file name to
// it, since that is what a successful open adds.
const QString kCaption = QStringLiteral("\"KORVANE\" system");

// The first string of each column is its name, and `rows` counts that name as a row: {"A", "1",
// "2"} goes with 3, not 2.
QByteArray kvb(const QList<QStringList>& columns, int rows) { return kor::test::dataBaseBytes(columns, rows); }

// The fixture has the same name as the class under test, so inside a test plain MainWindow means
// the fixture and the window has to be written wb::MainWindow. Each test gets a fresh fixture, so
// no recorded dialog or temporary file carries over to the next one.
class MainWindow : public ::testing::Test {
protected:
    // As a fixture member it is made before any window in a test body and destroyed after it, so
    // dialogs raised while a window is being constructed or closed are still recorded here.
    kor::FakeDesktop dialogs;
    QTemporaryDir dir;

    QString file(const QString& name, const QByteArray& bytes) { return writeTemp(dir, name, bytes); }
    // Three columns of a name and two values each, so the table is 3 by 3 and cell (2, 2) holds
    // "6". Tests check that corner to see that the whole table is there.
    QString threeColumns() { return file(QStringLiteral("abc.kvb"), kvb({{"A", "1", "2"}, {"B", "3", "4"}, {"C", "5", "6"}}, 3)); }

    // Copies the list's texts in order, with a leading blank entry kept as "", so one comparison
    // covers the texts, their order and their count.
    static QStringList items(QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out.append(c->itemText(i));
        return out;
    }
    // Open data base through the dialog, answered with path and filter.
    static void open(wb::MainWindow& w, kor::FakeDesktop& d, const QString& path, int filter)
    {
        // The answer must be given before the trigger, because trigger() runs the action's slot at
        // once. The filter index counts from 1 in the order of the dialog's filter string: 1 is
        // the spreadsheets, 2 the data base, 3 the text files.
        d.answerFile(path, filter);
        w.menuAction("OpenAction")->trigger();
    }
};

// True when all four construct buttons are in the expected state. The schedule's button has a flag
// of its own because it can differ from the other three: after a command line file of no known
// family it stays disabled while the others are enabled.
bool constructButtons(const wb::MainWindow& w, bool sched, bool others)
{
    return w.schedulePage()->consGraph->isEnabled() == sched && w.phasePage()->Button5->isEnabled() == others && w.pseudoPhasePage()->Button6->isEnabled() == others &&
           w.fiveSchedulesPage()->Button9->isEnabled() == others;
}

}  // namespace

// ------------------------------------------------------------------ as designed

TEST_F(MainWindow, OpensAsDesigned)
{
    wb::MainWindow w;
    EXPECT_EQ(w.windowTitle(), kCaption);
    EXPECT_EQ(w.minimumSize(), QSize(800, 500));
    // The designed five tabs, then the spectrum's after them.
    EXPECT_EQ(w.tabs()->count(), 6);
    // The window starts on the Schedule tab, index 1, not on the first one.
    EXPECT_EQ(w.tabs()->currentIndex(), 1);
    const QStringList captions = {"Data Base", "Schedule", "Phase portrait", "Pseudo-phase portait", "5 Schedules",
                                  "Spectrum"};
    // Tab indexes count from 0 and object names from 1, so index 5, the spectrum, is TabSheet6.
    // Other tests switch tabs by these indexes, so a tab put in between would break them too.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(w.tabs()->tabText(i), captions[i]);
        EXPECT_EQ(w.tabs()->widget(i)->objectName(), QStringLiteral("TabSheet%1").arg(i + 1));
    }
    EXPECT_EQ(w.toolBar()->height(), 38);
    EXPECT_EQ(w.findChild<QToolButton*>(QStringLiteral("ToolButton1"))->size(), QSize(39, 38));
    EXPECT_EQ(w.toolBar()->iconSize(), QSize(32, 32));
    EXPECT_EQ(w.findChild<QToolButton*>(QStringLiteral("ToolButton1"))->toolTip(), QStringLiteral("Open data base"));
    EXPECT_TRUE(constructButtons(w, false, false));
    // isHidden() is asked instead of isVisible() because this window is never shown: isVisible()
    // would be false for every control on it, while isHidden() is true just for those hidden on
    // their own account.
    EXPECT_TRUE(w.phasePage()->Chart9->isHidden());
    EXPECT_TRUE(w.pseudoPhasePage()->Chart10->isHidden());
    EXPECT_TRUE(w.phasePage()->GroupBox10->isHidden());
    EXPECT_TRUE(w.pseudoPhasePage()->GroupBox11->isHidden());
    EXPECT_EQ(w.schedulePage()->GroupBox2->height(), 102);
    EXPECT_EQ(w.phasePage()->GroupBox1->height(), 94);
    EXPECT_EQ(w.pseudoPhasePage()->GroupBox4->height(), 93);
    EXPECT_EQ(w.schedulePage()->Chart1->x(), 138);
    for (kor::Chart* c : w.fiveSchedulesPage()->fiveCharts()) EXPECT_EQ(c->x(), 204);
    EXPECT_EQ(w.schedulePage()->Label11->text(), QStringLiteral("7"));
    // The position and its label are checked apart, because the label is a separate control that
    // could start with another text than the value it stands for.
    EXPECT_EQ(w.schedulePage()->UpDown2->position(), 7);
    EXPECT_EQ(w.schedulePage()->Label12->text(), QStringLiteral("50 ms/p"));
    EXPECT_EQ(w.schedulePage()->TrackBar1->value(), 50);
    EXPECT_EQ(w.fiveSchedulesPage()->Label20->text(), QStringLiteral("T= 0 s."));
    EXPECT_TRUE(w.schedulePage()->RadioButton1->isChecked());
    EXPECT_TRUE(w.phasePage()->RadioButton4->isChecked());
    EXPECT_TRUE(w.pseudoPhasePage()->RadioButton6->isChecked());
    EXPECT_TRUE(w.fiveSchedulesPage()->RadioButton9->isChecked());
    // With nothing loaded the table still has one empty cell. It is not 0 by 0, which is why the
    // grid shows one column when no column was read.
    EXPECT_EQ(w.table().colCount(), 1);
    EXPECT_EQ(w.table().rowCount(), 1);

    // Timers: precise, off.
    for (const char* name : {"Timer1", "Timer2", "Timer3", "Timer4", "Timer5"}) {
        auto* t = w.findChild<QTimer*>(QLatin1String(name));
        ASSERT_NE(t, nullptr) << name;
        // Qt timers are coarse by default and may be some percent off. The track bars set
        // intervals down to 1 ms, where precise timing matters.
        EXPECT_EQ(t->timerType(), Qt::PreciseTimer);
        EXPECT_FALSE(t->isActive());
    }
}

// The table below holds the start-up state of the actions, before a file is opened. Changing a
// caption, a shortcut or an initial enabled state means changing its row here.
TEST_F(MainWindow, ActionsHaveTheirCaptionsHintsShortcutsAndStates)
{
    wb::MainWindow w;
    struct Row {
        const char* name;
        const char* caption;
        const char* hint;
        QKeySequence key;
        bool enabled;
    };
    const Row rows[] = {
        {"OpenAction", "&Open data base", "Open data base", QKeySequence("Ctrl+O"), true},
        {"OpenProjectAction", "Open project", "Open project", QKeySequence("Ctrl+F11"), true},
        {"SaveProjectAction", "Save project", "Save project", QKeySequence("Ctrl+S"), false},
        {"SaveProjectasAction", "Save project as", "Save project as", QKeySequence("Ctrl+Alt+S"), false},
        {"SaveToBitmapAction", "&Save to file", "Save as a picture", QKeySequence("Shift+Ctrl+S"), true},
        {"PrintAction", "&Print", "Print", QKeySequence("Ctrl+P"), true},
        {"ExitAction", "E&xit", "Exit", QKeySequence("Alt+F4"), true},
        {"UndoAction", "Undo", "", QKeySequence("Ctrl+Z"), false},
        {"RedoAction", "Redo", "", QKeySequence("Shift+Ctrl+Z"), false},
        {"ClearAction", "Clear", "", QKeySequence(), false},
        {"AbortAction", "Abort", "", QKeySequence(), false},
        {"SSAction", "Stop", "", QKeySequence(), false},
        {"OptionsAction", "Options", "Options", QKeySequence("Shift+F1"), true},
        {"mwaction", "Management window", "", QKeySequence(), true},
        {"HelpAction", "KORVANE system help", "Help", QKeySequence("F1"), true},
        {"AboutAction", "&About", "About", QKeySequence("Ctrl+A"), true},
    };
    for (const Row& r : rows) {
        auto* a = w.findChild<QAction*>(QLatin1String(r.name));
        ASSERT_NE(a, nullptr) << r.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(r.caption)) << r.name;
        // An empty hint in the table means "not checked", not "no tool tip": QAction::toolTip()
        // falls back to the action's text when none is set, so a comparison with "" would fail.
        if (*r.hint) { EXPECT_EQ(a->toolTip(), QString::fromUtf8(r.hint)) << r.name; }
        // An empty QKeySequence in a row demands that the action has no shortcut, so giving one to
        // Clear or Abort fails here.
        EXPECT_EQ(a->shortcut(), r.key) << r.name;
        EXPECT_EQ(a->isEnabled(), r.enabled) << r.name;
    }
    // Tool bar: the designed buttons in order, two separators between them.
    QStringList bar;
    // A separator has a widget in the tool bar as well, but not a QToolButton, so the failed cast
    // turns it into "|". The list then checks the buttons and the separators' places together.
    for (QAction* a : w.toolBar()->actions())
        bar.append(qobject_cast<QToolButton*>(w.toolBar()->widgetForAction(a)) ? a->objectName() : QStringLiteral("|"));
    EXPECT_EQ(bar, QStringList({"OpenAction", "OpenProjectAction", "|", "SaveProjectAction", "SaveToBitmapAction",
                                "PrintAction", "|", "OptionsAction", "mwaction", "HelpAction"}));
    // The menu's picture item has a caption of its own and follows its action.
    EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("Save1"))->text(), QStringLiteral("&Save as a picture"));
    EXPECT_EQ(w.findChild<QMenu*>(QStringLiteral("File1"))->title(), QStringLiteral("&File"));  // the mark added for Alt+F
    // Only the designed action is disabled here. The menu's item is a second QAction, so its state
    // changes only if the window passes the change on.
    w.menuAction("SaveToBitmapAction")->setEnabled(false);
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("Save1"))->isEnabled());
    // Buttons that show an action follow its caption and state.
    w.menuAction("SSAction")->setText(QStringLiteral("Start"));
    // The stop action starts disabled with the caption "Stop", so both changes made here differ
    // from the start state and the button cannot pass by having kept its old look.
    w.menuAction("SSAction")->setEnabled(true);
    EXPECT_EQ(w.schedulePage()->BStartStop->text(), QStringLiteral("Start"));
    EXPECT_TRUE(w.schedulePage()->BStartStop->isEnabled());
}

TEST_F(MainWindow, ChartsCarryTheirNamedSeries)
{
    wb::MainWindow w;
    // findChild() sees only objects that exist already. Pages may put off making their controls
    // until they are needed, so they are all made first, or the charts looked up by name could be
    // missing.
    w.makeAllPages();
    struct Row {
        const char* chart;
        QStringList series;
    };
    // The order within a row is the series' index in the chart, and code elsewhere reaches series
    // by that index. In Chart1 Series7 comes second, so the number in a name does not give the
    // index.
    const Row rows[] = {
        {"Chart1", {"Series1", "Series7", "Series2", "Series3", "Series4", "Series5"}},
        {"Chart2", {"Series6"}},
        {"Chart3", {"LineSeries1"}},
        {"Chart9", {"LineSeries32", "LineSeries36"}},
        {"Chart10", {"LineSeries33", "LineSeries34"}},
    };
    for (const Row& r : rows) {
        auto* c = w.findChild<kor::Chart*>(QLatin1String(r.chart));
        ASSERT_NE(c, nullptr) << r.chart;
        // This must be an ASSERT: with fewer series than names, the loop below would ask the chart
        // for a series it does not have.
        ASSERT_EQ(c->seriesCount(), r.series.size()) << r.chart;
        for (int i = 0; i < r.series.size(); ++i) EXPECT_EQ(c->series(i)->objectName(), r.series[i]) << r.chart;
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w.schedulePage()->Chart1->series(i)->color(), kor::kSchedulePalette[size_t(i)]);
    // The value holds red in its lowest byte: 33023 = 128 * 256 + 255, which gives red 255, green
    // 128 and blue 0.
    EXPECT_EQ(w.schedulePage()->Chart1->series(1)->color(), QColor(255, 128, 0));  // colour value 33023
    EXPECT_EQ(w.pseudoPhasePage()->Chart3->series(0)->color(), QColor(64, 0, 0));
    // Position k of the five schedules draws into series k of its chart.
    const char* used[5] = {"LineSeries2", "LineSeries9", "LineSeries16", "LineSeries23", "LineSeries30"};
    // The five charts are Chart4 to Chart8 and have six series each. The series used moves along
    // with the position, so for k = 4 it is series 4 of Chart8, named LineSeries30, in the
    // palette's fifth colour.
    for (int k = 0; k < 5; ++k) {
        kor::Chart* c = w.fiveSchedulesPage()->fiveCharts()[k];
        EXPECT_EQ(c->objectName(), QStringLiteral("Chart%1").arg(k + 4));
        ASSERT_EQ(c->seriesCount(), 6);
        EXPECT_EQ(c->series(k)->objectName(), QLatin1String(used[k]));
        EXPECT_EQ(c->series(k)->color(), kor::kSchedulePalette[size_t(k)]);
    }
}

// ------------------------------------------------------------------ command line

TEST_F(MainWindow, CommandLineFileIsReadByItsExtensionFamily)
{
    const QByteArray base = kvb({{"P1", "1", "2"}, {"P2", "3", "4"}}, 3);
    // The same table as a project without constructions.
    QByteArray project = "2\r\n3\r\n";
    // The loop runs from 2 to 32 and adds 31 lines of "-1" after the two counts, so the columns
    // begin after 33 header lines. Another number of lines would shift the names and values that
    // the reader takes.
    for (int i = 2; i < 33; ++i) project += "-1\r\n";
    project += "P1\r\n1\r\n2\r\nP2\r\n3\r\n4\r\n";
    struct Row {
        const char* name;
        QByteArray bytes;
        int columnsRead;      // 0: nothing read into the table
        bool scheduleEnabled;
    };
    // The extensions are compared by exact spelling: "kvb" and "KVB" are read, "Kvb" is not,
    // though the bytes are the same. The last row has the same table in a project file, so it must
    // give the same two columns.
    const Row rows[] = {
        {"d.kvb", base, 2, true},
        {"d.KVB", base, 2, true},
        {"d.txt", "Pulse\r\n1\r\n2\r\n", 1, true},
        {"d.TXT", "Pulse\r\n1\r\n2\r\n", 1, true},
        {"d.Kvb", base, 0, false},   // no family: compared case-sensitively
        {"d.XLSX", base, 0, false},  // not one of the spreadsheet spellings
        {"d.doc", base, 0, false},
        {"d.kvp", project, 2, true}, // a project: replayed, slots left
    };
    for (const Row& r : rows) {
        const QString path = file(QLatin1String(r.name), r.bytes);
        wb::MainWindow w({path});
        SCOPED_TRACE(r.name);
        // A file of no known family is no error. The window takes its name into the title and
        // counts it as loaded, but reads nothing into the table.
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - ") + QLatin1String(r.name));
        // The three other buttons are enabled for each row of the table, those with nothing read
        // included. Only the schedule's button depends on columns having been read.
        EXPECT_TRUE(constructButtons(w, r.scheduleEnabled, true));
        EXPECT_TRUE(w.menuAction("SaveProjectasAction")->isEnabled());
        EXPECT_FALSE(w.menuAction("SaveProjectAction")->isEnabled());
        EXPECT_TRUE(w.isDataBaseLoaded());
        EXPECT_EQ(w.schedulePage()->ComboBox1->count(), r.columnsRead);
        // With no column read the grid keeps the one column of the empty table, so 0 in the row
        // stands for 1 here, while the combo box above really has 0 entries.
        EXPECT_EQ(w.dataBasePage()->StringGrid1Model->columnCount(), r.columnsRead == 0 ? 1 : r.columnsRead);
        if (r.columnsRead) {
            EXPECT_EQ(w.dataBasePage()->StringGrid1Model->index(0, 0).data().toString().isEmpty(), false);
        }
        // Only a project sets the project path. For the other files it must stay empty, as the
        // window would otherwise take a data base for the project in hand.
        EXPECT_EQ(w.projectPath(), QString(r.name).endsWith(".kvp") ? path : QString());
    }
}

TEST_F(MainWindow, CommandLineWithoutAnExistingFileOpensNothing)
{
    // Three ways of having no file: no argument at all, a path that does not exist, and a path
    // that exists but is a directory. None of them may show an error, as the check after the loop
    // confirms.
    for (const QStringList& args : {QStringList(), QStringList{dir.filePath("missing.kvb")}, QStringList{dir.path()}}) {
        wb::MainWindow w(args);
        EXPECT_EQ(w.windowTitle(), kCaption);
        EXPECT_FALSE(w.isDataBaseLoaded());
        EXPECT_TRUE(constructButtons(w, false, false));
        EXPECT_FALSE(w.menuAction("SaveProjectasAction")->isEnabled());
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(MainWindow, UnreadableCommandLineFileShowsTheErrorAndSkipsTheRest)
{
    // A data base whose first line is no whole number; a broken spreadsheet
    // (a binary file, no workbook: a text file would be read as delimited text).
    for (const char* name : {"bad.kvb", "bad.xls"}) {
        // The recorder belongs to the fixture and lasts over both rounds. Without this the second
        // round would begin with the error of the first.
        dialogs.errors.clear();
        // The length 10 is given because the bytes contain a zero: built from the pointer alone,
        // the array would end after "col" and hold plain text, which would be read as delimited
        // text instead of failing.
        const QByteArray bytes = QLatin1String(name) == QLatin1String("bad.kvb") ? QByteArray("columns\r\n3\r\nA\r\n")
                                                                                  : QByteArray("col\0umns\r\n", 10);
        wb::MainWindow w({file(QLatin1String(name), bytes)});
        SCOPED_TRACE(name);
        // Shown over the window once it is on screen, not before.
        EXPECT_TRUE(dialogs.errors.isEmpty());
        w.show();
        // The error is put off until the window is on screen, so the events have to run before it
        // is recorded. Exactly one is expected, from one failed read.
        QApplication::processEvents();
        ASSERT_EQ(dialogs.errors.size(), 1);
        // The message is compared in full only for the data base, where it names the file, the
        // line and the offending text. For the spreadsheet it is enough that one error came.
        if (QLatin1String(name) == QLatin1String("bad.kvb")) {
            EXPECT_EQ(dialogs.errors[0], QStringLiteral("bad.kvb, line 1: 'columns' is not a valid integer value"));
        }
        // A failed read leaves the window as if it had been started without a file: bare title,
        // disabled buttons, empty lists.
        EXPECT_EQ(w.windowTitle(), kCaption);
        EXPECT_TRUE(constructButtons(w, false, false));
        EXPECT_FALSE(w.menuAction("SaveProjectasAction")->isEnabled());
        EXPECT_EQ(w.schedulePage()->ComboBox1->count(), 0);
    }
}

// ------------------------------------------------------------------ open data base

TEST_F(MainWindow, OpenDataBaseFillsTheNineColumnLists)
{
    wb::MainWindow w;
    open(w, dialogs, threeColumns(), 2);
    ASSERT_TRUE(dialogs.errors.isEmpty());
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_EQ(dialogs.fileRequests[0].title, QStringLiteral("Open"));
    EXPECT_EQ(dialogs.fileRequests[0].filter,
              QStringLiteral("Excel files|*.xls;*.xlsx|KORVANE system data base|*.kvb|TXT|*.txt|CSV files|*.csv;*.tsv"));

    const QList<QComboBox*> lists = w.columnLists();
    // The first four lists hold just the column names, with the first one chosen, so a
    // construction has a column at once.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items(lists[i]), QStringList({"A", "B", "C"})) << i;
        EXPECT_EQ(lists[i]->currentIndex(), 0);
    }
    // The last five lists begin with a blank entry, which is also the chosen one, so nothing is
    // picked after an open. A column's index in these lists is therefore one higher than in the
    // table: "A" is column 0 but entry 1.
    for (int i = 4; i < 9; ++i) {
        EXPECT_EQ(items(lists[i]), QStringList({"", "A", "B", "C"})) << i;
        EXPECT_EQ(lists[i]->currentIndex(), 0);
    }
    EXPECT_TRUE(constructButtons(w, true, true));
    EXPECT_TRUE(w.isDataBaseLoaded());
    EXPECT_TRUE(w.menuAction("SaveProjectasAction")->isEnabled());
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - abc.kvb"));
    // Row 0 is data like the others, and nothing is editable.
    EXPECT_EQ(w.dataBasePage()->StringGrid1Model->rowCount(), 3);
    EXPECT_EQ(w.dataBasePage()->StringGrid1Model->index(0, 1).data().toString(), QStringLiteral("B"));
    EXPECT_EQ(w.dataBasePage()->StringGrid1Model->index(2, 2).data().toString(), QStringLiteral("6"));
    EXPECT_FALSE(w.dataBasePage()->StringGrid1Model->flags(w.dataBasePage()->StringGrid1Model->index(0, 0)) & Qt::ItemIsEditable);
    // A table of more rows than a view can scroll shows the first of them.
    w.table().setRowCount(kor::kMaxDeclaredRows);
    // The row count was set on the table directly, not by opening a file, so the grid is refreshed
    // by hand. The table keeps its full count; only the grid's model stops at kMaxGridRows.
    w.dataBasePage()->refreshDataGrid();
    EXPECT_EQ(w.dataBasePage()->StringGrid1Model->rowCount(), kor::kMaxGridRows);
}

// Leftovers of every kind are planted first: a wider and longer table, a schedule record, a
// project path, an enabled Redo, a drawn point and a label. The second open, of a smaller file,
// must remove them all.
TEST_F(MainWindow, SecondOpenLeavesNoCellOfTheOldTable)
{
    wb::MainWindow w;
    w.projectPath() = QStringLiteral("old.kvp");
    open(w, dialogs, file("five.kvb", kvb({{"A", "1", "2", "3", "4"}, {"B", "1"}, {"C", "1"}, {"D", "1"}, {"E", "1"}}, 5)), 2);
    w.projectRecords().schedules = {{0, kor::Smoothing::none(7), false}};
    // Set a second time because opening a data base empties the path, so the value from before the
    // first open is gone and the second open would have nothing to clear.
    w.projectPath() = QStringLiteral("old.kvp");
    w.menuAction("RedoAction")->setEnabled(true);
    w.phasePage()->Chart2->series(0)->addXY(0.5, 0.5);
    w.phasePage()->Label1->setText(QStringLiteral("d(A-LSM)"));

    open(w, dialogs, file("one.txt", "Z\r\n7\r\n"), 3);
    ASSERT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(w.table().colCount(), 1);
    EXPECT_EQ(w.table().rowCount(), 2);
    EXPECT_EQ(w.table().cell(0, 0), QStringLiteral("Z"));
    EXPECT_TRUE(w.table().cell(0, 2).isEmpty());  // A's values below Z's are gone
    // These cells lie outside the new table of one column and two rows. Reading them is allowed
    // and gives an empty text, so the check finds old values that a mere change of the counts
    // would leave behind.
    for (int c = 1; c < 5; ++c) EXPECT_TRUE(w.table().cell(c, 0).isEmpty()) << c;
    EXPECT_EQ(items(w.schedulePage()->ComboBox1), QStringList({"Z"}));
    EXPECT_EQ(items(w.fiveSchedulesPage()->ComboBox9), QStringList({"", "Z"}));
    EXPECT_EQ(w.dataBasePage()->StringGrid1Model->columnCount(), 1);
    EXPECT_EQ(w.dataBasePage()->StringGrid1Model->rowCount(), 2);
    EXPECT_FALSE(w.menuAction("RedoAction")->isEnabled());
    EXPECT_TRUE(w.projectRecords().schedules.isEmpty());
    EXPECT_TRUE(w.projectPath().isEmpty());
    EXPECT_EQ(w.phasePage()->Chart2->series(0)->count(), 0);
    // The cleared series has a single space as its title, not an empty text.
    EXPECT_EQ(w.phasePage()->Chart2->series(0)->title(), QStringLiteral(" "));
    EXPECT_TRUE(w.phasePage()->Label1->text().isEmpty());
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - one.txt"));
}

TEST_F(MainWindow, FilterIndexDecidesTheReader)
{
    // The same .txt-named file, once as a text file, once as a data base.
    const QString dbNamedTxt = file("table.txt", kvb({{"A", "1"}, {"B", "2"}}, 2));
    wb::MainWindow w;
    open(w, dialogs, dbNamedTxt, 2);
    ASSERT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(items(w.schedulePage()->ComboBox1), QStringList({"A", "B"}));
    open(w, dialogs, dbNamedTxt, 3);
    EXPECT_EQ(items(w.schedulePage()->ComboBox1), QStringList({"2"}));  // line 0 is the name
    // The data base text has six lines: the counts 2 and 2, then A, 1, B, 2. Read as a text file
    // they make one column of six rows whose name is the first count, "2".
    EXPECT_EQ(w.table().rowCount(), 6);
    // A text file picked under the data base filter: its first lines must be counts.
    open(w, dialogs, file("pulse.kvb", "Pulse\r\n1\r\n"), 2);
    // The extension .kvb does not help here either way: under the data base filter the first line
    // has to be a number, and the message quotes the text found instead.
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("Pulse"))) << dialogs.errors[0].toStdString();
}

TEST_F(MainWindow, ReaderErrorKeepsTheWindowUsable)
{
    wb::MainWindow w;
    open(w, dialogs, threeColumns(), 2);
    // Taken before the failing open, to compare with afterwards. The broken file declares 4
    // columns, so a reader that changed the table before it had read both counts would show 4
    // instead of 3 below.
    const int rows = w.dataBasePage()->StringGrid1Model->rowCount();
    // The column count reads, the row count does not: the table read before
    // stays, with its grid and lists.
    open(w, dialogs, file("broken.kvb", "4\r\nrows\r\nA\r\n"), 2);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(w.dataBasePage()->StringGrid1Model->columnCount(), 3);
    EXPECT_EQ(w.dataBasePage()->StringGrid1Model->rowCount(), rows);
    EXPECT_EQ(w.table().cell(0, 0), QStringLiteral("A"));
    // At least 3, because four of the lists hold the three names and the other five a blank entry
    // as well, which makes 4.
    for (QComboBox* c : w.columnLists()) EXPECT_GE(c->count(), 3);
    EXPECT_TRUE(w.isDataBaseLoaded());
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - abc.kvb"));
    // A missing file and a broken spreadsheet under the spreadsheet filter.
    open(w, dialogs, dir.filePath("gone.kvb"), 2);
    // The length is given for the zero byte inside: 5 characters, the zero, then 8 more make 14.
    // Cut at the zero, the content would be plain text and no broken workbook.
    open(w, dialogs, file("x.xlsx", QByteArray("not a\0workbook", 14)), 1);
    // The recorder is not cleared in this test, so the count runs on: the broken data base, the
    // missing file and the broken workbook make 3. It must still be 3 after the open that works.
    EXPECT_EQ(dialogs.errors.size(), 3);
    // And the next open works.
    open(w, dialogs, threeColumns(), 2);
    EXPECT_EQ(dialogs.errors.size(), 3);
    EXPECT_EQ(items(w.phasePage()->ComboBox2), QStringList({"A", "B", "C"}));
}

TEST_F(MainWindow, CancelledOpenChangesNothing)
{
    wb::MainWindow w;
    open(w, dialogs, threeColumns(), 2);
    dialogs.cancelFile();
    w.menuAction("OpenAction")->trigger();
    EXPECT_EQ(items(w.schedulePage()->ComboBox1), QStringList({"A", "B", "C"}));
    EXPECT_EQ(w.table().cell(2, 2), QStringLiteral("6"));
}

TEST_F(MainWindow, GridShowsALongTableWithoutItems)
{
    QByteArray text = "Long\r\n";
    // 65535 values below the name make 65536 rows. The last row holds 65535 % 100 = 35, the text
    // looked for at the end.
    for (int i = 1; i < 65536; ++i) text += QByteArray::number(i % 100) + "\r\n";
    wb::MainWindow w;
    open(w, dialogs, file("long.txt", text), 3);
    ASSERT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(w.dataBasePage()->StringGrid1Model->rowCount(), 65536);
    // With fixed row heights the view need not measure the contents of the rows, which matters at
    // this length.
    EXPECT_EQ(w.dataBasePage()->StringGrid1->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    // The grid's tab must be the current one and the window shown, as a view on a hidden page gets
    // no proper layout and visualRect() would say little about what can be seen.
    w.tabs()->setCurrentIndex(0);
    w.show();
    w.dataBasePage()->StringGrid1->scrollToBottom();
    QApplication::processEvents();
    const QModelIndex last = w.dataBasePage()->StringGrid1Model->index(65535, 0);
    EXPECT_EQ(last.data().toString(), QStringLiteral("35"));
    EXPECT_TRUE(w.dataBasePage()->StringGrid1->viewport()->rect().intersects(w.dataBasePage()->StringGrid1->visualRect(last)));
}

// ------------------------------------------------------------------ layout

TEST_F(MainWindow, LayoutRulesFollowThePageSize)
{
    wb::MainWindow w;
    w.layoutPages(800, 591);
    // The sizes come from the page size less the controls at the left: 800 - 140 = 660 for the
    // schedule and 800 - 139 = 661 for the phase portrait. The labels then follow the chart: 661 /
    // 2 + 20 = 350 across and 591 / 2 - 30 = 265 down, in whole numbers.
    EXPECT_EQ(w.schedulePage()->Chart1->size(), QSize(660, 591));
    EXPECT_EQ(w.phasePage()->Chart2->size(), QSize(661, 591));
    EXPECT_EQ(w.phasePage()->Label1->x(), 661 / 2 + 20);
    EXPECT_EQ(w.phasePage()->Label2->y(), 591 / 2 - 30);
    EXPECT_EQ(w.schedulePage()->Label36->pos(), QPoint(560, 591 / 2 - 20));  // legend shown
    w.schedulePage()->Chart1->drawing().setLegendVisible(false);
    w.layoutPages(800, 591);
    // Without the legend the caption moves 60 pixels to the right, from 560 to 620. The layout has
    // to be run again for that; here it is called by hand.
    EXPECT_EQ(w.schedulePage()->Label36->x(), 620);

    // Five schedules: a fifth of the page each, stacked one pixel apart.
    const int tops[5] = {-1, 118, 237, 356, 475};
    const QList<QLabel*> names = {w.fiveSchedulesPage()->Label6, w.fiveSchedulesPage()->Label24, w.fiveSchedulesPage()->Label26, w.fiveSchedulesPage()->Label28, w.fiveSchedulesPage()->Label30};
    const QList<QLabel*> maxima = {w.fiveSchedulesPage()->Label7, w.fiveSchedulesPage()->Label25, w.fiveSchedulesPage()->Label27, w.fiveSchedulesPage()->Label29, w.fiveSchedulesPage()->Label31};
    for (int k = 0; k < 5; ++k) {
        // 591 / 5 is 118 in whole numbers. The first chart starts at -1 and each next one 119
        // lower, the height and one pixel. The width is what is left of the page: 800 - 204 = 596.
        EXPECT_EQ(w.fiveSchedulesPage()->fiveCharts()[k]->geometry(), QRect(204, tops[k], 596, 118)) << k;
        EXPECT_EQ(names[k]->y(), tops[k]);
        EXPECT_EQ(maxima[k]->y(), tops[k] + 25);
    }
    // The new left edge is kept and used by the next layout, where the width grows to 800 - 139 =
    // 661 and the heights stay as they were.
    w.fiveSchedulesPage()->setFiveChartsLeft(139);
    w.layoutPages(800, 591);
    EXPECT_EQ(w.fiveSchedulesPage()->Chart8->geometry(), QRect(139, 475, 661, 118));

    // The second phase chart shown: a square-ish portrait over it.
    w.phasePage()->Chart9->show();
    w.phasePage()->GroupBox10->show();
    w.pseudoPhasePage()->Chart10->show();
    w.layoutPages(800, 591);
    // The page height is split two to one: 394 for the portrait and 197 for the second chart,
    // together 591. The second chart takes the whole width from 0, while the labels and the box
    // beside the portrait are placed from its right edge, 139 + 494 = 633.
    EXPECT_EQ(w.phasePage()->Chart2->size(), QSize(494, 394));
    EXPECT_EQ(w.phasePage()->Chart9->geometry(), QRect(0, 394, 800, 197));
    EXPECT_EQ(w.phasePage()->Label32->x(), 139 + 494 + 20);
    EXPECT_EQ(w.phasePage()->Label33->x(), w.phasePage()->Label32->x());
    EXPECT_EQ(w.phasePage()->GroupBox10->x(), 139 + 494 + 10);
    EXPECT_EQ(w.phasePage()->Label1->x(), 494 / 2 + 20);
    EXPECT_EQ(w.phasePage()->Label2->y(), 394 / 2 - 30);
    EXPECT_EQ(w.pseudoPhasePage()->Chart3->size(), QSize(494, 394));
    EXPECT_EQ(w.pseudoPhasePage()->Chart10->height(), 197);
    EXPECT_EQ(w.pseudoPhasePage()->Label34->x(), 139 + 494 + 20);
    EXPECT_EQ(w.pseudoPhasePage()->GroupBox11->x(), 139 + 494 + 10);
}

// On the five schedules' page the filter box lies below the time label and
// Follow below it while the page shows both; on a page too short for that (an
// 800 x 600 window) Follow sits at the right of the tab row while the tab is
// shown, and comes back when the page is tall again.
TEST_F(MainWindow, FollowStaysReachableOnTheFiveSchedulesPageOfASmallWindow)
{
    wb::MainWindow w;
    w.show();
    wb::FiveSchedulesPage* five = w.fiveSchedulesPage();
    const QWidget* box = w.findChild<QWidget*>(QStringLiteral("FiveFilter"));
    ASSERT_TRUE(box);
    // What holds while the page is tall enough: Follow is a child of the page itself, begins below
    // the filter box and ends within the page height.
    auto onPage = [&](int height) {
        EXPECT_EQ(five->Follow.on->parentWidget(), five) << height;
        EXPECT_EQ(box->y(), 422) << height;
        EXPECT_GT(five->Follow.on->y(), box->geometry().bottom()) << height;
        EXPECT_LE(five->Follow.seconds->geometry().bottom(), height) << height;
    };
    w.layoutPages(1100, 700);
    onPage(700);
    for (const int height : {480, 520}) {
        w.layoutPages(800, height);
        EXPECT_EQ(box->y(), 422) << height;
        // The tab row's corner holds the parent of the Follow controls, so both of them move
        // together. The filter box stays at 422 on the page.
        EXPECT_EQ(w.tabs()->cornerWidget(Qt::TopRightCorner), five->Follow.on->parentWidget()) << height;
        // The corner belongs to the whole tab row, so it would be seen on every tab. Switching to
        // tab 4 and back to tab 1 checks that Follow shows with its own page and goes with it.
        w.tabs()->setCurrentIndex(4);
        EXPECT_TRUE(five->Follow.on->isVisible()) << height;
        EXPECT_TRUE(five->Follow.seconds->isVisible()) << height;
        w.tabs()->setCurrentIndex(1);
        EXPECT_FALSE(five->Follow.on->isVisible()) << height;
    }
    w.layoutPages(1100, 700);
    onPage(700);
    // Once Follow is back on the page the corner must be empty again, or an empty holder would go
    // on taking room in the tab row.
    EXPECT_EQ(w.tabs()->cornerWidget(Qt::TopRightCorner), nullptr);
}

TEST_F(MainWindow, ResizingTheWindowLaysThePagesOut)
{
    wb::MainWindow w;
    w.show();
    w.resize(1100, 760);
    QApplication::processEvents();
    // A copy of the size, not a reference, so it still holds the old height for the comparison
    // after the tool bar is hidden.
    QSize page = w.pageSize();
    EXPECT_EQ(w.schedulePage()->Chart1->width(), page.width() - 140);
    EXPECT_EQ(w.schedulePage()->Chart1->height(), page.height());
    EXPECT_EQ(w.fiveSchedulesPage()->Chart4->height(), page.height() / 5);
    // Hiding the tool bar gives its height to the pages at once.
    w.toolBar()->hide();
    // Called directly so that the pages are laid out now, without waiting for a resize event. The
    // gain is the bar's full height of 38 pixels.
    w.FormResize();
    EXPECT_EQ(w.pageSize().height(), page.height() + 38);
    EXPECT_EQ(w.schedulePage()->Chart1->height(), page.height() + 38);
}

// ------------------------------------------------------------------ control handlers

TEST_F(MainWindow, AnimateBoxesResizeTheirGroups)
{
    wb::MainWindow w;
    const int infoTop = w.schedulePage()->GroupBox3->y();
    w.schedulePage()->CheckBox1->setChecked(true);
    EXPECT_EQ(w.schedulePage()->GroupBox2->height(), 149);
    // The group grows by 47 pixels, from 102 to 149, but the box below moves by 48. The two
    // numbers are set apart, so one cannot be derived from the other.
    EXPECT_EQ(w.schedulePage()->GroupBox3->y(), infoTop + 48);
    w.schedulePage()->CheckBox1->setChecked(false);
    EXPECT_EQ(w.schedulePage()->GroupBox2->height(), 102);
    EXPECT_EQ(w.schedulePage()->GroupBox3->y(), infoTop);
    w.phasePage()->CheckBox2->setChecked(true);
    EXPECT_EQ(w.phasePage()->GroupBox1->height(), 142);
    w.pseudoPhasePage()->CheckBox3->setChecked(true);
    EXPECT_EQ(w.pseudoPhasePage()->GroupBox4->height(), 138);
    w.pseudoPhasePage()->CheckBox3->setChecked(false);
    EXPECT_EQ(w.pseudoPhasePage()->GroupBox4->height(), 93);
}

// The degree belongs to the least-squares choice: its control is enabled for that one and
// disabled, with a grey label, for the others. The same rule is checked on all four pages.
TEST_F(MainWindow, SmoothingChoiceSetsTheDegreeControls)
{
    wb::MainWindow w;
    const QColor grey(128, 128, 128);
    // Ticked first so that choosing "No" has something to undo: the choice must clear the box as
    // well as disable it. "Spline" then enables the box again but leaves the degree disabled.
    w.schedulePage()->CheckBox5->setChecked(true);
    w.schedulePage()->RadioButton3->setChecked(true);  // "No"
    EXPECT_FALSE(w.schedulePage()->CheckBox5->isChecked());
    EXPECT_FALSE(w.schedulePage()->CheckBox5->isEnabled());
    EXPECT_FALSE(w.schedulePage()->UpDown2->isEnabled());
    EXPECT_EQ(wb::fontColor(w.schedulePage()->Label11), grey);
    w.schedulePage()->RadioButton2->setChecked(true);  // "Spline"
    EXPECT_TRUE(w.schedulePage()->CheckBox5->isEnabled());
    EXPECT_FALSE(w.schedulePage()->UpDown2->isEnabled());
    w.schedulePage()->RadioButton1->setChecked(true);  // "LSM"
    EXPECT_TRUE(w.schedulePage()->UpDown2->isEnabled());
    EXPECT_EQ(wb::fontColor(w.schedulePage()->Label11), QColor(Qt::black));

    w.phasePage()->RadioButton5->setChecked(true);
    EXPECT_FALSE(w.phasePage()->UpDown3->isEnabled());
    EXPECT_EQ(wb::fontColor(w.phasePage()->Label3), grey);
    EXPECT_EQ(wb::fontColor(w.phasePage()->Label13), grey);
    w.pseudoPhasePage()->RadioButton7->setChecked(true);
    EXPECT_FALSE(w.pseudoPhasePage()->UpDown1->isEnabled());
    EXPECT_EQ(wb::fontColor(w.pseudoPhasePage()->Label8), grey);
    w.fiveSchedulesPage()->RadioButton8->setChecked(true);
    EXPECT_FALSE(w.fiveSchedulesPage()->UpDown4->isEnabled());
    EXPECT_EQ(wb::fontColor(w.fiveSchedulesPage()->Label19), grey);
    w.fiveSchedulesPage()->RadioButton9->setChecked(true);
    EXPECT_TRUE(w.fiveSchedulesPage()->UpDown4->isEnabled());
    EXPECT_EQ(wb::fontColor(w.fiveSchedulesPage()->Label17), QColor(Qt::black));
}

TEST_F(MainWindow, UpDownsAndTrackBarsShowTheirValues)
{
    wb::MainWindow w;
    // Pairs each degree control with the label that shows its value, so one loop covers the four
    // pages.
    const std::pair<wb::TUpDown*, QLabel*> degrees[] = {
        {w.schedulePage()->UpDown2, w.schedulePage()->Label11}, {w.phasePage()->UpDown3, w.phasePage()->Label13}, {w.pseudoPhasePage()->UpDown1, w.pseudoPhasePage()->Label15}, {w.fiveSchedulesPage()->UpDown4, w.fiveSchedulesPage()->Label19}};
    for (const auto& d : degrees) {
        d.first->setPosition(3);
        EXPECT_EQ(d.second->text(), QStringLiteral("3"));
        d.first->setPosition(42);  // held within 1..10
        EXPECT_EQ(d.second->text(), QStringLiteral("10"));
    }
    w.schedulePage()->UpDown2->setPosition(5);
    // The button goes the way a user does, one step down from 5 to 4, and must update the label
    // just as setPosition() does.
    w.schedulePage()->UpDown2->downButton()->click();
    EXPECT_EQ(w.schedulePage()->Label11->text(), QStringLiteral("4"));

    w.schedulePage()->TrackBar1->setValue(20);
    EXPECT_EQ(w.schedulePage()->Label12->text(), QStringLiteral("20 ms/p"));
    // The track bar's value is the timer's interval in milliseconds as well as the label's text,
    // so both are checked after one change.
    EXPECT_EQ(w.schedulePage()->Timer1->interval(), 20);
    w.phasePage()->TrackBar2->setValue(7);
    EXPECT_EQ(w.phasePage()->Label14->text(), QStringLiteral("7 ms/p"));
    EXPECT_EQ(w.phasePage()->Timer2->interval(), 7);
    w.pseudoPhasePage()->TrackBar3->setValue(100);
    EXPECT_EQ(w.pseudoPhasePage()->Label16->text(), QStringLiteral("100 ms/p"));
    w.fiveSchedulesPage()->TrackBar4->setValue(1);
    EXPECT_EQ(w.fiveSchedulesPage()->Label21->text(), QStringLiteral("1 ms/p"));
    EXPECT_EQ(w.fiveSchedulesPage()->Timer4->interval(), 1);
    // The five schedules' page has two timers on one track bar. Both must take the new interval,
    // or they would run at different paces.
    EXPECT_EQ(w.fiveSchedulesPage()->Timer5->interval(), 1);
}

// On the schedule the axis line goes while zoomed. On the two portraits both axes and their
// captions go, and undoing the zoom brings them back. isHidden() is used because the window is
// never shown.
TEST_F(MainWindow, ZoomHidesAxesAndCaptions)
{
    wb::MainWindow w;
    w.schedulePage()->Chart1->interaction().zoomTo(0.2, 0.4, -0.5, 0.5);
    EXPECT_FALSE(w.schedulePage()->Chart1->drawing().bottomAxisVisible());
    w.schedulePage()->Chart1->interaction().undoZoom();
    EXPECT_TRUE(w.schedulePage()->Chart1->drawing().bottomAxisVisible());

    w.phasePage()->Chart2->interaction().zoomTo(0, 0.5, 0, 0.5);
    EXPECT_FALSE(w.phasePage()->Chart2->drawing().leftAxisVisible());
    EXPECT_FALSE(w.phasePage()->Chart2->drawing().bottomAxisVisible());
    EXPECT_TRUE(w.phasePage()->Label1->isHidden());
    EXPECT_TRUE(w.phasePage()->Label2->isHidden());
    w.phasePage()->Chart2->interaction().undoZoom();
    EXPECT_TRUE(w.phasePage()->Chart2->drawing().leftAxisVisible());
    EXPECT_FALSE(w.phasePage()->Label1->isHidden());

    w.pseudoPhasePage()->Chart3->interaction().zoomTo(0, 0.5, 0, 0.5);
    EXPECT_TRUE(w.pseudoPhasePage()->Label22->isHidden());
    EXPECT_TRUE(w.pseudoPhasePage()->Label23->isHidden());
    w.pseudoPhasePage()->Chart3->interaction().undoZoom();
    EXPECT_FALSE(w.pseudoPhasePage()->Label23->isHidden());
}

TEST_F(MainWindow, FatScheduleBoxesSetPenWidths)
{
    wb::MainWindow w;
    w.phasePage()->CheckBox6->setChecked(true);
    w.pseudoPhasePage()->CheckBox10->setChecked(true);
    EXPECT_EQ(w.phasePage()->Chart9->series(0)->penWidth(), 2);
    // Each box changes one series of its chart: CheckBox6 the first of Chart9, CheckBox10 the
    // second of Chart10. The other series must keep its width of 1.
    EXPECT_EQ(w.phasePage()->Chart9->series(1)->penWidth(), 1);
    EXPECT_EQ(w.pseudoPhasePage()->Chart10->series(1)->penWidth(), 2);
    w.phasePage()->CheckBox6->setChecked(false);
    EXPECT_EQ(w.phasePage()->Chart9->series(0)->penWidth(), 1);
}

TEST_F(MainWindow, FiveScheduleLabelsShowNameAndMaximum)
{
    wb::MainWindow w;
    w.fiveSchedulesPage()->Label6->setText(QStringLiteral("P1"));
    w.fiveSchedulesPage()->Label7->setText(QStringLiteral("12,5"));
    emit w.fiveSchedulesPage()->Label6->clicked();
    // Label31 is the maximum of the fifth schedule, so a click on either label of a pair gives the
    // message. Its labels are still empty, which leaves just the fixed parts of the text. The line
    // break is "\n\r", in that order.
    emit w.fiveSchedulesPage()->Label31->clicked();
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("P1\n\rP1 max = 12,5"));
    EXPECT_EQ(dialogs.messages[1], QStringLiteral("\n\r max = "));
    w.fiveSchedulesPage()->clearLabels();
    EXPECT_TRUE(w.fiveSchedulesPage()->Label6->text().isEmpty());
    EXPECT_TRUE(w.fiveSchedulesPage()->Label7->text().isEmpty());
}

// ------------------------------------------------------------------ about, exit

TEST_F(MainWindow, AboutBoxAndExit)
{
    wb::MainWindow w;
    ASSERT_NE(w.about(), nullptr);
    EXPECT_EQ(w.about()->size(), QSize(800, 270));
    // A reference, so the dialog recorded by the trigger below is seen in it without reading the
    // list again.
    const QList<QDialog*>& shown = dialogs.modal;
    w.menuAction("AboutAction")->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], w.about());
    EXPECT_TRUE(w.about()->isVisible());
    w.about()->Image1Click();
    EXPECT_FALSE(w.about()->isVisible());

    // The window must really be on screen first; otherwise the last check would hold without the
    // Exit action doing anything.
    w.show();
    ASSERT_TRUE(w.isVisible());
    w.menuAction("ExitAction")->trigger();
    EXPECT_FALSE(w.isVisible());
}
