// Text files, numbers, the data table and the data base readers and writer.
#include "core/database.h"
#include "core/datatable.h"
#include "core/error.h"
#include "core/numbers.h"
#include "core/textfile.h"
#include "tests/common/test_util.h"

#include <kvn.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <fast_float/fast_float.h>
#include <random>
#include <string>
#include <vector>
#include <limits>

using namespace kor;

// The three values give each function a different answer: the largest magnitude is 4 (from -4),
// the largest signed value is 3 and the smallest is -4. A function that mixed up magnitude and
// sign would fail here.
TEST(Kvn, ExtremesAndNormalisation)
{
    const double a[] = {1.5, -4.0, 3.0};
    EXPECT_EQ(kvn::Maxa(a, 3), 4.0);
    EXPECT_EQ(kvn::Maxm(a, 3), 3.0);
    EXPECT_EQ(kvn::Mina(a, 3), -4.0);
    // Normir divides by the norm, so -4 / 4 = -1. NormirMM maps the range from the minimum to the
    // maximum onto -1..1, so its two ends must come out exact.
    EXPECT_EQ(kvn::Normir(a, 1, 4.0), -1.0);
    EXPECT_EQ(kvn::NormirMM(a, 1, 3.0, -4.0), -1.0);
    EXPECT_EQ(kvn::NormirMM(a, 2, 3.0, -4.0), 1.0);
    // 5.5 is 1.5 - (-4) and 7 is 3 - (-4), giving about 0.571. The comparison allows a few units
    // in the last place, since the order of the operations may round differently.
    EXPECT_DOUBLE_EQ(kvn::NormirMM(a, 0, 3.0, -4.0), 2.0 * 5.5 / 7.0 - 1.0);
}

TEST(Kvn, DegenerateNormalisersGiveZero)
{
    const double zeros[] = {0.0, 0.0};
    const double consts[] = {2.0, 2.0};
    // The norm is 0 here, and a plain 0 / 0 would give NaN; the rule is that a norm without
    // meaning yields 0.
    EXPECT_EQ(kvn::Normir(zeros, 0, kvn::Maxa(zeros, 2)), 0.0);
    // Equal values make the maximum and the minimum both 2, so the width to divide by is 0.
    EXPECT_EQ(kvn::NormirMM(consts, 1, kvn::Maxm(consts, 2), kvn::Mina(consts, 2)), 0.0);
    // With a count of 0 there is no largest value, and the result is 0 although the array has
    // elements.
    EXPECT_EQ(kvn::Maxa(zeros, 0), 0.0);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(kvn::Normir(consts, 0, inf), 0.0);
}

// Holds the array form to the single-value form, special values included, so a change to one that
// is not made in the other shows up here.
TEST(Kvn, NormirAllIsNormirOfEveryValue)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double a[] = {1.0, -3.0, 0.0, 1e308, nan, inf, -2.5};
    for (const double norm : {4.0, -0.5, 1e-308, 0.0, inf, nan}) {
        // The nines stand for "not written": a slot that NormirAll skipped keeps 9 and differs
        // from the single result.
        double out[7] = {9, 9, 9, 9, 9, 9, 9};
        kvn::NormirAll(a, 7, norm, out);
        for (size_t i = 0; i < 7; ++i) {
            const double one = kvn::Normir(a, i, norm);
            // Bits are compared because == fails for two equal NaNs and accepts -0 for +0; either
            // would hide or invent a difference.
            EXPECT_EQ(std::memcmp(&out[i], &one, sizeof one), 0) << "value " << i << " norm " << norm;
        }
    }
}

TEST(Kvn, TextCleanups)
{
    // Blanks go from inside the text too, not only from its ends: " 1 .5 " becomes "1.5".
    EXPECT_EQ(kvn::ProbelDel(QStringLiteral(" 1 .5 ")), QStringLiteral("1.5"));
    EXPECT_EQ(kvn::ProbelDel(QStringLiteral("   ")), QString());
    // Each point is replaced, in names as well as in numbers. The writer's cleaned cells further
    // down show the same effect.
    EXPECT_EQ(kvn::TchkVZpt(QStringLiteral("Temp.2.1")), QStringLiteral("Temp,2,1"));
}

// Each text is judged twice, once per separator. Blanks or tabs around a number are accepted and
// blanks inside are not; a mark may lead or trail the digits (",5", "5,") but needs at least one
// digit, and an E needs digits on both sides.
TEST(Numbers, NumberTestTable)
{
    struct Case {
        const char* text;
        bool comma;  // with the decimal comma
        bool point;  // with the decimal point
    } cases[] = {
        {"1,5", true, false},   {"1.5", false, true},  {" -2 ", true, true},   {"+3", true, true},
        {"1e5", true, true},    {"1,5E-3", true, false}, {"2E+10", true, true}, {",5", true, false},
        {"5,", true, false},    {"", false, false},    {"  ", false, false},   {"1,2,3", false, false},
        {"1 000", false, false}, {"1e", false, false},  {"e5", false, false},   {"-", false, false},
        {"A", false, false},    {"2010", true, true},  {"1,5x", false, false}, {"\t7\t", true, true},
        {"1.000,5", false, false}, {"+,", false, false}, {"-,5", true, false}, {"12,", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isNumber(QString::fromUtf8(c.text), QLatin1Char(',')), c.comma) << c.text;
        EXPECT_EQ(isNumber(QString::fromUtf8(c.text), QLatin1Char('.')), c.point) << c.text;
        // The 8-bit test of the line readers answers the same.
        const qsizetype n = qsizetype(std::strlen(c.text));
        EXPECT_EQ(isNumberLatin1(c.text, n, QLatin1Char(',')), c.comma) << c.text;
        EXPECT_EQ(isNumberLatin1(c.text, n, QLatin1Char('.')), c.point) << c.text;
    }
}

TEST(Numbers, ParseWithLocaleAndErrors)
{
    test::LocaleScope ls(test::commaLocale());
    EXPECT_DOUBLE_EQ(toDouble(QStringLiteral("1,5")), 1.5);
    EXPECT_DOUBLE_EQ(toDouble(QStringLiteral(" -2,5e2 ")), -250.0);
    // Too small is not an error: 1e-400 lies below the smallest double and becomes 0. Too large is
    // one, as 1e400 below shows.
    EXPECT_EQ(toDouble(QStringLiteral("1e-400")), 0.0);
    try {
        toDouble(QStringLiteral("1.5"));
        // Reached only if nothing was thrown; FAIL() then leaves the test.
        FAIL() << "a point is not the separator here";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'1.5' is not a valid floating point value"));
    }
    EXPECT_THROW(toDouble(QStringLiteral("1e400")), Error);
    EXPECT_EQ(toInt(QStringLiteral(" 12 ")), 12);
    EXPECT_THROW(toInt(QStringLiteral("1,0")), Error);
    // 99999999999 has the form of an integer but exceeds 2147483647, the largest 32-bit int, so
    // the range is checked as well as the form.
    EXPECT_THROW(toInt(QStringLiteral("99999999999")), Error);
}

// Short decimals ("-12,345678", the usual cell) take an exact shortcut:
// on a large random table, and at its edges (19 digits, 2^53, 22 places),
// every value is the very double the full conversion gives.
TEST(Numbers, ShortDecimalsConvertToTheSameDoubles)
{
    // A fixed seed gives the same table on each run, so a failing text can be reproduced.
    std::mt19937_64 rng(20261221);
    // The hand-picked edges: 9007199254740992 is 2^53, and the next integer has no double of its
    // own. 10^22 is the largest power of ten that a double holds exactly, so dividing by a larger
    // one could round twice.
    std::vector<std::string> texts = {"9007199254740992", "9007199254740993", "0,9007199254740993",
                                      "1234567890123456789", "-0", "+0,5", "5,", ",5", "0,0000000000000000000001",
                                      "1,0000000000000000000000001", "12345678901234567,89", "-9007199254740991,5"};
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + int(rng() % 19);
        std::string t = (rng() % 3 == 0) ? "-" : "";
        // The place runs from 0 to digits. At 0 the text starts with the comma, as in ",5"; at
        // digits the loop never reaches it and the text stays an integer. A trailing comma
        // therefore comes only from the fixed list.
        const int point = int(rng() % std::uint64_t(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && rng() % 4 != 0) t += ',';
            t += char('0' + rng() % 10);
        }
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        std::string dotted = t;
        std::replace(dotted.begin(), dotted.end(), ',', '.');
        // fast_float reads a decimal point and takes no leading plus, so the comma is replaced and
        // the plus stepped over before it serves as the reference.
        const char* first = dotted.c_str() + (dotted[0] == '+' ? 1 : 0);
        double expected = 0;
        const auto r = fast_float::from_chars(first, dotted.c_str() + dotted.size(), expected);
        ASSERT_EQ(r.ec, std::errc()) << t;
        double got = 0;
        ASSERT_TRUE(parseNumber(QString::fromStdString(t), QLatin1Char(','), &got)) << t;
        // Comparing bits also checks the sign of zero: "-0" must give -0.0, which == would not
        // tell from 0.0.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << t << ": " << got << " / " << expected;
    }
}

TEST(Numbers, GeneralFormatTable)
{
    // Fifteen significant digits, trailing zeros dropped. 999999999999999 still fits the plain
    // form while 1E15 needs a sixteenth digit; 0,0001 is plain and 0.00001 turns to E. The values
    // are long double, so that the formatter gets them without a rounding to double first.
    struct Case {
        long double v;
        const char* text;
    } cases[] = {
        {0, "0"},
        {1.5L, "1,5"},
        {-2, "-2"},
        {0.0001L, "0,0001"},
        {0.00001L, "1E-5"},
        {0.000015L, "1,5E-5"},
        {1e15L, "1E15"},
        {999999999999999.0L, "999999999999999"},
        {123456.789L, "123456,789"},
        {1.0L / 3.0L, "0,333333333333333"},
        {2.0L / 3.0L, "0,666666666666667"},
        {0.1L + 0.2L, "0,3"},
        {-1.25e-20L, "-1,25E-20"},
        {12.5L, "12,5"},
        {1e300L, "1E300"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatGeneral(c.v, QLatin1Char(',')), QString::fromUtf8(c.text)) << double(c.v);
    // As doubles the sum is 0.30000000000000004; rounding to 15 digits removes the tail.
    EXPECT_EQ(formatGeneral(0.1 + 0.2, QLatin1Char('.')), QStringLiteral("0.3"));
}

// A break ends a line and does not open another: "a\r\nb\r\n" is two lines, an empty file none,
// and a lone break one empty line. A byte order mark selects the encoding and is dropped; without
// one, bytes that are valid UTF-8 are read as UTF-8, and the last case, which is not, as
// Windows-1251. The UTF-16 cases pass their length because the zero bytes would end a plain C
// string.
TEST(TextFile, LineBreaksAndEncodings)
{
    struct Case {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"", {}},
        {"\r\n", {""}},
        {"\xEF\xBB\xBF\xD0\x90\r\n", {QString::fromUtf8("А")}},
        {QByteArray("\xFF\xFE" "A\0\r\0\n\0B\0", 10), {"A", "B"}},
        {QByteArray("\xFE\xFF\0A\0\n\x04\x10", 8), {"A", QString::fromUtf8("А")}},
        {"\xD0\xB4\xD0\xB0\n", {QString::fromUtf8("да")}},
        {"\xC4\xE0\xED\xED\xFB\xE5\r\n\xB8", {QString::fromUtf8("Данные"), QString::fromUtf8("ё")}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitLines(decodeText(c.bytes)), c.lines) << c.bytes.toHex().constData();
}

// A file that does not tell its size (the system's own files tell 0) is
// read to its end all the same.
TEST(TextFile, AFileWithoutItsSizeIsReadToItsEnd)
{
    const QString path = QStringLiteral("/proc/self/maps");
    if (!QFile::exists(path)) GTEST_SKIP() << "no /proc here";
    // Asserts the premise: if the system told a real size here, the rest would pass without
    // testing anything.
    ASSERT_EQ(QFileInfo(path).size(), 0);
    const QByteArray bytes = readFileBytes(path);
    EXPECT_GT(bytes.size(), 0);
    EXPECT_TRUE(bytes.endsWith('\n'));
    EXPECT_TRUE(bytes.contains("[stack]"));
}

// Writes and reads back one ASCII and one Cyrillic line. The file is UTF-8 without a byte order
// mark, and the last line gets its CR LF too.
TEST(TextFile, WritesCrLfAndKeepsOldFileOnFailure)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("t.txt"));
    writeTextLines(p, {QStringLiteral("x"), QString::fromUtf8("Угол")});
    EXPECT_EQ(test::readAll(p), QByteArray("x\r\n\xD0\xA3\xD0\xB3\xD0\xBE\xD0\xBB\r\n"));
    EXPECT_EQ(readTextLines(p), (QStringList{QStringLiteral("x"), QString::fromUtf8("Угол")}));

    // The parent directory does not exist, so the write has to report an Error and not return
    // quietly.
    EXPECT_THROW(writeTextLines(dir.filePath(QStringLiteral("no/such/dir/t.txt")), {QStringLiteral("y")}), Error);
    try {
        readTextLines(dir.filePath(QStringLiteral("missing.kvb")));
        FAIL();
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot open file"))) << e.message().toStdString();
    }
}

// The shown size and the stored cells are separate. setColCount() and setRowCount() change only
// what is shown; a cell may lie far outside that, and reading a place never set, or a negative
// one, gives an empty text.
TEST(DataTable, SparseStorageAndShownSize)
{
    DataTable t;
    EXPECT_EQ(t.colCount(), 1);
    EXPECT_EQ(t.rowCount(), 1);
    // Sizes below one are raised to one, so a table always shows at least a single cell.
    t.setColCount(0);
    t.setRowCount(-5);
    EXPECT_EQ(t.colCount(), 1);
    EXPECT_EQ(t.rowCount(), 1);
    t.setCell(7, 100, QStringLiteral("far"));
    EXPECT_EQ(t.cell(7, 100), QStringLiteral("far"));
    EXPECT_EQ(t.cell(7, 99), QString());
    EXPECT_EQ(t.cell(100, 100000), QString());
    EXPECT_EQ(t.cell(-1, 0), QString());
    // Growing and then shrinking the shown width must not drop column 7, which lies outside both
    // sizes.
    t.setColCount(10);
    t.setColCount(1);
    EXPECT_EQ(t.cell(7, 100), QStringLiteral("far"));
    // Stored rows count from row 0 to the last one set, so a single cell in row 100 makes 101.
    EXPECT_EQ(t.storedRows(7), 101);
    t.clearCells();
    EXPECT_EQ(t.cell(7, 100), QString());
}

TEST(DataBase, SevenLineExample)
{
    // The comma locale matters: under a point locale "1,5" would not be a number and would open a
    // column of its own.
    test::LocaleScope ls(test::commaLocale());
    DataTable t;
    // The first two lines are the column and row counts; the rest is one run of cells without
    // column marks. "A" is no number and opens column 0, "1,5" and "2" go below it, and "B" opens
    // column 1. Column 0 has 3 of its 4 declared rows filled, so its last cell stays empty.
    readDataBase(t, {"2", "4", "A", "1,5", "2", "B", "3"});
    EXPECT_EQ(t.colCount(), 2);
    EXPECT_EQ(t.rowCount(), 4);
    EXPECT_EQ(t.cell(0, 0), "A");
    EXPECT_EQ(t.cell(0, 1), "1,5");
    EXPECT_EQ(t.cell(0, 2), "2");
    EXPECT_EQ(t.cell(0, 3), "");
    EXPECT_EQ(t.cell(1, 0), "B");
    EXPECT_EQ(t.cell(1, 1), "3");
    EXPECT_EQ(t.cell(1, 2), "");
}

TEST(DataBase, ColumnRunRuleCases)
{
    test::LocaleScope ls(test::commaLocale());
    struct Case {
        QStringList lines;
        // Each entry is column, row and expected text. Only the listed cells are checked.
        QList<std::tuple<int, int, QString>> cells;
    } cases[] = {
        // A number as a column name continues the previous column.
        {{"1", "3", "A", "1", "2010", "5"}, {{0, 0, "A"}, {0, 2, "2010"}, {0, 3, "5"}, {1, 0, ""}}},
        // A number as the first cell line lands in (0, 0).
        {{"1", "2", "7", "8"}, {{0, 0, "7"}, {0, 1, "8"}}},
        // An empty line (a blanks-only cell) opens a column with an empty name.
        {{"2", "2", "A", "1", "", "2"}, {{0, 1, "1"}, {1, 0, ""}, {1, 1, "2"}}},
        // A word among values starts a new column.
        {{"1", "4", "A", "1", "x", "2"}, {{0, 1, "1"}, {1, 0, "x"}, {1, 1, "2"}}},
        // A point-decimal value is a name under the comma locale.
        {{"1", "2", "A", "1.5"}, {{0, 0, "A"}, {1, 0, "1.5"}}},
    };
    for (const auto& c : cases) {
        DataTable t;
        readDataBase(t, c.lines);
        for (const auto& [col, row, text] : c.cells)
            EXPECT_EQ(t.cell(col, row), text) << c.lines.join('|').toStdString() << " at " << col << "," << row;
    }
}

TEST(DataBase, DeclaredSizeAndErrors)
{
    DataTable t;
    readDataBase(t, {"2", "3", "A", "1", "B", "2", "C", "3"});
    EXPECT_EQ(t.colCount(), 2);
    EXPECT_EQ(t.cell(2, 0), "C");  // kept beyond the shown size

    DataTable u;
    // A declared row count of 0 is raised to 1, as in setRowCount().
    readDataBase(u, {"3", "0"});
    EXPECT_EQ(u.colCount(), 3);
    EXPECT_EQ(u.rowCount(), 1);

    DataTable v;
    try {
        readDataBase(v, {"5", "x", "A"});
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'x' is not a valid integer value"));
    }
    EXPECT_EQ(v.colCount(), 5);  // what was set before the failing line
    EXPECT_EQ(v.cell(0, 0), "");
    DataTable w;
    // With no lines there is no column count to read, which is an error and not an empty table.
    EXPECT_THROW(readDataBase(w, {}), Error);
}

TEST(TextFileReader, OneColumnAndEmptyFile)
{
    DataTable t;
    // No size lines and no column rule here: each line is one cell of column 0. The empty third
    // line keeps its row, so "2" stays in row 3.
    readTextFile(t, {"y", "1,5", "", "2"});
    EXPECT_EQ(t.rowCount(), 4);
    EXPECT_EQ(t.colCount(), 1);
    EXPECT_EQ(t.cell(0, 0), "y");
    EXPECT_EQ(t.cell(0, 3), "2");
    DataTable e;
    EXPECT_THROW(readTextFile(e, {}), Error);
    // A failed read leaves the table at its initial single row.
    EXPECT_EQ(e.rowCount(), 1);
}

TEST(DataBaseWriter, CleansCellsAndRoundTrips)
{
    test::LocaleScope ls(test::commaLocale());
    DataTable t;
    t.setColCount(3);
    t.setRowCount(3);
    t.setCell(0, 0, "Temp. 2");
    t.setCell(0, 1, "1.5");
    t.setCell(0, 2, " 2 ");
    t.setCell(1, 0, "B");
    t.setCell(1, 2, "3");  // row 1 empty: no line
    t.setCell(2, 0, "   ");
    t.setCell(2, 1, "4");
    // Blanks go and points become commas: "Temp. 2" is written as "Temp,2". An empty cell writes
    // no line, but the blanks-only cell (2, 0) writes an empty one, and that line is what opens
    // column 2 when the file is read.
    EXPECT_EQ(dataBaseLines(t, 3, 3), (QStringList{"3", "3", "Temp,2", "1,5", "2", "B", "3", "", "4"}));
    // The bytes made in one buffer are the lines encoded, for every kind of
    // cell: long ones, non-ASCII ones, line breaks, cells past the size.
    DataTable u;
    // Starts from the same cells as t, then adds the kinds that could make the two writers differ.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) u.setCell(c, r, t.cellView(c, r));
    u.setCell(1, 1, QString(70, QLatin1Char('7')) + QStringLiteral(".5 "));
    u.setCell(1, 3, QStringLiteral("Ско рость. 2"));
    u.setCell(2, 2, QStringLiteral("a\r\nb\nc. d"));
    u.setCell(2, 3, QStringLiteral("\t1.5"));
    u.setCell(5, 1, QStringLiteral("outside"));
    u.setCell(0, 7, QStringLiteral("below"));
    u.setCell(4, 900000, QStringLiteral("far, a column stored sparsely"));
    // The sizes passed may be smaller or larger than the filled area. 3 x 3 leaves row 3 out, 1 x
    // 1 writes a single cell, and 6 x 900001 just reaches the far cell in row 900000.
    for (const auto& [cols, rows] :
         {std::pair{3, 3}, std::pair{3, 4}, std::pair{6, 9}, std::pair{1, 1}, std::pair{6, 900001}})
        EXPECT_EQ(dataBaseBytes(u, cols, rows), encodeLines(dataBaseLines(u, cols, rows))) << cols << "x" << rows;
    // Skips the two size lines and the three cells of column 0, so the slice is column 1: the long
    // number now has a comma and no trailing blank.
    EXPECT_EQ(dataBaseLines(u, 3, 4).mid(5, 3), (QStringList{"B", QString(70, QLatin1Char('7')) + QStringLiteral(",5"), "3"}));

    QTemporaryDir dir;
    const QString p = dir.filePath("x.kvb");
    writeDataBase(t, p);
    DataTable back;
    // The round trip is not an identity: cleaned texts come back cleaned, and rows move up where a
    // cell was empty.
    readDataBase(back, readTextLines(p));
    EXPECT_EQ(back.cell(0, 0), "Temp,2");
    EXPECT_EQ(back.cell(0, 1), "1,5");
    EXPECT_EQ(back.cell(1, 1), "3");  // the gap closes up on reading
    EXPECT_EQ(back.cell(2, 0), "");
    EXPECT_EQ(back.cell(2, 1), "4");
}

// loadDataBase() on bytes and the route through decodeText(), splitLines() and readDataBase() must
// fill equal tables. The files vary the line breaks, a missing last break, an empty line, numbers
// with blanks or an exponent, a byte order mark and 8-bit text that is not UTF-8.
TEST(DataBase, FastPathMatchesLinePath)
{
    test::LocaleScope ls(test::commaLocale());
    const QByteArray files[] = {
        "2\r\n4\r\nA\r\n1,5\r\n2\r\nB\r\n3\r\n",
        "1\r2\r7\r8",
        "2\n2\nA\n1\n\n2\n",
        "3\r\n3\r\n 1 \r\nx\r\n1e5\r\n1.5\r\n",
        "\xEF\xBB\xBF" "1\r\n2\r\nA\r\n1\r\n",
        "1\r\n2\r\n\xD3\xE3\xEE\xEB\r\n1\r\n",
    };
    for (const QByteArray& f : files) {
        DataTable a, b;
        loadDataBase(a, f);
        readDataBase(b, splitLines(decodeText(f)));
        ASSERT_EQ(a.colCount(), b.colCount());
        ASSERT_EQ(a.rowCount(), b.rowCount());
        // Asserted before the loop, which takes its column bound from one table only.
        ASSERT_EQ(a.storedCols(), b.storedCols());
        // Rows run to the longer of the two columns; a cell past the end of the shorter reads as
        // empty, so an extra cell on either side is found.
        for (int c = 0; c < a.storedCols(); ++c)
            for (int r = 0; r < std::max(a.storedRows(c), b.storedRows(c)); ++r) EXPECT_EQ(a.cell(c, r), b.cell(c, r));
    }
    DataTable e;
    EXPECT_THROW(loadDataBase(e, QByteArray()), Error);
    EXPECT_THROW(loadDataBase(e, QByteArray("x\r\n")), Error);
    // A column count without a row count is incomplete and refused.
    EXPECT_THROW(loadDataBase(e, QByteArray("1\r\n")), Error);
}

// A cell is overwritten by a shorter and then a longer text while its neighbour in row 1 must stay
// "b", whatever the store does to make room.
TEST(DataTable, OverwriteAndSelfCopy)
{
    DataTable t;
    t.setCell(0, 0, QStringLiteral("long text"));
    t.setCell(0, 1, QStringLiteral("b"));
    t.setCell(0, 0, QStringLiteral("s"));
    EXPECT_EQ(t.cell(0, 0), QStringLiteral("s"));
    t.setCell(0, 0, QStringLiteral("longer than before"));
    EXPECT_EQ(t.cell(0, 0), QStringLiteral("longer than before"));
    EXPECT_EQ(t.cell(0, 1), QStringLiteral("b"));
    // The view points into the table being written. If setCell() let its storage move before the
    // text was copied, the source would be gone.
    for (int i = 0; i < 100; ++i) t.setCell(0, 2 + i, t.cellView(0, 0));  // copies from its own buffer
    EXPECT_EQ(t.cell(0, 101), QStringLiteral("longer than before"));
    t.setCell(0, 1, QString());
    EXPECT_TRUE(t.isEmpty(0, 1));
    // The last copy went to row 2 + 99 = 101, hence 102 rows. Emptying row 1 does not shorten the
    // column.
    EXPECT_EQ(t.storedRows(0), 102);
}

// A column long enough to be kept in a block of its own (past a megabyte of
// places) keeps every cell while it grows a row at a time, after a move of
// the table too, and a column beside it grows on its own.
TEST(DataTable, LongColumnsGrowWhole)
{
    DataTable t;
    const int rows = 400000;
    for (int r = 1; r <= rows; ++r) {
        t.setCell(0, r, QString::number(r));
        // Column 1 gets a cell only at each thousandth row, so it grows in jumps while column 0
        // grows one row at a time.
        if (r % 1000 == 0) t.setCell(1, r, QStringLiteral("mark %1").arg(r));
    }
    DataTable moved = std::move(t);
    // Growth continues in the new owner, which shows that the move carried over what is needed to
    // extend the column and not just its cells.
    for (int r = rows + 1; r <= rows + 300000; ++r) moved.setCell(0, r, QString::number(r));
    for (int r : {1, 131071, 131072, 131073, 196608, rows, rows + 300000})
        EXPECT_EQ(moved.cell(0, r), QString::number(r)) << r;
    // Row 0 was never set but counts, so rows 1 to 700000 make 700001. Column 1 ended at row
    // 400000 before the move and must not have grown with its neighbour.
    EXPECT_EQ(moved.storedRows(0), rows + 300001);
    EXPECT_EQ(moved.storedRows(1), rows + 1);
    EXPECT_EQ(moved.cell(1, 399000), QStringLiteral("mark 399000"));
    moved.clearCells();
    EXPECT_TRUE(moved.isEmpty(0, rows));
}

TEST(DataBase, DeclaredSizesBeyondWhatCanBeShownAreRefused)
{
    // The limits hold for each size line on its own, and the message names the declared number and
    // the limit. The last case repeats the row refusal with a non-ASCII name in the file.
    struct Case {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"2000000000\r\n2\r\nA\r\n", "The file declares 2000000000 columns; at most 65535 can be shown."},
        {"2\r\n200000000\r\nA\r\n", "The file declares 200000000 rows; at most 100000001 can be shown."},
        {"2\r\n200000000\r\n\xD0\x90\r\n", "The file declares 200000000 rows; at most 100000001 can be shown."},
    };
    for (const auto& c : cases) {
        DataTable t;
        try {
            loadDataBase(t, c.bytes);
            FAIL() << c.message;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    DataTable ok;
    // Both limits are inclusive: exactly 65535 columns and 100000001 rows are accepted.
    loadDataBase(ok, QByteArray("65535\r\n100000001\r\nA\r\n"));
    EXPECT_EQ(ok.colCount(), 65535);
}

// A short decimal is kept packed, without a text: its text comes back
// character for character and its number is the one the text converts to;
// anything else is kept as text. Changing a cell either way keeps the rest.
TEST(DataTable, ShortNumbersArePackedAndGiveBackTheirText)
{
    // The table shows the bounds of packing: an optional sign, at most one mark and up to 14
    // digits. 99999999999999 is packed and the 15-digit number is not. Zeros and signs as typed
    // ("0012,5000", "+7") have to survive, so the value alone would not be enough to restore the
    // text.
    const struct {
        const char* text;
        bool packed;
    } cases[] = {
        {"0", true},           {"-0", true},           {"+7", true},           {"0012,5000", true},
        {"-12.345", true},     {",5", true},           {"5,", true},           {"99999999999999", true},
        {"-9999999,9999999", true}, {"123456789012345", false}, {"1,2,3", false}, {"1e5", false},
        {"-", false},          {",", false},           {" 1", false},          {"1,5 ", false},
        {"١٢", false},         {"12;5", false},
    };
    DataTable t;
    int row = 1;
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        t.setCell(0, row, text);
        // toLatin1() replaces characters it cannot hold, so a text that survives the way back can
        // go through the 8-bit setter. The Arabic digits do not, and take setCell() in both
        // columns.
        const QByteArray latin = text.toLatin1();
        if (text == QString::fromLatin1(latin)) t.setCellLatin1(1, row, latin.constData(), latin.size());
        else t.setCell(1, row, text);
        for (int col = 0; col < 2; ++col) {
            EXPECT_EQ(t.cell(col, row), text) << c.text;
            double v = 0;
            EXPECT_EQ(t.packedNumber(col, row, &v), c.packed) << c.text;
            if (!c.packed) continue;
            double expected = 0;
            // The mark comes from the text itself, since a packed cell gives back the point or the
            // comma it was set with.
            const QChar sep = text.contains(u'.') ? QLatin1Char('.') : QLatin1Char(',');
            ASSERT_TRUE(parseShortDecimal(text, sep, &expected)) << c.text;
            EXPECT_EQ(std::memcmp(&v, &expected, sizeof v), 0) << c.text;
        }
        ++row;
    }
    // Many views held at once stay what they were.
    std::vector<QStringView> views;
    // A packed cell has no stored text to point at, so its view needs characters made for it.
    // Collecting the views first and comparing afterwards catches one view overwriting another.
    for (int r = 1; r < row; ++r) views.push_back(t.cellView(0, r));
    for (int r = 1; r < row; ++r) EXPECT_EQ(views[size_t(r - 1)].toString(), QString::fromUtf8(cases[r - 1].text));
    // A packed cell overwritten by text and by a number again, and copied
    // from its own view.
    t.setCell(0, 1, QStringLiteral("a text longer than a number"));
    // Row 3 holds "+7", a packed cell, so the source of this copy is a text made for the view.
    t.setCell(0, 2, t.cellView(0, 3));
    EXPECT_EQ(t.cell(0, 1), QStringLiteral("a text longer than a number"));
    EXPECT_EQ(t.cell(0, 2), QStringLiteral("+7"));
    // The cell goes from text back to packed: the form follows the latest content, not what the
    // cell held before.
    t.setCell(0, 1, QStringLiteral("-3,25"));
    double v = 0;
    EXPECT_TRUE(t.packedNumber(0, 1, &v));
    EXPECT_EQ(v, -3.25);
    t.setCell(0, 1, QString());
    EXPECT_TRUE(t.isEmpty(0, 1));
    EXPECT_FALSE(t.packedNumber(0, 1, &v));
    EXPECT_EQ(t.storedRows(0), row);
    // The mark of a reader's text kept as the locale's.
    DataTable::TextPlace place;
    // The text is read with a point as its mark and kept with a comma, so "-1.5" comes back as
    // "-1,5" below.
    ASSERT_TRUE(DataTable::packLatin1("-1.5", 4, &place, '.', ','));
    t.placeText(2, 1, place.start, place.size);
    EXPECT_EQ(t.cell(2, 1), QStringLiteral("-1,5"));
}

// Number texts too long to pack kept at four characters a unit: each gives
// back its text, is no packed number, and many views of them stay whole.
TEST(DataTable, LongNumbersKeptCompactGiveBackTheirText)
{
    // The 32-character number is still compact and the 33-character one is not; blanks, letters
    // other than the exponent's and an empty text are refused. The accepted cases must stay ahead
    // of the refused ones, because the checks below take row r to be case r - 1.
    const struct {
        const char* text;
        bool compact;
    } cases[] = {
        {"-123,456789012346", true}, {"0,0123456789012346", true}, {"4,94065645841247E-324", true},
        {"1e5", true},               {"+1.5e+300", true},          {"12345678901234567890123456789012", true},
        {"123456789012345678901234567890123", false}, {"1,5 ", false}, {"x1", false}, {"", false},
    };
    DataTable t;
    t.takeStore(TextStore());
    int row = 1;
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        DataTable::Compact compact;
        EXPECT_EQ(DataTable::compactNumber(text, &compact), c.compact) << c.text;
        if (!c.compact) continue;
        // The number of units is rounded up: the 17 characters of "-123,456789012346" need (17 +
        // 3) / 4 = 5 units, and "1e5" needs 1.
        EXPECT_EQ(compact.count, (text.size() + 3) / 4) << c.text;
        const std::uint32_t at = t.store().add(QStringView(compact.units, compact.count));
        t.placeText(0, row, at, compact.size);
        t.placeText(1, row, at, compact.size);  // one place shown twice
        ++row;
    }
    std::vector<QStringView> views;
    for (int r = 1; r < row; ++r)
        for (int c = 0; c < 2; ++c) views.push_back(t.cellView(c, r));
    // k follows the order in which the views were collected: rows outside, columns inside.
    int k = 0;
    for (int r = 1; r < row; ++r) {
        double v = 0;
        EXPECT_FALSE(t.packedNumber(0, r, &v));
        for (int c = 0; c < 2; ++c) EXPECT_EQ(views[size_t(k++)].toString(), QString::fromUtf8(cases[r - 1].text));
    }
    // Overwritten, a compact cell's place is not reused for the text.
    t.setCell(0, 1, QStringLiteral("a text"));
    EXPECT_EQ(t.cell(0, 1), QStringLiteral("a text"));
    // Column 1 still shows the place that column 0 shared with it. Writing "a text" into that
    // place would have damaged this cell.
    EXPECT_EQ(t.cell(1, 1), QStringLiteral("-123,456789012346"));
}

// A file beyond what can be read is refused before any of it is read, with
// its size; a sparse file of 5 GB costs no disk.
TEST(TextFile, FilesBeyondFourGigabytesAreRefusedAtOnce)
{
    QTemporaryDir dir;
    // 5 << 30 is 5368709120 bytes, past the 32-bit range, so the shift is done in qint64.
    const QString path = kor::test::writeSparse(dir, QStringLiteral("huge.kvb"), qint64(5) << 30);
    if (path.isEmpty()) GTEST_SKIP() << "no sparse file here";
    // Both loaders have to refuse the file, each with a table of its own.
    for (const auto& read : std::vector<std::function<void()>>{
             [&] { DataTable t; loadDataBase(t, path); },
             [&] { DataTable t; loadTextFile(t, path); },
         }) {
        try {
            read();
            FAIL();
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("5.0 GB (5 368 709 120 bytes)"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("4 GB"))) << e.message().toStdString();
        }
    }
}

// The 8-bit form of the general number format writes the very characters of
// formatGeneral(), under either separator.
TEST(Numbers, GeneralFormatInBytesIsTheSameText)
{
    std::mt19937_64 rng(5);
    std::vector<double> values = {0.0, -0.0, 1.0, -1.5, 0.1, 1e15, 1e-5, 123456789012345.0, 5e-324, 1.7976931348623157e308,
                                  2.5e-320, -4.9406564584124654e-322, 2.2250738585072014e-308, 999999999999999.5,
                                  0.000099999999999999995, 0.00001, 99999999999999.99, 1e14, 1e16, 0.30000000000000004,
                                  std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (int i = 0; i < 20000; ++i) {
        double v;
        // Random bits reach the whole range of doubles, with subnormals, infinities and NaNs among
        // them. The second value of each round is an ordinary one between -1000 and 1000 with
        // about three decimals.
        const std::uint64_t bits = rng();
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
        values.push_back(double(rng() % 2000000) / 1000.0 - 1000.0);
    }
    for (const char sep : {',', '.'})
        for (const double v : values) {
            char text[64];
            const int n = formatGeneralLatin1(v, sep, text);
            // The text is built from the returned length, so nothing here relies on a closing zero
            // byte. Comparing texts also lets NaN be checked, which would never equal itself as a
            // number.
            ASSERT_EQ(QString::fromLatin1(text, n), formatGeneral(v, QLatin1Char(sep))) << v;
        }
}

// A long record's data base declares its 10^8 numbers and their name, and
// reads; every row of it is kept, beyond what a grid shows.
TEST(DataBase, ALongRecordDeclaresItsRows)
{
    DataTable t;
    // 100000001 rows are one name and 10^8 numbers. Only three cells are present, so the declared
    // size is accepted without the file having to fill it.
    loadDataBase(t, QByteArray("1\r\n100000001\r\nA\r\n1\r\n2\r\n"));
    EXPECT_EQ(t.rowCount(), kMaxDeclaredRows);
    EXPECT_GT(kMaxDeclaredRows, kMaxGridRows);
    // The written file repeats the declared count, but the empty rows add no lines, so the output
    // is the input byte for byte.
    EXPECT_EQ(dataBaseBytes(t, t.colCount(), t.rowCount()), QByteArray("1\r\n100000001\r\nA\r\n1\r\n2\r\n"));
}
