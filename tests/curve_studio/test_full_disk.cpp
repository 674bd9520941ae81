// The curve tool's saves on a disk that takes no more: the error box says
// why, "Done" is not shown, and the curve file saved before stays whole.
#include "tests/curve_studio/cs_test_util.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

using cs::test::Studio;

TEST(CurveFullDisk, SaveBeyondTheFileSizeLimitKeepsTheOldFileAndSaysWhy)
{
    Studio s;
    cs::CurveStudioWindow& w = *s.form;
    w.Edit1->setText(QStringLiteral("x^2"));
    w.Edit2->setText(QStringLiteral("-100"));
    w.Edit3->setText(QStringLiteral("100"));
    w.Edit4->setText(QStringLiteral("1"));
    w.Button1->click();
    ASSERT_TRUE(s.dialogs.errors.isEmpty()) << s.dialogs.errors.join(QLatin1Char(10)).toStdString();
    const QString file = s.path(QStringLiteral("curve.txt"));
    s.dialogs.answerFile(file);
    w.Button3->click();
    const QByteArray before = kor::test::readAll(file);
    ASSERT_GT(before.size(), 512);

    w.Edit1->setText(QStringLiteral("the new title"));
    s.dialogs.messages.clear();
    s.dialogs.answerFile(file);
    {
        const kor::test::FileSizeLimit limit(512);
        w.Button3->click();
    }
    ASSERT_EQ(s.dialogs.errors.size(), 1);
    EXPECT_TRUE(s.dialogs.errors[0].contains(QStringLiteral("File too large"))) << s.dialogs.errors[0].toStdString();
    EXPECT_TRUE(s.dialogs.messages.isEmpty());
    EXPECT_EQ(kor::test::readAll(file), before);
    EXPECT_EQ(QDir(s.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("curve.txt")});
}
