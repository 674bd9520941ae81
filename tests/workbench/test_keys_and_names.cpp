// The workbench from the keyboard and on the accessibility bus: every menu
// opens with Alt and its letter, the tab keys switch pages wherever the focus
// is (the column lists keep their choice), Esc stops a running animation as
// Stop does, and every control of every page has a name.
#include "workbench/MainWindow.h"
#include "workbench/ManagementWindow.h"
#include "workbench/OptionsDialog.h"
#include "ui/splash.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/PhasePage.h"
#include "workbench/SchedulePage.h"
#include "tests/common/window_checks.h"
#include "tests/workbench/tab_fixture.h"
#include "ui/chart.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

class WorkbenchKeys : public kor::test::TabCharts {
protected:
    // Shown, with the management window it shows at the first start put
    // away, so that the keys go to the main window.
    void activate()
    {
        w.show();
        QApplication::processEvents();
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t != &w && t->isVisible()) t->hide();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

}  // namespace

TEST_F(WorkbenchKeys, EveryMenuOpensWithAltAndItsLetter)
{
    activate();
    kor::test::expectMenusOpenWithAlt(w);
}

TEST_F(WorkbenchKeys, TabKeysSwitchPagesWhereverTheFocusIs)
{
    openTable();
    activate();
    QComboBox* columns = w.schedulePage()->ComboBox1;
    columns->setCurrentIndex(0);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int page;
    } steps[] = {
        {Qt::Key_PageDown, Qt::ControlModifier, 2},
        {Qt::Key_PageUp, Qt::ControlModifier, 1},
        {Qt::Key_Tab, Qt::ControlModifier, 2},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {Qt::Key_PageUp, Qt::ControlModifier, 0},
        {Qt::Key_PageUp, Qt::ControlModifier, w.tabs()->count() - 1},  // wraps round
        {Qt::Key_Tab, Qt::ControlModifier, 0},
    };
    w.tabs()->setCurrentIndex(1);
    for (const auto& s : steps) {
        // The focus on the page shown: its column list, or the grid.
        QWidget* current = w.tabs()->currentWidget();
        QWidget* focus = current == w.schedulePage() ? static_cast<QWidget*>(columns) : current;
        focus->setFocus();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        QTest::keyClick(target, s.key, s.mods);
        EXPECT_EQ(w.tabs()->currentIndex(), s.page) << "key " << int(s.key);
    }
    EXPECT_EQ(columns->currentIndex(), 0) << "a tab key changed the column list";
}

TEST_F(WorkbenchKeys, EscStopsARunningAnimationAsStopDoes)
{
    openTable();
    activate();
    wb::SchedulePage* page = w.schedulePage();
    w.tabs()->setCurrentIndex(1);
    page->ComboBox1->setCurrentIndex(0);
    page->RadioButton3->setChecked(true);
    page->CheckBox1->setChecked(true);
    page->consGraph->click();
    ASSERT_TRUE(page->Timer1->isActive());
    const QString stop = w.menuAction("SSAction")->text();
    QTest::keyClick(page->Chart1, Qt::Key_Escape);
    EXPECT_FALSE(page->Timer1->isActive()) << "Esc did not stop the animation";
    EXPECT_NE(w.menuAction("SSAction")->text(), stop) << "the Stop caption did not change as with Stop";
    // Stopped, Esc does not start it again; Stop does.
    QTest::keyClick(page->Chart1, Qt::Key_Escape);
    EXPECT_FALSE(page->Timer1->isActive());
    w.menuAction("SSAction")->trigger();
    EXPECT_TRUE(page->Timer1->isActive());
    runOut(page->Timer1, [page] { page->Timer1Timer(); });

    // The phase portrait's animation, by its own Stop button.
    wb::PhasePage* phase = w.phasePage();
    w.tabs()->setCurrentIndex(2);
    phase->CheckBox2->setChecked(true);
    phase->Button5->click();
    ASSERT_TRUE(phase->Timer2->isActive());
    QTest::keyClick(phase->Chart2, Qt::Key_Escape);
    EXPECT_FALSE(phase->Timer2->isActive());
    phase->Button4->click();  // Abort

    // The five schedules, whose run starts its timer itself.
    wb::FiveSchedulesPage* five = w.fiveSchedulesPage();
    w.tabs()->setCurrentIndex(4);
    five->ComboBox5->setCurrentIndex(1);  // the first column (item 0 is none)
    five->Button9->click();
    ASSERT_TRUE(five->Timer4->isActive() || five->Timer5->isActive());
    QTest::keyClick(five->Chart4, Qt::Key_Escape);
    EXPECT_FALSE(five->Timer4->isActive() || five->Timer5->isActive()) << "Esc did not stop the five schedules";
}

TEST_F(WorkbenchKeys, EveryControlOfEveryPageHasAName)
{
    openTable();
    activate();
    w.makeAllPages();
    for (int page = 0; page < w.tabs()->count(); ++page) {
        w.tabs()->setCurrentIndex(page);
        QApplication::processEvents();
        const QStringList unnamed = kor::test::unnamedControls(&w);
        EXPECT_TRUE(unnamed.isEmpty()) << "page " << page << ": " << unnamed.join(QStringLiteral("; ")).toStdString();
    }
}

TEST_F(WorkbenchKeys, TheGridAndEveryChartHaveANameAndADescription)
{
    openTable();
    w.makeAllPages();
    w.schedulePage()->ComboBox1->setCurrentIndex(0);
    w.schedulePage()->RadioButton3->setChecked(true);
    w.schedulePage()->consGraph->click();
    const QList<kor::Chart*> charts = w.findChildren<kor::Chart*>();
    ASSERT_GE(charts.size(), 10);
    for (kor::Chart* c : charts) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::Chart) << c->objectName().toStdString();
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << c->objectName().toStdString();
        EXPECT_FALSE(a->text(QAccessible::Description).isEmpty()) << c->objectName().toStdString();
    }
    // The schedule's description tells its series and their ranges.
    const QString d = QAccessible::queryAccessibleInterface(w.schedulePage()->Chart1)->text(QAccessible::Description);
    EXPECT_TRUE(d.contains(QStringLiteral("Wave: 40 points"))) << d.toStdString();
    // The drawn ranges: time scaled into 0 to 1, the curve into -1 to 1.
    EXPECT_TRUE(d.contains(QStringLiteral("x from 0 to 1, y from -0"))) << d.toStdString();
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(w.findChild<QWidget*>(QStringLiteral("StringGrid1")));
    EXPECT_FALSE(grid->text(QAccessible::Name).isEmpty());
    EXPECT_FALSE(grid->text(QAccessible::Description).isEmpty());
}

TEST_F(WorkbenchKeys, TheDialogsControlsHaveNames)
{
    w.createManagementWindow();
    for (QWidget* window : {static_cast<QWidget*>(w.optionsDialog()), static_cast<QWidget*>(w.management()),
                            static_cast<QWidget*>(w.about())}) {
        ASSERT_NE(window, nullptr);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const QStringList unnamed = kor::test::unnamedControls(window);
        EXPECT_TRUE(unnamed.isEmpty()) << window->objectName().toStdString() << ": "
                                       << unnamed.join(QStringLiteral("; ")).toStdString();
        window->hide();
    }
}
