// The Drawing page, driven by mouse events on the paint area.
#include "tests/curve_studio/cs_test_util.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

using namespace cs;
using cs::test::Studio;

namespace {

// One stroke through the given points with the left button.
void stroke(QWidget* area, const QList<QPoint>& points)
{
    // The list needs at least one point for first() and last(). The release comes where the last
    // move ended, so it adds no segment of its own.
    QTest::mousePress(area, Qt::LeftButton, {}, points.first());
    for (qsizetype i = 1; i < points.size(); ++i) QTest::mouseMove(area, points[i]);
    QTest::mouseRelease(area, Qt::LeftButton, {}, points.last());
}

// The file answer is queued before the action is triggered, because the save asks for its file
// during trigger(). The first line returned is the title, the file's own name, so callers take
// mid(1) to get the column values.
QStringList saveDrawing(Studio& s, const QString& name)
{
    const QString file = s.path(name);
    s.dialogs.answerFile(file);
    s.form->SaveDrawingAction->trigger();
    return Studio::lines(file);
}

}  // namespace

TEST(Drawing, StartState)
{
    Studio s;
    EXPECT_EQ(s.form->PageControl1->currentIndex(), 0);
    EXPECT_FALSE(s.form->SaveDrawingAction->isEnabled());
    EXPECT_FALSE(s.form->ClearDrawingAction->isEnabled());
    EXPECT_EQ(s.form->SaveDrawingAction->toolTip(), QStringLiteral("Save as..."));
    EXPECT_EQ(s.form->ClearDrawingAction->toolTip(), QStringLiteral("Clear"));
    EXPECT_EQ(s.form->PaintBox1->image().size(), s.form->PaintBox1->size());
}

TEST(Drawing, AHorizontalStrokeAcrossTheArea)
{
    Studio s;
    PaintArea* area = s.form->PaintBox1;
    const int w = area->width(), h = area->height(), y = 57;
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(0, y));
    EXPECT_TRUE(area->stroking());
    EXPECT_FALSE(s.form->SaveDrawingAction->isEnabled());
    QTest::mouseMove(area, QPoint(w / 2, y));
    QTest::mouseMove(area, QPoint(w - 1, y));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(w - 1, y));
    EXPECT_FALSE(area->stroking());
    EXPECT_TRUE(s.form->SaveDrawingAction->isEnabled());
    EXPECT_TRUE(s.form->ClearDrawingAction->isEnabled());
    // w / 3 lies between the mouse positions 0 and w / 2, so red there shows that the points are
    // joined by a line. The mask drops the alpha byte.
    EXPECT_EQ(area->image().pixel(w / 3, y) & 0xFFFFFFu, 0xFF0000u);

    const QStringList lines = saveDrawing(s, QStringLiteral("stroke.txt"));
    ASSERT_EQ(s.dialogs.fileRequests.size(), 1);
    EXPECT_EQ(s.dialogs.fileRequests[0].title, QStringLiteral("Save"));
    EXPECT_EQ(s.dialogs.fileRequests[0].filter, QStringLiteral("TXT|*.txt"));
    EXPECT_EQ(s.dialogs.fileRequests[0].defaultSuffix, QStringLiteral("txt"));
    ASSERT_EQ(lines.size(), w + 1);
    EXPECT_EQ(lines[0], QStringLiteral("stroke.txt"));
    // Values count upwards from the bottom edge while pixel rows count downwards: in an area 300
    // high, row 57 is written as 300 - 57 = 243. A stroke over the full width gives one value for
    // each of the w columns.
    EXPECT_EQ(lines.mid(1), QStringList(w, QString::number(h - y)));
    EXPECT_EQ(s.dialogs.messages, QStringList{QStringLiteral("Done")});
    // Saved and cleared.
    EXPECT_FALSE(s.form->SaveDrawingAction->isEnabled());
    EXPECT_FALSE(s.form->ClearDrawingAction->isEnabled());
    // Nothing red left: the title line only.
    s.dialogs.answerFile(s.path(QStringLiteral("again.txt")));
    // The handler is called directly because the action is disabled by now and trigger() would do
    // nothing.
    s.form->SaveDrawingClick();
    EXPECT_EQ(Studio::lines(s.path(QStringLiteral("again.txt"))), QStringList{QStringLiteral("again.txt")});
}

TEST(Drawing, ALoopGivesTheTopmostPixelOfEachColumn)
{
    Studio s;
    PaintArea* area = s.form->PaintBox1;
    const int h = area->height();
    stroke(area, {{10, 30}, {50, 30}, {50, 20}, {10, 20}, {10, 40}});
    const QStringList lines = saveDrawing(s, QStringLiteral("loop.txt"));
    // Columns 10 to 50 inclusive are 41. Red lies in them at rows 20 and 30, and down to 40 in
    // column 10; the smallest row, 20, wins. Columns without red add no line.
    EXPECT_EQ(lines.mid(1), QStringList(41, QString::number(h - 20)));
}

TEST(Drawing, TwoStrokesWithAGap)
{
    Studio s;
    PaintArea* area = s.form->PaintBox1;
    const int h = area->height();
    stroke(area, {{0, 10}, {9, 10}});
    stroke(area, {{20, 15}, {29, 15}});
    const QStringList lines = saveDrawing(s, QStringLiteral("two.txt"));
    // Columns 0 to 9 and 20 to 29 give ten lines each. The empty columns 10 to 19 leave no
    // placeholder, so the file does not tell where the gap was.
    EXPECT_EQ(lines.mid(1), QStringList(10, QString::number(h - 10)) + QStringList(10, QString::number(h - 15)));
}

TEST(Drawing, AClickWithoutMovingDrawsNothing)
{
    Studio s;
    QTest::mouseClick(s.form->PaintBox1, Qt::RightButton, {}, QPoint(40, 40));
    // A click enables saving even with the right button and no red pixel drawn, so the saved file
    // holds just its title.
    EXPECT_TRUE(s.form->SaveDrawingAction->isEnabled());
    EXPECT_EQ(saveDrawing(s, QStringLiteral("click.txt")), QStringList{QStringLiteral("click.txt")});
}

TEST(Drawing, StrokesOutliveResizingAndClearRemovesThem)
{
    Studio s;
    CurveStudioWindow& w = *s.form;
    PaintArea* area = w.PaintBox1;
    stroke(area, {{5, 5}, {100, 5}});
    stroke(area, {{300, 250}, {400, 250}});
    w.resize(w.width() + 200, w.height() + 100);
    QApplication::processEvents();
    EXPECT_EQ(area->image().size(), area->size());
    EXPECT_EQ(area->image().pixel(50, 5) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(area->image().pixel(350, 250) & 0xFFFFFFu, 0xFF0000u);
    w.resize(500, 300);  // the smallest window: the second stroke is outside
    // The new size may arrive later than the call, so this polls for up to 50 * 20 ms, one second,
    // before the assertion decides.
    for (int i = 0; i < 50 && area->height() >= 250; ++i) QTest::qWait(20);
    ASSERT_LT(area->height(), 250) << w.width() << "x" << w.height() << " " << w.minimumSizeHint().width() << "x" << w.minimumSizeHint().height();
    EXPECT_EQ(area->image().size(), area->size());
    w.resize(900, 600);
    for (int i = 0; i < 50 && area->height() <= 300; ++i) QTest::qWait(20);
    ASSERT_GT(area->height(), 300);
    EXPECT_EQ(area->image().pixel(50, 5) & 0xFFFFFFu, 0xFF0000u);
    // Shrinking the area cut off row 250 for good: growing it again fills the space with white,
    // while row 5 stayed inside and is still red.
    EXPECT_EQ(area->image().pixel(350, 250) & 0xFFFFFFu, 0xFFFFFFu);

    // A failed save keeps the drawing.
    s.dialogs.answerFile(s.path(QStringLiteral("missing/x.txt")));
    w.SaveDrawingAction->trigger();
    EXPECT_EQ(s.dialogs.errors.size(), 1);
    EXPECT_TRUE(s.dialogs.messages.isEmpty());
    EXPECT_EQ(area->image().pixel(50, 5) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_TRUE(w.DrawingValues.isEmpty());

    // "Edit", "Clear" on this page clears the drawing.
    w.Clear1->trigger();
    EXPECT_EQ(area->image().pixel(50, 5) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_FALSE(w.SaveDrawingAction->isEnabled());
    EXPECT_FALSE(w.ClearDrawingAction->isEnabled());
}
