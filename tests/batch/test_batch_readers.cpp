// Inputs that are not files, and a bad line of a megabyte: every command that
// reads a user's file ends with exit 1 and a short message.
#include "tests/batch/batch_test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

using kb::test::batch;

// Feeds named pipes and one oversized line to the commands and checks the status, the wording and
// length of the message, and that no output file appears. The inputs are made first, then a table
// of calls runs through one loop, which leaves the three possible output names free for the next
// call.
TEST(BatchReaders, SpecialFilesAndHugeBadLinesEndWithAShortMessage)
{
    QTemporaryDir dir;
    auto fifo = [&](const char* name) {
        const QString p = dir.filePath(QLatin1String(name));
        // Nothing ever writes to these pipes, so a command that simply opened one for reading
        // would block and the test would hang.
        EXPECT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
        return p;
    };
    QFile big(dir.filePath(QStringLiteral("long.kvb")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 1,048,576 digits and an x, in the first line, where a number is expected.
    big.write(QByteArray(1 << 20, '1') + "x\r\n1\r\nA\r\n1\r\n");
    big.close();
    const QString out = dir.filePath(QStringLiteral("out"));
    const struct {
        QStringList args;
        QString says;
    } cases[] = {
        {{"smooth", fifo("pipe.kvb"), "--column", "0", "-o", out + ".txt"}, "It is a pipe (FIFO), not a file."},
        {{"smooth", fifo("pipe.txt"), "--column", "0", "-o", out + ".txt"}, "It is a pipe (FIFO), not a file."},
        {{"smooth", fifo("pipe.kvp"), "--column", "0", "-o", out + ".txt"}, "It is a pipe (FIFO), not a file."},
        {{"smooth", fifo("pipe.xlsx"), "--column", "0", "-o", out + ".txt"}, "it is a pipe (FIFO), not a file."},
        {{"convert", fifo("conv.kvb"), out + ".xlsx"}, "It is a pipe (FIFO), not a file."},
        {{"render", fifo("pipe2.kvp"), "--tab", "schedule", "-o", out + ".png"}, "It is a pipe (FIFO), not a file."},
        {{"digitize", fifo("pipe.bmp"), "--color", "FF0000", "-o", out + ".txt"}, "It is a pipe (FIFO), not a file."},
        {{"smooth", QDir(dir.path()).filePath("long.kvb"), "--column", "0", "-o", out + ".txt"},
         "'" + QString(40, '1') + "...' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        const kb::test::Result r = batch(c.args);
        EXPECT_EQ(r.code, 1) << c.args.join(' ').toStdString();
        const QString err = QString::fromUtf8(r.err);
        EXPECT_TRUE(err.contains(c.says)) << err.toStdString();
        // The message quotes 40 characters of the bad line and then dots, so its length does not
        // grow with the input.
        EXPECT_LT(err.size(), 400) << c.args.join(' ').toStdString();
        // All three names are checked after each call, whichever one the call was given.
        EXPECT_FALSE(QFile::exists(out + ".txt") || QFile::exists(out + ".png") || QFile::exists(out + ".xlsx"));
    }
}
