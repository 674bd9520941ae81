// The about box leads to the version, the licence and the notices of every
// library the programs are built against; the converter's help window, made
// as an about box, has no such button.
#include "ui/splash.h"

#include "tests/common/fake_desktop.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>

#include <gtest/gtest.h>

TEST(AboutNotices, TheButtonShowsVersionLicenceAndEveryLibrary)
{
    kor::FakeDesktop desktop;
    kor::TAboutBox box(QStringLiteral("about_system.svg"), QSize(800, 270));
    box.show();
    ASSERT_NE(box.NoticesButton, nullptr);
    const QRect button = box.NoticesButton->geometry();
    EXPECT_TRUE(box.rect().contains(button)) << "the button lies outside the box";
    EXPECT_FALSE(box.NoticesButton->accessibleName().isEmpty() && box.NoticesButton->text().isEmpty());

    box.NoticesButton->click();
    ASSERT_EQ(desktop.modal.size(), 1);
    EXPECT_EQ(desktop.modal.front()->objectName(), QStringLiteral("NoticesDialog"));
    const auto* text = desktop.modal.front()->findChild<QTextBrowser*>(QStringLiteral("NoticesText"));
    ASSERT_NE(text, nullptr);
    const QString shown = text->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral(KORVANE_VERSION_FOR_TESTS))) << shown.left(200).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("GNU General Public License")));
    for (const char* lib : {"Qt ", "QCustomPlot ", "libzip ", "FreeXL ", "zlib ", "libdeflate ", "fast_float "}) {
        // Each library by name with the version it was built against.
        const QRegularExpression named(QStringLiteral("^%1\\d").arg(QRegularExpression::escape(QLatin1String(lib))),
                                       QRegularExpression::MultilineOption);
        EXPECT_TRUE(named.match(shown).hasMatch()) << lib;
    }
}

TEST(AboutNotices, TheHelpPictureWindowHasNoButton)
{
    kor::TAboutBox help(QStringLiteral("converter_help.svg"), QSize(250, 350), nullptr, kor::TAboutBox::Notices::None);
    EXPECT_EQ(help.NoticesButton, nullptr);
    EXPECT_EQ(help.findChild<QPushButton*>(), nullptr);
}
