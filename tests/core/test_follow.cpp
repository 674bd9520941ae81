// Following a growing file: appends read as appends, a torn last line waits,
// and a file replaced, truncated, changed inside or deleted is told apart.
#include "core/follow.h"
#include "core/database.h"
#include "core/datatable.h"
#include "tests/common/test_logger.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <cstdio>

namespace {

using kor::FileFollow;

// The file is closed when f goes out of scope, so the bytes are written out before the caller
// polls. A failed open ends only this helper; the calling test runs on.
void append(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    f.write(bytes);
}

TEST(FileFollow, CompleteLinesEndAtTheLastBreakOfAnyKind)
{
    // The result is the length up to and including the last break. In "a\rb\rc" the second CR is
    // followed by another character, so it counts and gives 4; in "a\r\nb\r" the last CR waits for
    // its next byte and the answer stays 3.
    struct Case {
        const char* bytes;
        qsizetype complete;
    } cases[] = {
        {"", 0},           {"a;b", 0},          {"a\r\n", 3},     {"a\r\nb", 3},
        {"a\nb\n", 4},     {"a\rb\rc", 4},      {"a\r\nb\r", 3},  // a CR at the end may be half of CR LF
        {"a\r", 0},        {"a\rb\r\nc", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileFollow::completeLength(QByteArray(c.bytes)), c.complete) << c.bytes;
}

TEST(FileFollow, AppendsAreHandedOverInWholeLinesOnly)
{
    QTemporaryDir dir;
    const QString p = kor::test::writeTemp(dir, "log.csv", "t;u\r\n1;2\r\n");
    FileFollow f;
    f.start(p, kor::test::readAll(p));
    EXPECT_EQ(f.poll().change, FileFollow::Change::None);

    // Handed over now, "5;1" would pass for a complete record with the value 1.
    append(p, "3;4\r\n5;1");  // the second record torn in the middle of its number
    FileFollow::Result r = f.poll();
    ASSERT_EQ(r.change, FileFollow::Change::Appended);
    EXPECT_EQ(r.bytes, QByteArray("3;4\r\n"));
    EXPECT_FALSE(r.replacesLastRow);
    EXPECT_EQ(f.poll().change, FileFollow::Change::None);  // still torn

    append(p, "0\r\n");
    r = f.poll();
    ASSERT_EQ(r.change, FileFollow::Change::Appended);
    // The held "5;1" and the new "0" arrive as one line, so the reader never sees the two halves
    // apart.
    EXPECT_EQ(r.bytes, QByteArray("5;10\r\n"));
    // The count runs from the beginning of the file and includes what start was given: 10 bytes at
    // the start, then 5 and 6, make 21.
    EXPECT_EQ(f.taken(), kor::test::readAll(p).size());
}

TEST(FileFollow, ALastLineTakenAtOpenIsReplacedByTheFirstAppend)
{
    QTemporaryDir dir;
    const QString p = kor::test::writeTemp(dir, "log.csv", "t;u\r\n1;2\r\n3;4");
    FileFollow f;
    // With true, the unfinished "3;4" already stands as a row in the reader's table. The next
    // append must therefore bring that line again from its beginning, marked as replacing the row.
    f.start(p, kor::test::readAll(p), true);
    append(p, "5\r\n6;7\r\n");
    const FileFollow::Result r = f.poll();
    ASSERT_EQ(r.change, FileFollow::Change::Appended);
    EXPECT_TRUE(r.replacesLastRow);
    EXPECT_EQ(r.bytes, QByteArray("3;45\r\n6;7\r\n"));
}

TEST(FileFollow, RewrittenFilesAreReadWhole)
{
    QTemporaryDir dir;
    const QByteArray start = "t;u\r\n1;2\r\n3;4\r\n";
    struct Case {
        const char* what;
        std::function<void(const QString&)> change;
        FileFollow::Change expected;
    } cases[] = {
        {"truncated", [](const QString& p) { QFile f(p); f.resize(5); }, FileFollow::Change::Rewritten},
        {"truncated and grown past the old end",
         [](const QString& p) {
             // The new content is 20 bytes against 15 before and has the same header, so neither a
             // shorter length nor the first line gives the change away.
             QFile f(p);
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write("t;u\r\n9;9\r\n9;9\r\n9;9\r\n");
         },
         FileFollow::Change::Rewritten},
        {"header changed",
         [](const QString& p) {
             QFile f(p);
             // ReadWrite does not truncate: one byte is overwritten in place and the length stays
             // 15.
             f.open(QIODevice::ReadWrite);
             f.write("x");
         },
         FileFollow::Change::Rewritten},
        {"replaced by a rename",
         [&](const QString& p) {
             // The new file starts with the same 15 bytes and adds a record, so by content alone
             // it would look like an append.
             const QString other = kor::test::writeTemp(dir, "other.csv", QByteArray("t;u\r\n1;2\r\n3;4\r\n5;6\r\n"));
             std::rename(QFile::encodeName(other).constData(), QFile::encodeName(p).constData());
         },
         FileFollow::Change::Rewritten},
        {"deleted", [](const QString& p) { QFile::remove(p); }, FileFollow::Change::Gone},
    };
    for (const Case& c : cases) {
        // Each case needs the file written anew, since the one before has altered it.
        const QString p = kor::test::writeTemp(dir, "log.csv", start);
        FileFollow f;
        f.start(p, start);
        c.change(p);
        EXPECT_EQ(f.poll().change, c.expected) << c.what;
    }
}

TEST(FileFollow, TheLoggerFollowedToTheEndGivesItsFileExactly)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("log.csv");
    kor::test::LoggerStyle style;
    style.tornPauseMs = 3;
    kor::test::TestLogger logger(p, style);
    logger.start();
    FileFollow f;
    // One read for both: the logger may write between two. What follows is
    // read from the end of the last whole line.
    const QByteArray first = kor::test::readAll(p);
    f.start(p, first);
    // Without any line break lastIndexOf gives -1 and nothing is kept, which matches a follow that
    // starts at the first byte.
    QByteArray taken = first.left(first.lastIndexOf('\n') + 1);
    for (int k = 0; k < 60; ++k) {
        QThread::msleep(5);
        const FileFollow::Result r = f.poll();
        ASSERT_NE(r.change, FileFollow::Change::Rewritten);
        if (r.change == FileFollow::Change::Appended) {
            EXPECT_TRUE(r.bytes.endsWith("\r\n"));
            taken += r.bytes;
        }
    }
    logger.stop();
    // Picks up what was written between the last poll of the loop and the stop.
    const FileFollow::Result r = f.poll();
    if (r.change == FileFollow::Change::Appended) taken += r.bytes;
    EXPECT_EQ(taken, kor::test::loggerFile(logger.written(), style));
}

}  // namespace

namespace {

void expectSameCells(const kor::DataTable& a, const kor::DataTable& b)
{
    // Equal sizes are asserted first, so the loops below use only cells that both tables have.
    ASSERT_EQ(a.colCount(), b.colCount());
    ASSERT_EQ(a.rowCount(), b.rowCount());
    for (int c = 0; c < a.colCount(); ++c)
        for (int r = 0; r < a.rowCount(); ++r) ASSERT_EQ(a.cell(c, r), b.cell(c, r)) << c << "," << r;
}

TEST(FileFollow, RowsAppendedEqualTheFileReadWhole)
{
    for (const char* style : {"semicolon, decimal comma", "comma, decimal point"}) {
        kor::test::LoggerStyle s;
        if (style[0] == 'c') s.delimiter = ',', s.decimal = '.';
        const QByteArray whole = kor::test::loggerFile(250, s);
        kor::DataTable all;
        const kor::DelimitedFormat format = kor::readDelimited(all, whole);

        // Read in three pieces, the first ending inside a line that was taken
        // as it stood, as an open of a file being written takes it.
        const QByteArray first = whole.left(whole.indexOf("\r\n", 2000) + 6);
        kor::DataTable grown;
        const kor::DelimitedFormat used = kor::readDelimited(grown, first);
        EXPECT_EQ(used, format) << style;
        const qsizetype taken = FileFollow::completeLength(first);
        const qsizetype middle = FileFollow::completeLength(whole.left(6000));
        // This piece begins at the start of the torn line, so its first row replaces the one taken
        // incomplete. The next piece begins after a whole line and only adds rows.
        kor::appendDelimitedRows(grown, whole.mid(taken, middle - taken), used, true);
        kor::appendDelimitedRows(grown, whole.mid(middle), used, false);
        expectSameCells(all, grown);
    }
}

TEST(FileFollow, TextRowsAppendedEqualTheFileReadWhole)
{
    QTemporaryDir dir;
    const QByteArray whole = "Level\r\n1,5\r\n2,5\r\n\r\n4\r\n";
    kor::DataTable all, grown;
    kor::loadTextFile(all, kor::test::writeTemp(dir, "all.txt", whole));
    // The torn "2" is a valid number by itself, so only replacing that row brings back 2,5. The
    // empty line further on must come out the same by both ways.
    kor::loadTextFile(grown, kor::test::writeTemp(dir, "part.txt", "Level\r\n1,5\r\n2"));
    kor::appendTextRows(grown, "2,5\r\n\r\n4\r\n", true);
    expectSameCells(all, grown);
}

}  // namespace
