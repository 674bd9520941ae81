// The line reader against the whole-text reading it replaces, the readers
// built on it, how messages quote input, and files that are not files.
#include "core/curvefile.h"
#include "core/database.h"
#include "core/datatable.h"
#include "core/error.h"
#include "core/numbers.h"
#include "core/spreadsheet.h"
#include "tests/common/test_util.h"
#include "core/textfile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>

namespace {

using kor::test::writeTemp;

// The lines both ways the reader gives them: as text, and as the bytes of an
// ASCII line or the text of another.
QStringList readerLines(const QByteArray& bytes)
{
    kor::LineReader reader(bytes);
    QStringList out;
    QStringView line;
    while (reader.next(&line)) out.append(line.toString());
    EXPECT_EQ(reader.count(), out.size());
    kor::LineReader again(bytes);
    kor::LineReader::Line l;
    QStringList viewed;
    while (again.next(&l)) viewed.append(l.ascii ? QString(l.bytes) : l.text.toString());
    EXPECT_EQ(viewed, out);
    return out;
}

QByteArray utf16(const QString& text, bool le)
{
    QByteArray out(le ? "\xFF\xFE" : "\xFE\xFF", 2);
    for (QChar c : text) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        out.append(le ? lo : hi);
        out.append(le ? hi : lo);
    }
    return out;
}

// Every input gives the lines of the whole text: no break, mark or character
// falls apart at a line's end, whatever the encoding.
TEST(LineReader, GivesTheLinesOfTheWholeText)
{
    const QByteArray ascii = "3\r\n2\r\nA\r\n1,5\r\n\r\nB\n\n2\r3\r\n";
    const QByteArray cyrillic = QStringLiteral("Ж\r\nугол\r\n1,5\nскорость").toUtf8();
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"one break", "\r\n"},
        {"final break makes no extra entry", "a\r\nb\r\n"},
        {"no final break", "a\nb"},
        {"CR, LF and CR LF, runs of them", ascii + "\r\r\n\n\r" + ascii},
        {"UTF-8", cyrillic},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + cyrillic},
        {"a mark after the mark and in the middle", "\xEF\xBB\xBF\xEF\xBB\xBF" "a\r\n\xEF\xBB\xBF" "b\r\n"},
        {"a mark at a later line of a file without one", "a\r\n\xEF\xBB\xBF" "b\r\n"},
        {"broken UTF-8 after a mark, cut at breaks", "\xEF\xBB\xBF" "a\xE0\xA0\nb\xF0\x90\r\nc\xC3\r\xE2\x82"},
        {"Windows-1251: the bad byte only near the end", ascii + ascii + ascii + "\xC6\xE8\r\n\xFF"},
        {"UTF-8 that is broken at its very end", cyrillic + cyrillic + "\xD0"},
        {"UTF-16 LE", utf16(QStringLiteral("1\r\n2\nЖ\r\n\r"), true)},
        {"UTF-16 BE with an odd last byte", utf16(QStringLiteral("Ж\r\nб"), false) + "\x41"},
        {"UTF-16 lone surrogates around breaks", utf16(QString(QChar(0xD800)) + "\r\n" + QChar(0xDC00) + "a\r", true)},
        {"NUL bytes", QByteArray("a\0b\r\n\0", 6)},
        {"CR breaks only, many lines", QByteArray("1,5\r").repeated(20000) + "x"},
        {"a line of 1 MiB among short ones", "A\r\n" + QByteArray(1 << 20, '7') + "\r\n1\n"},
        {"Windows-1251 line after ASCII lines, no final break", ascii + "\xD3\xE3\xEE\xEB\r\n1,5\r\n\xC6"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readerLines(c.bytes), kor::splitLines(kor::decodeText(c.bytes))) << c.what;
    }
}

// The readers built on it give the table and the refusal the list path gives.
TEST(LineReader, FileReadersGiveTheTablesAndErrorsOfTheLineLists)
{
    QTemporaryDir dir;
    const QByteArray inputs[] = {
        "3\r\n4\r\nA\r\n1\r\n2\r\nB\r\nx\r\n\r\n7",
        "\xEF\xBB\xBF" "2\n2\nУгол\n1,5\nСкорость\n",
        "2\r\n2\r\n\xC3\xE4\r\n1\r\n",
        "1\r\n",
        "",
        "x\r\n1\r\n",
        "1\r\n99999999999\r\n",
        utf16(QStringLiteral("2\r\n3\r\nЖ\r\n1\r\n"), true),
        // ASCII cells split, tested and placed in one pass: every kind of
        // break, a number first, signs, both separators, exponents, blanks,
        // empty lines, names that look almost like numbers.
        "4\r\n9\r\n1,5\r-2\n+3.25\r\n\r\n\rA\r\n1,2,3\r\n1.2.3\r\n,5\r\n5,\r\n.\r\n,\r\n-\r\n+-1\r\n1e5\r\n"
        " 7 \r\n-1,5E-3\r\n12345678901234567890123\r\nB\r\n\r\n\r\n0\r\n-0\r\nC\r",
        "2\r\n2\r\n\r\n1\r\n2\n\n\n3",
        "1\r\n1\r\nname only",
        "1\r\n1\r\n" + QByteArray("x\r1\r").repeated(5000) + QByteArray(100000, '9'),
    };
    auto same = [](const kor::DataTable& a, const kor::DataTable& b) {
        EXPECT_EQ(a.colCount(), b.colCount());
        EXPECT_EQ(a.rowCount(), b.rowCount());
        ASSERT_EQ(a.storedCols(), b.storedCols());
        for (int c = 0; c < a.storedCols(); ++c) {
            ASSERT_EQ(a.storedRows(c), b.storedRows(c));
            for (int r = 0; r < a.storedRows(c); ++r) EXPECT_EQ(a.cellView(c, r), b.cellView(c, r));
        }
    };
    auto refusal = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const kor::Error& e) {
            return e.message();
        }
        return QString();
    };
    // The list readers' error as the file readers report it: in the file.
    auto refusalIn = [](const QString& path, const std::function<void()>& f) {
        try {
            f();
        } catch (const kor::Error& e) {
            return kor::inFile(path, e).message();
        }
        return QString();
    };
    int n = 0;
    for (const QByteArray& bytes : inputs) {
        const QString path = writeTemp(dir, QStringLiteral("in%1.kvb").arg(n++), bytes);
        const QStringList lines = kor::readTextLines(path);
        EXPECT_EQ(lines, kor::splitLines(kor::decodeText(bytes)));

        kor::DataTable listed, streamed;
        const QString a = refusalIn(path, [&] { kor::readDataBase(listed, lines); });
        const QString b = refusal([&] { kor::loadDataBase(streamed, path); });
        EXPECT_EQ(a, b) << path.toStdString();
        same(listed, streamed);

        kor::DataTable listedText, streamedText;
        EXPECT_EQ(refusalIn(path, [&] { kor::readTextFile(listedText, lines); }),
                  refusal([&] { kor::loadTextFile(streamedText, path); }));
        same(listedText, streamedText);
    }
}

// A message quotes at most 40 characters of the input and marks the cut, so
// a bad line of any length makes a short message at once.
TEST(Messages, QuoteAtMostFortyCharactersOfTheInput)
{
    const QString forty(40, QLatin1Char('7'));
    const QString pair = QString::fromUcs4(U"\U0001F600");
    const struct {
        QString text, quoted;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("1,5x"), QStringLiteral("1,5x")},
        {forty, forty},
        {forty + QLatin1Char('8'), forty + QStringLiteral("...")},
        {QString(39, QLatin1Char('7')) + pair, QString(39, QLatin1Char('7')) + QStringLiteral("...")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kor::excerpt(c.text), c.quoted);
        const QByteArray u = c.text.toUtf8();
        EXPECT_EQ(kor::excerptUtf8(std::string_view(u.constData(), size_t(u.size()))), c.quoted);
    }
    // UTF-8 of four-byte characters, cut within the bytes that are looked at.
    QString wide;
    for (int i = 0; i < 60; ++i) wide += pair;
    const QByteArray w = wide.toUtf8();
    const QString q = kor::excerptUtf8(std::string_view(w.constData(), size_t(w.size())));
    EXPECT_TRUE(q.endsWith(QStringLiteral("..."))) << q.toStdString();
    EXPECT_LE(q.size(), 43);
    EXPECT_FALSE(q.contains(QChar(0xFFFD)));

    // The conversions of the whole suite quote that way.
    const QString line = QString(1 << 20, QLatin1Char('1')) + QLatin1Char('x');
    const QString expected = QStringLiteral("'%1...' is not a valid integer value").arg(QString(40, QLatin1Char('1')));
    try {
        kor::toInt(line);
        ADD_FAILURE();
    } catch (const kor::Error& e) {
        EXPECT_EQ(e.message(), expected);
    }
    try {
        kor::toDouble(line);
        ADD_FAILURE();
    } catch (const kor::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'%1...' is not a valid floating point value").arg(QString(40, QLatin1Char('1'))));
    }
    QTemporaryDir dir;
    kor::DataTable t;
    const QString path = writeTemp(dir, QStringLiteral("long.kvb"), line.toLatin1() + "\r\n1\r\n");
    try {
        kor::loadDataBase(t, path);
        ADD_FAILURE();
    } catch (const kor::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("long.kvb, line 1: ") + expected);
    }
}

// A FIFO, a device or a folder under a data file's name is refused at once
// by every reader of the user's files; opening a FIFO would wait forever.
TEST(SpecialFiles, EveryReaderRefusesWhatIsNotARegularFile)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.kvb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = dir.filePath(QStringLiteral("zero.kvb"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const QString folder = dir.filePath(QStringLiteral("folder.kvb"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString path, reason;
    } files[] = {
        {fifo, QStringLiteral("it is a pipe (FIFO), not a file")},
        {device, QStringLiteral("it is a device, not a file")},
        {folder, QStringLiteral("it is a folder")},
    };
    kor::DataTable t;
    const std::function<void(const QString&)> readers[] = {
        [](const QString& p) { kor::readTextLines(p); },
        [&](const QString& p) { kor::loadDataBase(t, p); },
        [&](const QString& p) { kor::loadTextFile(t, p); },
        [](const QString& p) { kor::LineReader::open(p); },
        [](const QString& p) { kor::readBitmap(p); },
        [&](const QString& p) { kor::importSpreadsheet(t, p); },
    };
    for (const auto& f : files) {
        EXPECT_EQ(kor::irregularFileReason(f.path), f.reason);
        for (const auto& read : readers) {
            try {
                read(f.path);
                ADD_FAILURE() << f.path.toStdString();
            } catch (const kor::Error& e) {
                EXPECT_TRUE(e.message().contains(f.reason, Qt::CaseInsensitive)) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(f.path)) << e.message().toStdString();
            }
        }
    }
    // A link to a regular file is that file; a missing file is left to the
    // opening, which says so.
    const QString real = writeTemp(dir, QStringLiteral("real.kvb"), "1\r\n1\r\n");
    const QString link = dir.filePath(QStringLiteral("link.kvb"));
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_TRUE(kor::irregularFileReason(link).isEmpty());
    EXPECT_EQ(kor::readTextLines(link), (QStringList{"1", "1"}));
    EXPECT_TRUE(kor::irregularFileReason(dir.filePath(QStringLiteral("none.kvb"))).isEmpty());
}

}  // namespace
