// The import dialog of a delimited text file: the guess preselected, a
// preview of the table made again at every change, OK by Enter, and the real
// desktop's seam running it.
#include "ui/delimited_dialog.h"
#include "ui/desktop.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

kor::DelimitedSample sampleOf(const char* text)
{
    kor::DelimitedSample s;
    s.text = QString::fromUtf8(text);
    return s;
}

}  // namespace

TEST(DelimitedImportDialog, GuessPreselectedPreviewFollowsTheControls)
{
    const kor::test::LocaleScope comma(kor::test::commaLocale());
    const kor::DelimitedSample s = sampleOf("# scope\nt;U\ns;V\n0,5;1,25\n1,5;2,5\n");
    const kor::DelimitedFormat guess = kor::detectDelimited(s.text);
    kor::DelimitedImportDialog d(QStringLiteral("/x/scope.csv"), s, guess);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Import text - scope.csv"));
    EXPECT_EQ(d.format(), guess);
    EXPECT_EQ(d.DelimiterBox->currentText(), QStringLiteral("Semicolon ;"));
    EXPECT_EQ(d.DecimalBox->currentText(), QStringLiteral("Comma ,"));
    EXPECT_TRUE(d.HeaderBox->isChecked());
    EXPECT_TRUE(d.UnitsBox->isChecked());
    EXPECT_EQ(d.SkipBox->value(), 1);
    EXPECT_EQ(d.previewTable().cell(1, 0), QStringLiteral("U, V"));
    EXPECT_EQ(d.previewTable().cell(1, 1), QStringLiteral("1,25"));

    // No units row: the units are a row of the table.
    d.UnitsBox->setChecked(false);
    EXPECT_EQ(d.previewTable().cell(1, 0), QStringLiteral("U"));
    EXPECT_EQ(d.previewTable().cell(1, 1), QStringLiteral("V"));
    // Another delimiter: the rest is detected again with it.
    d.DelimiterBox->setCurrentIndex(d.DelimiterBox->findText(QStringLiteral("Comma ,")));
    EXPECT_EQ(d.format().delimiter, u',');
    EXPECT_EQ(d.previewTable().cell(0, 1).isEmpty(), false);
    // A layout that cannot be read says why in place of the preview.
    const kor::DelimitedSample open = sampleOf("a;b\n1;\"2\n");
    kor::DelimitedImportDialog broken(QStringLiteral("b.csv"), open, kor::detectDelimited(open.text));
    EXPECT_FALSE(broken.PreviewMessage->isHidden());
    EXPECT_TRUE(broken.PreviewMessage->text().contains(QStringLiteral("never closed")));
}

TEST(DelimitedImportDialog, EnterTakesTheLayoutThroughTheRealSeam)
{
    const kor::DelimitedSample s = sampleOf("a,b\n1.5,2.5\n");
    kor::DelimitedRequest request{QStringLiteral("us.csv"), s, kor::detectDelimited(s.text)};
    // The real desktop runs the dialog; Enter on it, once it is up, is OK.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<kor::DelimitedImportDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->HeaderBox->setChecked(false);
        QTest::keyClick(d, Qt::Key_Return);
    });
    kor::Desktop real;
    kor::DelimitedFormat chosen;
    ASSERT_TRUE(real.chooseDelimited(nullptr, request, &chosen));
    EXPECT_EQ(chosen.delimiter, u',');
    EXPECT_EQ(chosen.decimal, u'.');
    EXPECT_FALSE(chosen.header);

    // Escape cancels.
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    EXPECT_FALSE(real.chooseDelimited(nullptr, request, &chosen));
}
