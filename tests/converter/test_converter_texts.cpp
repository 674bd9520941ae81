// The converter's format box keeps its designed 67 pixels and still shows
// its longest item whole, from its start; every text of the converter's
// windows fits its room.
#include "converter/ConverterWindow.h"
#include "converter/ConverterHelpWindow.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/texts_fit.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

TEST(ConverterTexts, FormatBoxShowsXlsXlsxWhole)
{
    kor::FakeDesktop dialogs;
    cv::ConverterWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QComboBox* box = w.ComboBox1;
    EXPECT_EQ(box->width(), 67);
    box->setCurrentIndex(1);
    QLineEdit* edit = box->lineEdit();
    EXPECT_EQ(edit->text(), QStringLiteral("xls, xlsx"));
    EXPECT_EQ(edit->cursorPosition(), 0);
    const QMargins m = edit->textMargins();
    const int room = edit->contentsRect().width() - m.left() - m.right() - 4;  // the field's own 2 px a side
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), room);
}

TEST(ConverterTexts, EveryTextFitsItsRoom)
{
    kor::FakeDesktop dialogs;
    cv::ConverterWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QStringList bad = kor::test::overflowing(&w);
    EXPECT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
    cv::ConverterHelpWindow help;
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    bad = kor::test::overflowing(&help);
    EXPECT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
}
