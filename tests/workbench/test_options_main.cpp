// The options, languages, management window, help, tools, pictures and
// printing as the user meets them in the main window: first show, closing,
// the tool bar and menu commands.
#include "workbench/MainWindow.h"
#include "workbench/DataBasePage.h"
#include "workbench/DataGrid.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "workbench/ProgramFiles.h"
#include "workbench/OptionsDialog.h"
#include "workbench/ManagementWindow.h"
#include "tests/common/fake_desktop.h"
#include "ui/splash.h"
#include "tests/workbench/test_options_support.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

using wb::MainWindow;
using wbtest::ProgramScope;
using wbtest::StoreScope;

namespace {

using Values = QList<QPair<QString, QVariant>>;

// Both help paths are relative to the folder that program.file() resolves against, so a test can
// put, open or remove the same page by one name.
const QString kEngHelp = QStringLiteral("Help/Eng/KORVANE system help eng.htm");
const QString kRusHelp = QStringLiteral("Help/Rus/KORVANE system help rus.htm");

// Builds a full set of stored options: 18 base values with the changes laid over them. A name
// already in the table gets its new value in place, so {"HT", 1} still gives 18 entries; a name
// not in it is appended, so {"Languages", "Rus"} becomes the 19th. Names are compared with case,
// so another spelling is added beside the base entry and does not replace it.
Values allValues(const Values& changes = {})
{
    Values v = {
        {"ScreenForm", 1}, {"HT", 0}, {"GraphLegend", 1}, {"Graph3D", 0}, {"PPLegend", 0}, {"PPPLegend", 0},
        {"5GRGraphsProperties", 1}, {"5GRTimeShow", 1}, {"GraphLineTypeThin", 1}, {"GraphLineTypeFat", 0},
        {"PPLineTypeThin", 1}, {"PPLineTypeFat", 0}, {"PPPLineTypeThin", 1}, {"PPPLineTypeFat", 0},
        {"5GraphsLineTypeThin", 1}, {"5GraphsLineTypeFat", 0}, {"PP2GS", 0}, {"PPP2GS", 0},
    };
    for (const auto& [name, value] : changes) {
        bool found = false;
        // Bound by reference so that the assignment changes the entry in v itself; a copy here
        // would drop every override without a sign.
        for (auto& [n, old] : v)
            if (n == name) {
                old = value;
                found = true;
            }
        if (!found) v.append({name, value});
    }
    return v;
}

// Shows the main window and lets its first show finish (the management window
// comes up once the main window is on screen).
void showMain(MainWindow& w)
{
    w.show();
    // show() returns before the work queued by the first show has run. Tests read the error list
    // and the modal list straight after this helper, so the events have to be delivered here.
    QCoreApplication::processEvents();
}

// Gives each test its own options store and program folder. No store exists until a test calls
// create() or runs the installer's step, so a test that does neither sees a first run.
class Workbench : public ::testing::Test {
protected:
    StoreScope store;
    ProgramScope program;
    // This and the next member are only other names for parts of program. They must stay declared
    // after it, because members are initialised in declaration order and these bind to an object
    // that has to exist already.
    kor::FakeDesktop& dialogs = program;
    QList<QDialog*>& modal = program.modal;

    void SetUp() override
    {
        // Both pages are there for every test, so that a help command has a file to find; the help
        // test removes one to get the missing case.
        program.put(kEngHelp);
        program.put(kRusHelp);
    }
};

}  // namespace

// ------------------------------------------------------------------ first show and closing

TEST_F(Workbench, FirstRunWithoutTheStore)
{
    {
        // The window lives in an inner block so that it is closed and destroyed before the store
        // is looked for. Anything written on the way out would then be caught.
        MainWindow w;
        w.resize(934, 657);
        showMain(w);
        ASSERT_NE(w.optionsDialog(), nullptr);
        ASSERT_NE(w.management(), nullptr);
        EXPECT_FALSE(w.optionsDialog()->RadioButton3->isEnabled());
        EXPECT_FALSE(w.optionsDialog()->RadioButton4->isEnabled());
        // No file named: the management window opens at start.
        ASSERT_EQ(modal.size(), 1);
        EXPECT_EQ(modal[0], w.management());
        // Changes an option so that closing has something to save. With an existing store that
        // value would be written; here there is none, and closing must neither create it nor
        // report an error.
        w.optionsDialog()->CheckBox3->setChecked(true);
        w.close();
    }
    EXPECT_FALSE(StoreScope::exists());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

// Checks the installer's step by its return value and by what it leaves: true and exactly the 19
// designed values for a missing or empty store, false and untouched bytes when the store already
// holds something.
TEST_F(Workbench, TheInstallersStepWritesTheDesignedValuesOnlyIntoAMissingOrEmptyStore)
{
    const Values designed = allValues({{"Languages", "Eng"}});
    for (const bool emptyFile : {false, true}) {
        // Each pass has a scope of its own, so the values written for the missing store are not
        // there when the empty file is tried.
        StoreScope fresh;
        if (emptyFile) fresh.create();
        ASSERT_TRUE(wb::SettingsStore::installDesigned());
        QStringList expectedKeys;
        for (const auto& [name, value] : designed) {
            expectedKeys << name;
            // Compared as text, because the expected values are partly numbers while the stored
            // form may come back as strings.
            EXPECT_EQ(fresh.raw(name).toString(), value.toString()) << name.toStdString();
        }
        QStringList keys = fresh.keys();
        // Both lists are sorted since only the set of keys matters. Comparing whole lists also
        // catches a key written beyond the designed ones, which the loop above would not notice.
        keys.sort();
        expectedKeys.sort();
        EXPECT_EQ(keys, expectedKeys);
    }
    // A user's values, even a few or another spelling, are never written over.
    StoreScope user;
    user.create({{"pplegend", 1}, {"Languages", "Rus"}});
    // The raw bytes are kept, not the values, so that even a rewrite leaving equal values would
    // show.
    const QByteArray before = StoreScope::bytes();
    EXPECT_FALSE(wb::SettingsStore::installDesigned());
    EXPECT_EQ(StoreScope::bytes(), before);
}

// The counterpart of the first run without a store: once the designed values are installed, the
// Russian choice is enabled, and choosing it works without a restart.
TEST_F(Workbench, AfterTheInstallersStepTheFirstRunIsQuietAndRussianWorksAtOnce)
{
    ASSERT_TRUE(wb::SettingsStore::installDesigned());
    MainWindow w;
    showMain(w);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    ASSERT_EQ(modal.size(), 1);  // the management window, as designed
    EXPECT_EQ(w.language(), QStringLiteral("Eng"));
    ASSERT_TRUE(w.optionsDialog()->RadioButton4->isEnabled());
    w.optionsDialog()->RadioButton4->click();
    EXPECT_EQ(w.schedulePage()->consGraph->text(), QStringLiteral("Построить"));
    // Read while the window is still open, so the language must be stored by the click itself and
    // not only on closing.
    EXPECT_EQ(store.raw(QStringLiteral("Languages")).toString(), QStringLiteral("Rus"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

// The window opens only if no argument is given and ScreenForm is 1. The third case has ScreenForm
// 1 and a file that does not exist, and still expects nothing: naming a file is enough, whether or
// not it can be opened.
TEST_F(Workbench, TheManagementWindowAtStartOnlyWithoutAFileAndWhenWanted)
{
    struct Case {
        const char* what;
        QStringList args;
        int screenForm;
        bool shown;
    };
    const Case cases[] = {
        {"no file, wanted", {}, 1, true},
        {"no file, not wanted", {}, 0, false},
        {"a missing file named", {QStringLiteral("/nonexistent/x.kvb")}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreScope s;
        s.create(allValues({{"ScreenForm", c.screenForm}}));
        // The list of modal windows belongs to the fixture and grows over the whole test, so
        // without this the first case's window would be counted again in the next ones.
        modal.clear();
        MainWindow w(c.args);
        showMain(w);
        EXPECT_EQ(modal.size(), c.shown ? 1 : 0);
    }
}

TEST_F(Workbench, HiddenToolBarAtStartGivesTheChartsItsRoom)
{
    // Any argument counts as a named file, so "-" keeps the management window from opening at
    // start. Tests that are not about that window start this way, which leaves the modal list
    // empty for them.
    MainWindow plain({QStringLiteral("-")});
    plain.resize(934, 657);
    showMain(plain);
    const int withBar = plain.pageSize().height();
    // Written only after the first window has read its options, so that one keeps its tool bar and
    // serves as the measure. Both windows have the same outer size, and the gain in page height is
    // therefore the room of the bar, at least 38 pixels.
    store.create(allValues({{"HT", 1}}));
    MainWindow w({QStringLiteral("-")});
    w.resize(934, 657);
    showMain(w);
    EXPECT_TRUE(w.toolBar()->isHidden());
    EXPECT_GE(w.pageSize().height() - withBar, 38);
    EXPECT_EQ(w.schedulePage()->Chart1->height(), w.pageSize().height());
}

// With 5GRGraphsProperties at 0 the five charts begin 139 pixels from the left and take the rest
// of the page: on a page 900 wide each would be 761 wide.
TEST_F(Workbench, FiveChartsStartAt139WhenStoredSo)
{
    store.create(allValues({{"5GRGraphsProperties", 0}}));
    MainWindow w({QStringLiteral("-")});
    w.resize(934, 657);
    showMain(w);
    EXPECT_EQ(w.fiveSchedulesPage()->fiveChartsLeft(), 139);
    for (kor::Chart* c : w.fiveSchedulesPage()->fiveCharts()) {
        EXPECT_EQ(c->x(), 139);
        EXPECT_EQ(c->width(), w.pageSize().width() - 139);
    }
}

// Compares the two ways out. The exit button ends the program and must leave the stored bytes
// alone even though options were changed; closing the main window writes them.
TEST_F(Workbench, ClosingWritesTheOptionsAndTheManagementExitDoesNot)
{
    // The store has to exist first, because closing does not create a missing one and the second
    // half would have nothing to read back.
    store.create(allValues());
    const QByteArray before = StoreScope::bytes();
    {
        MainWindow w;
        showMain(w);
        w.optionsDialog()->CheckBox3->setChecked(true);
        w.optionsDialog()->RadioButton6->setChecked(true);
        ASSERT_TRUE(w.management()->isVisible());
        QTest::mouseClick(w.management()->Button5, Qt::LeftButton);
        // The fixture counts the request to end instead of ending the test process. The window
        // then goes out of scope without close(), so its destruction must not save the options
        // either.
        EXPECT_EQ(program.ends, 1);
    }  // the program ends without closing the main window
    EXPECT_EQ(StoreScope::bytes(), before);
    {
        MainWindow w;
        showMain(w);
        EXPECT_FALSE(w.optionsDialog()->CheckBox3->isChecked());  // the options as they were
        w.optionsDialog()->CheckBox3->setChecked(true);
        w.close();
    }
    EXPECT_EQ(store.raw(QStringLiteral("HT")).toString(), QStringLiteral("1"));
}

// Options are applied one after another and the first unreadable one stops the rest. The tool bar
// setting is taken before 5GRTimeShow and so holds, while the language and the management window
// come later and are skipped, although the store says "Rus" and ScreenForm is 1.
TEST_F(Workbench, ABadStoredValueIsShownAndSkipsTheRestOfTheFirstShow)
{
    store.create(allValues({{"Languages", "Rus"}, {"5GRTimeShow", "x"}, {"HT", 1}}));
    MainWindow w;
    showMain(w);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("5GRTimeShow"))) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(w.toolBar()->isHidden());                         // read before it
    EXPECT_EQ(w.schedulePage()->consGraph->text(), QStringLiteral("Construct"));  // no language
    EXPECT_TRUE(modal.isEmpty());                                 // no management window
}

// ------------------------------------------------------------------ languages

TEST_F(Workbench, PagesMadeWhenFirstShownTakeTheOptionsAndLanguageOfTheStart)
{
    // The values differ from the base ones where a page must prove that it took them: fat lines
    // give pen width 2, PP2GS shows the second chart, the tail gets length 800. PPPLineTypeThin
    // stays 1, so the pseudo-phase page must keep width 1. ScreenForm 0 leaves the management
    // window out of the way.
    store.create(allValues({{"Languages", "Rus"}, {"ScreenForm", 0}, {"PP2GS", 1}, {"PPLineTypeThin", 0},
                            {"PPLineTypeFat", 1}, {"PPPlegend", 1}, {"5GRTimeShow", 0}, {"5GraphsLineTypeThin", 0},
                            {"5GraphsLineTypeFat", 1}, {"PPTail", "1"}, {"PPTailLength", "800"}}));
    MainWindow w;
    showMain(w);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    // Only the page shown at start has its controls.
    EXPECT_EQ(w.madePhasePage(), nullptr);
    // The made...() getters only report a page and give null until it exists, whereas phasePage(),
    // pseudoPhasePage() and fiveSchedulesPage() make it on demand. Using the latter here would
    // create what the test says is not there.
    EXPECT_EQ(w.madePseudoPhasePage(), nullptr);
    EXPECT_EQ(w.madeFiveSchedulesPage(), nullptr);
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("StringGrid1")), nullptr);
    EXPECT_EQ(w.tabs()->tabText(2), QStringLiteral("Фазовый портрет"));

    // The phase tab chosen: its controls are made, on screen, with what the
    // options and the language said at start.
    w.tabs()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    wb::PhasePage* phase = w.madePhasePage();
    ASSERT_NE(phase, nullptr);
    EXPECT_TRUE(phase->Button5->isVisible());
    EXPECT_TRUE(phase->Chart2->isVisible());
    EXPECT_TRUE(phase->Chart9->isVisible());  // "Show 2 schedules"
    EXPECT_TRUE(phase->GroupBox10->isVisible());
    EXPECT_FALSE(phase->Button3->isEnabled());
    EXPECT_EQ(phase->Chart2->series(0)->penWidth(), 2);  // "Fat"
    EXPECT_TRUE(phase->CheckBox4->isChecked());
    EXPECT_TRUE(phase->Tail.on->isChecked());
    EXPECT_EQ(phase->Tail.length->value(), 800);
    EXPECT_EQ(phase->Button5->text(), QStringLiteral("Построить"));
    EXPECT_EQ(phase->Tail.on->text(), QStringLiteral("След"));
    // Laid out for the page as it is now: a layout again moves nothing.
    const QRect portrait = phase->Chart2->geometry(), second = phase->Chart9->geometry();
    // The first chart must leave part of the page's height free, since the second one is shown as
    // well.
    EXPECT_LT(portrait.height(), w.tabs()->currentWidget()->height());
    w.FormResize();
    EXPECT_EQ(phase->Chart2->geometry(), portrait);
    EXPECT_EQ(phase->Chart9->geometry(), second);
    // The option and the tab's own choice go on following each other.
    w.optionsDialog()->PhaseTail.length->setValue(900);
    EXPECT_EQ(phase->Tail.length->value(), 900);
    phase->Tail.on->setChecked(false);
    EXPECT_FALSE(w.optionsDialog()->PhaseTail.on->isChecked());

    // Pages asked for in code are made the same way.
    EXPECT_TRUE(w.pseudoPhasePage()->Chart3->drawing().legendVisible());
    EXPECT_EQ(w.pseudoPhasePage()->Chart3->series(0)->penWidth(), 1);
    wb::FiveSchedulesPage* five = w.fiveSchedulesPage();
    // isHidden() tells whether the label itself was hidden, whatever tab is current. isVisible()
    // also depends on the parents, which is why the charts below are not visible while another tab
    // is shown.
    EXPECT_TRUE(five->Label20->isHidden());  // "Show time" off
    for (kor::Chart* c : five->fiveCharts()) EXPECT_FALSE(c->isVisible());  // not the tab shown
    EXPECT_EQ(five->Chart4->series(0)->penWidth(), 2);
    EXPECT_EQ(five->Button9->text(), QStringLiteral("Построить"));
    // A later change of an option reaches the made pages.
    w.optionsDialog()->CheckBox8->setChecked(false);
    EXPECT_TRUE(phase->Chart9->isHidden());
}

TEST_F(Workbench, RussianAtStartSetsEveryTextOfTheTable)
{
    store.create(allValues({{"Languages", "Rus"}}));
    MainWindow w;
    showMain(w);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(w.language(), QStringLiteral("Rus"));
    EXPECT_TRUE(w.optionsDialog()->RadioButton4->isChecked());
    // Every target of the entry table is there in the real windows.
    w.makeAllPages();
    const QStringList missing =
        wb::applyLanguage(wb::LanguageFile::load(QStringLiteral("Rus")), w.optionsDialog()->languageWindows());
    EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
    // One of each kind of text.
    EXPECT_EQ(w.schedulePage()->consGraph->text(), QStringLiteral("Построить"));
    EXPECT_EQ(w.fiveSchedulesPage()->Button9->text(), QStringLiteral("Построить"));
    EXPECT_EQ(w.findChild<QMenu*>(QStringLiteral("File1"))->title(), QStringLiteral("&Файл"));
    EXPECT_EQ(w.tabs()->tabText(4), QStringLiteral("5 графиков"));
    EXPECT_EQ(w.menuAction("OpenAction")->toolTip(), QStringLiteral("Открыть базу данных"));
    EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("Open1"))->text(), QStringLiteral("&Открыть базу данных"));
    EXPECT_EQ(w.menuAction("SSAction")->text(), QStringLiteral("Пауза"));
    EXPECT_EQ(w.pseudoPhasePage()->CheckBox3->text(), QStringLiteral("Аним."));  // copy of a copy
    EXPECT_EQ(w.about()->windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(w.management()->windowTitle(), QStringLiteral("Окно управления"));
    EXPECT_EQ(w.management()->Button5->text(), QStringLiteral("Выход"));
    EXPECT_EQ(w.optionsDialog()->windowTitle(), QStringLiteral("Настройки"));
    EXPECT_EQ(w.dialogTitle(QStringLiteral("SaveDialog1")), QStringLiteral("Сохранить"));
    EXPECT_EQ(w.dialogTitle(QStringLiteral("OpenDialog1")), QStringLiteral("Открыть"));
    // Texts no entry sets keep their English.
    EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("Converter1"))->text(), QStringLiteral("KORVANE converter"));
    EXPECT_EQ(w.management()->Button7->text(), QStringLiteral("KORVANE system help"));
    // The open dialog carries the language's title.
    w.menuAction("OpenAction")->trigger();
    ASSERT_FALSE(dialogs.fileRequests.isEmpty());
    EXPECT_EQ(dialogs.fileRequests.last().title, QStringLiteral("Открыть"));
}

// A language file that cannot be loaded ends the first show as a bad value does: one error,
// English texts, and no management window although no file was named and ScreenForm is 1.
// language() still gives the stored choice, "Rus", and not the language on screen.
TEST_F(Workbench, AMissingRussianFileAtStartLeavesEnglishAndNoManagementWindow)
{
    store.create(allValues({{"Languages", "Rus"}}));
    QFile::remove(program.file(QStringLiteral("Languages/Rus.ln")));
    MainWindow w;
    showMain(w);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(w.schedulePage()->consGraph->text(), QStringLiteral("Construct"));
    EXPECT_EQ(w.language(), QStringLiteral("Rus"));
    EXPECT_TRUE(modal.isEmpty());
}

// Turns the language group off by hand and checks that opening a data base turns it on again.
TEST_F(Workbench, TheLanguageGroupFollowsConstructionsAndOpenDataBase)
{
    MainWindow w({QStringLiteral("-")});
    showMain(w);
    w.setLanguageGroupEnabled(false);
    EXPECT_FALSE(w.optionsDialog()->GroupBox3->isEnabled());
    QTemporaryDir dir;
    const QString kvb = kor::test::writeTemp(dir, QStringLiteral("a.kvb"), "1\r\n3\r\nA\r\n1\r\n2\r\n");
    dialogs.answerFile(kvb, 2);
    w.menuAction("OpenAction")->trigger();
    EXPECT_TRUE(w.optionsDialog()->GroupBox3->isEnabled());
}

// ------------------------------------------------------------------ help and tools

TEST_F(Workbench, HelpOpensThePageOfTheInterfaceLanguage)
{
    store.create(allValues({{"Languages", "Eng"}}));
    MainWindow w({QStringLiteral("-")});
    showMain(w);
    w.menuAction("HelpAction")->trigger();
    // The menu command and the management window's button must lead to the same page, so each
    // language adds two equal addresses to the list.
    w.management()->Button7->click();
    ASSERT_EQ(program.urls.size(), 2);
    EXPECT_EQ(program.urls[0], QUrl::fromLocalFile(program.file(kEngHelp)));
    EXPECT_EQ(program.urls[1], QUrl::fromLocalFile(program.file(kEngHelp)));

    w.optionsDialog()->show();
    w.optionsDialog()->RadioButton4->click();  // Russian
    ASSERT_EQ(w.schedulePage()->consGraph->text(), QStringLiteral("Построить"));
    w.menuAction("HelpAction")->trigger();
    w.management()->Button7->click();
    ASSERT_EQ(program.urls.size(), 4);
    EXPECT_EQ(program.urls[2], QUrl::fromLocalFile(program.file(kRusHelp)));
    EXPECT_EQ(program.urls[3], QUrl::fromLocalFile(program.file(kRusHelp)));

    // With the page gone the list must stay at 4 and no error may appear.
    QFile::remove(program.file(kRusHelp));
    w.menuAction("HelpAction")->trigger();  // a missing page does nothing
    EXPECT_EQ(program.urls.size(), 4);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// The commands are tried before and after the two programs are put in the folder. The order
// matters, because the first half shows that a missing program is neither started nor recorded.
TEST_F(Workbench, TheToolsStartTheProgramsBesideTheWorkbench)
{
    MainWindow w({QStringLiteral("-")});
    w.findChild<QAction*>(QStringLiteral("Converter1"))->trigger();
    w.findChild<QAction*>(QStringLiteral("Curvestudio1"))->trigger();
    EXPECT_TRUE(program.programs.isEmpty());  // neither is there
    program.put(QStringLiteral("KORVANE_converter"));
    program.put(QStringLiteral("Curve_studio"));
    w.findChild<QAction*>(QStringLiteral("Converter1"))->trigger();
    w.findChild<QAction*>(QStringLiteral("Curvestudio1"))->trigger();
    EXPECT_EQ(program.programs, QStringList({program.file(QStringLiteral("KORVANE_converter")),
                                             program.file(QStringLiteral("Curve_studio"))}));
}

// ------------------------------------------------------------------ management window

TEST_F(Workbench, ManagementWindowIsAsDesignedAndLeadsToTheTabs)
{
    MainWindow w({QStringLiteral("-")});
    showMain(w);
    wb::ManagementWindow& m = *w.management();
    EXPECT_EQ(m.size(), QSize(840, 339));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, so the fixed
    // geometries below always hold.
    EXPECT_EQ(m.minimumSize(), m.maximumSize());
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Management window"));
    EXPECT_EQ(m.Image1->geometry(), QRect(0, 0, 840, 270));
    struct B {
        QPushButton* b;
        const char* caption;
        QRect g;
        int tab;  // -1: stays open
    };
    const B buttons[] = {
        {m.Button2, "Schedule", {15, 276, 200, 25}, 1},
        {m.Button4, "Phase portrait", {217, 276, 200, 25}, 2},
        {m.Button3, "Pseudo-phase portait", {419, 276, 200, 25}, 3},
        {m.Button8, "5 Schedules", {621, 276, 200, 25}, 4},
        {m.Button6, "Data base", {217, 307, 200, 25}, 0},
        {m.Button1, "Open data base", {15, 307, 200, 25}, -1},
        {m.Button7, "KORVANE system help", {419, 307, 200, 25}, -1},
        {m.Button5, "Exit", {621, 307, 200, 25}, -1},
    };
    for (const B& b : buttons) {
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(b.b->text(), QLatin1String(b.caption));
        EXPECT_EQ(b.b->geometry(), b.g);
        // Buttons marked -1 are checked for caption and place only; what they do is left to the
        // tests on help, opening and exit.
        if (b.tab < 0) continue;
        // Starts from a tab other than the expected one, so that the click has to make the change:
        // for tab 1 the start is 0, for the others it is 1.
        w.tabs()->setCurrentIndex(b.tab == 1 ? 0 : 1);
        // Each of these buttons hides the window when clicked, so it has to be shown again for the
        // next one.
        m.show();
        QTest::mouseClick(b.b, Qt::LeftButton);
        EXPECT_EQ(w.tabs()->currentIndex(), b.tab);
        EXPECT_FALSE(m.isVisible());
    }
    modal.clear();
    w.menuAction("mwaction")->trigger();
    ASSERT_EQ(modal.size(), 1);
    EXPECT_EQ(modal[0], w.management());
}

TEST_F(Workbench, OpenDataBaseFromTheManagementWindowKeepsItOpen)
{
    QTemporaryDir dir;
    // The data holds two names, A and B, which is why the combo box is expected to have two
    // entries after opening.
    const QString kvb = kor::test::writeTemp(dir, QStringLiteral("a.kvb"), "2\r\n3\r\nA\r\n1\r\n2\r\nB\r\n3\r\n4\r\n");
    // Started without an argument, unlike most tests here, because the management window has to be
    // open from the start.
    MainWindow w;
    showMain(w);
    ASSERT_TRUE(w.management()->isVisible());
    dialogs.answerFile(kvb, 2);
    QTest::mouseClick(w.management()->Button1, Qt::LeftButton);
    EXPECT_TRUE(w.isDataBaseLoaded());
    EXPECT_EQ(w.schedulePage()->ComboBox1->count(), 2);
    EXPECT_TRUE(w.management()->isVisible());
    QTest::mouseClick(w.management()->Button2, Qt::LeftButton);
    EXPECT_EQ(w.tabs()->currentIndex(), 1);
    EXPECT_FALSE(w.management()->isVisible());
}

// ------------------------------------------------------------------ options action

TEST_F(Workbench, OptionsActionShowsTheOneDialogOverTheMainWindow)
{
    MainWindow w({QStringLiteral("-")});
    w.resize(934, 657);
    showMain(w);
    wb::OptionsDialog* first = w.optionsDialog();
    w.menuAction("OptionsAction")->trigger();
    w.menuAction("OptionsAction")->trigger();
    ASSERT_EQ(modal.size(), 2);
    EXPECT_EQ(modal[0], first);
    EXPECT_EQ(modal[1], first);
    const QPoint centre = w.frameGeometry().center();
    // manhattanLength() adds the two distances, so the centres may differ by a few pixels from
    // rounding: an offset of (1, 1) gives 2 and passes, (3, 2) gives 5 and fails.
    EXPECT_LE((first->frameGeometry().center() - centre).manhattanLength(), 4);
}

// ------------------------------------------------------------------ pictures

TEST_F(Workbench, ChartPicturesGetTheirSuffixesOnTheirTabsOnly)
{
    QTemporaryDir out;
    const QString base = out.filePath(QStringLiteral("run1"));
    struct Case {
        int tab;
        QString written;  // empty: nothing
    };
    const Case cases[] = {
        {1, base + QStringLiteral(".bmp")},
        {2, base + QStringLiteral("-Phase portait.bmp")},
        {3, base + QStringLiteral("-Pseudo-phase portait.bmp")},
        {4, base + QStringLiteral("-5 Schedules.bmp")},
        {0, QString()},
    };
    MainWindow w({QStringLiteral("-")});
    w.resize(934, 657);
    showMain(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // Empties the folder before each pass, so that the single file found afterwards is the one
        // this tab wrote.
        for (const QString& f : QDir(out.path()).entryList(QDir::Files)) QFile::remove(out.filePath(f));
        w.tabs()->setCurrentIndex(c.tab);
        dialogs.answerFile(base);
        w.menuAction("SaveToBitmapAction")->trigger();
        ASSERT_FALSE(dialogs.fileRequests.isEmpty());
        EXPECT_EQ(dialogs.fileRequests.last().title, QStringLiteral("Save"));
        // The designed filter stays the first (the others follow it).
        EXPECT_TRUE(dialogs.fileRequests.last().filter.startsWith(QStringLiteral("bitmap file(*.bmp)|*.bmp|")));
        EXPECT_TRUE(dialogs.fileRequests.last().defaultSuffix.isEmpty());
        const QStringList files = QDir(out.path()).entryList(QDir::Files);
        if (c.written.isEmpty()) {
            EXPECT_TRUE(files.isEmpty()) << files.join(',').toStdString();
        } else {
            ASSERT_EQ(files.size(), 1) << files.join(',').toStdString();
            EXPECT_EQ(out.filePath(files[0]), c.written);
            // A bitmap file begins with the letters BM, so this checks the contents and not only
            // the name.
            EXPECT_TRUE(kor::test::readAll(c.written).startsWith("BM"));
        }
    }
    // A name with its own extension gets the suffix all the same.
    w.tabs()->setCurrentIndex(1);
    dialogs.answerFile(base + QStringLiteral(".bmp"));
    w.menuAction("SaveToBitmapAction")->trigger();
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral(".bmp.bmp")));
    // Cancelled: nothing; a folder that is not there: the error box.
    dialogs.cancelFile();
    w.menuAction("SaveToBitmapAction")->trigger();
    dialogs.answerFile(out.filePath(QStringLiteral("no/such/folder/x")));
    w.menuAction("SaveToBitmapAction")->trigger();
    // Exactly one error for both attempts together: the folder that is not there reports one, the
    // cancelled dialog none.
    ASSERT_EQ(dialogs.errors.size(), 1);
}

// ------------------------------------------------------------------ printing

TEST_F(Workbench, PrintingGoesLandscapeToTheDefaultPrinterOnChartTabsOnly)
{
    QTemporaryDir out;
    int made = 0;
    // Stands in for the default printer and writes each job to a numbered PDF file. made goes up
    // whenever a printer is asked for, so it also shows which tabs never get that far. The lambda
    // refers to locals of this test and must not be called after it ends.
    dialogs.printer = [&]() -> std::unique_ptr<QPrinter> {
        auto p = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(out.filePath(QStringLiteral("page%1.pdf").arg(made++)));
        return p;
    };
    MainWindow w({QStringLiteral("-")});
    w.resize(934, 657);
    showMain(w);
    // Neither the data base tab nor the five schedules tab prints; a count of 0 means that no
    // printer was even requested.
    for (int tab : {0, 4}) {
        w.tabs()->setCurrentIndex(tab);
        w.menuAction("PrintAction")->trigger();
    }
    EXPECT_EQ(made, 0);
    for (int tab : {1, 2, 3}) {
        w.tabs()->setCurrentIndex(tab);
        w.menuAction("PrintAction")->trigger();
    }
    ASSERT_EQ(made, 3);
    for (int i = 0; i < 3; ++i) {
        const QByteArray pdf = kor::test::readAll(out.filePath(QStringLiteral("page%1.pdf").arg(i)));
        ASSERT_TRUE(pdf.startsWith("%PDF")) << i;
        // Reads the page size out of the PDF text. Width comes first, so landscape means that the
        // first number is the larger, as in 842 by 595 for A4.
        const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
        // Latin-1 turns each byte into one character, so the binary parts of the file cannot upset
        // the search.
        const auto m = box.match(QString::fromLatin1(pdf));
        ASSERT_TRUE(m.hasMatch());
        EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble()) << "landscape";
    }
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();

    // No default printer at all. The last tab of the loop, 3, is still current; on a tab that does
    // not print, the command would end without the expected error.
    dialogs.printer = [] { return std::unique_ptr<QPrinter>(); };
    w.menuAction("PrintAction")->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("printer"))) << dialogs.errors[0].toStdString();
}

// ------------------------------------------------------------------ how the texts fit

TEST_F(Workbench, RussianTextsFitWhereTheEnglishOnesDo)
{
    // What each target's text needs and has, in pixels, for one language.
    const auto measure = [](const char* code) {
        QMap<QString, QPair<int, int>> out;
        MainWindow w({QStringLiteral("-")});
        w.resize(934, 657);
        w.createManagementWindow();
        showMain(w);
        w.makeAllPages();
        wb::applyLanguage(wb::LanguageFile::load(QLatin1String(code)), w.optionsDialog()->languageWindows());
        const wb::LanguageWindows windows = w.optionsDialog()->languageWindows();
        for (const auto& [line, target] : wb::languageTargets()) {
            // The first letter of a target picks its window and the name of the object starts at
            // the third character. Targets with any other first letter get no window and are left
            // out of the measurement.
            QWidget* win = target.startsWith('m') ? windows.main : target.startsWith('o') ? windows.options
                         : target.startsWith('g') ? windows.management : nullptr;
            QObject* o = win ? wb::findInWindow(win, target.mid(2)) : nullptr;
            // Push buttons must be tested before the general button class they derive from, or
            // they would be measured by sizeHint(). Their need is the text width without the
            // mnemonic sign, plus 4 pixels.
            if (auto* b = qobject_cast<QPushButton*>(o)) {
                out[target] = {b->fontMetrics().horizontalAdvance(wb::withoutMnemonic(b->text())) + 4, b->width()};
            } else if (auto* c = qobject_cast<QAbstractButton*>(o)) {
                out[target] = {c->sizeHint().width(), c->width()};
            } else if (auto* l = qobject_cast<QLabel*>(o)) {
                out[target] = {l->fontMetrics().horizontalAdvance(l->text()), l->width()};
            } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
                out[target] = {g->fontMetrics().horizontalAdvance(g->title()) + 8, g->width()};
            }
        }
        return out;
    };
    const auto eng = measure("Eng");
    const auto rus = measure("Rus");
    // Guards against an empty success: if the lookups failed, the map would be small and the loop
    // below would have little or nothing to check.
    ASSERT_GT(rus.size(), 70);
    for (auto it = rus.cbegin(); it != rus.cend(); ++it) {
        // A Russian text may be as wide as its control or as its English text needs, whichever is
        // more. If a control is 100 wide and the English needs 120, a Russian text of 115 passes
        // and one of 125 fails. A target absent from the English map counts as 0, which leaves the
        // control's own width.
        const int room = std::max(it.value().second, eng.value(it.key()).first);
        EXPECT_LE(it.value().first, room) << it.key().toStdString();
    }
}
