// The curve tool from the keyboard and on the accessibility bus: every menu
// opens with Alt and its letter, the tab keys switch the pages, each page's
// commands answer their keys (those of the pages not shown do not), and
// every control has a name.
#include "curve_studio/CurveStudioWindow.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/window_checks.h"
#include "ui/translations.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

void activate(cs::CurveStudioWindow& w)
{
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

}  // namespace

TEST(StudioKeys, EveryMenuOpensWithAltAndItsLetter)
{
    kor::FakeDesktop desktop;
    cs::CurveStudioWindow w;
    activate(w);
    kor::test::expectMenusOpenWithAlt(w);
}

TEST(StudioKeys, PageKeysAndCommandKeys)
{
    kor::FakeDesktop desktop;
    cs::CurveStudioWindow w;
    activate(w);
    ASSERT_EQ(w.PageControl1->currentIndex(), 0);
    // Drawing: Ctrl+O, the picture's open of the Digitizing page, does
    // nothing here.
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(desktop.fileRequests.size(), 0);
    // Ctrl+PgDn: Digitizing, where Ctrl+O opens a picture.
    QTest::keyClick(&w, Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(w.PageControl1->currentIndex(), 1);
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(desktop.fileRequests.size(), 1);
    // Ctrl+Tab: Creation; Ctrl+Return constructs from the formula field.
    QTest::keyClick(&w, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(w.PageControl1->currentIndex(), 2);
    int constructs = 0;
    QObject::connect(w.Button1, &QPushButton::clicked, [&constructs] { ++constructs; });
    w.Edit1->setFocus();
    QTest::keyClick(w.Edit1, Qt::Key_Return, Qt::ControlModifier);
    // A button's key presses it as a click does, after its short animation.
    EXPECT_TRUE(QTest::qWaitFor([&constructs] { return constructs == 1; }, 2000));
    QTest::keyClick(w.Edit1, Qt::Key_Tab, Qt::ControlModifier);  // wraps to Drawing
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);
}

TEST(StudioNames, EveryControlOfEveryPageHasAName)
{
    kor::FakeDesktop desktop;
    cs::CurveStudioWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (int page = 0; page < w.PageControl1->count(); ++page) {
        w.PageControl1->setCurrentIndex(page);
        QApplication::processEvents();
        const QStringList unnamed = kor::test::unnamedControls(&w);
        EXPECT_TRUE(unnamed.isEmpty()) << "page " << page << ": " << unnamed.join(QStringLiteral("; ")).toStdString();
    }
}

TEST(StudioLanguage, UnderRussianNoTextOfOursStaysEnglish)
{
    kor::FakeDesktop desktop;
    ASSERT_TRUE(kor::useTranslations(QStringLiteral("Rus"), QStringLiteral(KORVANE_BIN_DIR "/Languages"),
                                     {QStringLiteral("korvane_ui"), QStringLiteral("curve_studio")}));
    {
        cs::CurveStudioWindow w;
        activate(w);
        for (int page = 0; page < w.PageControl1->count(); ++page) {
            w.PageControl1->setCurrentIndex(page);
            // The program's name and the formula's own letters stay.
            const QStringList english = kor::test::englishTexts(
                &w, {QStringLiteral("Curve studio"), QStringLiteral("RGB"), QStringLiteral("x^2")});
            EXPECT_TRUE(english.isEmpty()) << "page " << page << ": " << english.join(QStringLiteral(" | ")).toStdString();
        }
        kor::test::expectMenusOpenWithAlt(w);
    }
    kor::useTranslations(QStringLiteral("Eng"), QString(), {});
}
