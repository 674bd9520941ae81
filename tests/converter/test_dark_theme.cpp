// The converter under a dark desktop theme: every text of its window
// readable, its white tool bar included.
#include "converter/ConverterWindow.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/readable.h"

#include <gtest/gtest.h>

#include <QStyleFactory>

#include <memory>

using namespace kor::test;

TEST(ConverterDarkTheme, EveryTextIsReadableUnderADarkPaletteAndALightOneStaysTheDesktops)
{
    // The style belongs to the whole process, so its name is kept to put it back for later tests.
    const QString saved = QApplication::style()->name();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    {
        // The block ends the dark palette before the light half starts. The window is declared
        // last in it and so goes first, while palette and dialogs still stand.
        ApplicationPalette dark(darkPalette());
        kor::FakeDesktop dialogs;
        auto w = std::make_unique<cv::ConverterWindow>();
        const QStringList bad = unreadableTexts(w.get());
        EXPECT_TRUE(bad.isEmpty()) << bad.join(QLatin1Char('\n')).toStdString();
    }
    QApplication::setStyle(QStyleFactory::create(saved));
    kor::FakeDesktop dialogs;
    auto w = std::make_unique<cv::ConverterWindow>();
    // Under the unchanged palette the window must keep the application's own background.
    EXPECT_EQ(w->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
    EXPECT_TRUE(unreadableTexts(w.get()).isEmpty()) << unreadableTexts(w.get()).join(QLatin1Char('\n')).toStdString();
}
