// The options dialog: designed states, reading the settings at first show and
// their effects on the main window, writing them at closing, the mirrored
// "Fat portait" boxes, and switching the interface language.
#include "workbench/MainWindow.h"
#include "workbench/DataBasePage.h"
#include "workbench/DataGrid.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "workbench/OptionsDialog.h"
#include "workbench/ManagementWindow.h"
#include "ui/chart.h"
#include "core/error.h"
#include "tests/common/fake_desktop.h"
#include "tests/workbench/test_options_support.h"
#include "core/textfile.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <functional>

using wbtest::ProgramScope;
using wbtest::StoreScope;

namespace {

using Values = QList<QPair<QString, QVariant>>;

// Every value at its designed state, in the order they are read.
Values designedValues()
{
    // 18 entries whose order matters to the tests: AMissingOrDamagedValueStopsTheReadingThere
    // removes index 4, PPLegend, and relies on HT (1) and Graph3D (3) standing before it and
    // PPPLegend (5) and PP2GS (16) after it. Each Thin/Fat pair starts as 1/0.
    return {
        {"ScreenForm", 1}, {"HT", 0}, {"GraphLegend", 1}, {"Graph3D", 0}, {"PPLegend", 0}, {"PPPLegend", 0},
        {"5GRGraphsProperties", 1}, {"5GRTimeShow", 1}, {"GraphLineTypeThin", 1}, {"GraphLineTypeFat", 0},
        {"PPLineTypeThin", 1}, {"PPLineTypeFat", 0}, {"PPPLineTypeThin", 1}, {"PPPLineTypeFat", 0},
        {"5GraphsLineTypeThin", 1}, {"5GraphsLineTypeFat", 0}, {"PP2GS", 0}, {"PPP2GS", 0},
    };
}

// Works on its own copy of the list. A change whose name matches an entry, letter case aside,
// overwrites it in place, so the reading order survives; an unmatched name goes to the end. For
// example {"HT", 1} keeps 18 entries, while {"Languages", "Eng"} gives 19.
Values with(Values v, const Values& changes)
{
    for (const auto& [name, value] : changes) {
        bool found = false;
        for (auto& [n, old] : v)
            if (n.compare(name, Qt::CaseInsensitive) == 0) {
                // The entry takes the spelling of the change too, so a case can store a name such
                // as PPPLEGEND in place of PPPLegend without leaving both in the list.
                n = name;
                old = value;
                found = true;
            }
        if (!found) v.append({name, value});
    }
    return v;
}

// Pen width in these tests: 1 for a thin line, 2 for a fat one.
int width(kor::Chart* c, int series) { return c->series(series)->penWidth(); }

// The store and the program scope are declared before the main window, so they are set up before
// it and destroyed after it. The fixture reads no settings: a test fills the store first and then
// calls readSettings() itself.
class OptionsTest : public ::testing::Test {
protected:
    StoreScope store;
    ProgramScope program;
    // Refers to the program scope through its FakeDesktop side, so the errors shown to the user
    // can be checked as dialogs.errors.
    kor::FakeDesktop& dialogs = program;
    wb::MainWindow main;
    // Taken from main, so it must stay declared after it.
    wb::OptionsDialog& o = *main.optionsDialog();
};

}  // namespace

// Checks the dialog before any settings are read, so the states seen here come from construction
// alone. The expected height adds up to 298 + 72 + 46 + 100 = 516.
TEST_F(OptionsTest, DialogIsAsDesigned)
{
    // The designed client area, and below it the row of the portraits' tail.
    EXPECT_EQ(o.size(), QSize(524, 298 + 72 + 46 + 100));
    EXPECT_EQ(o.TailGroup->geometry().top(), 296);
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(o.minimumSize(), o.maximumSize());
    EXPECT_EQ(o.windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(o.parent(), nullptr);  // not part of the main window's widgets
    struct Control {
        const char* name;
        const char* caption;
        bool on;
    };
    const Control controls[] = {
        {"RadioButton3", "English", true}, {"RadioButton4", "Русский", false},
        {"CheckBox3", "Hide Toolbar", false}, {"CheckBox10", "Open managment window when program starts", true},
        {"CheckBox2", "Legend", true}, {"CheckBox1", "3D", false},
        {"RadioButton1", "Thin", true}, {"RadioButton2", "Fat", false},
        {"CheckBox4", "Legend", false}, {"CheckBox8", "Show 2 schedules", false},
        {"RadioButton5", "Thin", true}, {"RadioButton6", "Fat", false},
        {"CheckBox5", "Legend", false}, {"CheckBox9", "Show 2 schedules", false},
        {"RadioButton7", "Thin", true}, {"RadioButton8", "Fat", false},
        {"CheckBox6", "Properties of schedules", true}, {"CheckBox7", "Show time", true},
        {"RadioButton9", "Thin", true}, {"RadioButton10", "Fat", false},
    };
    for (const Control& c : controls) {
        auto* b = o.findChild<QAbstractButton*>(QLatin1String(c.name));
        // A fatal assertion, because the pointer is dereferenced on the next lines.
        ASSERT_NE(b, nullptr) << c.name;
        // Decoded as UTF-8 because one caption is Cyrillic; the group titles further down are
        // plain ASCII, so QLatin1String is enough for them.
        EXPECT_EQ(b->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(b->isChecked(), c.on) << c.name;
        // The controls may sit inside nested group boxes, so the bottom right corner is mapped to
        // the dialog's coordinates before it is compared with the dialog's area.
        EXPECT_TRUE(o.rect().contains(b->mapTo(&o, b->rect().bottomRight()))) << c.name << " is cut off";
        // Captions fit their controls.
        EXPECT_LE(b->sizeHint().width(), b->width()) << c.name;
    }
    const std::pair<const char*, const char*> groups[] = {
        {"GroupBox8", "General"}, {"GroupBox3", "Language"}, {"GroupBox7", "Menu"}, {"GroupBox4", "Schedule"},
        {"GroupBox1", "Visual"}, {"GroupBox2", "Line type"}, {"GroupBox5", "Phase portrait"},
        {"GroupBox9", "Visual"}, {"GroupBox6", "Line type"}, {"GroupBox10", "Pseudo-phase portait"},
        {"GroupBox12", "Visual"}, {"GroupBox11", "Line type"}, {"GroupBox13", "5 Schedules"},
        {"GroupBox14", "Line type"},
    };
    for (const auto& [name, title] : groups) {
        auto* g = o.findChild<QGroupBox*>(QLatin1String(name));
        ASSERT_NE(g, nullptr) << name;
        EXPECT_EQ(g->title(), QLatin1String(title));
    }
    auto* ok = o.findChild<QPushButton*>(QStringLiteral("Button1"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    // The dialog has to be shown first, otherwise isVisible() would be false whether or not the OK
    // button closed it.
    o.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(o.isVisible());
}

// store.create() is deliberately not called here. Without a store, reading raises no error, leaves
// the designed states and disables both language buttons, and writing does not bring a store into
// being even after a box was changed.
TEST_F(OptionsTest, FirstRunWithoutTheStoreKeepsTheDesignAndCreatesNothing)
{
    o.readSettings();
    EXPECT_FALSE(o.RadioButton3->isEnabled());
    EXPECT_FALSE(o.RadioButton4->isEnabled());
    EXPECT_TRUE(main.language().isEmpty());
    EXPECT_TRUE(o.CheckBox10->isChecked());
    EXPECT_TRUE(o.RadioButton1->isChecked());
    o.CheckBox3->setChecked(true);
    o.writeSettings();
    EXPECT_FALSE(StoreScope::exists());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(OptionsTest, StoredValuesTakeEffectOnTheMainWindowAtFirstShow)
{
    // One row of the table: the values that differ from the designed ones, and a check that
    // receives a fresh main window together with its dialog after the settings were read.
    struct Case {
        const char* what;
        Values changes;
        std::function<void(wb::MainWindow&, wb::OptionsDialog&)> check;
    };
    const Case cases[] = {
        {"designed", {}, [](wb::MainWindow& m, wb::OptionsDialog& dialog) {
             EXPECT_FALSE(m.toolBar()->isHidden());
             EXPECT_TRUE(m.schedulePage()->Chart1->drawing().legendVisible());
             EXPECT_EQ(width(m.schedulePage()->Chart1, 5), 1);
             EXPECT_TRUE(dialog.RadioButton3->isEnabled());
         }},
        {"HT = 1", {{"HT", 1}}, [](wb::MainWindow& m, wb::OptionsDialog& dialog) {
             EXPECT_TRUE(m.toolBar()->isHidden());
             EXPECT_TRUE(dialog.CheckBox3->isChecked());
         }},
        {"fat schedule lines", {{"GraphLineTypeThin", 0}, {"GraphLineTypeFat", 1}},
         [](wb::MainWindow& m, wb::OptionsDialog& dialog) {
             // All six series of the chart must follow the one Fat choice.
             for (int i = 0; i < 6; ++i) EXPECT_EQ(width(m.schedulePage()->Chart1, i), 2) << i;
             EXPECT_TRUE(dialog.RadioButton2->isChecked());
             EXPECT_FALSE(dialog.RadioButton1->isChecked());
         }},
        {"5GRGraphsProperties = 0", {{"5GRGraphsProperties", 0}}, [](wb::MainWindow& m, wb::OptionsDialog&) {
             EXPECT_EQ(m.fiveSchedulesPage()->fiveChartsLeft(), 139);
             for (kor::Chart* c : m.fiveSchedulesPage()->fiveCharts()) EXPECT_EQ(c->x(), 139);
         }},
        {"PPLineTypeFat = 1", {{"PPLineTypeThin", 0}, {"PPLineTypeFat", 1}}, [](wb::MainWindow& m, wb::OptionsDialog& dialog) {
             // Reading Fat in the dialog also ticks the box on the phase page; the steps below
             // then go the opposite way, from the page back to the dialog.
             EXPECT_EQ(width(m.phasePage()->Chart2, 0), 2);
             EXPECT_TRUE(m.phasePage()->CheckBox4->isChecked());
             m.phasePage()->CheckBox4->setChecked(false);  // unchecking the tab's box selects Thin
             EXPECT_TRUE(dialog.RadioButton5->isChecked());
             EXPECT_EQ(width(m.phasePage()->Chart2, 0), 1);
         }},
        {"PPLegend spelt as stored", {{"PPLegend", 1}, {"PPPLEGEND", 1}}, [](wb::MainWindow& m, wb::OptionsDialog& dialog) {
             // The pseudo-phase legend is stored here as PPPLEGEND, while the designed list has
             // PPPLegend. Both spellings must be read, so names are matched without regard to
             // letter case.
             EXPECT_TRUE(dialog.CheckBox4->isChecked());
             EXPECT_TRUE(m.phasePage()->Chart2->drawing().legendVisible());
             EXPECT_TRUE(m.pseudoPhasePage()->Chart3->drawing().legendVisible());
         }},
        {"second portrait charts, no time, 3D, no legend",
         {{"PP2GS", 1}, {"PPP2GS", 1}, {"5GRTimeShow", 0}, {"Graph3D", 1}, {"GraphLegend", 0}},
         [](wb::MainWindow& m, wb::OptionsDialog&) {
             EXPECT_FALSE(m.phasePage()->Chart9->isHidden());
             EXPECT_FALSE(m.phasePage()->GroupBox10->isHidden());
             EXPECT_FALSE(m.pseudoPhasePage()->Chart10->isHidden());
             EXPECT_FALSE(m.pseudoPhasePage()->GroupBox11->isHidden());
             EXPECT_TRUE(m.fiveSchedulesPage()->Label20->isHidden());
             EXPECT_TRUE(m.schedulePage()->Chart1->drawing().view3D());
             EXPECT_FALSE(m.schedulePage()->Chart1->drawing().legendVisible());
         }},
        {"fat five schedules and pseudo-phase", {{"5GraphsLineTypeThin", 0}, {"5GraphsLineTypeFat", 1},
                                                 {"PPPLineTypeThin", 0}, {"PPPLineTypeFat", 1}},
         [](wb::MainWindow& m, wb::OptionsDialog&) {
             // k is both the position of the chart in fiveCharts() and the number of the series
             // that must be fat in it: series 0 in the first chart, series 1 in the second, and so
             // on.
             int k = 0;
             for (kor::Chart* c : m.fiveSchedulesPage()->fiveCharts()) {
                 EXPECT_EQ(width(c, k), 2) << k;
                 ++k;
             }
             EXPECT_EQ(width(m.fiveSchedulesPage()->Chart4, 1), 1);  // only series k of the k-th chart
             EXPECT_EQ(width(m.pseudoPhasePage()->Chart3, 0), 2);
             EXPECT_TRUE(m.pseudoPhasePage()->CheckBox8->isChecked());
         }},
        {"a pair stored with neither chosen", {{"GraphLineTypeThin", 0}, {"GraphLineTypeFat", 0}},
         [](wb::MainWindow& m, wb::OptionsDialog& dialog) {
             // Both buttons must end up off. Qt ignores setChecked(false) on the selected button
             // of an auto-exclusive group, so plain setChecked calls on such a pair would leave
             // the old choice standing. The line stays at width 1.
             EXPECT_FALSE(dialog.RadioButton1->isChecked());
             EXPECT_FALSE(dialog.RadioButton2->isChecked());
             EXPECT_EQ(width(m.schedulePage()->Chart1, 0), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own store, desktop and main window, so no setting carries over from
        // the case before. The store must be filled before readSettings() runs, and the window is
        // destroyed before the other two.
        StoreScope scope;
        scope.create(with(designedValues(), c.changes));
        kor::FakeDesktop d;
        wb::MainWindow m;
        m.optionsDialog()->readSettings();
        c.check(m, *m.optionsDialog());
        EXPECT_TRUE(d.errors.isEmpty());
    }
}

// Values are applied one by one as they are read, not collected first. When PPLegend fails, HT and
// Graph3D have already changed the main window and stay in force, while everything later keeps its
// designed state.
TEST_F(OptionsTest, AMissingOrDamagedValueStopsTheReadingThere)
{
    struct Case {
        const char* what;
        Values values;
    };
    Values missing = with(designedValues(), {{"HT", 1}, {"Graph3D", 1}});
    // Index 4 still is PPLegend because with() replaced HT and Graph3D in place and did not move
    // them.
    missing.removeAt(4);  // PPLegend
    const Case cases[] = {
        {"missing", missing},
        {"not an integer", with(designedValues(), {{"HT", 1}, {"Graph3D", 1}, {"PPlegend", "yes"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreScope scope;
        scope.create(c.values);
        // Later values are set to 1, unlike their designed 0. Boxes found unchecked afterwards
        // therefore prove that the reading stopped, and not merely that zeros were read.
        scope.set({{"PPPLegend", 1}, {"PP2GS", 1}});
        wb::MainWindow m;
        EXPECT_THROW(m.optionsDialog()->readSettings(), kor::Error);
        EXPECT_TRUE(m.toolBar()->isHidden());  // read before the bad value
        EXPECT_TRUE(m.schedulePage()->Chart1->drawing().view3D());
        EXPECT_FALSE(m.optionsDialog()->CheckBox5->isChecked());  // after it: as designed
        EXPECT_FALSE(m.optionsDialog()->CheckBox8->isChecked());
        EXPECT_TRUE(m.phasePage()->Chart9->isHidden());
    }
}

// Starts from a store holding two names, so nearly all the values checked below must have been
// added by writeSettings().
TEST_F(OptionsTest, ClosingWritesEveryChoiceAsOneOrZeroButNotTheLanguage)
{
    // PPlegend differs from PPLegend in one letter's case. Writing must leave the value under the
    // second spelling only, which the exact-case search of the keys confirms below.
    store.create({{"PPlegend", 0}, {"Languages", "Eng"}});
    o.CheckBox3->setChecked(true);
    o.CheckBox4->setChecked(true);
    o.CheckBox10->setChecked(false);
    // Selecting Fat releases Thin in the same group, so the pair is written as 0 and 1.
    o.RadioButton2->setChecked(true);
    o.RadioButton10->setChecked(true);
    o.writeSettings();
    const Values expected = with(designedValues(), {{"HT", 1}, {"PPLegend", 1}, {"ScreenForm", 0},
                                                   {"GraphLineTypeThin", 0}, {"GraphLineTypeFat", 1},
                                                   {"5GraphsLineTypeThin", 0}, {"5GraphsLineTypeFat", 1}});
    // Compared as text, so it does not matter whether the store hands back a number or a string.
    for (const auto& [name, value] : expected)
        EXPECT_EQ(store.raw(name).toString(), value.toString()) << name.toStdString();
    EXPECT_FALSE(store.keys().contains(QStringLiteral("PPlegend")));
    EXPECT_EQ(store.raw(QStringLiteral("Languages")).toString(), QStringLiteral("Eng"));
    // Besides: the language, and the tails' four values of our own (off, 500).
    EXPECT_EQ(store.raw(QStringLiteral("PPTail")).toString(), QStringLiteral("0"));
    EXPECT_EQ(store.raw(QStringLiteral("PPPTailLength")).toString(), QStringLiteral("500"));
    EXPECT_EQ(store.raw(QStringLiteral("LongRecords")).toString(), QStringLiteral("0"));
    // 18 settings, the language, four tail values and LongRecords: 18 + 1 + 4 + 1 = 24 keys. An
    // extra key, such as a leftover old spelling, would break the count.
    EXPECT_EQ(store.keys().size(), expected.size() + 1 + 4 + 1);
}

// The radio buttons and the page's box set each other. The exchange ends because Qt emits toggled
// only on a real change of state, so the counts must grow by exactly one per user action.
TEST_F(OptionsTest, ThinFatChoicesAndFatPortraitBoxesMirrorWithoutLooping)
{
    QSignalSpy boxSpy(main.phasePage()->CheckBox4, &QCheckBox::toggled);
    QSignalSpy fatSpy(o.RadioButton6, &QRadioButton::toggled);
    o.RadioButton6->setChecked(true);
    EXPECT_TRUE(main.phasePage()->CheckBox4->isChecked());
    EXPECT_EQ(width(main.phasePage()->Chart2, 0), 2);
    EXPECT_EQ(boxSpy.count(), 1);
    EXPECT_EQ(fatSpy.count(), 1);
    // Unticking the box selects RadioButton5, which releases RadioButton6; that release is the
    // second signal counted by fatSpy.
    main.phasePage()->CheckBox4->setChecked(false);
    EXPECT_TRUE(o.RadioButton5->isChecked());
    EXPECT_EQ(width(main.phasePage()->Chart2, 0), 1);
    EXPECT_EQ(boxSpy.count(), 2);
    EXPECT_EQ(fatSpy.count(), 2);
    main.pseudoPhasePage()->CheckBox8->setChecked(true);
    EXPECT_TRUE(o.RadioButton8->isChecked());
    EXPECT_EQ(width(main.pseudoPhasePage()->Chart3, 0), 2);
}

TEST_F(OptionsTest, SwitchingTheLanguageStoresItAtOnceAndSetsTheTexts)
{
    // A stored language is needed for switching to work;
    // WithoutAStoredLanguageTheChoiceChangesNothing covers a store that lacks it.
    store.create(with(designedValues(), {{"Languages", "Eng"}}));
    o.readSettings();
    EXPECT_EQ(main.language(), QStringLiteral("Eng"));
    o.show();
    QTest::mouseClick(o.RadioButton4, Qt::LeftButton);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(main.language(), QStringLiteral("Rus"));
    EXPECT_EQ(store.raw(QStringLiteral("Languages")).toString(), QStringLiteral("Rus"));
    EXPECT_EQ(o.windowTitle(), QStringLiteral("Настройки"));
    EXPECT_EQ(o.GroupBox3->title(), QStringLiteral("Язык"));
    EXPECT_EQ(o.RadioButton7->text(), QStringLiteral("Тонкая"));  // a copy of a copy
    EXPECT_EQ(o.CheckBox5->text(), QStringLiteral("Легенда"));
    EXPECT_EQ(o.GroupBox10->title(), QStringLiteral("Псевдофазовый портрет"));
    EXPECT_EQ(o.CheckBox1->text(), QStringLiteral("3D"));  // no entry changes it
    EXPECT_EQ(o.Button1->text(), QStringLiteral("OK"));
    // The Russian captions fit too.
    for (QAbstractButton* b : o.findChildren<QAbstractButton*>())
        EXPECT_LE(b->sizeHint().width(), b->width()) << b->objectName().toStdString();
    // Allows 16 pixels beyond the title's own width for the frame around it.
    for (QGroupBox* g : o.findChildren<QGroupBox*>())
        EXPECT_LE(g->fontMetrics().horizontalAdvance(g->title()) + 16, g->width()) << g->objectName().toStdString();

    // Switching back has to come before Eng.ln is deleted below, since this click still needs the
    // file.
    QTest::mouseClick(o.RadioButton3, Qt::LeftButton);
    EXPECT_EQ(main.language(), QStringLiteral("Eng"));
    EXPECT_EQ(store.raw(QStringLiteral("Languages")).toString(), QStringLiteral("Eng"));
    EXPECT_EQ(o.GroupBox3->title(), QStringLiteral("Language"));
    EXPECT_EQ(o.windowTitle(), QStringLiteral("Options"));

    // English again while English: nothing happens, no file is read.
    QFile::remove(program.file(QStringLiteral("Languages/Eng.ln")));
    // The handler is called directly and then reached through a click on the button already
    // selected. With the file gone, any attempt to load it would show up in dialogs.errors.
    o.RadioButton3Click();
    QTest::mouseClick(o.RadioButton3, Qt::LeftButton);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(main.language(), QStringLiteral("Eng"));
}

// Here the store exists but has no Languages value. The buttons are enabled, unlike on a first run
// without a store, yet a click sets no language, changes no text and adds no key.
TEST_F(OptionsTest, WithoutAStoredLanguageTheChoiceChangesNothing)
{
    store.create(designedValues());
    o.readSettings();
    EXPECT_TRUE(main.language().isEmpty());
    EXPECT_TRUE(o.RadioButton3->isEnabled());
    EXPECT_TRUE(o.RadioButton4->isEnabled());
    o.show();
    QTest::mouseClick(o.RadioButton4, Qt::LeftButton);
    EXPECT_TRUE(main.language().isEmpty());
    EXPECT_EQ(o.GroupBox3->title(), QStringLiteral("Language"));
    EXPECT_FALSE(store.keys().contains(QStringLiteral("Languages")));
}

// The failure arrives as one message to the user, not as an exception. The choice itself is kept:
// the button, main.language() and the store all say Rus, while the captions remain English.
TEST_F(OptionsTest, AMissingLanguageFileWhileSwitchingChangesNoText)
{
    store.create(with(designedValues(), {{"Languages", "Eng"}}));
    o.readSettings();
    QFile::remove(program.file(QStringLiteral("Languages/Rus.ln")));
    o.show();
    QTest::mouseClick(o.RadioButton4, Qt::LeftButton);
    // Fatal, because errors[0] is read next.
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("Rus.ln"))) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(o.RadioButton4->isChecked());
    EXPECT_EQ(main.language(), QStringLiteral("Rus"));
    EXPECT_EQ(store.raw(QStringLiteral("Languages")).toString(), QStringLiteral("Rus"));
    EXPECT_EQ(o.GroupBox3->title(), QStringLiteral("Language"));
}

TEST_F(OptionsTest, AShortLanguageFileStopsAtItsFirstMissingLine)
{
    QStringList lines = kor::readTextLines(program.file(QStringLiteral("Languages/Rus.ln")));
    lines = lines.mid(0, 40);
    kor::writeTextLines(program.file(QStringLiteral("Languages/Rus.ln")), lines);
    // The management window must exist before the language is applied, since one of its buttons
    // shows that the texts set before the failure remain.
    main.createManagementWindow();
    // Called directly, applyLanguage() lets the error out to its caller, and the texts already set
    // are not rolled back.
    EXPECT_THROW(o.applyLanguage(QStringLiteral("Rus")), kor::Error);
    EXPECT_EQ(main.management()->Button5->text(), QStringLiteral("Выход"));  // line 19: set before
    EXPECT_EQ(o.windowTitle(), QStringLiteral("Настройки"));           // line 20: set before
    EXPECT_EQ(o.GroupBox8->title(), QStringLiteral("General"));        // line 34: after line 45 failed
}
