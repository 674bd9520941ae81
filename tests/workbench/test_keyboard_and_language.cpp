// The workbench from the keyboard and in Russian: the degree up-downs take
// focus and keys and tell assistive tools their value, the hidden speed bars
// stay out of the Tab chain, Backspace undoes a chart's zoom, the menu items
// follow their actions' captions, Qt's own texts follow the language, and the
// data table's columns fit their names and can be widened.
#include "workbench/DataBasePage.h"
#include "workbench/DataGrid.h"
#include "workbench/Languages.h"
#include "workbench/FilterBox.h"
#include "workbench/MainWindow.h"
#include "workbench/OptionsDialog.h"
#include "workbench/PhasePage.h"
#include "workbench/SchedulePage.h"
#include "workbench/Widgets.h"
#include "tests/common/test_util.h"
#include "tests/workbench/test_options_support.h"
#include "ui/chart.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSlider>
#include <QTableView>
#include <QTest>

using wbtest::ProgramScope;
using wbtest::StoreScope;

namespace {

// Sends made-up key and mouse events to real widgets, or switches the language, and compares the
// positions, focus, captions and column widths that result. Tests that need a main window declare
// the fake desktop or the scopes before it, so these are destroyed after the window that uses
// them. Window tests reach their widgets through the page accessors or by object name. This lookup
// gives null for an unknown name and its callers use the result at once, so the names passed must
// exist in the window.
QAction* menuItem(wb::MainWindow& w, const char* name)
{
    return w.findChild<QAction*>(QLatin1String(name));
}

}  // namespace

TEST(Keyboard, UpDownStepsByArrowPageAndEndKeysAndTellsItsValue)
{
    wb::TUpDown u;
    u.setRange(1, 20);
    u.setPosition(3);
    int pressed = 0;
    // The lambda counts through a reference to the local above, which is declared after the
    // control but is not touched once the test's last key has been sent.
    QObject::connect(&u, &wb::TUpDown::pressed, [&pressed] { ++pressed; });
    EXPECT_EQ(u.focusPolicy(), Qt::StrongFocus);

    // Each expected position builds on the step before, so the order matters: 3 goes to 4, back to
    // 3, up by a page and back to 3, then to 20, where Up changes nothing, and to 1, where
    // PageDown changes nothing. The page step must stay at 17 or less for the PageUp row to fit
    // the range.
    const struct {
        Qt::Key key;
        int position;
    } steps[] = {
        {Qt::Key_Up, 4},     {Qt::Key_Down, 3},  {Qt::Key_PageUp, 3 + u.pageStep()},
        {Qt::Key_PageDown, 3}, {Qt::Key_End, 20}, {Qt::Key_Up, 20},  // stays at the end
        {Qt::Key_Home, 1},   {Qt::Key_PageDown, 1},
    };
    for (const auto& s : steps) {
        QTest::keyClick(&u, s.key);
        EXPECT_EQ(u.position(), s.position) << QKeySequence(s.key).toString().toStdString();
    }
    // Eight keys give eight signals, including the two that met an end of the range: the signal
    // tells of a handled key, not of a changed position.
    EXPECT_EQ(pressed, int(std::size(steps)));

    // Other keys pass on; a disabled control does not move.
    QTest::keyClick(&u, Qt::Key_A);
    EXPECT_EQ(u.position(), 1);
    u.setEnabled(false);
    QTest::keyClick(&u, Qt::Key_Up);
    EXPECT_EQ(u.position(), 1);
    u.setEnabled(true);

    // Qt keeps the interface in its own cache, so the test does not delete it.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&u);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::SpinBox);
    QAccessibleValueInterface* v = a->valueInterface();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->currentValue().toInt(), 1);
    EXPECT_EQ(v->minimumValue().toInt(), 1);
    EXPECT_EQ(v->maximumValue().toInt(), 20);
    // Now the other direction: a value set through the interface must move the control, and the
    // interface's text must then give the new position.
    v->setCurrentValue(7);
    EXPECT_EQ(u.position(), 7);
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("7"));
}

TEST(Keyboard, DegreeUpDownOnThePageShowsWhatTheKeysSet)
{
    kor::FakeDesktop dialogs;
    wb::MainWindow w;
    wb::SchedulePage* page = w.schedulePage();
    page->UpDown2->setEnabled(true);
    page->UpDown2->setRange(1, 10);
    page->UpDown2->setPosition(2);
    // The control ignores keys while disabled, hence the setup above. The test does not write to
    // the label itself, so the 3 there has to come from the page passing on 2 + 1.
    QTest::keyClick(page->UpDown2, Qt::Key_Up);
    EXPECT_EQ(page->Label11->text(), QStringLiteral("3"));
    EXPECT_EQ(page->UpDown2->objectName(), QStringLiteral("UpDown2"));
}

TEST(Keyboard, HiddenSpeedBarsTakeNoFocusTillAnimateIsChecked)
{
    kor::FakeDesktop dialogs;
    wb::MainWindow w;
    w.show();
    const struct {
        QCheckBox* animate;
        QSlider* speed;
    } pages[] = {
        {w.schedulePage()->CheckBox1, w.schedulePage()->TrackBar1},
        {w.phasePage()->CheckBox2, w.phasePage()->TrackBar2},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.speed->objectName().toStdString());
        p.animate->setChecked(false);
        EXPECT_EQ(p.speed->focusPolicy(), Qt::NoFocus);
        p.animate->setChecked(true);
        // Tests the Tab bit alone, so a policy that also accepts clicks, such as StrongFocus,
        // passes too.
        EXPECT_NE(p.speed->focusPolicy() & Qt::TabFocus, 0);
        // A changed focus policy does not by itself take focus from a widget that holds it, so
        // focus is asked for first and checked again after the box is cleared.
        p.speed->setFocus();
        p.animate->setChecked(false);
        EXPECT_EQ(p.speed->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(p.speed->hasFocus());
    }
}

TEST(Keyboard, BackspaceOnAZoomedChartUndoesTheZoom)
{
    kor::FakeDesktop dialogs;
    wb::MainWindow w;
    kor::Chart* chart = w.schedulePage()->Chart1;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    chart->interaction().zoomTo(0.2, 0.4, -0.5, 0.5);
    ASSERT_TRUE(chart->interaction().isZoomed());
    // Taken after the zoom, so the comparison at the end covers the Backspace key alone.
    const bool undoWas = w.menuAction("UndoAction")->isEnabled();
    // The window has to be active before the chart can become the application's focus widget,
    // which is what hasFocus compares with.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    chart->setFocus();
    ASSERT_TRUE(chart->hasFocus());
    QTest::keyClick(chart, Qt::Key_Backspace);
    EXPECT_FALSE(chart->interaction().isZoomed());
    EXPECT_EQ(w.menuAction("UndoAction")->isEnabled(), undoWas);  // the schedule's Undo is untouched
}

TEST(Language, MenuItemsFollowTheirActionsAndQtTextsFollowTheLanguage)
{
    StoreScope store;
    ProgramScope program;
    wb::MainWindow main;
    wb::OptionsDialog& o = *main.optionsDialog();
    main.language() = QStringLiteral("Eng");

    const struct {
        const char* item;
        const char* english;
        const char* russian;
    } items[] = {
        {"Openproject1", "Open project", "Открыть проект"},
        {"Saveproject1", "Save project", "Сохранить проект"},
        {"Saveprojectas1", "Save project as", "Сохранить проект как"},
        {"Undo1", "Undo", "Отменить"},
        {"Redo1", "Redo", "Повторить"},
    };
    // Compared without mnemonics, so a caption may change its Alt letter without failing here. The
    // table holds UTF-8 bytes, which fromUtf8 needs for the Russian column.
    for (const auto& i : items) EXPECT_EQ(wb::withoutMnemonic(menuItem(main, i.item)->text()), QString::fromUtf8(i.english));

    // Kept from before the switch, because below it is only required to differ, not to match a
    // given wording.
    const QString open = menuItem(main, "Open1")->text();
    o.applyLanguage(QStringLiteral("Rus"));
    for (const auto& i : items) EXPECT_EQ(wb::withoutMnemonic(menuItem(main, i.item)->text()), QString::fromUtf8(i.russian)) << i.item;
    // An item with an entry of its own keeps it when its action's hint changes.
    EXPECT_NE(menuItem(main, "Open1")->text(), open);
    EXPECT_EQ(main.dialogTitle(QStringLiteral("OpenDialog2")), QStringLiteral("Открыть проект"));
    EXPECT_EQ(main.dialogTitle(QStringLiteral("SaveDialog2")), QStringLiteral("Сохранить проект как"));
    // The filter boxes of the smoothing pages, from their own table, also
    // on a page made after the language was chosen.
    main.phasePage();
    // The returned pages are not used: the calls matter because findChild sees only widgets that
    // have already been made.
    main.pseudoPhasePage();
    main.fiveSchedulesPage();
    for (const char* name : {"ScheduleFilter", "PhaseFilter", "PseudoPhaseFilter", "FiveFilter"}) {
        const auto* box = main.findChild<wb::FilterBox*>(QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->title(), QStringLiteral("Фильтр")) << name;
        // The list is named after its box, for example PhaseFilterKind inside PhaseFilter; index 2
        // is its third entry.
        EXPECT_EQ(box->findChild<QComboBox*>(QLatin1String(name) + QStringLiteral("Kind"))->itemText(2),
                  QStringLiteral("Савицкого-Голея"));
    }

    // Qt's own texts: Russian where Qt's translation is installed.
    if (wb::useQtTranslation(QStringLiteral("Rus"))) {
        // Asks only for something other than the source text, so the test does not depend on the
        // wording of Qt's translation.
        EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
    o.applyLanguage(QStringLiteral("Eng"));
    // translate gives back the source text when no translator has an entry, so this also fails if
    // the Russian translator stays installed after the switch back.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    for (const auto& i : items) EXPECT_EQ(wb::withoutMnemonic(menuItem(main, i.item)->text()), QString::fromUtf8(i.english));
    EXPECT_EQ(main.findChild<wb::FilterBox*>(QStringLiteral("PhaseFilter"))->title(), QStringLiteral("Filter"));
}

TEST(DataGrid, ColumnsFitTheirNamesOnLoadAndTheUserWidensThem)
{
    kor::FakeDesktop dialogs;
    QTemporaryDir dir;
    const QString longName = QStringLiteral("Ускорение X, м/с2");
    // Two counts come first, then the columns one after another, each a name followed by its
    // numbers. Three columns of a name and two numbers make both counts 3.
    const QString path = kor::test::writeTemp(dir, QStringLiteral("wide.kvb"),
                                              (QStringLiteral("3\r\n3\r\n") + longName +
                                               QStringLiteral("\r\n1\r\n2\r\nT\r\n3\r\n4\r\n") + QString(200, QLatin1Char('W')) +
                                               QStringLiteral("\r\n5\r\n6\r\n"))
                                                  .toUtf8());
    wb::MainWindow w({path});
    QTableView* grid = w.dataBasePage()->StringGrid1;
    QHeaderView* h = grid->horizontalHeader();
    ASSERT_EQ(grid->model()->columnCount(), 3);
    // A lower bound only, since the text's width depends on the font and the header may add
    // margins.
    EXPECT_GE(h->sectionSize(0), grid->fontMetrics().horizontalAdvance(longName));
    EXPECT_EQ(h->sectionSize(1), 64);                           // a short name keeps the cell width
    EXPECT_EQ(h->sectionSize(2), wb::kMaxFittedColumnWidth);    // a very long one is capped
    EXPECT_EQ(h->sectionResizeMode(0), QHeaderView::Interactive);

    // Dragging the line right of column 1 by 40 pixels widens it.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWidget* vp = grid->viewport();
    // The right edge of column 1 in viewport coordinates, taken before the drag because the drag
    // moves it.
    const int line = h->sectionViewportPosition(1) + h->sectionSize(1);
    const QPoint start(line, 10);
    QTest::mousePress(vp, Qt::LeftButton, {}, start);
    // Built by hand to state the buttons exactly: a move has no button of its own, but the left
    // one is listed as held, which makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(40, 0)), vp->mapToGlobal(QPointF(start + QPoint(40, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, start + QPoint(40, 0));
    // The 64 pixels of the cell width plus the 40 dragged.
    EXPECT_EQ(h->sectionSize(1), 104);
    EXPECT_TRUE(grid->selectionModel()->selectedIndexes().isEmpty());  // a drag selects nothing

    // A second file of short names: the columns are back to the cell width.
    const QString shortNames = kor::test::writeTemp(dir, QStringLiteral("short.kvb"), "2\r\n2\r\nA\r\n1\r\nB\r\n2\r\n");
    // The answer must be in place before the action is triggered, since the action asks for the
    // file while it runs.
    dialogs.answerFile(shortNames, 2);
    w.menuAction("OpenAction")->trigger();
    // Column 0 had been widened by its name and column 1 by hand to 104; loading resets both, so a
    // width set by dragging does not carry over to the next file.
    EXPECT_EQ(h->sectionSize(0), 64);
    EXPECT_EQ(h->sectionSize(1), 64);
}
