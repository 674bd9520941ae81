// The converter from the keyboard and on the accessibility bus: every menu
// opens with Alt and its letter, open and save have their usual keys, and
// every control has a name.
#include "converter/ConverterHelpWindow.h"
#include "converter/ConverterWindow.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/window_checks.h"
#include "ui/translations.h"

#include <QFile>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// The window shown with its help window closed by the user, so that the
// keys go to the main window.
void showForKeys(cv::ConverterWindow& w)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    if (w.Form3 && w.Form3->isVisible()) w.Form3->Image1Click();
    QApplication::processEvents();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

}  // namespace

TEST(ConverterKeys, EveryMenuOpensWithAltAndItsLetter)
{
    kor::FakeDesktop desktop;
    cv::ConverterWindow w(QStringList{});
    showForKeys(w);
    kor::test::expectMenusOpenWithAlt(w);
}

TEST(ConverterKeys, CtrlOOpens)
{
    kor::FakeDesktop desktop;
    cv::ConverterWindow w(QStringList{});
    showForKeys(w);
    QTest::keyClick(w.StringGrid1, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(desktop.fileRequests.size(), 1);  // the open dialog, cancelled
}

TEST(ConverterNames, EveryControlHasAName)
{
    kor::FakeDesktop desktop;
    cv::ConverterWindow w(QStringList{});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QStringList unnamed = kor::test::unnamedControls(&w);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral("; ")).toStdString();
}

TEST(ConverterLanguage, UnderRussianNoTextOfOursStaysEnglish)
{
    kor::FakeDesktop desktop;
    ASSERT_TRUE(kor::useTranslations(QStringLiteral("Rus"), QStringLiteral(KORVANE_BIN_DIR "/Languages"),
                                     {QStringLiteral("korvane_ui"), QStringLiteral("converter")}));
    {
        cv::ConverterWindow w(QStringList{});
        w.show();
        const QStringList english = kor::test::englishTexts(
            &w, {QStringLiteral("KORVANE"), QStringLiteral("kvb"), QStringLiteral("xls"), QStringLiteral("xlsx")});
        EXPECT_TRUE(english.isEmpty()) << english.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(w.File1->title(), QStringLiteral("&Файл"));
        // The help picture drawn in Russian, and there.
        const QString help = cv::ConverterHelpWindow::tr("converter_help.svg", "the help picture's file in this language");
        EXPECT_EQ(help, QStringLiteral("converter_help_ru.svg"));
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/pictures/") + help));
        // Alt and the Russian letter opens it.
        showForKeys(w);
        kor::test::expectMenusOpenWithAlt(w);
    }
    kor::useTranslations(QStringLiteral("Eng"), QString(), {});
}
