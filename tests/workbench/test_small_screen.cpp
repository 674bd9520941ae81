// The workbench's first size on a small screen: a 1024 x 600 desktop takes
// the whole window, its status bar included, and no screen makes it smaller
// than its designed minimum of 800 x 500.
#include "workbench/MainWindow.h"
#include "tests/common/fake_desktop.h"
#include "ui/window_look.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStatusBar>

TEST(SmallScreen, TheWindowAndItsStatusBarFitA1024x600Desktop)
{
    kor::FakeDesktop desktop;
    // The desktop less a panel of 24 pixels at its top.
    const QRect available(0, 24, 1024, 576);
    wb::MainWindow w{QStringList()};
    ASSERT_GT(w.height() + 36, available.height()) << "the designed size fits without clamping";
    kor::fitToScreen(&w, available);
    w.show();
    QApplication::processEvents();
    EXPECT_LE(w.width(), 1024);
    // The frame the window manager adds is allowed for before it is known.
    EXPECT_LE(w.height() + 36, available.height());
    EXPECT_GE(w.y(), available.top());
    EXPECT_GE(w.x(), available.left());
    EXPECT_EQ(w.minimumSize(), QSize(800, 500));
    const QRect status(w.statusBar()->mapTo(&w, QPoint(0, 0)), w.statusBar()->size());
    EXPECT_TRUE(w.statusBar()->isVisible());
    EXPECT_TRUE(w.rect().contains(status)) << "the status bar is cut";
    const QRect onScreen(w.mapToGlobal(status.topLeft()), status.size());
    EXPECT_TRUE(available.contains(onScreen)) << "the status bar is off the screen";
}

TEST(SmallScreen, NeverBelowTheMinimumNorAboveTheDesignedSize)
{
    kor::FakeDesktop desktop;
    const QSize designed = wb::MainWindow{QStringList()}.size();
    const struct {
        QRect available;
        QSize size;
    } cases[] = {
        {QRect(0, 0, 640, 400), QSize(800, 500)},  // a screen below the minimum: the minimum
        {QRect(0, 0, 1920, 1080), designed},       // large ones: the designed size
        {QRect(100, 0, 1024, 768), designed},
        {QRect(0, 0, 1024, 600), QSize(934, 600 - 36)},
    };
    for (const auto& c : cases) {
        wb::MainWindow w{QStringList()};
        kor::fitToScreen(&w, c.available);
        EXPECT_EQ(w.size(), c.size) << c.available.width() << "x" << c.available.height();
        EXPECT_GE(w.x(), c.available.left());
        EXPECT_GE(w.y(), c.available.top());
    }
}
