// Project files through the main window: Save project, Save project as, Open
// project and the replay, also of a project named on the command line.
#include "workbench/MainWindow.h"
#include "workbench/DataBasePage.h"
#include "workbench/DataGrid.h"
#include "workbench/FilterBox.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "tests/common/fake_desktop.h"
#include "core/project.h"
#include "core/textfile.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QAction>
#include <QDir>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QFileInfo>
#include <QTimer>

using kor::test::readAll;
using kor::test::writeTemp;
using wb::MainWindow;

namespace {

// The bare caption is the title of a window that has nothing open. Once a data base or project is
// opened, " - " and the file's name follow it, so the tests build the expected titles from this
// constant.
const QString kCaption = QStringLiteral("\"KORVANE\" system");
const QString kFilter = QStringLiteral("KORVANE system project(*.kvp)|*.kvp");

// Ends the last line with CR LF too, so a list of n lines gives n line ends and an empty list
// gives an empty file. Tests compare saved projects with this result byte by byte.
QByteArray crlf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines) out += l.toUtf8() + "\r\n";
    return out;
}

// A data base file: the counts, then each column's name and values.
QByteArray kvb(const QList<QStringList>& columns, int rows)
{
    // The row count is written as given and includes the name row: a column of a name and twelve
    // numbers needs 13. The caller must keep it in step with the lists.
    QStringList lines{QString::number(columns.size()), QString::number(rows)};
    for (const QStringList& c : columns) lines += c;
    return crlf(lines);
}

// Lines of a project: the 33 header lines with the given slots (four values
// each), phase (three) and pseudo-phase (four) lines, then the cells.
QStringList projectText(const QStringList& counts, const QList<QList<int>>& slotList, const QList<int>& phase,
                        const QList<int>& pseudo, const QStringList& cells)
{
    // The two counts take indexes 0 and 1, so filling starts at 2 and brings the header to its
    // full length. Everything the caller leaves out therefore stays -1, which marks an unused slot
    // or portrait. The counts list must hold exactly two lines, or the later indexes shift.
    QStringList out = counts;
    for (int i = 2; i < kor::kProjectHeaderLines; ++i) out.append(QStringLiteral("-1"));
    for (int s = 0; s < slotList.size(); ++s)
        for (int k = 0; k < 4; ++k) out[kor::scheduleColumnLine(s) + k] = QString::number(slotList[s][k]);
    // Phase lines follow the six slots: 2 + 6 * 4 puts them at indexes 26 to 28, and the
    // pseudo-phase lines at 29 to 32. An empty list replaces nothing and leaves its lines at -1.
    for (int k = 0; k < phase.size(); ++k) out[kor::kProjectPhaseLine + k] = QString::number(phase[k]);
    for (int k = 0; k < pseudo.size(); ++k) out[kor::kProjectPseudoPhaseLine + k] = QString::number(pseudo[k]);
    return out + cells;
}

// The schedule records as a saved project writes them, four lines each.
QStringList scheduleLines(const wb::MainWindow& w)
{
    const int n = int(std::min<qsizetype>(w.projectRecords().schedules.size(), kor::kProjectSlots));
    return kor::projectLines(w.table(), w.projectRecords()).mid(kor::kProjectFirstSlotLine, kor::kProjectSlotLines * n);
}

// Three columns of twelve numbers, and the same cells as project lines.
const QStringList kWave{"Wave", "0", "3", "5", "6", "5", "3", "0", "-3", "-5", "-6", "-5", "-3"};
const QStringList kRamp{"Ramp", "1", "2", "4", "7", "11", "16", "22", "29", "37", "46", "56", "67"};
const QStringList kSaw{"Saw", "0", "1", "2", "3", "0", "1", "2", "3", "0", "1", "2", "3"};

// One schedule in the order of its four header lines: column, code, derivative as 1 or 0, degree.
// The column counts from 0, so {1, 1, false, 7} is the raw second column and is saved as 1, 1, 0,
// 7.
struct Slot {
    int column;
    int code;  // 1 No, 2 LSM, 3 Spline
    bool derivative;
    int degree;
};

class ProjectWindow : public ::testing::Test {
protected:
    kor::FakeDesktop dialogs;
    QTemporaryDir dir;
    kor::test::LocaleScope locale{kor::test::commaLocale()};

    QString file(const QString& name, const QByteArray& bytes) { return writeTemp(dir, name, bytes); }
    QString path(const QString& name) const { return dir.filePath(name); }

    void openDataBase(MainWindow& w, const QByteArray& bytes)
    {
        dialogs.answerFile(file(QStringLiteral("table.kvb"), bytes), 2);
        w.menuAction("OpenAction")->trigger();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    }
    void openProject(MainWindow& w, const QString& p)
    {
        dialogs.answerFile(p);
        w.menuAction("OpenProjectAction")->trigger();
    }
    void saveAs(MainWindow& w, const QString& p)
    {
        dialogs.answerFile(p);
        w.menuAction("SaveProjectasAction")->trigger();
    }

    // The user's way to a schedule: set the tab's controls, press Construct.
    static void schedule(MainWindow& w, const Slot& s)
    {
        (s.code == 1 ? w.schedulePage()->RadioButton3 : s.code == 2 ? w.schedulePage()->RadioButton1 : w.schedulePage()->RadioButton2)->setChecked(true);
        // The degree is set for a raw schedule too, although it plays no part in drawing one: the
        // saved slot still carries it, as the 7 in the example file shows.
        w.schedulePage()->UpDown2->setPosition(s.degree);
        w.schedulePage()->CheckBox5->setChecked(s.derivative);
        w.schedulePage()->ComboBox1->setCurrentIndex(s.column);
        // click() does nothing on a disabled button, so a seventh schedule asked for through this
        // helper would be silently skipped. Tests that fill the slots check the counter for this
        // reason.
        w.schedulePage()->consGraph->click();
    }
    static void phase(MainWindow& w, int column, bool lsm, int degree)
    {
        (lsm ? w.phasePage()->RadioButton4 : w.phasePage()->RadioButton5)->setChecked(true);
        w.phasePage()->UpDown3->setPosition(degree);
        w.phasePage()->ComboBox2->setCurrentIndex(column);
        w.phasePage()->Button5->click();
    }
    // Takes the X column before the Y column, the order of the file's lines. pseudo(w, 0, 2,
    // false, 6) is saved as 0, 2, 2, 6, with the second 2 standing for Spline.
    static void pseudo(MainWindow& w, int x, int y, bool lsm, int degree)
    {
        (lsm ? w.pseudoPhasePage()->RadioButton6 : w.pseudoPhasePage()->RadioButton7)->setChecked(true);
        w.pseudoPhasePage()->UpDown1->setPosition(degree);
        w.pseudoPhasePage()->ComboBox3->setCurrentIndex(x);
        w.pseudoPhasePage()->ComboBox4->setCurrentIndex(y);
        w.pseudoPhasePage()->Button6->click();
    }
    // Counts the series that hold at least one point. It looks at the chart itself, so it can be
    // set against the window's slot counter and the records, which could disagree with what is
    // drawn.
    static int pointsInUse(const MainWindow& w)
    {
        int slotList = 0;
        for (int k = 0; k < 6; ++k) slotList += w.schedulePage()->Chart1->series(k)->count() > 0;
        return slotList;
    }
    // Returns all six titles, used or not, so that a comparison also catches a schedule drawn in
    // the wrong slot. A free slot has a single space as its title.
    static QStringList titles(const MainWindow& w)
    {
        QStringList out;
        for (int k = 0; k < 6; ++k) out.append(w.schedulePage()->Chart1->series(k)->title());
        return out;
    }
    std::string errors() const { return dialogs.errors.join('\n').toStdString(); }
};

// The window state every opened project ends in.
void expectOpened(const MainWindow& w, const QString& p, int slotList)
{
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - ") + QFileInfo(p).fileName());
    EXPECT_EQ(w.projectPath(), p);
    EXPECT_TRUE(w.isDataBaseLoaded());
    EXPECT_EQ(w.analysis().slotCounter, slotList);
    EXPECT_EQ(w.schedulePage()->consGraph->isEnabled(), slotList <= 5);
    EXPECT_TRUE(w.phasePage()->Button5->isEnabled());
    EXPECT_TRUE(w.pseudoPhasePage()->Button6->isEnabled());
    EXPECT_TRUE(w.fiveSchedulesPage()->Button9->isEnabled());
    EXPECT_TRUE(w.menuAction("SaveProjectasAction")->isEnabled());
    EXPECT_FALSE(w.menuAction("SaveProjectAction")->isEnabled());
    EXPECT_FALSE(w.menuAction("RedoAction")->isEnabled());
    EXPECT_FALSE(w.runs().active());
    // Drawn at once: no run goes on.
    for (const QTimer* t : {w.schedulePage()->Timer1, w.phasePage()->Timer2, w.pseudoPhasePage()->Timer3}) EXPECT_FALSE(t->isActive());
    for (const QCheckBox* c : {w.schedulePage()->CheckBox1, w.phasePage()->CheckBox2, w.pseudoPhasePage()->CheckBox3}) EXPECT_FALSE(c->isChecked());
}

// Three rows are the name and two numbers. B is column 1, the one the example project draws.
const QByteArray kTwoColumns = kvb({{"A", "1", "2"}, {"B", "3", "4"}}, 3);

QStringList exampleLines()
{
    // Counts 2 and 3, then slot 0 as column 1, raw, no derivative, degree 7. These 6 lines and 27
    // times -1 make the 33 header lines, and the 6 cells bring the file to 39.
    QStringList l{"2", "3", "1", "1", "0", "7"};
    for (int i = 0; i < 27; ++i) l.append(QStringLiteral("-1"));
    return l + QStringList{"A", "1", "2", "B", "3", "4"};
}

}  // namespace

// ------------------------------------------------------------------ the example

TEST_F(ProjectWindow, OneRawScheduleSavesTheThirtyNineLineExample)
{
    MainWindow w;
    openDataBase(w, kTwoColumns);
    schedule(w, {1, 1, false, 7});
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    ASSERT_TRUE(w.menuAction("SaveProjectAction")->isEnabled());
    const QString p = path(QStringLiteral("example.kvp"));
    saveAs(w, p);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    EXPECT_EQ(readAll(p), crlf(exampleLines()));
    const kor::FileRequest& req = dialogs.fileRequests.last();
    EXPECT_EQ(req.title, QStringLiteral("Save project as"));
    EXPECT_EQ(req.filter, kFilter);
    EXPECT_EQ(req.defaultSuffix, QStringLiteral("kvp"));
    // Save project as takes the name and leaves the caption and Save project.
    EXPECT_EQ(w.projectPath(), p);
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - table.kvb"));
    EXPECT_TRUE(w.menuAction("SaveProjectAction")->isEnabled());
}

TEST_F(ProjectWindow, OpeningTheExampleReplaysOneScheduleAtOnce)
{
    const QString p = file(QStringLiteral("example.kvp"), crlf(exampleLines()));
    MainWindow w;
    w.schedulePage()->CheckBox1->setChecked(true);  // replayed constructions never animate
    w.phasePage()->CheckBox2->setChecked(true);
    w.pseudoPhasePage()->CheckBox3->setChecked(true);
    openProject(w, p);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_EQ(dialogs.fileRequests[0].title, QStringLiteral("Open project"));
    EXPECT_EQ(dialogs.fileRequests[0].filter, kFilter);

    expectOpened(w, p, 1);
    EXPECT_EQ(w.table().colCount(), 2);
    EXPECT_EQ(w.table().rowCount(), 3);
    EXPECT_EQ(w.dataBasePage()->StringGrid1Model->index(2, 1).data().toString(), QStringLiteral("4"));
    for (QComboBox* c : {w.schedulePage()->ComboBox1, w.phasePage()->ComboBox2, w.pseudoPhasePage()->ComboBox3, w.pseudoPhasePage()->ComboBox4}) EXPECT_EQ(c->count(), 2);
    EXPECT_EQ(w.fiveSchedulesPage()->ComboBox5->count(), 3);
    // One raw schedule of B in the first slot, both points drawn.
    EXPECT_EQ(w.schedulePage()->Chart1->series(0)->title(), QStringLiteral("B"));
    ASSERT_EQ(w.schedulePage()->Chart1->series(0)->count(), 2);
    EXPECT_DOUBLE_EQ(w.schedulePage()->Chart1->series(0)->x(1), 1.0);
    EXPECT_EQ(pointsInUse(w), 1);
    EXPECT_EQ(scheduleLines(w), QStringList({"1", "1", "0", "7"}));
    // No portraits: the second column is offered and nothing is drawn.
    EXPECT_EQ(w.phasePage()->ComboBox2->currentIndex(), 1);
    EXPECT_EQ(w.pseudoPhasePage()->ComboBox3->currentIndex(), 1);
    EXPECT_EQ(w.pseudoPhasePage()->ComboBox4->currentIndex(), 1);
    EXPECT_EQ(w.phasePage()->Chart2->series(0)->count(), 0);
    EXPECT_EQ(w.pseudoPhasePage()->Chart3->series(0)->count(), 0);
    EXPECT_FALSE(w.projectRecords().phase.present);
    EXPECT_FALSE(w.projectRecords().pseudoPhase.present);

    // Saved again unchanged, it is the same file.
    const QString again = path(QStringLiteral("again.kvp"));
    saveAs(w, again);
    EXPECT_EQ(readAll(again), readAll(p));
}

// ------------------------------------------------------------------ round trip

// A stored project with a construction of each kind on every tab it keeps
// (raw, least squares, both derivatives, the spline; a spline phase portrait
// and a least-squares pseudo-phase portrait, degrees other than the first
// one shown) replays them all, and saving it gives back its very bytes. The
// file is fixed here, so a change of the format shows even where the reader
// and the writer change together.
TEST_F(ProjectWindow, TheStoredProjectOfEveryTabReplaysAndSavesByteForByte)
{
    const QString golden = QStringLiteral(KORVANE_SOURCE_DIR "/tests/data/projects/every_tab.kvp");
    const QByteArray bytes = readAll(golden);
    ASSERT_FALSE(bytes.isEmpty());

    // The format alone: read and written back.
    kor::DataTable table;
    const kor::Project p = kor::readProject(bytes, table);
    ASSERT_TRUE(p.failure.isEmpty()) << p.failure.toStdString();
    kor::ProjectRecords records;
    for (int s = 0; s < kor::kProjectSlots; ++s)
        if (p.slotUsed[size_t(s)]) records.schedules.append(p.scheduleSlots[size_t(s)]);
    records.phase = p.phase;
    records.pseudoPhase = p.pseudoPhase;
    EXPECT_EQ(crlf(kor::projectLines(table, records)), bytes);

    // Through the window: every construction drawn, then saved.
    MainWindow w;
    openProject(w, golden);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    expectOpened(w, golden, 6);
    EXPECT_EQ(titles(w), QStringList({"Wave", "Ramp-L3", "d(Ramp-L5)", "Saw-S", "d(Wave-S)", "Saw-L2"}));
    EXPECT_EQ(pointsInUse(w), 6);
    EXPECT_EQ(w.schedulePage()->Chart1->series(3)->count(), 50 * 11);
    EXPECT_EQ(w.phasePage()->Chart2->series(0)->title(), QStringLiteral("Wave-Spline"));
    EXPECT_EQ(w.phasePage()->Chart2->series(0)->count(), 50 * 11);
    EXPECT_EQ(w.pseudoPhasePage()->Chart3->series(0)->count(), 12);
    EXPECT_EQ(w.pseudoPhasePage()->Label23->text(), QStringLiteral("Ramp-LSM"));
    const QString back = path(QStringLiteral("back.kvp"));
    saveAs(w, back);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    EXPECT_EQ(readAll(back), bytes);
}

TEST_F(ProjectWindow, SixSchedulesAndBothPortraitsSurviveSaveOpenSave)
{
    const Slot slotList[6] = {{0, 1, false, 7}, {1, 2, true, 3}, {2, 3, false, 5},
                           {0, 3, true, 2},  {1, 2, false, 5}, {2, 1, false, 4}};
    QString first = path(QStringLiteral("first.kvp"));
    QStringList titlesMade;
    {
        MainWindow w;
        openDataBase(w, kvb({kWave, kRamp, kSaw}, 13));
        for (const Slot& s : slotList) schedule(w, s);
        phase(w, 1, true, 4);
        pseudo(w, 0, 2, false, 6);
        ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
        ASSERT_EQ(w.analysis().slotCounter, 6);
        ASSERT_FALSE(w.schedulePage()->consGraph->isEnabled());
        titlesMade = titles(w);
        saveAs(w, first);
        ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    }
    // The header as the constructions made it.
    const QStringList lines = kor::readTextLines(first);
    ASSERT_EQ(lines.size(), 33 + 3 * 13);
    QStringList header;
    for (const Slot& s : slotList)
        header << QString::number(s.column) << QString::number(s.code) << (s.derivative ? "1" : "0")
               << QString::number(s.degree);
    header << "1" << "1" << "4" << "0" << "2" << "2" << "6";
    EXPECT_EQ(lines.mid(2, 31), header);
    EXPECT_EQ(lines.mid(33), kWave + kRamp + kSaw);

    MainWindow w;
    openProject(w, first);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    expectOpened(w, first, 6);
    EXPECT_EQ(titles(w), titlesMade);
    EXPECT_EQ(pointsInUse(w), 6);
    EXPECT_GT(w.phasePage()->Chart2->series(0)->count(), 0);
    EXPECT_GT(w.pseudoPhasePage()->Chart3->series(0)->count(), 0);
    EXPECT_EQ(w.phasePage()->ComboBox2->currentIndex(), 1);
    EXPECT_TRUE(w.phasePage()->RadioButton4->isChecked());
    EXPECT_EQ(w.phasePage()->Label13->text(), QStringLiteral("4"));
    EXPECT_TRUE(w.pseudoPhasePage()->RadioButton7->isChecked());
    EXPECT_EQ(w.pseudoPhasePage()->ComboBox4->currentIndex(), 2);

    const QString second = path(QStringLiteral("second.kvp"));
    saveAs(w, second);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    EXPECT_EQ(readAll(second), readAll(first));
}

// ------------------------------------------------------------------ saving

TEST_F(ProjectWindow, SecondSaveWithoutANewConstructionIsUnavailable)
{
    MainWindow w;
    openDataBase(w, kTwoColumns);
    EXPECT_FALSE(w.menuAction("SaveProjectAction")->isEnabled());
    schedule(w, {1, 1, false, 7});
    ASSERT_TRUE(w.menuAction("SaveProjectAction")->isEnabled());

    // Without a name, Save project asks for one.
    const QString p = path(QStringLiteral("twice.kvp"));
    dialogs.answerFile(p);
    w.menuAction("SaveProjectAction")->trigger();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    EXPECT_EQ(dialogs.fileRequests.size(), 2);
    EXPECT_EQ(dialogs.fileRequests.last().title, QStringLiteral("Save project as"));
    EXPECT_EQ(readAll(p), crlf(exampleLines()));
    EXPECT_FALSE(w.menuAction("SaveProjectAction")->isEnabled());

    w.menuAction("SaveProjectAction")->trigger();  // unavailable: nothing is asked or written
    EXPECT_EQ(dialogs.fileRequests.size(), 2);

    const QString other = path(QStringLiteral("other.kvp"));
    saveAs(w, other);
    EXPECT_EQ(readAll(other), readAll(p));
    EXPECT_EQ(w.projectPath(), other);

    // A new construction: Save project writes to the name, asking nothing.
    schedule(w, {0, 1, false, 7});
    ASSERT_TRUE(w.menuAction("SaveProjectAction")->isEnabled());
    const int asked = int(dialogs.fileRequests.size());
    w.menuAction("SaveProjectAction")->trigger();
    EXPECT_EQ(dialogs.fileRequests.size(), asked);
    EXPECT_EQ(kor::readTextLines(other).mid(2, 8), QStringList({"1", "1", "0", "7", "0", "1", "0", "7"}));
    EXPECT_FALSE(w.menuAction("SaveProjectAction")->isEnabled());
}

TEST_F(ProjectWindow, CancelledSaveKeepsSaveProjectAvailable)
{
    MainWindow w;
    openDataBase(w, kTwoColumns);
    schedule(w, {1, 1, false, 7});
    dialogs.cancelFile();
    w.menuAction("SaveProjectAction")->trigger();
    EXPECT_TRUE(w.projectPath().isEmpty());
    EXPECT_TRUE(w.menuAction("SaveProjectAction")->isEnabled());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).filter(".kvp").isEmpty());
}

TEST_F(ProjectWindow, FailedSaveKeepsTheOldFileAndShowsTheError)
{
    MainWindow w;
    openDataBase(w, kTwoColumns);
    schedule(w, {1, 1, false, 7});
    const QString good = path(QStringLiteral("good.kvp"));
    saveAs(w, good);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    const QByteArray before = readAll(good);

    // A folder as target: the write fails, the folder and its file stay.
    const QString folder = path(QStringLiteral("folder.kvp"));
    ASSERT_TRUE(QDir().mkpath(folder));
    file(QStringLiteral("folder.kvp/keep.txt"), "keep\r\n");
    schedule(w, {0, 1, false, 7});
    saveAs(w, folder);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("folder.kvp"))) << errors();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(readAll(folder + QStringLiteral("/keep.txt")), QByteArray("keep\r\n"));
    EXPECT_EQ(readAll(good), before);
    // The name was taken before the write; Save project fails the same way
    // and stays available, since nothing was saved.
    EXPECT_EQ(w.projectPath(), folder);
    w.menuAction("SaveProjectAction")->trigger();
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_TRUE(w.menuAction("SaveProjectAction")->isEnabled());
    EXPECT_EQ(readAll(good), before);
    // No stray temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"good.kvp", "table.kvb"}));
}

TEST_F(ProjectWindow, SavedProjectNamesNoPortraitOfAnEarlierTable)
{
    MainWindow w;
    openDataBase(w, kvb({kWave, kRamp, kSaw}, 13));
    phase(w, 1, true, 4);
    pseudo(w, 0, 2, true, 3);
    ASSERT_TRUE(w.projectRecords().phase.present);
    ASSERT_TRUE(w.projectRecords().pseudoPhase.present);

    // Another data base empties the portraits: their records go with them.
    openDataBase(w, kTwoColumns);
    EXPECT_FALSE(w.projectRecords().phase.present);
    EXPECT_FALSE(w.projectRecords().pseudoPhase.present);
    schedule(w, {1, 1, false, 7});
    const QString p = path(QStringLiteral("later.kvp"));
    saveAs(w, p);
    EXPECT_EQ(readAll(p), crlf(exampleLines()));

    // So does opening a project.
    phase(w, 0, true, 1);
    ASSERT_TRUE(w.projectRecords().phase.present);
    openProject(w, p);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    EXPECT_FALSE(w.projectRecords().phase.present);
    EXPECT_EQ(w.phasePage()->Chart2->series(0)->count(), 0);
}

TEST_F(ProjectWindow, RecordFollowsTheChart)
{
    MainWindow w;
    openDataBase(w, kvb({kWave, kRamp, kSaw}, 13));
    schedule(w, {0, 1, false, 7});
    schedule(w, {1, 2, false, 3});
    w.menuAction("UndoAction")->trigger();  // the second schedule is taken back
    EXPECT_EQ(scheduleLines(w), QStringList({"0", "1", "0", "7"}));
    w.menuAction("RedoAction")->trigger();  // and made again, once
    EXPECT_EQ(scheduleLines(w), QStringList({"0", "1", "0", "7", "1", "2", "0", "3"}));
    w.menuAction("ClearAction")->trigger();
    EXPECT_TRUE(scheduleLines(w).isEmpty());
    for (int k = 0; k < 6; ++k) schedule(w, {k % 3, 1, false, 7});
    EXPECT_EQ(scheduleLines(w).size(), 24);
}

// ------------------------------------------------------------------ command line

TEST_F(ProjectWindow, CommandLineProjectLeavesConstructBySlotsUsed)
{
    const QStringList cells = kWave + kRamp;
    // Six and five lie on either side of the limit: with six used Construct must be disabled, with
    // five it must stay enabled. expectOpened checks both.
    for (int used : {6, 5}) {
        SCOPED_TRACE(used);
        QList<QList<int>> slotList;
        // Columns alternate between 0 and 1 and the codes run 1, 2, 3, 1, 2, 3, so each way of
        // drawing is replayed. For s = 4 the slot is column 0, LSM.
        for (int s = 0; s < used; ++s) slotList.append({s % 2, 1 + s % 3, 0, 7});
        // The extension is in capitals, so the command line has to accept it in either case. The
        // phase portrait is a spline of column 0, and the pseudo-phase lines stay -1.
        const QString p =
            file(QStringLiteral("cmd%1.KVP").arg(used), crlf(projectText({"2", "13"}, slotList, {0, 2, 7}, {}, cells)));
        // The project is open when the constructor returns; the window need not be shown for that.
        MainWindow w({p});
        ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
        expectOpened(w, p, used);
        EXPECT_EQ(pointsInUse(w), used);
        EXPECT_GT(w.phasePage()->Chart2->series(0)->count(), 0);
        EXPECT_EQ(scheduleLines(w).size(), 4 * used);
    }
}

// ------------------------------------------------------------------ broken files

TEST_F(ProjectWindow, BrokenFileChangesNothingAndSaysWhy)
{
    const QStringList good = projectText({"2", "3"}, {{1, 1, 0, 7}}, {}, {}, {"A", "1", "2", "B", "3", "4"});
    QStringList nonNumberCount = good;
    nonNumberCount[0] = QStringLiteral("two");
    QStringList nonNumberPhase = good;
    nonNumberPhase[26] = QStringLiteral("1,5");
    // A project that cannot be read whole is not opened at all: the table,
    // the caption, the project's name and every chart stay as they were.
    struct Case {
        const char* name;
        QStringList lines;
        QString message;
    };
    const Case cases[] = {
        {"empty", {}, "broken.kvp is empty."},
        {"counts only", good.mid(0, 2), "broken.kvp, line 3: List index out of bounds (2)"},
        {"cut in slot 4", good.mid(0, 20), "broken.kvp, line 23: List index out of bounds (22)"},
        {"cut before the pseudo-phase lines", good.mid(0, 29), "broken.kvp, line 30: List index out of bounds (29)"},
        {"column count", nonNumberCount, "broken.kvp, line 1: 'two' is not a valid integer value"},
        {"phase column", nonNumberPhase, "broken.kvp, line 27: '1,5' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.errors.clear();
        MainWindow w;
        openDataBase(w, kvb({kWave, kRamp}, 13));
        schedule(w, {1, 1, false, 7});
        phase(w, 0, true, 3);
        pseudo(w, 0, 1, true, 3);
        w.fiveSchedulesPage()->ComboBox5->setCurrentIndex(1);
        w.fiveSchedulesPage()->Button9->click();
        while (w.fiveSchedulesPage()->running()) w.fiveSchedulesPage()->Timer4Timer();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
        w.projectPath() = path(QStringLiteral("old.kvp"));
        const auto charts = [&w] {
            QList<int> n;
            for (const kor::Chart* ch : {w.phasePage()->Chart2, w.phasePage()->Chart9, w.pseudoPhasePage()->Chart3,
                                         w.pseudoPhasePage()->Chart10})
                for (int k = 0; k < ch->seriesCount(); ++k) n.append(ch->series(k)->count());
            for (const kor::Chart* ch : w.fiveSchedulesPage()->fiveCharts()) n.append(ch->series(0)->count());
            return n;
        };
        const QList<int> before = charts();
        const QString label = w.fiveSchedulesPage()->Label6->text();

        openProject(w, file(QStringLiteral("broken.kvp"), crlf(c.lines)));
        EXPECT_EQ(dialogs.errors, QStringList{c.message});
        EXPECT_EQ(w.analysis().slotCounter, 1);
        EXPECT_EQ(pointsInUse(w), 1);
        EXPECT_EQ(titles(w)[0], QStringLiteral("Ramp"));
        EXPECT_EQ(w.table().cell(0, 0), QStringLiteral("Wave"));
        EXPECT_EQ(w.schedulePage()->ComboBox1->count(), 2);
        EXPECT_EQ(charts(), before);
        EXPECT_EQ(w.fiveSchedulesPage()->Label6->text(), label);
        EXPECT_EQ(w.projectPath(), path(QStringLiteral("old.kvp")));
        EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - table.kvb"));
        EXPECT_TRUE(w.projectRecords().phase.present);

        // The window stays usable: a good project opens after it.
        dialogs.errors.clear();
        openProject(w, file(QStringLiteral("good.kvp"), crlf(good)));
        EXPECT_TRUE(dialogs.errors.isEmpty()) << errors();
        EXPECT_EQ(w.analysis().slotCounter, 1);
        EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - good.kvp"));
    }
}

TEST_F(ProjectWindow, BrokenCommandLineProjectShowsItsErrorAndOpensNothing)
{
    QStringList lines = projectText({"2", "3"}, {{1, 1, 0, 7}}, {}, {}, {"A", "1", "2", "B", "3", "4"});
    lines[30] = QStringLiteral("LSM");  // the pseudo-phase Y column, always read
    const QString p = file(QStringLiteral("bad.kvp"), crlf(lines));
    MainWindow w({p});
    // The message waits for the window to be on screen, then names the line.
    EXPECT_TRUE(dialogs.errors.isEmpty());
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.errors, QStringList({"bad.kvp, line 31: 'LSM' is not a valid integer value"}));
    EXPECT_EQ(w.windowTitle(), kCaption);
    EXPECT_EQ(w.analysis().slotCounter, 0);
    EXPECT_EQ(w.schedulePage()->Chart1->series(0)->count(), 0);
    EXPECT_EQ(w.schedulePage()->ComboBox1->count(), 0);
    EXPECT_FALSE(w.isDataBaseLoaded());
    EXPECT_TRUE(w.projectPath().isEmpty());
    EXPECT_FALSE(w.menuAction("SaveProjectasAction")->isEnabled());
}

// A raw schedule's derivative and degree lines are not replayed, so what
// they say does not stop the project: it opens, and the schedule and the
// pseudo-phase after it are drawn.
TEST_F(ProjectWindow, RawScheduleWithAnOddDegreeLineOpensAndReplays)
{
    QStringList lines = projectText({"2", "3"}, {{1, 1, 0, 7}, {0, 1, 0, 7}}, {}, {0, 1, 2, 7}, {"A", "1", "2", "B", "3", "4"});
    lines[kor::scheduleDegreeLine(0)] = QStringLiteral("2,5");
    lines[kor::scheduleDegreeLine(1) - 1] = QStringLiteral("yes");  // the second slot's derivative line
    lines[kor::scheduleDegreeLine(1)] = QStringLiteral("seven");
    const QString p = file(QStringLiteral("odd.kvp"), crlf(lines));
    MainWindow w;
    openProject(w, p);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    expectOpened(w, p, 2);
    EXPECT_EQ(titles(w)[0], QStringLiteral("B"));
    EXPECT_EQ(titles(w)[1], QStringLiteral("A"));
    EXPECT_EQ(pointsInUse(w), 2);
    EXPECT_EQ(w.schedulePage()->UpDown2->position(), 7);  // the unread degrees leave the control as it was
    EXPECT_TRUE(w.projectRecords().pseudoPhase.present);
    EXPECT_GT(w.pseudoPhasePage()->Chart3->series(0)->count(), 0);
}

TEST_F(ProjectWindow, UnreadableProjectChangesNothing)
{
    MainWindow w;
    openDataBase(w, kTwoColumns);
    schedule(w, {1, 1, false, 7});
    openProject(w, path(QStringLiteral("missing.kvp")));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(w.analysis().slotCounter, 1);
    EXPECT_EQ(w.table().cell(1, 0), QStringLiteral("B"));
    EXPECT_EQ(w.schedulePage()->ComboBox1->count(), 2);

    // Cancelled: nothing changes either.
    dialogs.cancelFile();
    w.menuAction("OpenProjectAction")->trigger();
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(w.analysis().slotCounter, 1);
}

TEST_F(ProjectWindow, ConstructionThatCannotBeMadeIsReportedAndTheReplayGoesOn)
{
    // Column "Empty" has no number, column "One" a single one; column 7 and
    // degree 40 are not there.
    const QStringList cells = kWave + kRamp + QStringList{"Empty", "One", "5"};
    const QStringList lines = projectText({"4", "13"},
                                          {{2, 1, 0, 7}, {0, 1, 0, 7}, {7, 1, 0, 7}, {1, 2, 0, 40}, {1, 3, 1, 7},
                                           {3, 1, 0, 7}},
                                          {2, 1, 7}, {9, 0, 2, 7}, cells);
    const QString p = file(QStringLiteral("gaps.kvp"), crlf(lines));
    MainWindow w;
    openProject(w, p);
    ASSERT_EQ(dialogs.errors.size(), 6) << errors();
    EXPECT_EQ(dialogs.errors[0], QStringLiteral("There is no number in column!"));
    EXPECT_TRUE(dialogs.errors[1].startsWith(QStringLiteral("gaps.kvp, line 11: The project names column 7"))) << errors();
    EXPECT_TRUE(dialogs.errors[2].startsWith(QStringLiteral("gaps.kvp, line 18: The project gives the least-squares degree 40")))
        << errors();
    EXPECT_TRUE(dialogs.errors[3].startsWith(QStringLiteral("The column holds only one number"))) << errors();
    EXPECT_EQ(dialogs.errors[4], QStringLiteral("There is no number in column!"));  // the phase portrait
    EXPECT_TRUE(dialogs.errors[5].startsWith(QStringLiteral("gaps.kvp, line 30: The project names column 9"))) << errors();
    // The two good slotList were drawn, one after the other.
    expectOpened(w, p, 2);
    EXPECT_EQ(titles(w).mid(0, 3), QStringList({"Wave", "d(Ramp-S)", " "}));
    EXPECT_EQ(scheduleLines(w), QStringList({"0", "1", "0", "7", "1", "3", "1", "7"}));
    EXPECT_FALSE(w.projectRecords().phase.present);
    EXPECT_FALSE(w.projectRecords().pseudoPhase.present);
}

TEST_F(ProjectWindow, OpenProjectWaitsForARunningAnimation)
{
    MainWindow w;
    openDataBase(w, kvb({kWave, kRamp}, 13));
    w.schedulePage()->CheckBox1->setChecked(true);
    schedule(w, {0, 1, false, 7});
    ASSERT_TRUE(w.runs().active());
    EXPECT_FALSE(w.menuAction("OpenProjectAction")->isEnabled());
    dialogs.answerFile(file(QStringLiteral("example.kvp"), crlf(exampleLines())));
    w.OpenProjectActionExecute();  // refused even when called directly
    EXPECT_EQ(dialogs.fileRequests.size(), 1);  // only the data base was asked for
    EXPECT_EQ(w.schedulePage()->ComboBox1->itemText(0), QStringLiteral("Wave"));
    w.menuAction("AbortAction")->trigger();
    EXPECT_FALSE(w.runs().active());
    EXPECT_TRUE(w.menuAction("OpenProjectAction")->isEnabled());
}

// A table the project cannot give back (an empty cell inside a column) is
// saved only when the user says so; No changes nothing. A number written
// with a point is saved with the comma and replays as a number.
TEST_F(ProjectWindow, SavingATableThatCannotComeBackAsksFirst)
{
    MainWindow w;
    openDataBase(w, kvb({{"A", "1", "2", "3"}, {"B", "3", "4", "5"}}, 4));
    schedule(w, {1, 1, false, 7});
    w.table().setCell(1, 2, QString());  // B: 3, empty, 5

    // Save project as, No: no dialog, no file, no name.
    dialogs.questionAnswers.append(kor::Answer::No);
    const int requests = int(dialogs.fileRequests.size());
    w.menuAction("SaveProjectasAction")->trigger();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains(QStringLiteral("Column 1 \"B\", row 2 is empty"))) << dialogs.questions[0].toStdString();
    EXPECT_TRUE(dialogs.questions[0].endsWith(QStringLiteral("Save the project anyway?")));
    EXPECT_EQ(dialogs.fileRequests.size(), requests);
    EXPECT_TRUE(w.projectPath().isEmpty());
    // Save project, No: it stays available, nothing is written.
    dialogs.questionAnswers.append(kor::Answer::No);
    w.menuAction("SaveProjectAction")->trigger();
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_TRUE(w.menuAction("SaveProjectAction")->isEnabled());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"table.kvb"}));

    // Yes: saved as the file can hold it, the value below moves up.
    dialogs.questionAnswers.append(kor::Answer::Yes);
    const QString p = path(QStringLiteral("gap.kvp"));
    saveAs(w, p);
    ASSERT_TRUE(QFileInfo::exists(p));
    EXPECT_EQ(kor::readTextLines(p).mid(kor::kProjectHeaderLines), QStringList({"A", "1", "2", "3", "B", "3", "5"}));

    // A number with a point: no question, written with the comma, and the
    // project replays its schedule of that column.
    w.table().setCell(1, 2, QStringLiteral("4.5"));
    dialogs.answerFile(p);
    w.menuAction("SaveProjectasAction")->trigger();
    EXPECT_EQ(dialogs.questions.size(), 3);
    EXPECT_EQ(kor::readTextLines(p).mid(kor::kProjectHeaderLines), QStringList({"A", "1", "2", "3", "B", "3", "4,5", "5"}));
    MainWindow again;
    openProject(again, p);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << errors();
    EXPECT_EQ(again.table().cell(1, 2), QStringLiteral("4,5"));
    EXPECT_EQ(again.analysis().slotCounter, 1);
    EXPECT_EQ(again.analysis().sampleCount, 3);
}

// ------------------------------------------------------------------ filters

namespace {

// Checks a page's filter box and sets its kind (the list's row) and
// parameters, as the user does.
void chooseFilter(QWidget* page, const char* box, int kind, int window, int order, double cutoff)
{
    const QString name = QLatin1String(box);
    auto* b = page->findChild<wb::FilterBox*>(name);
    ASSERT_NE(b, nullptr) << box;
    b->setChecked(true);
    page->findChild<QComboBox*>(name + QStringLiteral("Kind"))->setCurrentIndex(kind);
    page->findChild<QSpinBox*>(name + QStringLiteral("Window"))->setValue(window);
    page->findChild<QSpinBox*>(name + QStringLiteral("Order"))->setValue(order);
    page->findChild<QDoubleSpinBox*>(name + QStringLiteral("Cutoff"))->setValue(cutoff);
}

}  // namespace

TEST_F(ProjectWindow, FiltersDrawSaveInTheirOwnLinesAndReplay)
{
    const QString first = path(QStringLiteral("filters.kvp"));
    QStringList titlesMade;
    QString phaseTitle, pseudoTitle;
    {
        MainWindow w;
        openDataBase(w, kvb({kWave, kRamp, kSaw}, 13));
        schedule(w, {0, 2, false, 3});
        chooseFilter(w.schedulePage(), "ScheduleFilter", 2, 5, 2, 0.1);  // Savitzky-Golay 5,2
        schedule(w, {1, 1, true, 3});  // the filter has a derivative though "No" is checked
        chooseFilter(w.schedulePage(), "ScheduleFilter", 3, 5, 2, 0.2);  // low-pass 2 at 0,2 Hz
        schedule(w, {2, 2, false, 3});
        chooseFilter(w.phasePage(), "PhaseFilter", 1, 3, 2, 0.1);  // running median 3
        phase(w, 1, true, 4);
        chooseFilter(w.pseudoPhasePage(), "PseudoPhaseFilter", 0, 5, 2, 0.1);  // moving average 5
        pseudo(w, 0, 2, false, 6);
        ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
        titlesMade = titles(w);
        EXPECT_EQ(titlesMade.mid(0, 3), (QStringList{"Wave-L3", "d(Ramp-SG5.2)", "Saw-LP2.0,2"}));
        EXPECT_GT(w.schedulePage()->Chart1->series(1)->count(), 0);
        phaseTitle = w.phasePage()->Chart2->series(0)->title();
        pseudoTitle = w.pseudoPhasePage()->Chart3->series(0)->title();
        EXPECT_EQ(phaseTitle, "Ramp-R3");
        EXPECT_GT(w.phasePage()->Chart2->series(0)->count(), 0);
        EXPECT_GT(w.pseudoPhasePage()->Chart3->series(0)->count(), 0);
        saveAs(w, first);
        ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    }
    // The designed lines as for least squares; the filters after the cells.
    const QStringList lines = kor::readTextLines(first);
    EXPECT_EQ(lines.mid(6, 4), (QStringList{"1", "2", "1", "3"}));
    EXPECT_EQ(lines.mid(33, 39), kWave + kRamp + kSaw);
    EXPECT_EQ(lines.mid(72), (QStringList{"#filters", "schedule 1 savgol 5,2", "schedule 2 lowpass 2,0.2",
                                          "phase median 3", "pseudo-phase moving-average 5"}));

    MainWindow w;
    openProject(w, first);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    expectOpened(w, first, 3);
    EXPECT_EQ(titles(w), titlesMade);
    EXPECT_EQ(w.phasePage()->Chart2->series(0)->title(), phaseTitle);
    EXPECT_EQ(w.pseudoPhasePage()->Chart3->series(0)->title(), pseudoTitle);
    EXPECT_TRUE(w.phasePage()->findChild<wb::FilterBox*>(QStringLiteral("PhaseFilter"))->isChecked());
    // A cut-off finer than the spin shows comes back as it was stored.
    auto* box = w.schedulePage()->findChild<wb::FilterBox*>(QStringLiteral("ScheduleFilter"));
    box->show(kor::Smoothing::lowPass(3, 0.1234567891, 7));
    EXPECT_EQ(box->chosen(7), kor::Smoothing::lowPass(3, 0.1234567891, 7));
    w.schedulePage()->findChild<QDoubleSpinBox*>(QStringLiteral("ScheduleFilterCutoff"))->setValue(0.25);
    EXPECT_EQ(box->chosen(7), kor::Smoothing::lowPass(3, 0.25, 7));
    const QString second = path(QStringLiteral("again.kvp"));
    saveAs(w, second);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    EXPECT_EQ(readAll(second), readAll(first));
}
