// Files reaching the workbench besides its open dialogs: dropped on the
// window, chosen among the recent files, read again by File > Reload and by
// the watch on the open file; what the open dialogs remember; and what
// opening a table or a project leaves of the old one.
#include "workbench/MainWindow.h"
#include "workbench/DataBasePage.h"
#include "workbench/DataGrid.h"
#include "workbench/ManagementWindow.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/OptionsDialog.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "tests/common/drop.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/test_util.h"
#include "tests/workbench/test_options_support.h"
#include "core/error.h"
#include "core/project.h"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QAbstractButton>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QStatusBar>
#include <QSpinBox>
#include <QTimer>
#include <QTest>
#include <QUrl>

#include <functional>

#include <sys/stat.h>

using kor::test::writeTemp;

namespace {

// With nothing open the window title is this text alone; with a file open the tests expect it
// followed by " - " and the file's name.
const QString kCaption = QStringLiteral("\"KORVANE\" system");

// Each list is one column with its name first, and rows counts that name too. A list may be
// shorter than rows, as {"New", "1", "2"} is in a table of 15.
QByteArray kvb(const QList<QStringList>& columns, int rows) { return kor::test::dataBaseBytes(columns, rows); }

// The name and twelve values make thirteen entries, hence the 13 passed as row count with these
// columns. Cells are addressed as cell(column, row), so the name is at row 0 and the last value at
// row 12.
const QStringList kWave{"Wave", "0", "3", "5", "6", "5", "3", "0", "-3", "-5", "-6", "-5", "-3"};
const QStringList kRamp{"Ramp", "1", "2", "4", "7", "11", "16", "22", "29", "37", "46", "56", "67"};
const QStringList kSaw{"Saw", "0", "1", "2", "3", "0", "1", "2", "3", "0", "1", "2", "3"};

// A project of the three columns: one raw schedule of Ramp, the phase
// portrait of Wave and the pseudo-phase portrait of Wave against Ramp.
QByteArray threeColumnProject()
{
    // The header opens with the column count, 3, and the row count, 13, which includes the name
    // row. The loop then fills it up to kProjectHeaderLines, so the assignments below overwrite
    // existing entries and the columns start straight after the header.
    QStringList l{"3", "13"};
    for (int i = 2; i < kor::kProjectHeaderLines; ++i) l.append(QStringLiteral("-1"));
    const QStringList slot{"1", "1", "0", "7"};
    for (int k = 0; k < 4; ++k) l[kor::scheduleColumnLine(0) + k] = slot[k];
    l[kor::kProjectPhaseLine] = "0";
    l[kor::kProjectPhaseLine + 1] = "1";
    l[kor::kProjectPhaseLine + 2] = "3";
    // Columns are given by their zero-based place in the order appended below: 0 is Wave and 1 is
    // Ramp. Changing that order changes what the project draws.
    l[kor::kProjectPseudoPhaseLine] = "0";
    l[kor::kProjectPseudoPhaseLine + 1] = "1";
    l[kor::kProjectPseudoPhaseLine + 2] = "1";
    l[kor::kProjectPseudoPhaseLine + 3] = "3";
    l += kWave + kRamp + kSaw;
    QByteArray out;
    for (const QString& s : l) out += s.toUtf8() + "\r\n";
    return out;
}

// Runs the event loop until `done` holds or `ms` have passed.
bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    // The condition is tested before the first wait, so one that already holds returns at once. It
    // is called repeatedly, and once more at the end, so it must have no side effects. Expecting
    // false costs the full ms, which is why such callers pass a short limit.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        // qWait runs the event loop while it sleeps. A plain sleep would hold back the timers and
        // file notifications that the conditions depend on.
        QTest::qWait(10);
    }
    // Asked again rather than assumed false after a timeout, so a condition that came true during
    // the last wait still counts.
    return done();
}

// Each test gets a new fixture: no settings store until the test makes one, an empty folder, and
// dialogs that answer from what the test queued and record what they were asked. Windows are
// locals of the test body, so they are gone before these members are.
class OpeningFiles : public ::testing::Test {
protected:
    wbtest::StoreScope store;
    kor::FakeDesktop dialogs;
    QTemporaryDir dir;
    kor::test::LocaleScope locale{kor::test::commaLocale()};

    // Writing a name a second time replaces the content at the same path. The reload and watch
    // tests rely on this and keep using the path they got first.
    QString file(const QString& name, const QByteArray& bytes) { return writeTemp(dir, name, bytes); }
    std::string errors() const { return dialogs.errors.join('\n').toStdString(); }

    // Refused drops give (false, false) and taken ones (true, true). Taken does not mean opened:
    // notes.doc on the management window gives (true, true) and an error message.
    static std::pair<bool, bool> drop(QWidget* target, const QString& path) { return kor::test::dropFile(target, path); }
    // The paths are read from the actions' data, because the visible text carries a number and may
    // hold just an excerpt of a long path.
    static QStringList recentEntries(const wb::MainWindow& w)
    {
        QStringList out;
        for (QAction* a : w.recentFilesMenu()->entries()) out.append(a->data().toString());
        return out;
    }
    // Looks the entry up by object name inside the menu File1, which therefore has to exist in the
    // window.
    static QAction* menuEntry(const wb::MainWindow& w, const char* name)
    {
        return w.findChild<QMenu*>(QStringLiteral("File1"))->findChild<QAction*>(QLatin1String(name));
    }
};

// What every chart and label of the two portrait tabs and the five schedules
// shows, summed up: the points of each series, then each label's text.
QStringList shown(const wb::MainWindow& w)
{
    QStringList out;
    QList<const kor::Chart*> charts{w.phasePage()->Chart2, w.phasePage()->Chart9, w.pseudoPhasePage()->Chart3,
                                    w.pseudoPhasePage()->Chart10};
    for (const kor::Chart* c : w.fiveSchedulesPage()->fiveCharts()) charts.append(c);
    // One entry for each series that has points: a chart named Chart2 with 12 points in its first
    // series gives "Chart2/0: 12". Series without points are left out, so an empty list means
    // nothing is drawn. Points are counted, not compared, so equal lists do not prove equal
    // curves.
    for (const kor::Chart* c : charts)
        for (int k = 0; k < c->seriesCount(); ++k)
            if (c->series(k)->count() > 0) out.append(QStringLiteral("%1/%2: %3").arg(c->objectName()).arg(k).arg(c->series(k)->count()));
    const QList<const QLabel*> labels{w.phasePage()->Label1, w.phasePage()->Label2, w.phasePage()->Label32,
                                      w.phasePage()->Label33, w.pseudoPhasePage()->Label22,
                                      w.pseudoPhasePage()->Label23, w.pseudoPhasePage()->Label34,
                                      w.pseudoPhasePage()->Label35, w.fiveSchedulesPage()->Label6,
                                      w.fiveSchedulesPage()->Label7, w.fiveSchedulesPage()->Label24,
                                      w.fiveSchedulesPage()->Label25};
    for (const QLabel* l : labels)
        if (!l->text().trimmed().isEmpty()) out.append(l->objectName() + QStringLiteral(": ") + l->text());
    return out;
}

// Everything drawable from the three columns: the portraits with their
// second charts shown, and two positions of the five schedules.
void drawEverything(wb::MainWindow& w)
{
    // Both boxes are ticked before the buttons are clicked, so that the second charts are in use
    // when the portraits are drawn.
    w.optionsDialog()->CheckBox8->setChecked(true);
    w.optionsDialog()->CheckBox9->setChecked(true);
    w.phasePage()->ComboBox2->setCurrentIndex(0);
    w.phasePage()->Button5->click();
    w.pseudoPhasePage()->ComboBox3->setCurrentIndex(0);
    // These lists hold the columns alone, so in three.kvb index 0 is Wave and index 1 is Ramp.
    w.pseudoPhasePage()->ComboBox4->setCurrentIndex(1);
    w.pseudoPhasePage()->Button6->click();
    // The lists of the five schedules begin with an entry for no column, which shifts the columns
    // by one: 1 is Wave and 2 is Ramp here.
    w.fiveSchedulesPage()->ComboBox5->setCurrentIndex(1);
    w.fiveSchedulesPage()->ComboBox6->setCurrentIndex(2);
    // The click starts a run that a timer would advance. Calling the timer's handler by hand until
    // the run ends draws everything without waiting for real time and leaves no run active to
    // block the next open.
    w.fiveSchedulesPage()->Button9->click();
    while (w.fiveSchedulesPage()->running()) w.fiveSchedulesPage()->Timer4Timer();
}

}  // namespace

// ------------------------------------------------------------------ drag and drop

TEST_F(OpeningFiles, DroppedFilesOpenAsTheCommandLineOpensThem)
{
    const QString base = file(QStringLiteral("three.kvb"), kvb({kWave, kRamp, kSaw}, 13));
    const QString project = file(QStringLiteral("three.kvp"), threeColumnProject());
    const QString sheet = QStringLiteral(KORVANE_SOURCE_DIR "/examples/measurements.xlsx");
    const QString doc = file(QStringLiteral("notes.doc"), "words");
    wb::MainWindow w;

    // One window takes all the drops in turn, so each step also checks that the state of the step
    // before is replaced or, for the refused kind, kept.
    EXPECT_EQ(drop(&w, base), std::make_pair(true, true));
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - three.kvb"));
    EXPECT_EQ(w.schedulePage()->ComboBox1->count(), 3);
    EXPECT_TRUE(w.schedulePage()->consGraph->isEnabled());
    EXPECT_EQ(w.openFilePath(), base);

    // A spreadsheet over the table: the old table is gone.
    drop(&w, sheet);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - measurements.xlsx"));
    // Compares against the old name alone, which is enough to show that the first column was
    // replaced whatever the spreadsheet holds.
    EXPECT_NE(w.table().cell(0, 0), QStringLiteral("Wave"));
    EXPECT_GT(w.schedulePage()->ComboBox1->count(), 0);

    // A project replays as File > Open project replays it.
    drop(&w, project);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - three.kvp"));
    EXPECT_EQ(w.projectPath(), project);
    // The project holds one schedule slot, so the replay ends with a count of 1.
    EXPECT_EQ(w.analysis().slotCounter, 1);
    EXPECT_GT(w.phasePage()->Chart2->series(0)->count(), 0);
    EXPECT_GT(w.pseudoPhasePage()->Chart3->series(0)->count(), 0);

    // A kind the workbench does not open: a message, and nothing changes.
    drop(&w, doc);
    // The list was asserted empty just before, so this one message belongs to notes.doc. It must
    // name the file and mention a kind that can be opened.
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("notes.doc"))) << errors();
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral(".kvb"))) << errors();
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - three.kvp"));
    EXPECT_EQ(w.analysis().slotCounter, 1);

    // A drag that carries no file is not taken.
    QMimeData text;
    // The text is the name of a file that exists, yet the drag has no URL, so it must be refused.
    // The event keeps a pointer to this object without owning it, so the object has to outlive the
    // event.
    text.setText(QStringLiteral("three.kvb"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

// A run is started on one table, and each way to another file is tried while it is active and
// again after it is aborted.
TEST_F(OpeningFiles, DropDuringARunIsRefusedLikeOpen)
{
    const QString base = file(QStringLiteral("three.kvb"), kvb({kWave, kRamp, kSaw}, 13));
    const QString other = file(QStringLiteral("other.kvb"), kvb({kSaw}, 13));
    wb::MainWindow w;
    drop(&w, base);
    // With this box ticked the click leaves a run active. Without it, as in the reload test, the
    // schedule is complete when click() returns.
    w.schedulePage()->CheckBox1->setChecked(true);
    w.schedulePage()->consGraph->click();
    ASSERT_TRUE(w.runs().active());
    EXPECT_FALSE(w.menuAction("ReloadAction")->isEnabled());
    // Here the drag itself is turned down, unlike a file of an unknown kind, which is taken and
    // then answered with a message.
    EXPECT_EQ(drop(&w, other), std::make_pair(false, false));
    w.openByExtension(other);  // refused even when called directly
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - three.kvb"));
    EXPECT_EQ(w.schedulePage()->ComboBox1->count(), 3);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << errors();
    // The recent files wait for the run as well.
    ASSERT_FALSE(w.recentFilesMenu()->entries().isEmpty());
    EXPECT_FALSE(w.recentFilesMenu()->entries()[0]->isEnabled());

    // The abort takes effect within trigger(): the run is checked on the next line with no event
    // loop in between.
    w.menuAction("AbortAction")->trigger();
    ASSERT_FALSE(w.runs().active());
    EXPECT_TRUE(w.menuAction("ReloadAction")->isEnabled());
    EXPECT_TRUE(w.recentFilesMenu()->entries()[0]->isEnabled());
    EXPECT_EQ(drop(&w, other), std::make_pair(true, true));
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - other.kvb"));
}

// ------------------------------------------------------------------ recent files

TEST_F(OpeningFiles, RecentFilesKeepTheLastEightLatestFirstInTheStore)
{
    store.create();
    QStringList files;
    // Ten small tables, two more than the menu keeps, each with its own column name C0 to C9. The
    // 3 rows are the name and two values.
    for (int i = 0; i < 10; ++i) files.append(file(QStringLiteral("t%1.kvb").arg(i), kvb({{QStringLiteral("C%1").arg(i), "1", "2"}}, 3)));
    {
        wb::MainWindow w;
        EXPECT_TRUE(w.recentFilesMenu()->entries().isEmpty());
        for (const QString& f : files) {
            // The answer is queued before the action is triggered, because the dialog is asked for
            // inside trigger(). The 2 is the filter the user is taken to have picked.
            dialogs.answerFile(f, 2);
            w.menuAction("OpenAction")->trigger();
        }
        ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
        QStringList expected;
        // Opened in the order t0 to t9 and listed latest first, the eight kept are t9 down to t2;
        // t1 and t0 have dropped off.
        for (int i = 9; i >= 2; --i) expected.append(files[i]);
        EXPECT_EQ(recentEntries(w), expected);
        // Shown after the designed entries, numbered, with the full path as tip.
        const QList<QAction*> all = w.findChild<QMenu*>(QStringLiteral("File1"))->actions();
        EXPECT_EQ(all.last(), w.recentFilesMenu()->entries().last());
        // The order in the menu is Exit1, then Reload, then the recent files, with the last recent
        // file closing the menu.
        EXPECT_LT(all.indexOf(menuEntry(w, "Exit1")), all.indexOf(w.menuAction("ReloadAction")));
        EXPECT_LT(all.indexOf(w.menuAction("ReloadAction")), all.indexOf(w.recentFilesMenu()->entries().first()));
        EXPECT_TRUE(w.recentFilesMenu()->entries()[0]->text().startsWith(QStringLiteral("&1 ")));
        EXPECT_EQ(w.recentFilesMenu()->entries()[0]->toolTip(), files[9]);
        // Choosing an entry opens it and brings it to the top.
        w.recentFilesMenu()->entries()[3]->trigger();
        // The entries were t9, t8, t7, t6 and so on, so the one at index 3 is t6. It moves to the
        // top instead of being listed twice, and the count stays at 8.
        EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - t6.kvb"));
        EXPECT_EQ(recentEntries(w).first(), files[6]);
        EXPECT_EQ(recentEntries(w).size(), 8);
    }
    // In the store under names of our own, beside the designed values.
    EXPECT_EQ(store.raw(QStringLiteral("SystemRecentFile1")).toString(), files[6]);
    // No designed value begins with "System", so the names of the recent files cannot clash with
    // one.
    for (const wb::DesignedValue& v : wb::designedValues())
        EXPECT_FALSE(QString::fromLatin1(v.name).startsWith(QStringLiteral("System")));

    // The next run offers them again; a file gone since is taken off with a message.
    QFile::remove(files[9]);
    wb::MainWindow next;
    ASSERT_EQ(recentEntries(next).size(), 8);
    // Moving t6 to the top left t6, t9, t8, t7, t5, t4, t3, t2, which puts t9 at index 1. It is
    // still listed although its file was removed before this window was made: a path is checked
    // when it is chosen, not when the list is loaded.
    EXPECT_EQ(recentEntries(next)[1], files[9]);
    next.recentFilesMenu()->entries()[1]->trigger();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.value(0).contains(QStringLiteral("t9.kvb")));
    EXPECT_EQ(recentEntries(next).size(), 7);
    EXPECT_FALSE(recentEntries(next).contains(files[9]));
    EXPECT_EQ(next.windowTitle(), kCaption);  // nothing was opened
    // Seven paths are left, so the eighth value must be removed from the store. Otherwise a stale
    // path would come back in the next run.
    EXPECT_EQ(store.raw(QStringLiteral("SystemRecentFile8")), QVariant());
}

// Four stored paths that cannot be opened as files are chosen one after another, and each must
// give its own message and leave the list.
TEST_F(OpeningFiles, RecentEntriesThatAreNoFileSayWhatTheyAreAndLongPathsAreQuotedShort)
{
    const QString folder = dir.filePath(QStringLiteral("a folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Nothing writes to this pipe, so opening it for reading in the usual way would wait for ever,
    // and /dev/zero below has no end. The kind of each path has to be found out before any attempt
    // to read it.
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The path has 100009 characters. The message quotes 77 from its start ("/" and 76 letters), "
    // ... ", and 77 from its end (69 letters and "/end.kvb"), 159 in all.
    const QString longPath = QStringLiteral("/") + QString(100000, QLatin1Char('d')) + QStringLiteral("/end.kvb");
    struct Entry {
        QString path;
        QString message;
    } entries[] = {
        {folder, QStringLiteral("\"%1\" cannot be opened: it is a folder; it is taken off the recent files.").arg(folder)},
        {fifo, QStringLiteral("\"%1\" cannot be opened: it is a pipe (FIFO), not a file; it is taken off the recent "
                              "files.").arg(fifo)},
        {QStringLiteral("/dev/zero"), QStringLiteral("\"/dev/zero\" cannot be opened: it is a device, not a file; it "
                                                     "is taken off the recent files.")},
        {longPath, QStringLiteral("\"/") + QString(76, QLatin1Char('d')) + QStringLiteral(" ... ") +
                       QString(69, QLatin1Char('d')) + QStringLiteral("/end.kvb\" is no longer there; it is taken off "
                                                                     "the recent files.")},
    };
    QList<QPair<QString, QVariant>> values;
    // The stored names count from 1 while the array counts from 0. The list shows the paths in
    // this same order, which the loop over the entries needs.
    for (int i = 0; i < 4; ++i) values.append({QStringLiteral("SystemRecentFile%1").arg(i + 1), entries[i].path});
    store.create(values);
    wb::MainWindow w;
    ASSERT_EQ(recentEntries(w).size(), 4);
    // The long path's entry, tip and status tip are its excerpt too.
    for (QAction* a : w.recentFilesMenu()->entries()) {
        // The text may be four characters longer than the excerpt, which leaves room for the
        // leading number such as "&1 ".
        EXPECT_LE(a->text().size(), 4 + kor::kExcerptPathChars);
        EXPECT_LE(a->toolTip().size(), kor::kExcerptPathChars);
        EXPECT_LE(a->statusTip().size(), kor::kExcerptPathChars);
    }
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.path.left(60).toStdString());
        dialogs.messages.clear();
        // Always the first entry: the one chosen before was taken off, so the next path has moved
        // up into its place.
        w.recentFilesMenu()->entries().first()->trigger();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0], e.message);
        EXPECT_FALSE(recentEntries(w).contains(e.path));
    }
    EXPECT_TRUE(recentEntries(w).isEmpty());
    EXPECT_EQ(w.windowTitle(), kCaption);
}

// Without a store the list lives in the window that opened the file. A second window in the same
// process starts with an empty one, and opening a file must not create a store.
TEST_F(OpeningFiles, RecentFilesWithoutAStoreLastWhileTheProgramRuns)
{
    const QString p = file(QStringLiteral("one.kvb"), kvb({kWave}, 13));
    wb::MainWindow w;
    dialogs.answerFile(p, 2);
    w.menuAction("OpenAction")->trigger();
    EXPECT_EQ(recentEntries(w), QStringList{p});
    EXPECT_FALSE(wbtest::StoreScope::exists());  // never made by the program
    wb::MainWindow next;
    EXPECT_TRUE(recentEntries(next).isEmpty());
}

// ------------------------------------------------------------------ reload

TEST_F(OpeningFiles, ReloadReadsTheFileAgainAndKeepsTheChosenColumns)
{
    const QString p = file(QStringLiteral("log.kvb"), kvb({kWave, kRamp, kSaw}, 13));
    wb::MainWindow w;
    // There is nothing to read again until a file has been opened.
    EXPECT_FALSE(w.menuAction("ReloadAction")->isEnabled());
    EXPECT_EQ(w.menuAction("ReloadAction")->shortcut(), QKeySequence(Qt::Key_F5));
    dialogs.answerFile(p, 2);
    w.menuAction("OpenAction")->trigger();
    ASSERT_TRUE(w.menuAction("ReloadAction")->isEnabled());
    w.schedulePage()->ComboBox1->setCurrentIndex(1);     // Ramp
    w.phasePage()->ComboBox2->setCurrentIndex(2);        // Saw
    // Index 0 is Wave, a column the new file no longer has. After the reload this list is expected
    // at its first entry, while the others find their column by name.
    w.pseudoPhasePage()->ComboBox4->setCurrentIndex(0);  // Wave, which goes
    // Saw is 3 here and 2 in the phase list above, because this list starts with its entry for no
    // column.
    w.fiveSchedulesPage()->ComboBox5->setCurrentIndex(3);  // Saw
    w.schedulePage()->consGraph->click();
    ASSERT_EQ(w.analysis().slotCounter, 1);

    // The logger wrote the columns anew, in another order, one gone, one new.
    QStringList longer = kSaw;
    // Saw had 13 entries and now has 15, so the table needs 15 rows and its new last value, "5",
    // is at row 14. That cell is what proves the file was read again.
    longer << "4" << "5";
    // The new order is Saw, New, Ramp, so Ramp moves from index 1 to index 2. Keeping indexes
    // instead of names would choose New, and the schedule would be drawn from the wrong column.
    file(QStringLiteral("log.kvb"), kvb({longer, {"New", "1", "2"}, kRamp}, 15));
    w.menuAction("ReloadAction")->trigger();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    EXPECT_EQ(w.table().cell(0, 14), QStringLiteral("5"));
    EXPECT_EQ(w.schedulePage()->ComboBox1->currentText(), QStringLiteral("Ramp"));
    EXPECT_EQ(w.phasePage()->ComboBox2->currentText(), QStringLiteral("Saw"));
    EXPECT_EQ(w.pseudoPhasePage()->ComboBox4->currentIndex(), 0);
    EXPECT_EQ(w.fiveSchedulesPage()->ComboBox5->currentText(), QStringLiteral("Saw"));
    EXPECT_EQ(w.fiveSchedulesPage()->ComboBox6->currentIndex(), 0);  // still no column
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - log.kvb"));
    // The schedule of Ramp is made again on the new table, where Ramp is the third column.
    EXPECT_EQ(w.analysis().slotCounter, 1);
    ASSERT_EQ(w.projectRecords().schedules.size(), 1);
    // The record follows the column to its new index, so a project saved from it would name Ramp
    // and not New.
    EXPECT_EQ(w.projectRecords().schedules[0].column, 2);
    EXPECT_TRUE(w.schedulePage()->consGraph->isEnabled());

    // A file that cannot be read now leaves the table as it was.
    file(QStringLiteral("log.kvb"), "broken\r\n");
    w.menuAction("ReloadAction")->trigger();
    // The read has to succeed before the table is replaced, so the 15-row table and the choice of
    // Ramp outlast the error.
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(w.table().cell(0, 14), QStringLiteral("5"));
    EXPECT_EQ(w.schedulePage()->ComboBox1->currentText(), QStringLiteral("Ramp"));
}

TEST_F(OpeningFiles, WatchReloadsAfterAnExternalWriteAndARenameReplace)
{
    store.create();
    const QString p = file(QStringLiteral("logger.kvb"), kvb({kWave}, 13));
    {
        wb::MainWindow w;
        EXPECT_FALSE(w.menuAction("ReloadOnChangeAction")->isChecked());  // off unless chosen
        // A short delay between a change and its reload keeps the test quick. The waits below that
        // expect no reload are sized against these 50 ms.
        w.setReloadDelay(50);
        dialogs.answerFile(p, 2);
        w.menuAction("OpenAction")->trigger();
        w.menuAction("ReloadOnChangeAction")->setChecked(true);
    }
    // Read after the first window is gone. The second window below must start with the option on
    // from this value alone.
    EXPECT_EQ(store.raw(QStringLiteral("ReloadOnChange")).toInt(), 1);

    wb::MainWindow w;
    ASSERT_TRUE(w.menuAction("ReloadOnChangeAction")->isChecked());
    w.setReloadDelay(50);
    dialogs.answerFile(p, 2);
    w.menuAction("OpenAction")->trigger();
    w.schedulePage()->ComboBox1->setCurrentIndex(0);

    // A burst of writes, as a logger appends line by line: one reload.
    int reloads = 0;
    // Connected after the file was opened, so that opening is not counted and each further reset
    // of the grid's model is one reload.
    QObject::connect(w.dataBasePage()->StringGrid1Model, &QAbstractItemModel::modelReset, [&] { ++reloads; });
    // The three writes follow each other without the event loop running. Each appended value
    // equals its row, so the last version has 16 rows with "15" at row 15, and waiting for that
    // cell waits for the final content.
    for (int n = 14; n <= 16; ++n) {
        QStringList grown = kWave;
        for (int i = 13; i < n; ++i) grown.append(QString::number(i));
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(kvb({grown}, n));
        f.close();
    }
    ASSERT_TRUE(waitFor([&] { return w.table().cell(0, 15) == QStringLiteral("15"); })) << errors();
    // Handles events that are still pending, so that a second reload already under way would be
    // counted.
    QApplication::processEvents();
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << errors();

    // Written beside and renamed over the file, as a careful logger saves.
    const QString side = dir.filePath(QStringLiteral("logger.kvb.part"));
    // The new content is written under another name in the same folder, so the rename below stays
    // within one file system and replaces the watched file in one step.
    writeTemp(dir, QStringLiteral("logger.kvb.part"), kvb({{"Renamed", "1", "2"}}, 3));
    // The rename puts a different file under the watched name. A watch bound to the old file would
    // end here, which is why another write follows to show that the path is still watched.
    ASSERT_EQ(::rename(side.toLocal8Bit().constData(), p.toLocal8Bit().constData()), 0);
    ASSERT_TRUE(waitFor([&] { return w.table().cell(0, 0) == QStringLiteral("Renamed"); })) << errors();
    // Still watched after the rename.
    writeTemp(dir, QStringLiteral("logger.kvb"), kvb({{"Again", "1", "2"}}, 3));
    ASSERT_TRUE(waitFor([&] { return w.table().cell(0, 0) == QStringLiteral("Again"); })) << errors();

    // Never under a run: the change waits for its end.
    file(QStringLiteral("logger.kvb"), kvb({kWave}, 13));
    // Waiting for Wave first makes sure that no reload is outstanding when the run starts. A late
    // one would blur what the next check sees.
    ASSERT_TRUE(waitFor([&] { return w.table().cell(0, 0) == QStringLiteral("Wave"); }));
    w.schedulePage()->CheckBox1->setChecked(true);
    w.schedulePage()->consGraph->click();
    ASSERT_TRUE(w.runs().active());
    file(QStringLiteral("logger.kvb"), kvb({kRamp}, 13));
    // The 400 ms are eight times the reload delay, long enough for a reload that did not wait for
    // the run to show itself.
    EXPECT_FALSE(waitFor([&] { return w.table().cell(0, 0) == QStringLiteral("Ramp"); }, 400));
    w.menuAction("AbortAction")->trigger();
    // The file is not written again after the abort: the change noticed during the run has to be
    // remembered and applied once it ends.
    EXPECT_TRUE(waitFor([&] { return w.table().cell(0, 0) == QStringLiteral("Ramp"); }));

    // Turned off: no more reloads.
    w.menuAction("ReloadOnChangeAction")->setChecked(false);
    file(QStringLiteral("logger.kvb"), kvb({kSaw}, 13));
    // Six reload delays pass without the new column appearing.
    EXPECT_FALSE(waitFor([&] { return w.table().cell(0, 0) == QStringLiteral("Saw"); }, 300));
}

// ------------------------------------------------------------------ what the open dialogs remember

TEST_F(OpeningFiles, OpenDialogsRememberTheLastFolderAndFilter)
{
    store.create();
    // The folder is made before file() writes into it and is the one the dialogs have to remember.
    QDir(dir.path()).mkdir(QStringLiteral("logs"));
    const QString txt = file(QStringLiteral("logs/pulse.txt"), "Pulse\r\n1\r\n2\r\n");
    {
        wb::MainWindow w;
        dialogs.answerFile(txt, 3);
        w.menuAction("OpenAction")->trigger();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
        // Each request records what the dialog was offered when it was asked, before the answer.
        // The first shows the designed filter 1, and the 3 chosen in the answer appears from the
        // second on.
        EXPECT_EQ(dialogs.fileRequests[0].filterIndex, 1);  // as designed the first time
        // A cancelled dialog is still recorded, so its folder and filter can be examined without
        // opening anything. Cancelling must not disturb what is remembered either, as the later
        // requests show.
        dialogs.cancelFile();
        w.menuAction("OpenAction")->trigger();
        EXPECT_EQ(dialogs.fileRequests[1].filterIndex, 3);
        EXPECT_EQ(dialogs.fileRequests[1].folder, dir.filePath(QStringLiteral("logs")));
        // The project dialog starts in the same folder; its one filter stays.
        dialogs.cancelFile();
        w.menuAction("OpenProjectAction")->trigger();
        EXPECT_EQ(dialogs.fileRequests[2].folder, dir.filePath(QStringLiteral("logs")));
        EXPECT_EQ(dialogs.fileRequests[2].filterIndex, 1);
    }
    // Kept in the store for the next run.
    dialogs.fileRequests.clear();
    wb::MainWindow next;
    dialogs.cancelFile();
    next.menuAction("OpenAction")->trigger();
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_EQ(dialogs.fileRequests[0].filterIndex, 3);
    EXPECT_EQ(dialogs.fileRequests[0].folder, dir.filePath(QStringLiteral("logs")));
}

// ------------------------------------------------------------------ what opening leaves of the old table

TEST_F(OpeningFiles, OpeningATableOrAProjectClearsEveryChartOfTheOldOne)
{
    const QString base = file(QStringLiteral("three.kvb"), kvb({kWave, kRamp, kSaw}, 13));
    const QString other = file(QStringLiteral("other.kvb"), kvb({kSaw, kWave}, 13));
    // A project of two columns and 13 rows whose header lines after the counts are all -1, which
    // gives the replay nothing to draw. Anything shown after it is opened would be left from the
    // old table.
    QByteArray empty = "2\r\n13\r\n";
    for (int i = 2; i < kor::kProjectHeaderLines; ++i) empty += "-1\r\n";
    for (const QStringList& c : {kSaw, kWave})
        for (const QString& s : c) empty += s.toUtf8() + "\r\n";
    const QString project = file(QStringLiteral("nothing.kvp"), empty);
    // Each way of opening gets a window of its own, so one pass cannot clear what the other is
    // meant to find.
    for (const bool byProject : {false, true}) {
        SCOPED_TRACE(byProject ? "Open project" : "Open data base");
        wb::MainWindow w;
        dialogs.answerFile(base, 2);
        w.menuAction("OpenAction")->trigger();
        drawEverything(w);
        ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
        // Makes sure that plenty is drawn before the second open; without it the empty list
        // expected afterwards would prove nothing.
        ASSERT_GE(shown(w).size(), 10) << shown(w).join('\n').toStdString();

        if (byProject) {
            dialogs.answerFile(project);
            w.menuAction("OpenProjectAction")->trigger();
        } else {
            dialogs.answerFile(other, 2);
            w.menuAction("OpenAction")->trigger();
        }
        ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
        EXPECT_EQ(shown(w), QStringList()) << shown(w).join('\n').toStdString();
        // This label is not among those that shown() collects, so the time being back at zero is
        // checked separately.
        EXPECT_EQ(w.fiveSchedulesPage()->Label20->text(), QStringLiteral("T= 0 s."));
    }
}

TEST_F(OpeningFiles, AFailedOpenKeepsTheTableAndATypedExtensionChoosesTheReader)
{
    const QString base = file(QStringLiteral("three.kvb"), kvb({kWave, kRamp, kSaw}, 13));
    // A semicolon text file typed under the designed ".kvb" filter, and a
    // file that is no data base whatever its name.
    const QString scope = file(QStringLiteral("scope.csv"), "Time;Volt;Amp\r\n0;1,5;0,1\r\n1;2,5;0,2\r\n");
    const QString broken = file(QStringLiteral("broken.kvb"), "Time;Volt;Amp\r\n0;1,5\r\n");
    wb::MainWindow w;
    dialogs.answerFile(base, 2);
    w.menuAction("OpenAction")->trigger();
    drawEverything(w);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    // Taken before the first failed open and compared after both failures, so anything cleared
    // ahead of a successful read would show up.
    const QStringList before = shown(w);
    ASSERT_FALSE(before.isEmpty());

    // The read fails: its message, and the table, its lists, the curves and
    // the caption are as they were.
    dialogs.answerFile(broken, 2);
    w.menuAction("OpenAction")->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("broken.kvb"))) << errors();
    EXPECT_EQ(w.table().cell(0, 0), QStringLiteral("Wave"));
    EXPECT_EQ(w.schedulePage()->ComboBox1->count(), 3);
    EXPECT_EQ(w.phasePage()->ComboBox2->count(), 3);
    EXPECT_EQ(shown(w), before);
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - three.kvb"));
    // The path must stay with the table in memory; otherwise Reload would read the broken file
    // next.
    EXPECT_EQ(w.openFilePath(), base);

    // The same failure dropped on the window leaves it as it was too.
    drop(&w, broken);
    // The messages add up over the test: the dialog's failure was the first and the drop's is the
    // second. The count staying at 2 further down shows that the .csv opened without one.
    ASSERT_EQ(dialogs.errors.size(), 2);
    EXPECT_EQ(w.schedulePage()->ComboBox1->count(), 3);
    EXPECT_EQ(shown(w), before);

    // A typed .csv is read as delimited text under the ".kvb" filter.
    dialogs.answerFile(scope, 2);
    w.menuAction("OpenAction")->trigger();
    ASSERT_EQ(dialogs.errors.size(), 2) << errors();
    // The text file leads to one request about its delimiters, so it went to the delimited reader
    // although the answer carried the ".kvb" filter.
    EXPECT_EQ(dialogs.delimitedRequests.size(), 1);
    // The count of three columns is the same for the old table and this one, so the name of the
    // second column is what tells them apart.
    EXPECT_EQ(w.table().cell(1, 0), QStringLiteral("Volt"));
    EXPECT_EQ(w.schedulePage()->ComboBox1->count(), 3);
    // The title goes on in parentheses after the file name, so just its beginning is compared.
    EXPECT_TRUE(w.windowTitle().startsWith(kCaption + QStringLiteral(" - scope.csv (")));
}

TEST_F(OpeningFiles, AFileDroppedOnTheManagementWindowOpensAndClosesIt)
{
    const QString base = file(QStringLiteral("three.kvb"), kvb({kWave, kRamp, kSaw}, 13));
    const QString doc = file(QStringLiteral("notes.doc"), "words");
    wb::MainWindow w;
    // The main window is shown and its events handled before the management window is asked for,
    // since the checks below depend on what is visible.
    w.show();
    QApplication::processEvents();
    w.menuAction("mwaction")->trigger();
    ASSERT_TRUE(w.management() && w.management()->isVisible());

    // A kind the workbench does not open: its message; the window stays.
    EXPECT_EQ(drop(w.management(), doc), std::make_pair(true, true));
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_FALSE(w.isDataBaseLoaded());

    EXPECT_EQ(drop(w.management(), base), std::make_pair(true, true));
    // Still the one message from notes.doc: the second drop added none.
    EXPECT_EQ(dialogs.errors.size(), 1) << errors();
    // Closing hides the management window without deleting it, so management() can still be used
    // here.
    EXPECT_FALSE(w.management()->isVisible());
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - three.kvb"));
    EXPECT_EQ(w.schedulePage()->ComboBox1->count(), 3);
}

TEST_F(OpeningFiles, AColumnOverTheLimitIsToldWhenTheTableIsOpened)
{
    // The header states 2 columns of 70002 rows: the name "Long" and 70001 values, more than the
    // 65535 that the message must mention. The modulus keeps the values between 0 and 96. "Short"
    // stops after two values, and the file still opens.
    QByteArray bytes = "2\r\n70002\r\nLong\r\n";
    for (int i = 0; i < 70001; ++i) bytes += QByteArray::number(i % 97) + "\r\n";
    bytes += "Short\r\n1\r\n2\r\n";
    const QString big = file(QStringLiteral("long.kvb"), bytes);
    const QString base = file(QStringLiteral("three.kvb"), kvb({kWave, kRamp, kSaw}, 13));
    wb::MainWindow w;
    dialogs.answerFile(big, 2);
    w.menuAction("OpenAction")->trigger();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    // The limit is told in the status bar and not as an error, because the table itself did open.
    // The message must name the column that is too long and leave out the other.
    const QString told = w.statusBar()->currentMessage();
    EXPECT_TRUE(told.contains(QStringLiteral("\"Long\""))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Short"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("65535"))) << told.toStdString();

    // Construct refuses it and says that nothing was drawn.
    w.schedulePage()->ComboBox1->setCurrentIndex(0);
    w.schedulePage()->consGraph->click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("nothing was drawn"))) << errors();
    EXPECT_EQ(w.schedulePage()->Chart1->series(0)->count(), 0);

    // A table without such a column tells nothing.
    w.statusBar()->clearMessage();
    dialogs.answerFile(base, 2);
    w.menuAction("OpenAction")->trigger();
    EXPECT_TRUE(w.statusBar()->currentMessage().isEmpty());
}

TEST_F(OpeningFiles, CommandLineProjectReplaysAsOpenProjectDoes)
{
    // "Show 2 schedules" on for both portraits, as the user left it.
    ASSERT_TRUE(wb::SettingsStore::installDesigned());
    // Set after the designed values are installed, so that these choices are not overwritten by
    // them. Both windows read them when they are made.
    store.set({{QStringLiteral("PP2GS"), 1}, {QStringLiteral("PPP2GS"), 1}, {QStringLiteral("ScreenForm"), 0}});
    const QString p = file(QStringLiteral("three.kvp"), threeColumnProject());

    wb::MainWindow byMenu;
    byMenu.show();
    QApplication::processEvents();
    dialogs.answerFile(p);
    byMenu.menuAction("OpenProjectAction")->trigger();

    // The path is handed to the constructor, and the test triggers no action, so everything
    // compared below comes from the replay at start.
    wb::MainWindow byCommandLine({p});
    byCommandLine.show();
    QApplication::processEvents();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();

    // The second charts must hold points in the reference window; otherwise the comparisons could
    // hold between two empty sets of charts.
    ASSERT_GT(byMenu.phasePage()->Chart9->series(0)->count(), 0);
    ASSERT_GT(byMenu.pseudoPhasePage()->Chart10->series(0)->count(), 0);
    EXPECT_EQ(shown(byCommandLine), shown(byMenu));
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(byCommandLine.phasePage()->Chart9->series(k)->count(), byMenu.phasePage()->Chart9->series(k)->count());
        EXPECT_EQ(byCommandLine.pseudoPhasePage()->Chart10->series(k)->count(),
                  byMenu.pseudoPhasePage()->Chart10->series(k)->count());
    }
    for (const wb::MainWindow* w : {&byMenu, &byCommandLine}) {
        EXPECT_EQ(w->windowTitle(), kCaption + QStringLiteral(" - three.kvp"));
        EXPECT_EQ(w->projectPath(), p);
        EXPECT_EQ(w->analysis().slotCounter, 1);
        // Replaying the project's schedule and portraits must leave Save project disabled,
        // whichever way the project was opened.
        EXPECT_FALSE(w->menuAction("SaveProjectAction")->isEnabled());
    }
}

// Uses its own program scope instead of the fixture. One window is switched to Russian and back,
// with some parts made before the switch and others after it, since both must end in the language
// shown.
TEST(OpeningFilesLanguage, TheFileMenusOwnEntriesFollowTheInterfaceLanguage)
{
    wbtest::ProgramScope program;
    wb::MainWindow w;
    EXPECT_EQ(w.menuAction("ReloadAction")->text(), QStringLiteral("Reload"));
    w.optionsDialog()->applyLanguage(QStringLiteral("Rus"));
    ASSERT_TRUE(program.errors.isEmpty()) << program.errors.join('\n').toStdString();
    EXPECT_EQ(w.menuAction("ReloadAction")->text(), QStringLiteral("Обновить"));
    EXPECT_EQ(w.menuAction("ReloadOnChangeAction")->text(), QStringLiteral("Обновлять при изменении файла"));
    const auto action = [&w](const char* name) { return w.findChild<QAction*>(QLatin1String(name)); };
    ASSERT_TRUE(action("ExportCurvesAction") && action("CopyChartAction"));
    EXPECT_EQ(action("ExportCurvesAction")->text(), QStringLiteral("&Экспорт кривых…"));
    EXPECT_EQ(action("CopyChartAction")->text(), QStringLiteral("&Копировать график"));
    EXPECT_EQ(action("PinCursorAction")->text(), QStringLiteral("Закрепить курсор"));
    // A chart's own small menu, made at its first right click after the switch.
    kor::Chart* nine = w.phasePage()->Chart9;
    // The event carries the position in the plot and on the screen, and goes to the plot inside
    // the chart, where a real right click would land.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), nine->plot()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(nine->plot(), &click);
    auto* own = nine->findChild<QMenu*>(QStringLiteral("ChartValuesMenu"));
    ASSERT_TRUE(own);
    // The menu was opened by the event and is closed again before its entries are read, so that no
    // popup stays over the rest of the test.
    own->hide();
    QStringList entries;
    for (const QAction* a : own->actions())
        if (a->isVisible()) entries << a->text();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Закрепить курсор"), QStringLiteral("Убрать курсоры"),
                                    QStringLiteral("Копировать статистику")}));
    const auto* tail = w.findChild<QAbstractButton*>(QStringLiteral("PhaseTail"));
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->text(), QStringLiteral("След"));
    for (const char* length : {"PhaseTailLength", "PhaseTailOptionLength"}) {
        const QWidget* box = w.findChild<QWidget*>(QLatin1String(length));
        // A box that is not found below the main window is looked for in the options dialog, so
        // both lengths can share one loop.
        if (!box) box = w.optionsDialog()->findChild<QWidget*>(QLatin1String(length));
        ASSERT_TRUE(box) << length;
        EXPECT_TRUE(box->toolTip().startsWith(QStringLiteral("Точки траектории"))) << box->toolTip().toStdString();
    }
    // Follow on both tabs, the five schedules' made after the switch.
    w.fiveSchedulesPage();
    for (const char* name : {"ScheduleFollow", "FiveFollow"}) {
        const auto* follow = w.findChild<QAbstractButton*>(QLatin1String(name));
        // The spin box is named after its button with "Seconds" added, for example
        // FiveFollowSeconds.
        const auto* seconds = w.findChild<QSpinBox*>(QLatin1String(name) + QStringLiteral("Seconds"));
        ASSERT_TRUE(follow && seconds) << name;
        EXPECT_EQ(follow->text(), QStringLiteral("Следить")) << name;
        EXPECT_EQ(seconds->suffix(), QStringLiteral(" с")) << name;
    }
    // The no-printer message in the language shown.
    program.printer = [] { return std::unique_ptr<QPrinter>(); };
    w.tabs()->setCurrentIndex(1);
    w.menuAction("PrintAction")->trigger();
    ASSERT_EQ(program.errors.size(), 1);
    EXPECT_EQ(program.errors[0], QStringLiteral("Принтер не установлен: график нельзя напечатать."));
    program.errors.clear();
    // Switching back shows that the texts follow every change of language and not just the first.
    w.optionsDialog()->applyLanguage(QStringLiteral("Eng"));
    EXPECT_EQ(w.menuAction("ReloadOnChangeAction")->text(), QStringLiteral("Reload when the file changes"));
    EXPECT_EQ(action("ExportCurvesAction")->text(), QStringLiteral("&Export curves…"));
}

// The data base page made after a file was opened (as korvane_batch never
// makes it) shows the same grid, sized the same, as one made before.
TEST_F(OpeningFiles, TheDataGridMadeAfterAnOpenIsTheGridMadeBefore)
{
    // The middle column has a name wider than its values and a single value in 13 rows, so both
    // the column widths and the blank cells have something to get wrong.
    const QString p = file(QStringLiteral("wide.kvb"), kvb({kWave, {"A much longer column name", "1"}, kRamp}, 13));
    // Lists the column widths, then the row count, then every cell row by row, so that one
    // comparison covers size and content. Asking for the page makes it if it does not exist yet.
    auto grid = [](wb::MainWindow& w) {
        QTableView* v = w.dataBasePage()->StringGrid1;
        QStringList out;
        for (int c = 0; c < v->model()->columnCount(); ++c)
            out << QString::number(v->horizontalHeader()->sectionSize(c));
        out << QString::number(v->model()->rowCount());
        for (int r = 0; r < v->model()->rowCount(); ++r)
            for (int c = 0; c < v->model()->columnCount(); ++c) out << v->model()->index(r, c).data().toString();
        return out;
    };
    wb::MainWindow before;
    // Called for its effect of making the page, so that this grid exists before the file is
    // opened.
    before.dataBasePage();
    dialogs.answerFile(p, 2);
    before.menuAction("OpenAction")->trigger();
    wb::MainWindow after;
    dialogs.answerFile(p, 2);
    after.menuAction("OpenAction")->trigger();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    // Confirms that opening alone did not make the page. Without this check the test could compare
    // two grids that were both made before the open.
    EXPECT_FALSE(after.findChild<QTableView*>(QStringLiteral("StringGrid1")));
    // The page of the second window is first made inside this call, from the table that is already
    // loaded.
    EXPECT_EQ(grid(after), grid(before));
}
