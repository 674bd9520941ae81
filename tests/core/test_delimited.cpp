// Delimited text tables: the detection of their layout from real-looking
// first lines, the reader's fields, quotes, encodings and limits, and a text
// file opened as a spreadsheet.
#include "core/delimited.h"
#include "core/error.h"
#include "core/spreadsheet.h"
#include "core/textfile.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <functional>

using kor::DelimitedFormat;

namespace {

// Builds a layout by hand, to pass to the reader or to compare with what detection finds. The
// defaults mean no units row and nothing skipped. The skip counts every line above the table,
// blank ones included, so two title lines and an empty line make 3.
DelimitedFormat fmt(char16_t delimiter, char16_t decimal, bool header, bool units = false, int skip = 0)
{
    DelimitedFormat f;
    f.delimiter = delimiter;
    f.decimal = decimal;
    f.header = header;
    f.units = units;
    f.skip = skip;
    return f;
}

// Layouts are compared through their description, so a failed check prints two readable texts. A
// field that the description leaves out would not be compared.
std::string shown(const DelimitedFormat& f) { return kor::describeDelimited(f).toStdString(); }

// Runs f and returns the message of the kor::Error it throws. An exception of another type passes
// through and fails the test by itself.
QString refusal(const std::function<void()>& f)
{
    try {
        f();
    } catch (const kor::Error& e) {
        return e.message();
    }
    // Returned when f throws nothing, so a call that should have been refused fails the comparison
    // of messages instead of passing unnoticed.
    return QStringLiteral("<no error>");
}

// Column c of a table from row 0 to its row count.
QStringList column(const kor::DataTable& t, int c)
{
    QStringList out;
    // The cell takes the column first and the row second. Row 0 holds the names, so the list
    // begins with the column's name.
    for (int r = 0; r < t.rowCount(); ++r) out.append(t.cell(c, r));
    return out;
}

// Reads bytes from memory into a new table. With f null the reader detects the layout itself,
// otherwise it follows f. Where used is given it receives the layout that readDelimited reports
// back.
kor::DataTable read(const QByteArray& bytes, const DelimitedFormat* f = nullptr, DelimitedFormat* used = nullptr)
{
    kor::DataTable t;
    const DelimitedFormat u = kor::readDelimited(t, bytes, f);
    if (used) *used = u;
    return t;
}

}  // namespace

// Each case pairs a text with the one layout expected of it. Several are ambiguous on purpose: in
// "1,5" under "X,Y" the comma must separate two columns, while in "0,5" under "sin x" it must be a
// decimal mark. Where no number settles the matter, as in the table of texts, a decimal comma is
// expected.
TEST(DelimitedDetection, RealLookingFiles)
{
    const struct {
        const char* what;
        const char* text;
        // Delimiter, decimal mark, header, units row and skipped lines. For the logger it is 3
        // skipped lines, because the blank line after the two titles counts, and the units row
        // below the names is flagged, not skipped.
        DelimitedFormat expected;
    } cases[] = {
        {"European logger: title lines, ';' and decimal commas, units row",
         "Logger DL-200 serial 4711\r\nStarted 01.03.2024 10:00:00\r\n\r\n"
         "Zeit;Temperatur;Druck\r\ns;\xC2\xB0" "C;hPa\r\n0,0;21,5;1013,2\r\n0,5;21,6;1013,1\r\n1,0;21,8;1013,0\r\n",
         fmt(u';', u',', true, true, 3)},
        {"US export: ',' and decimal points",
         "time,voltage,current\n0.000,1.234,0.050\n0.001,1.240,0.051\n0.002,1.251,0.049\n", fmt(u',', u'.', true)},
        {"spreadsheet TSV with decimal commas and names holding commas and blanks",
         "\xD0\x92\xD1\x80\xD0\xB5\xD0\xBC\xD1\x8F, \xD1\x81\tSpeed X\tForce, N\n0,1\t2,5\t-1\n0,2\t2,75\t-1,5\n0,3\t3\t-2\n",
         fmt(u'\t', u',', true)},
        {"units in brackets in the second header row",
         "Time;U;I\n[s];[V];[A]\n0;1,5;2\n1;1,6;2,1\n2;1,7;2,2\n", fmt(u';', u',', true, true)},
        {"',' delimiter with quoted decimal commas", "\"t\",\"U\"\n\"0,5\",\"1,25\"\n\"1,0\",\"1,5\"\n\"1,5\",\"1,75\"\n",
         fmt(u',', u',', true)},
        {"blank-separated columns without names", "  0.1   0.2   0.3\n  0.2   0.4   0.6\n  0.3   0.6   0.9\n",
         fmt(u' ', u'.', false)},
        {"blank-separated columns with decimal commas", "t U\n0,0 1,5\n0,5 1,25\n1,0 1,0\n", fmt(u' ', u',', true)},
        {"comment lines before the table", "# exported by scope\n# channel 1 and 2\nx;y\n1;2\n3;4\n", fmt(u';', u',', true, false, 2)},
        {"a single column of decimal commas (a curve file)", "sin x\n0,5\n0,84\n1\n0,91\n", fmt(u';', u',', true)},
        {"two whole-number columns with ',' and names", "X,Y\n1,5\n2,7\n3,9\n", fmt(u',', u'.', true)},
        {"time stamps without names", "2024-03-01 10:00:00;1,5;2\n2024-03-01 10:00:01;1,6;2\n2024-03-01 10:00:02;1,7;3\n",
         fmt(u';', u',', false)},
        {"a ';' at the end of every line", "A;B;\n1,5;2,5;\n3,5;4,5;\n", fmt(u';', u',', true)},
        {"names with commas in a ';' file", "Zeit, s;Spannung, V\n0,001;1,23\n0,002;1,25\n0,003;1,27\n",
         fmt(u';', u',', true)},
        {"old Mac line ends", "a,b\r1.5,2.5\r3.5,4.5\r", fmt(u',', u'.', true)},
        {"a table of texts only", "Name;City\nAnna;Riga\nBoris;Omsk\n", fmt(u';', u',', true)},
    };
    for (const auto& c : cases) {
        // Names the case in each failure inside the loop, since all cases share the same check.
        SCOPED_TRACE(c.what);
        const DelimitedFormat got = kor::detectDelimited(QString::fromUtf8(c.text));
        EXPECT_EQ(shown(got), shown(c.expected));
    }
}

TEST(DelimitedDetection, AGivenDelimiterOrDecimalMarkIsKept)
{
    // This text can be split in two ways: at ';' into "1,2" and "3" with a decimal comma, or at
    // ',' into "1" and "2;3". The calls below settle which reading wins when one of the marks is
    // fixed.
    const QString text = QStringLiteral("a,b;c\n1,2;3\n4,5;6\n");
    EXPECT_EQ(shown(kor::detectDelimited(text)), shown(fmt(u';', u',', true)));
    // The third argument fixes the delimiter. Once ',' separates fields it is no longer taken for
    // the decimal mark here, so the point is expected.
    EXPECT_EQ(shown(kor::detectDelimited(text, false, u',')), shown(fmt(u',', u'.', true)));
    // The fourth argument fixes the decimal mark, and 0 in the third leaves the delimiter to
    // detection. The point is kept although no number in the text uses it, and ';' is still found.
    EXPECT_EQ(kor::detectDelimited(text, false, 0, u'.').decimal, u'.');
    EXPECT_EQ(kor::detectDelimited(text, false, 0, u'.').delimiter, u';');
    // A sample cut inside the file: its last, possibly incomplete line and a
    // quote still open at the cut are not held against it.
    EXPECT_EQ(shown(kor::detectDelimited(QStringLiteral("a;b\n1,5;2,5\n3,5;\"4"), true)), shown(fmt(u';', u',', true)));
    // Without any text the result is a fixed fallback: ';', decimal comma, a header and nothing
    // skipped.
    EXPECT_EQ(shown(kor::detectDelimited(QString())), shown(fmt(u';', u',', true)));
}

// Fields are read under one locale and checked in the form of that locale: numbers change their
// decimal mark, texts stay as they are.
TEST(DelimitedReader, FieldsQuotesAndNumbersInTheLocalesForm)
{
    const kor::test::LocaleScope comma(kor::test::commaLocale());
    // Quotes doubled inside, a line break inside quotes, blanks around
    // unquoted fields, a ragged row, CR LF.
    const kor::DataTable t = read("Name ; Note;Value\r\n"
                                  "a;\"say \"\"hi\"\"\";1.5\r\n"
                                  "\"b;c\";\"two\r\nlines\";  -2.25e-3 \r\n"
                                  "short\r\n"
                                  "d;;7\r\n",
                                  nullptr);
    EXPECT_EQ(t.colCount(), 3);
    // Six physical lines give five rows, because the break inside the quotes of "two lines" does
    // not end its row.
    EXPECT_EQ(t.rowCount(), 5);
    EXPECT_EQ(column(t, 0), (QStringList{"Name", "a", "b;c", "short", "d"}));
    // A doubled quote becomes a single one, and the CR LF inside the quotes becomes one blank. The
    // row "short" has no second field and yields an empty cell, just like the empty field of the
    // last row.
    EXPECT_EQ(column(t, 1), (QStringList{"Note", "say \"hi\"", "two lines", "", ""}));
    // Only the decimal mark of a number changes: "-2.25e-3" loses the blanks around it and keeps
    // its exponent as written.
    EXPECT_EQ(column(t, 2), (QStringList{"Value", "1,5", "-2,25e-3", "", "7"}));

    // The same numbers under a locale of the decimal point; quoted decimal
    // commas are numbers too.
    const kor::test::LocaleScope point(kor::test::pointLocale());
    const kor::DataTable p = read("\"t\",\"U\"\n\"0,5\",\"1,25\"\n\"x,y\",\"2\"\n");
    // "0,5" is a number and takes the locale's point, while "x,y" is a text and keeps its comma.
    // Its quotes also keep that comma from splitting the field.
    EXPECT_EQ(column(p, 0), (QStringList{"t", "0.5", "x,y"}));
    EXPECT_EQ(column(p, 1), (QStringList{"U", "1.25", "2"}));
}

// Fields of every length from 0 to 40 at every offset, so that each ends
// before, on and after a step of the scanner's sixteen-byte look, the
// last one at the very end of the text (no final break).
TEST(DelimitedReader, FieldsEndWhereverTheyStand)
{
    const kor::test::LocaleScope comma(kor::test::commaLocale());
    // Both line ends are tried because CR LF puts one more character between the end of a field
    // and the next row, which shifts the positions of all that follows.
    for (const char* breakText : {"\n", "\r\n"}) {
        QByteArray text = "A;B\n";
        QStringList a{"A"}, b{"B"};
        int row = 0;
        // The first field grows from 0 to 16 characters, which moves the start of the second
        // through 17 positions. With lengths 0, 3, 6 up to 39 for the second field, this makes 17
        // * 14 = 238 rows.
        for (int lead = 0; lead < 17; ++lead)
            for (int len = 0; len <= 40; len += 3, ++row) {
                const QByteArray first(lead, 'x');
                QByteArray second;
                // The digits start at a different value from one row to the next, so a field taken
                // from a neighbouring row would not match.
                for (int i = 0; i < len; ++i) second += char('0' + (i + row) % 10);
                // Longer fields get a point in place of a middle digit. For length 6 in row 2 the
                // digits "234567" become "234.67", and the cell must then read "234,67". Lengths 0
                // and 3 stay without a point.
                if (len > 4) second[len / 2] = '.';
                text += first + ";" + second + breakText;
                a.append(QString::fromLatin1(first));
                // The expected cell differs from the source by its decimal mark alone. Leading
                // zeros and all of up to 39 characters must survive, so a reader that passed them
                // through a double and printed them again would fail here.
                b.append(QString::fromLatin1(second).replace(u'.', u','));
            }
        // The last row has no break after it, so its number ends with the text itself. Its 18
        // significant digits are more than a double can hold, yet all are expected back.
        text += "end;12345678901234567.5";
        a.append("end");
        b.append("12345678901234567,5");
        // The layout is given, so detection has no part in the result.
        DelimitedFormat f = fmt(u';', u'.', true);
        const kor::DataTable t = read(text, &f);
        SCOPED_TRACE(breakText);
        EXPECT_EQ(column(t, 0), a);
        EXPECT_EQ(column(t, 1), b);
    }
}

// Covers how row 0 is made up and how the table gets its size. A bare unit is joined after a comma
// ("Zeit, s"), a bracketed one after a blank ("U [V]"), and a column without a name is numbered
// from 1. The skipped title holds a lone quote, which must not open a quoted field that swallows
// the table.
TEST(DelimitedReader, NamesUnitsAndTheTablesSize)
{
    const kor::test::LocaleScope comma(kor::test::commaLocale());
    struct {
        const char* what;
        QByteArray bytes;
        DelimitedFormat format;
        QList<QStringList> columns;  // each from row 0
    } cases[] = {
        {"no header: numbered names, the values from row 1", "1;2\n3;4\n", fmt(u';', u',', false),
         {{"Column 1", "1", "3"}, {"Column 2", "2", "4"}}},
        {"units joined to the names", "Zeit;U;\ns;[V];A\n0;1,5;2\n", fmt(u';', u',', true, true),
         {{"Zeit, s", "0"}, {"U [V]", "1,5"}, {"Column 3, A", "2"}}},
        {"an empty name in the header is numbered", "a;;c\n1;2;3\n", fmt(u';', u',', true),
         {{"a", "1"}, {"Column 2", "2"}, {"c", "3"}}},
        {"empty fields at the ends make no column, empty lines at the end no row", "a;b;;\n1;2;;\n\n\n",
         fmt(u';', u',', true), {{"a", "1"}, {"b", "2"}}},
        {"an empty line inside is an empty row", "a\n1\n\n2\n", fmt(u';', u',', true), {{"a", "1", "", "2"}}},
        {"title lines passed over", "Title \"x\n\nA B\n1 2\n", fmt(u' ', u'.', true, false, 2), {{"A", "1"}, {"B", "2"}}},
        {"a row longer than the names", "a;b\n1;2;3\n", fmt(u';', u',', true), {{"a", "1"}, {"b", "2"}, {"Column 3", "3"}}},
        {"names only", "a;b\n", fmt(u';', u',', true), {{"a"}, {"b"}}},
        {"a tab delimiter keeps blanks inside fields", "a b\tc\n1 2\t3\n", fmt(u'\t', u',', true),
         {{"a b", "1 2"}, {"c", "3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const kor::DataTable t = read(c.bytes, &c.format);
        // This must stop the test on a mismatch, because the loop below uses the table's column
        // count to index the expected list.
        ASSERT_EQ(t.colCount(), c.columns.size());
        // Comparing whole lists also checks the row count: an extra empty row at the end would add
        // an empty string and fail.
        for (int j = 0; j < t.colCount(); ++j) EXPECT_EQ(column(t, j), c.columns[j]) << "column " << j;
    }
}

TEST(DelimitedReader, EncodingsAndLineEnds)
{
    const kor::test::LocaleScope comma(kor::test::commaLocale());
    // Two Cyrillic words joined by ';'. They come out right only if the encoding was recognised,
    // while the digits below would look the same in most encodings.
    const QString names = QString::fromUtf8("\xD0\x92\xD1\x80\xD0\xB5\xD0\xBC\xD1\x8F;\xD0\xA1\xD0\xB8\xD0\xBB\xD0\xB0");
    const QString text = names + QStringLiteral("\n1,5;2\n");
    QByteArray utf16 = "\xFF\xFE";
    // Writes the low byte first, to match the FF FE mark put at the front.
    for (const QChar ch : text) utf16.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16 with a mark", utf16},
        {"Windows-1251", QByteArray("\xC2\xF0\xE5\xEC\xFF;\xD1\xE8\xEB\xE0\r1,5;2\r")},
        {"CR LF", text.toUtf8().replace("\n", "\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DelimitedFormat used;
        // No layout is given, so decoding, detection and reading are all exercised, and each
        // encoding must lead to the same layout.
        const kor::DataTable t = read(c.bytes, nullptr, &used);
        EXPECT_EQ(shown(used), shown(fmt(u';', u',', true)));
        EXPECT_EQ(t.cell(0, 0) + QLatin1Char(';') + t.cell(1, 0), names);
        EXPECT_EQ(t.cell(0, 1), QStringLiteral("1,5"));
        // A lone CR, a LF and a CR LF each count as a single break: the names and one row of
        // values, with no empty row between or after them.
        EXPECT_EQ(t.rowCount(), 2);
    }
}

// Each input must end in a kor::Error that names the file and the reason. The table that was
// passed in must keep its content, so a caller can go on using it after a failed load.
TEST(DelimitedReader, HostileInputsEndWithAClearMessageAndTouchNothing)
{
    const struct {
        const char* what;
        QByteArray bytes;
        // The part of the message that tells the reason; the text before it, with the path, is
        // checked separately.
        const char* message;
    } cases[] = {
        {"an unclosed quote", "a;b\n1;2\n3;\"4\n5;6\n", "line 3: the quote that opens in this line is never closed"},
        {"NUL bytes", QByteArray("a;b\n1;\0;2\n", 10), "it holds NUL bytes, so it is not a text file"},
        {"a binary file", QByteArray(4000, '\x01') + "a;b", "it holds binary data, so it is not a text file"},
        {"too many columns", QByteArray("1") + QByteArray(70000, ';'), "line 1: a row has more than 65535 fields"},
        {"a field over 32 million characters", QByteArray(33000000, 'x'), "a field holds more than 32 million characters"},
        {"an empty file", "", "the file is empty"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = kor::test::writeTemp(dir, QStringLiteral("hostile.csv"), c.bytes);
        kor::DataTable t;
        // Content put in beforehand shows whether a failed load has cleared or partly filled the
        // table.
        t.setCell(0, 0, QStringLiteral("old"));
        const QString message = refusal([&] { kor::loadDelimited(t, path); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot read the text table \"%1\": ").arg(path)));
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
        EXPECT_EQ(t.cell(0, 0), QStringLiteral("old"));
    }
    const QString path = kor::test::writeTemp(dir, QStringLiteral("scope.csv"), "a;\"b\n");
    kor::DataTable t;
    // Here the full message is compared, from the path to the closing full stop.
    EXPECT_EQ(refusal([&] { kor::loadDelimited(t, path); }),
              QStringLiteral("Cannot read the text table \"%1\": line 1: the quote that opens in this line is never closed.")
                  .arg(path));
    // Skipping 5 lines of a file that has one leaves nothing to read. The complaint is then about
    // the missing table and not about the open quote, which stands in a skipped line.
    DelimitedFormat all = fmt(u';', u',', true, false, 5);
    EXPECT_TRUE(refusal([&] { kor::loadDelimited(t, path, &all); }).contains(QLatin1String("no table follows")));
}

// A long numeric table reads whole: more cells and characters than a
// 32-bit budget of characters would allow, each number packed in its cell
// with the locale's separator.
TEST(DelimitedReader, LongNumericTablesReadWhole)
{
    const kor::test::LocaleScope comma(kor::test::commaLocale());
    QTemporaryDir dir;
    const int rows = 3000000;
    QByteArray bytes = "t;U;V\n";
    // The longest row, such as "2999999;999.25;-0.5" with its break, takes 20 bytes, so 22 per row
    // spare the buffer from growing in the loop.
    bytes.reserve(qsizetype(rows) * 22);
    for (int i = 0; i < rows; ++i) bytes += QByteArray::number(i) + ";" + QByteArray::number(i % 1000) + ".25;-0.5\n";
    const QString path = kor::test::writeTemp(dir, QStringLiteral("long.csv"), bytes);
    // Drops the source text before the load, so that it does not take up memory beside the file's
    // content and the table.
    bytes = QByteArray();
    kor::DataTable t;
    const DelimitedFormat f = fmt(u';', u'.', true, false, 0);
    kor::loadDelimited(t, path, &f);
    EXPECT_EQ(t.rowCount(), rows + 1);
    // Row 0 holds the names, so the row with index rows comes from i = 2999999, and 2999999 % 1000
    // = 999.
    EXPECT_EQ(t.cell(1, rows), QStringLiteral("999,25"));
    EXPECT_EQ(t.cell(2, 1), QStringLiteral("-0,5"));
    double v = 0;
    // Asks for the number itself rather than its text; success shows that the cell is stored
    // packed.
    EXPECT_TRUE(t.packedNumber(0, rows, &v));
    EXPECT_EQ(v, double(rows - 1));
}

// A file beyond what can be read is refused before it is read, with its size.
TEST(DelimitedReader, FilesBeyondFourGigabytesAreRefusedAtOnce)
{
    QTemporaryDir dir;
    // 5 * 2^30 = 5368709120 bytes. The shift has to be done in 64 bits, as the value does not fit
    // in an int. An empty path means that the file could not be made, and the test is then
    // skipped.
    const QString path = kor::test::writeSparse(dir, QStringLiteral("huge.csv"), qint64(5) << 30);
    if (path.isEmpty()) GTEST_SKIP() << "no sparse file here";
    kor::DataTable t;
    const QString message = refusal([&] { kor::loadDelimited(t, path); });
    EXPECT_TRUE(message.contains(QStringLiteral("5.0 GB (5 368 709 120 bytes)"))) << message.toStdString();
}

TEST(DelimitedReader, SampleAndPreviewAgreeWithTheRead)
{
    const kor::test::LocaleScope comma(kor::test::commaLocale());
    QTemporaryDir dir;
    QByteArray big = "# logger\nt;U\n";
    // About 258 KB in all, well over the 64 K characters that a sample may hold, so the sample has
    // to be cut.
    for (int i = 0; i < 20000; ++i) big += QByteArray::number(i) + ";" + QByteArray::number(i) + ",5\n";
    const QString path = kor::test::writeTemp(dir, QStringLiteral("big.csv"), big);
    const kor::DelimitedSample s = kor::sampleDelimited(path);
    EXPECT_TRUE(s.cut);
    EXPECT_LE(s.text.size(), 64 * 1024);
    // The cut falls after a whole line, so no half row reaches detection or the preview.
    EXPECT_TRUE(s.text.endsWith(QLatin1Char('\n')));
    const DelimitedFormat f = kor::detectDelimited(s.text, s.cut);
    EXPECT_EQ(shown(f), shown(fmt(u';', u',', true, false, 1)));

    kor::DataTable preview, whole;
    // Reads at most 5 rows with the names counted among them, and passes on that the text was cut.
    // The layout is the one detected from the sample, and the full load below uses it too.
    kor::readDelimitedText(preview, s.text, f, 5, s.cut);
    kor::loadDelimited(whole, path, &f);
    EXPECT_EQ(preview.rowCount(), 5);
    EXPECT_EQ(whole.rowCount(), 20001);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(preview.cell(c, r), whole.cell(c, r));
    // Row 20000 is made from i = 19999, so the rows far beyond the sample were read as well.
    EXPECT_EQ(whole.cell(1, 20000), QStringLiteral("19999,5"));
}

TEST(DelimitedReader, TextOpenedAsASpreadsheet)
{
    const kor::test::LocaleScope comma(kor::test::commaLocale());
    QTemporaryDir dir;
    // A text file where a workbook is expected: its table as the first
    // sheet, with the two empty rows below a sheet's used range.
    const QString text = kor::test::writeTemp(dir, QStringLiteral("scope.xls"), "t;U\n0;1.5\n1;2.5\n");
    // The content decides and not the name, which ends in ".xls" here.
    EXPECT_TRUE(kor::isTextFile(text));
    kor::DataTable t;
    DelimitedFormat used;
    bool wasText = false;
    const kor::SheetSize size = kor::importSheetOrText(t, text, 65535, nullptr, &used, &wasText);
    EXPECT_TRUE(wasText);
    // The returned size counts the used rows only, names included, whereas the table's own row
    // count of 5 includes the two empty rows below.
    EXPECT_EQ(size.rows, 3);
    EXPECT_EQ(size.cols, 2);
    EXPECT_EQ(t.rowCount(), 5);
    EXPECT_EQ(column(t, 1), (QStringList{"U", "1,5", "2,5", "", ""}));
    // The layout reports the mark found in the file, while the cells above already show the
    // locale's comma.
    EXPECT_EQ(used.decimal, u'.');
    // Three rows against a limit of 2 are refused with an error, not cut to fit.
    EXPECT_TRUE(refusal([&] { kor::importSheetOrText(t, text, 2); }).contains(QLatin1String("more than 2 rows")));

    // A workbook still goes to the spreadsheet reader.
    kor::DataTable sheet;
    sheet.setCell(0, 0, QStringLiteral("A"));
    sheet.setCell(0, 1, QStringLiteral("1,5"));
    const QString book = dir.filePath(QStringLiteral("book.xlsx"));
    kor::exportSpreadsheet(sheet, 1, 2, book);
    EXPECT_FALSE(kor::isTextFile(book));
    kor::DataTable back;
    // wasText is still true from the call above, so the check below also proves that the import
    // sets it to false for a workbook.
    const kor::SheetSize bookSize = kor::importSheetOrText(back, book, 65535, nullptr, nullptr, &wasText);
    EXPECT_FALSE(wasText);
    EXPECT_EQ(bookSize.rows, 2);
    EXPECT_EQ(back.cell(0, 1), QStringLiteral("1,5"));
    // A binary file that is no workbook is refused by the spreadsheet reader.
    const QString png = kor::test::writeTemp(dir, QStringLiteral("picture.xls"), QByteArray("\x89PNG\r\n\x1a\n\0\0", 10));
    EXPECT_FALSE(kor::isTextFile(png));
    EXPECT_TRUE(refusal([&] { kor::importSheetOrText(back, png, 65535); }).contains(QLatin1String("neither an .xlsx")));

    // Only the name is examined, since no such files exist here. Upper case is accepted, and the
    // last suffix counts: "x.csv.txt" does not pass.
    EXPECT_TRUE(kor::isDelimitedName(QStringLiteral("/a/b/Scope.CSV")));
    EXPECT_TRUE(kor::isDelimitedName(QStringLiteral("x.tsv")));
    EXPECT_FALSE(kor::isDelimitedName(QStringLiteral("x.csv.txt")));
}

// Each case checks one telling cell of a direct read, then reads the same bytes again by way of
// decodeText and readDelimitedText. Both ways must agree in every cell, otherwise a preview would
// show something other than the table that is loaded.
TEST(DelimitedEncoding, TheMarkDecidesAndTheReaderAndThePreviewGiveTheSameCells)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        // Where the telling cell stands, counted from 0, with the names in row 0.
        int col, row;
        QString cell;
    } cases[] = {
        {"a mark, then UTF-8 with one byte that is no UTF-8",
         QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("Темп;B\n1;x").toUtf8() + "\xFFy\n", 0, 0, QString::fromUtf8("Темп")},
        {"the bad byte", QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("Темп;B\n1;x").toUtf8() + "\xFFy\n", 1, 1,
         QStringLiteral("x\uFFFDy")},
        {"a mark that begins a later field is a character", QByteArray("A;B\n\xEF\xBB\xBFx;1\n"), 0, 1,
         QStringLiteral("\uFEFFx")},
        {"the same after a mark", QByteArray("\xEF\xBB\xBF" "A;B\n2;\xEF\xBB\xBFz\n"), 1, 1, QStringLiteral("\uFEFFz")},
        {"a second mark at the start is dropped with the first", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "A;B\n1;2\n"), 0,
         0, QStringLiteral("A")},
        {"no mark and no UTF-8: Windows-1251", QByteArray("\xD2\xE5\xEC\xEF;B\n1;2\n"), 0, 0, QString::fromUtf8("Темп")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kor::DataTable table, preview;
        // The layout is detected once and handed to the second read, so a difference between the
        // tables can only come from decoding or parsing.
        const DelimitedFormat used = kor::readDelimited(table, c.bytes);
        EXPECT_EQ(table.cellView(c.col, c.row), c.cell);
        // INT_MAX lifts the row limit, so the whole text is compared and not just its first rows.
        kor::readDelimitedText(preview, kor::decodeText(c.bytes), used, INT_MAX);
        // The sizes must match before the cells are visited, because the loops take their bounds
        // from the first table alone.
        ASSERT_EQ(preview.colCount(), table.colCount());
        ASSERT_EQ(preview.rowCount(), table.rowCount());
        for (int col = 0; col < table.colCount(); ++col)
            for (int row = 0; row < table.rowCount(); ++row)
                EXPECT_EQ(preview.cellView(col, row), table.cellView(col, row)) << col << " " << row;
    }
}
