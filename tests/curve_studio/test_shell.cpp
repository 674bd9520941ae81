// The curve tool's shell: window, pages, menu, about box, chart handling.
#include "tests/curve_studio/cs_test_util.h"

#include "ui/splash.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace cs;
using cs::test::Studio;

namespace {
// Runs the event loop in slices of 10 ms, at most 100 of them, so an animation gets about one
// second to end. A failed ASSERT leaves only this helper; the calling test goes on.
void waitForAnimation(CreationChart* c)
{
    for (int i = 0; i < 100 && c->animating(); ++i) QTest::qWait(10);
    ASSERT_FALSE(c->animating());
}
}  // namespace

TEST(Shell, WindowPagesAndMenu)
{
    Studio s;
    CurveStudioWindow& w = *s.form;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Curve studio"));
    EXPECT_EQ(w.minimumSize(), QSize(500, 300));
    EXPECT_EQ(w.centralWidget()->size(), QSize(754, 465));
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::white));
    ASSERT_EQ(w.PageControl1->count(), 3);
    EXPECT_EQ(w.PageControl1->tabText(0), QStringLiteral("Drawing"));
    EXPECT_EQ(w.PageControl1->tabText(1), QStringLiteral("Digitizing"));
    EXPECT_EQ(w.PageControl1->tabText(2), QStringLiteral("Creation"));
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);
    QStringList menus;
    for (QAction* a : w.menuBar()->actions()) {
        QStringList items;
        for (QAction* i : a->menu()->actions()) items.append(i->text());
        menus.append(a->text() + QLatin1Char(':') + items.join(QLatin1Char(',')));
    }
    // The titles carry the marks of Alt and a letter; the items get theirs when opened.
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&File:Close"), QStringLiteral("&Edit:Clear"), QStringLiteral("&Help:About")}));
    EXPECT_EQ(w.ToolBar1->height(), 38);
    EXPECT_EQ(w.ToolBar2->height(), 38);

    w.Close1->trigger();
    EXPECT_FALSE(w.isVisible());
}

TEST(Shell, EditClearOnTheCreationPageClearsThePicture)
{
    Studio s;
    CurveStudioWindow& w = *s.form;
    w.PageControl1->setCurrentIndex(2);
    // Both are set by hand, with no picture opened, so that the clear has something to undo.
    w.OutputPath = QStringLiteral("/somewhere.txt");
    w.DigitizeAction->setEnabled(true);
    w.Clear1->trigger();
    EXPECT_TRUE(w.OutputPath.isEmpty());
    EXPECT_FALSE(w.DigitizeAction->isEnabled());
}

TEST(Shell, AboutBoxIsShownUntilClicked)
{
    Studio s;
    CurveStudioWindow& w = *s.form;
    // Made ahead of the menu command, so the size can be checked and the timer below has a box to
    // look at.
    w.CreateAboutBox();
    ASSERT_NE(w.aboutBox(), nullptr);
    EXPECT_EQ(w.aboutBox()->size(), QSize(800, 270));
    s.dialogs.execModal = true;
    bool shown = false;
    // Queued before the trigger, which does not return while the box is open. The zero timer fires
    // once the box's event loop runs, and its click ends the wait.
    QTimer::singleShot(0, [&] {
        shown = w.aboutBox()->isVisible();
        QTest::mouseClick(w.aboutBox()->Image1, Qt::LeftButton);
    });
    w.About1->trigger();  // returns once the picture is clicked
    EXPECT_TRUE(shown);
    EXPECT_FALSE(w.aboutBox()->isVisible());
}

TEST(Shell, ChartFollowsTheWindowZoomsAndScrolls)
{
    Studio s;
    CurveStudioWindow& w = *s.form;
    w.PageControl1->setCurrentIndex(2);
    w.resize(1000, 700);
    QApplication::processEvents();
    // The chart starts 152 pixels from the left and takes the rest of the width; the height less 6
    // leaves 3 pixels above and 3 below.
    EXPECT_EQ(w.Chart1->geometry(), QRect(152, 3, w.TabSheet3->width() - 152, w.TabSheet3->height() - 6));

    w.Button1->click();  // x^2 from -10 to 10
    CreationChart* c = w.Chart1;
    const QCPRange full = c->xAxis->range();
    EXPECT_EQ(full.lower, -10);
    EXPECT_EQ(full.upper, 10);

    // A rectangle dragged with the left button zooms in, animated.
    const int x1 = qRound(c->xAxis->coordToPixel(-5)), x2 = qRound(c->xAxis->coordToPixel(5));
    // Pixel Y grows downwards, so the value 80 gives the upper corner and 10 the lower one: the
    // drag runs down and to the right. Rounding to whole pixels is why the ranges below have a
    // tolerance.
    const int y1 = qRound(c->yAxis->coordToPixel(80)), y2 = qRound(c->yAxis->coordToPixel(10));
    QTest::mousePress(c, Qt::LeftButton, {}, QPoint(x1, y1));
    QTest::mouseMove(c, QPoint(x2, y2));
    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(x2, y2));
    EXPECT_TRUE(c->animating());
    waitForAnimation(c);
    EXPECT_NEAR(c->xAxis->range().lower, -5, 0.2);
    EXPECT_NEAR(c->xAxis->range().upper, 5, 0.2);
    EXPECT_NEAR(c->yAxis->range().upper, 80, 2);

    // The middle button scrolls and draws no rectangle.
    const QCPRange before = c->xAxis->range();
    QTest::mousePress(c, Qt::MiddleButton, {}, QPoint(300, 200));
    QTest::mouseMove(c, QPoint(200, 200));
    QTest::mouseRelease(c, Qt::MiddleButton, {}, QPoint(200, 200));
    EXPECT_FALSE(c->animating());
    // Content dragged 100 pixels to the left brings larger X values into view, so the lower end
    // rises while the width of the range stays.
    EXPECT_GT(c->xAxis->range().lower, before.lower);
    EXPECT_NEAR(c->xAxis->range().size(), before.size(), 1e-9);

    // Dragged towards the top left: everything again.
    QTest::mousePress(c, Qt::LeftButton, {}, QPoint(400, 300));
    QTest::mouseMove(c, QPoint(300, 200));
    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(300, 200));
    waitForAnimation(c);
    // Compared exactly: the animation has to end on the full range itself, not near it.
    EXPECT_EQ(c->xAxis->range().lower, -10);
    EXPECT_EQ(c->xAxis->range().upper, 10);
}
