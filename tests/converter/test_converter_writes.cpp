// The converter's Convert on a disk that takes no more: the error box says
// why in the system's words, no completion is shown, and the file converted
// before stays as it was.
#include "converter/ConverterWindow.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>

// Each pass converts in.kvb onto a target that already exists, so a failed write could damage
// something, and the old text shows whether it did.
TEST(ConverterWrites, ConvertBeyondTheFileSizeLimitKeepsTheOldFileAndSaysWhy)
{
    kor::FakeDesktop dlg;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two columns of 300 rows, name included. Column A alone takes more than 2000 bytes as text,
    // far beyond the 512 allowed below.
    QByteArray kvb = "2\r\n300\r\nA\r\n";
    for (int r = 1; r < 300; ++r) kvb += QByteArray::number(r) + ",25\r\n";
    kvb += "B\r\n";
    for (int r = 1; r < 300; ++r) kvb += QByteArray::number(r * 3) + "\r\n";
    const QString in = kor::test::writeTemp(dir, QStringLiteral("in.kvb"), kvb);
    const struct {
        const char* file;
        int filter;  // of the Save as dialog
    } targets[] = {{"out.kvb", 1}, {"out.xlsx", 2}};
    for (const auto& t : targets) {
        SCOPED_TRACE(t.file);
        const QString target = kor::test::writeTemp(dir, QLatin1String(t.file), "the file converted before");
        // A new window for each target, so no file name or state carries over from the pass
        // before.
        cv::ConverterWindow w;
        dlg.errors.clear();
        dlg.answerFile(in, 2);
        w.OpenAction->trigger();
        ASSERT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join(QLatin1Char(10)).toStdString();
        dlg.answerFile(target, t.filter);
        w.SaveAction->trigger();
        // Cleared again after the files are chosen, so what is counted below comes from Convert
        // alone.
        dlg.errors.clear();
        dlg.messages.clear();
        {
            // The block ends the limit's life before the checks read files.
            const kor::test::FileSizeLimit limit(512);
            w.ConvertAction->trigger();
        }
        ASSERT_EQ(dlg.errors.size(), 1);
        EXPECT_TRUE(dlg.errors[0].contains(QStringLiteral("File too large"))) << dlg.errors[0].toStdString();
        EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(QLatin1Char(10)).toStdString();
        EXPECT_EQ(kor::test::readAll(target), QByteArray("the file converted before"));
        // Hidden files are listed too, so a temporary file left behind under a dotted name would
        // fail this.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("in.kvb"), QLatin1String(t.file)}));
        // Without this the second pass would also list out.kvb.
        QFile::remove(target);
    }
}
