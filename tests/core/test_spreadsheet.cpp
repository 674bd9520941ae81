// Spreadsheet import (.xlsx and .xls) and export (.xlsx): the table they give,
// the round trip, and hostile or broken files.
#include "core/datatable.h"
#include "core/error.h"
#include "core/spreadsheet.h"
#include "tests/common/test_util.h"
#include "core/xls_reader.h"
#include "core/numbers.h"
#include "core/xlsx_reader.h"
#include "core/xlsx_scan.h"
#include "tests/core/sheet_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace kor;
using namespace sheetfix;

namespace {

// The tests that use this folder read real files from the source tree, so they depend on the
// KORVANE_SOURCE_DIR macro being a string literal that joins with the path after it. The path ends
// in a slash because file names are simply appended.
const QString kData = QStringLiteral(KORVANE_SOURCE_DIR "/tests/data/spreadsheet/");

// Overwrites the bytes of every part with this exact name and keeps its place in the list. A name
// that matches nothing changes nothing and gives no sign of it, so a misspelt name would leave a
// test running on the unmodified workbook.
void replacePart(std::vector<Part>& parts, const std::string& name, const QByteArray& data)
{
    for (Part& p : parts)
        if (p.name == name) p.data = data;
}

// Appends the low bytes of v first, the byte order ZIP headers use: putLe(b, 0x5821, 2) adds 0x21
// and then 0x58. The shift limits bytes to 4, and higher bytes that do not fit the field are
// dropped.
void putLe(QByteArray& b, quint32 v, int bytes)
{
    for (int k = 0; k < bytes; ++k) b += char((v >> (8 * k)) & 0xFF);
}

// A workbook whose one worksheet part is `megabytes` MB of blanks, deflated
// by hand from one flushed block repeated, so it costs little to make: the
// archive is written here, entry by entry.
QByteArray blankBomb(int megabytes)
{
    const QByteArray mb(1 << 20, ' ');
    z_stream zs{};
    // The negative window size asks zlib for a raw deflate stream with no zlib header or checksum,
    // which is what a ZIP entry of method 8 holds.
    deflateInit2(&zs, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray block(1 << 16, '\0');
    // Both calls share zs, so the second one continues the stream the first one began. Output is
    // collected in 64 KB pieces. A piece filled to the last byte means deflate may have more to
    // give, so the loop ends at the first piece with room left in it.
    auto run = [&](const QByteArray& in, int flush) {
        QByteArray out;
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        zs.avail_in = uInt(in.size());
        do {
            zs.next_out = reinterpret_cast<Bytef*>(block.data());
            zs.avail_out = uInt(block.size());
            deflate(&zs, flush);
            out += block.left(block.size() - qsizetype(zs.avail_out));
        } while (zs.avail_out == 0);
        return out;
    };
    // A full flush also ends on a byte boundary without marking the stream as finished, so copies
    // of these bytes can be laid end to end and still form one valid deflate stream.
    const QByteArray one = run(mb, Z_FULL_FLUSH);  // stands alone: the dictionary is reset after it
    // The finishing call has no input of its own; it adds the final block that tells the inflater
    // where the stream ends. It has to come after the repeated blocks, and before deflateEnd
    // releases the state.
    QByteArray data = one.repeated(megabytes) + run(QByteArray(), Z_FINISH);
    deflateEnd(&zs);
    const uLong crcOne = crc32(0, reinterpret_cast<const Bytef*>(mb.constData()), uInt(mb.size()));
    // The checksum of the whole part is built without ever holding the part in memory: the value
    // for one megabyte is joined to the running value once per megabyte, and the last argument is
    // the length of the piece being joined.
    uLong crc = crc32(0, nullptr, 0);
    for (int i = 0; i < megabytes; ++i) crc = crc32_combine(crc, crcOne, 1 << 20);

    // What both headers of one archive entry need. data holds the bytes as stored, while size and
    // crc describe the unpacked content, so for a deflated entry data.size() and size differ
    // widely. method is 0 for stored and 8 for deflated.
    struct Entry {
        QByteArray name, data;
        quint32 crc, size;
        quint16 method;
    };
    std::vector<Entry> entries;
    for (const Part& p : workbookParts(QByteArray(), sstXml(""))) {
        // The fixture's own worksheet is left out because the deflated one is added under the same
        // name after the loop. The other parts are small and go in uncompressed, so their packed
        // and unpacked sizes are equal.
        if (p.name == "xl/worksheets/sheet1.xml") continue;
        const QByteArray n = QByteArray::fromStdString(p.name);
        entries.push_back({n, p.data, quint32(crc32(0, reinterpret_cast<const Bytef*>(p.data.constData()), uInt(p.data.size()))),
                           quint32(p.data.size()), 0});
    }
    // The multiplication is done in 64 bits and then narrowed to the 32-bit size field of the
    // header: 300 MB is 314572800, which fits, but 4096 MB or more would wrap.
    entries.push_back({"xl/worksheets/sheet1.xml", data, quint32(crc), quint32(qint64(megabytes) << 20), 8});
    QByteArray zip, central;
    for (const Entry& e : entries) {
        // Has to be taken before the local header is appended, since the central directory record
        // must point at the first byte of that header.
        const quint32 offset = quint32(zip.size());
        // The local header and the central record share this run of fields, in the same order,
        // from the version needed to the length of the extra data. Writing both through one
        // function keeps them in agreement; only what comes before and after differs.
        auto common = [&](QByteArray& b) {
            putLe(b, 20, 2);  // version needed
            putLe(b, 0, 2);   // flags
            putLe(b, e.method, 2);
            putLe(b, 0, 2);       // time
            putLe(b, 0x5821, 2);  // date
            putLe(b, e.crc, 4);
            putLe(b, quint32(e.data.size()), 4);
            putLe(b, e.size, 4);
            putLe(b, quint32(e.name.size()), 2);
            putLe(b, 0, 2);  // extra
        };
        zip += "PK\x03\x04";
        common(zip);
        zip += e.name + e.data;
        // The central records are gathered in a buffer of their own while the entries are written,
        // because the directory has to follow the last entry in one unbroken run.
        central += "PK\x01\x02";
        putLe(central, 20, 2);  // made by
        common(central);
        putLe(central, 0, 2);  // comment
        putLe(central, 0, 2);  // disk
        putLe(central, 0, 2);  // internal attributes
        putLe(central, 0, 4);  // external attributes
        putLe(central, offset, 4);
        central += e.name;
    }
    // Where the directory begins, which is the size of the archive so far. It must be read before
    // the directory is appended, as the end record stores it.
    const quint32 cdAt = quint32(zip.size());
    zip += central + "PK\x05\x06";
    // Four zero bytes cover two 16-bit fields at once, the number of this disk and of the disk
    // where the directory starts. The entry count then appears twice, for this disk and for the
    // whole archive, and the last field says that no archive comment follows.
    putLe(zip, 0, 4);
    putLe(zip, quint32(entries.size()), 2);
    putLe(zip, quint32(entries.size()), 2);
    putLe(zip, quint32(central.size()), 4);
    putLe(zip, cdAt, 4);
    putLe(zip, 0, 2);
    return zip;
}

// The message of the error the call throws; empty when it throws none.
template <class F>
QString errorOf(F&& f)
{
    // Only the project's Error is turned into text. An exception of another type passes through
    // and fails the test by itself, so a test that matches on the message also proves the type of
    // the failure.
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

// The table's cells (0..cols-1, 0..rows-1), row by row, cells split by '|'.
QStringList rowsOf(const DataTable& t)
{
    // Cells are addressed column first, then row. Empty cells still get their separators, so an
    // empty row of two columns reads "|" and one of three columns reads "||"; the expected lists
    // below can thereby show the table's width as well as its text.
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.colCount(); ++c) cells << t.cell(c, r);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Gives each test a temporary folder of its own and a locale with a decimal comma, which is why
// expected texts read "0,5" where the sheet XML has 0.5. Tests that need the decimal point open a
// nested LocaleScope.
class Spreadsheet : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) { return test::writeTemp(dir, name, bytes); }
    // Takes a workbook through the public entry point by way of a real file. The name is the same
    // on each call, so a test that needs two files side by side must use write with names of its
    // own. The default maxCount of 65535 applies unless a test is about that limit.
    SheetSize import(DataTable& t, const QByteArray& bytes, int maxCount = 65535)
    {
        return importSpreadsheet(t, write(QStringLiteral("in.xlsx"), bytes), maxCount);
    }
    QTemporaryDir dir;
    test::LocaleScope locale{test::commaLocale()};
};

}  // namespace

// A used range of 3 rows by 2 columns: 2 columns, 5 rows (two empty below),
// recorded counts 3 rows and 2 columns.
TEST_F(Spreadsheet, UsedRangeGivesTableOfRowsPlusTwo)
{
    const QByteArray sst = sstXml("<si><t>Время</t></si><si><t>Temp</t></si>");
    // A1 and B1 refer to the shared strings by index, the other cells hold numbers. The value in
    // B3 is written with 17 significant digits, as spreadsheet programs store a double, and has to
    // come out as 0,003 and not with its rounding tail.
    const QByteArray sheet = sheetXml(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>0.5</v></c><c r=\"B2\"><v>-12.25</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"B3\"><v>3.0000000000000001E-3</v></c></row>",
        "<dimension ref=\"A1:B3\"/>");
    DataTable t;
    const SheetSize s = import(t, workbook(sheet, sst));
    EXPECT_EQ(s.rows, 3);
    EXPECT_EQ(s.cols, 2);
    EXPECT_EQ(t.colCount(), 2);
    EXPECT_EQ(t.rowCount(), 5);
    // Three used rows and two more give the five strings; the last two are the empty rows, still
    // two columns wide.
    EXPECT_EQ(rowsOf(t), (QStringList{"Время|Temp", "0,5|-12,25", "1|0,003", "|", "|"}));
}

// Every case is read under both locales from the same bytes, which shows that the separator is
// chosen when the file is read. Text that happens to contain a comma, such as "1,5 мм", must come
// out the same under both, while 1.5 as a number changes its separator.
TEST_F(Spreadsheet, CellValuesBecomeText)
{
    // The cases refer to these by position: 0 is plain text; 1 is text in several runs, joined to
    // "Скорость X" with the preserved blank kept; 2 carries a phonetic reading, which must not be
    // added to the text; 3 has the _x000D_ escape, which stands for a carriage return.
    const QByteArray sst = sstXml(
        "<si><t>plain</t></si>"
        "<si><r><rPr><b/></rPr><t>Ско</t></r><r><t xml:space=\"preserve\">рость </t></r><r><t>X</t></r></si>"
        "<si><t>東京</t><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh></si>"
        "<si><t>line_x000D_break</t></si>");
    struct Case {
        const char* cell;
        const char* comma;  // with the decimal comma
        const char* point;  // with the decimal point
    } cases[] = {
        {"<c r=\"A1\"><v>1.5</v></c>", "1,5", "1.5"},
        {"<c r=\"A1\" t=\"n\"><v>12.345000000000001</v></c>", "12,345", "12.345"},
        {"<c r=\"A1\"><v>1E-5</v></c>", "1E-5", "1E-5"},
        {"<c r=\"A1\"><v>1234567890123456789</v></c>", "1,23456789012346E18", "1.23456789012346E18"},
        {"<c r=\"A1\"><v>-0.25</v></c>", "-0,25", "-0.25"},
        {"<c r=\"A1\" t=\"s\"><v>0</v></c>", "plain", "plain"},
        {"<c r=\"A1\" t=\"s\"><v>1</v></c>", "Скорость X", "Скорость X"},
        {"<c r=\"A1\" t=\"s\"><v>2</v></c>", "東京", "東京"},
        {"<c r=\"A1\" t=\"s\"><v>3</v></c>", "line\rbreak", "line\rbreak"},
        {"<c r=\"A1\" t=\"inlineStr\"><is><t>1,5 мм</t></is></c>", "1,5 мм", "1,5 мм"},
        {"<c r=\"A1\" t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r></is></c>", "ab", "ab"},
        {"<c r=\"A1\" t=\"b\"><v>1</v></c>", "True", "True"},
        {"<c r=\"A1\" t=\"b\"><v>0</v></c>", "False", "False"},
        {"<c r=\"A1\"><f>B1*2</f><v>3.5</v></c>", "3,5", "3.5"},
        {"<c r=\"A1\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>", "ab", "ab"},
        {"<c r=\"A1\" t=\"b\"><f>1=1</f><v>1</v></c>", "True", "True"},
        {"<c r=\"A1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>", "#DIV/0!", "#DIV/0!"},
        {"<c r=\"A1\"><f>B1</f></c>", "", ""},  // a formula never calculated
        {"<c r=\"A1\" s=\"3\"/>", "", ""},
        {"<c r=\"A1\" t=\"s\"/>", "", ""},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = workbook(sheetXml(QByteArray("<row r=\"1\">") + c.cell + "</row>"), sst);
        for (bool comma : {true, false}) {
            // The scope has to be in place before the import, because the decimal separator goes
            // into the cell text at that point. Changing the locale later would leave the text as
            // it is.
            test::LocaleScope ls(comma ? test::commaLocale() : test::pointLocale());
            DataTable t;
            import(t, bytes);
            EXPECT_EQ(t.cell(0, 0), QString::fromUtf8(comma ? c.comma : c.point)) << c.cell;
        }
    }
}

TEST_F(Spreadsheet, CellsAndRowsWithoutReferenceFollowThePreviousOne)
{
    // Positions are counted on from the last known one. After C2 the unnumbered cell is D2; the
    // row numbered 4 leaves row 3 empty, and its first cell starts again at column A although the
    // row before ended at D.
    const QByteArray sheet = sheetXml(
        "<row><c><v>1</v></c><c><v>2</v></c></row>"                    // row 1: A1, B1
        "<row><c r=\"C2\"><v>3</v></c><c><v>4</v></c></row>"           // row 2: C2, D2
        "<row r=\"4\"><c><v>5</v></c><c r=\"C4\"><v>6</v></c><c><v>7</v></c></row>");  // A4, C4, D4
    DataTable t;
    const SheetSize s = import(t, workbook(sheet));
    EXPECT_EQ(s.rows, 4);
    EXPECT_EQ(s.cols, 4);
    // Four used rows and the two below them make six strings. The third is the skipped row, and
    // each has three separators because D is the last used column.
    EXPECT_EQ(rowsOf(t), (QStringList{"1|2||", "||3|4", "|||", "5||6|7", "|||", "|||"}));
}

// The used size comes from the cells holding a value, not from what the sheet
// declares, nor from cells that only carry formatting.
TEST_F(Spreadsheet, UsedSizeComesFromTheCells)
{
    // The sheet claims far more than it holds: a dimension down to Z1000000, a span of 26 columns,
    // a formatted but empty Z2 and an empty row 999999. The last cells with a value are B2 and A3,
    // so the size must be 3 rows by 2 columns.
    const QByteArray sheet = sheetXml(
        "<row r=\"1\" spans=\"1:26\"><c r=\"A1\"><v>1</v></c></row>"
        "<row r=\"2\"><c r=\"B2\"><v>2</v></c><c r=\"Z2\" s=\"4\"/></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>end</t></is></c></row>"
        "<row r=\"999999\" s=\"2\" customFormat=\"1\"/>",
        "<dimension ref=\"A1:Z1000000\"/><sheetFormatPr defaultRowHeight=\"15\"/>");
    DataTable t;
    const SheetSize s = import(t, workbook(sheet));
    EXPECT_EQ(s.rows, 3);
    EXPECT_EQ(s.cols, 2);
    EXPECT_EQ(t.rowCount(), 5);

    // A sheet with no cells counts as one row and one column, not zero, so the table still gets 1
    // + 2 = 3 rows.
    DataTable empty;
    const SheetSize e = import(empty, workbook(sheetXml("")));
    EXPECT_EQ(e.rows, 1);
    EXPECT_EQ(e.cols, 1);
    EXPECT_EQ(empty.rowCount(), 3);
}

// The first worksheet in workbook order, whatever the part names, the
// relationship order or chart sheets before it.
TEST_F(Spreadsheet, FirstWorksheetInWorkbookOrder)
{
    // The part called sheet1.xml is deliberately the wrong answer: it says "second", and the
    // workbook lists it last. A reader that went by part name or by the first relationship would
    // pick it.
    std::vector<Part> parts = workbookParts(sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>second</t></is></c></row>"));
    replacePart(parts, "xl/workbook.xml",
                workbookXml("<sheet name=\"Диаграмма\" sheetId=\"3\" r:id=\"rId3\"/>"
                            "<sheet name=\"Данные\" sheetId=\"2\" r:id=\"rId7\"/>"
                            "<sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/>"));
    // The relationship for rId7 has a target starting with a slash, which counts from the package
    // root, while the others are relative to the folder of the workbook part. The chart sheet
    // listed first in the workbook has to be passed over because its relationship is not of the
    // worksheet type.
    replacePart(parts, "xl/_rels/workbook.xml.rels",
                workbookRels(rel("rId1", "worksheet", "worksheets/sheet1.xml") +
                             rel("rId3", "chartsheet", "chartsheets/sheet1.xml") +
                             rel("rId7", "worksheet", "/xl/worksheets/data.xml")));
    parts.push_back({"xl/worksheets/data.xml", sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>first</t></is></c></row>")});
    DataTable t;
    import(t, makeZip(parts));
    EXPECT_EQ(t.cell(0, 0), QStringLiteral("first"));
}

// Cells outside the sheet's rectangle are left for the caller to empty; inside
// it the sheet's empty cells give empty text.
TEST_F(Spreadsheet, ImportLeavesCellsOutsideTheRectangle)
{
    // The imported sheet covers A1:B2. Its A2 is absent from the XML but inside the rectangle, so
    // the old text there must go. Column 5 lies to the right, and row 9 lies below even the two
    // extra rows, so both old texts must survive.
    DataTable t;
    t.setCell(0, 1, QStringLiteral("old inside"));
    t.setCell(5, 0, QStringLiteral("old right"));
    t.setCell(0, 9, QStringLiteral("old below"));
    import(t, workbook(sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>"
                                "<row r=\"2\"><c r=\"B2\"><v>3</v></c></row>")));
    EXPECT_EQ(t.cell(0, 1), QString());
    EXPECT_EQ(t.cell(5, 0), QStringLiteral("old right"));
    EXPECT_EQ(t.cell(0, 9), QStringLiteral("old below"));
}

TEST_F(Spreadsheet, XlsGivesTheSameTable)
{
    DataTable t;
    const SheetSize s = importSpreadsheet(t, kData + QStringLiteral("sample.xls"));
    // Six used rows include the blank one in the middle, as a later row holds a value; the table
    // then has 6 + 2 = 8 rows. The comma in 123456,789 comes from the fixture's locale, as it does
    // for .xlsx.
    EXPECT_EQ(s.rows, 6);
    EXPECT_EQ(s.cols, 3);
    EXPECT_EQ(t.colCount(), 3);
    EXPECT_EQ(t.rowCount(), 8);
    // Booleans read True and False, as from an .xlsx.
    EXPECT_EQ(rowsOf(t), (QStringList{"Время, с|Temp|Флаг", "0,5|-12,25|True", "1|1E-5|False", "1,5|нет данных|", "||",
                                      "|123456,789|", "||", "||"}));
}

// The content decides the reader, never the name.
TEST_F(Spreadsheet, ContentDecidesTheReader)
{
    // Each good file is given the other format's extension, so a reader chosen by name would fail
    // on both. The files in the bad table have neither signature, or are archives with nothing in
    // them.
    const QByteArray xlsx = workbook(sheetXml("<row r=\"1\"><c r=\"A1\"><v>2.5</v></c></row>"));
    DataTable a;
    importSpreadsheet(a, write(QStringLiteral("really_xlsx.xls"), xlsx));
    EXPECT_EQ(a.cell(0, 0), QStringLiteral("2,5"));

    DataTable b;
    importSpreadsheet(b, write(QStringLiteral("really_xls.xlsx"), test::readAll(kData + QStringLiteral("sample.xls"))));
    EXPECT_EQ(b.cell(1, 0), QStringLiteral("Temp"));

    // The empty ZIP is the 22-byte end record alone, a 4-byte signature and 18 zero bytes. It is a
    // valid archive without entries, so it gets a message of its own and not the one for unknown
    // content.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } bad[] = {
        {"notes.txt", "Время\r\n1,5\r\n", "neither an .xlsx workbook nor an .xls workbook"},
        {"empty.xlsx", "", "neither an .xlsx workbook nor an .xls workbook"},
        {"empty_zip.xlsx", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'), "an empty ZIP archive"},
        {"csv.xls", "a;b\r\n1;2\r\n", "neither"},
    };
    for (const auto& c : bad) {
        DataTable t;
        const QString path = write(QString::fromUtf8(c.name), c.bytes);
        const QString m = errorOf([&] { importSpreadsheet(t, path); });
        // The message must open with the full path, so that the user can tell which file was
        // refused; the reason after it is matched as a part of the text.
        EXPECT_TRUE(m.startsWith(QStringLiteral("Cannot read spreadsheet \"%1\": ").arg(path))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.message))) << m.toStdString();
    }
    DataTable t;
    EXPECT_TRUE(errorOf([&] { importSpreadsheet(t, dir.filePath(QStringLiteral("missing.xlsx"))); })
                    .contains(QStringLiteral("cannot be opened")));
}

// Used rows or columns beyond maxCount are refused, in both formats.
TEST_F(Spreadsheet, LargerThanMaxCountIsRefused)
{
    // One cell is enough to set the used size: A70000 makes 70000 rows, E1 makes 5 columns. The
    // limit is inclusive, so the wide sheet is refused at 4 and accepted at 5, and the same pair
    // of limits is tried on an .xls file.
    const QByteArray tall = workbook(sheetXml("<row r=\"70000\"><c r=\"A70000\"><v>1</v></c></row>"));
    const QByteArray wide = workbook(sheetXml("<row r=\"1\"><c r=\"E1\"><v>1</v></c></row>"));
    DataTable t;
    EXPECT_TRUE(errorOf([&] { import(t, tall); }).contains(QStringLiteral("more than 65535 rows")));
    // The returned size counts used rows, so it is 70000 and leaves out the two empty rows added
    // below.
    EXPECT_EQ(import(t, tall, 100000).rows, 70000);
    EXPECT_TRUE(errorOf([&] { import(t, wide, 4); }).contains(QStringLiteral("more than 4 columns")));
    EXPECT_EQ(import(t, wide, 5).cols, 5);
    EXPECT_TRUE(errorOf([&] { importSpreadsheet(t, kData + QStringLiteral("wide.xls"), 4); })
                    .contains(QStringLiteral("more than 4 columns")));
    EXPECT_EQ(importSpreadsheet(t, kData + QStringLiteral("wide.xls"), 5).cols, 5);
}

TEST_F(Spreadsheet, RoundTripExportImport)
{
    DataTable t;
    // The values cover what could change on the way: numbers with a comma, with an exponent and
    // with 15 digits, text with a comma that is not a number ("1,2,3"), a number between blanks,
    // and a whole empty row in the middle that must not close up.
    const QStringList rows[] = {
        {"Время, с", "Ускорение X", "Temp. 2", "Комментарий"},
        {"0", "1,5", "-12,25", "начало"},
        {"0,001", "1E-5", "", "1,2,3"},
        {"2010", "", "3,14159265358979", " 7 "},
        {"", "", "", ""},
        {"4", "-0,5", "1,5E20", "конец"},
    };
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) t.setCell(c, r, rows[r][c]);
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    // The counts are given as columns and then rows, the reverse of how the rows array is indexed.
    // They set the exported rectangle independently of what the table holds.
    exportSpreadsheet(t, 4, 6, path);

    DataTable back;
    const SheetSize s = importSpreadsheet(back, path);
    EXPECT_EQ(s.rows, 6);
    EXPECT_EQ(s.cols, 4);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) {
            // " 7 " passes the number test, so it comes back as the number 7.
            const QString want = rows[r][c] == QStringLiteral(" 7 ") ? QStringLiteral("7") : rows[r][c];
            EXPECT_EQ(back.cell(c, r), want) << c << "," << r;
        }

    // One worksheet named "Код 503"; numbers as numbers, the rest as text.
    const QByteArray bytes = test::readAll(path);
    // Opens the exported bytes as an archive in memory and returns the two parts in the order
    // asked for, workbook first. The buffer source is created without taking ownership, so bytes
    // must outlive the archive; zip_discard then closes it without writing anything back.
    const auto names = [&] {
        zip_error_t e;
        zip_error_init(&e);
        zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &e);
        zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &e);
        std::vector<QByteArray> parts;
        for (const char* n : {"xl/workbook.xml", "xl/worksheets/sheet1.xml"}) {
            zip_stat_t st;
            zip_stat(z, n, 0, &st);
            QByteArray b(qsizetype(st.size), '\0');
            zip_file_t* f = zip_fopen(z, n, 0);
            zip_fread(f, b.data(), st.size);
            zip_fclose(f);
            parts.push_back(b);
        }
        zip_discard(z);
        return parts;
    }();
    const auto sheets = xlsx::parseWorkbookSheets(names[0], QStringLiteral("xl/workbook.xml"));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Код 503"));
    // In the file the separator is a point whatever the locale, so the table's "1,5" must be
    // stored as 1.5 in a plain number cell. The text "1,2,3" has to be marked as inline text,
    // otherwise a reader would try to take it as a number.
    EXPECT_TRUE(names[1].contains("<c r=\"B2\"><v>1.5</v></c>")) << names[1].left(2000).toStdString();
    EXPECT_TRUE(names[1].contains("<c r=\"D3\" t=\"inlineStr\"><is><t>1,2,3</t></is></c>"));
}

TEST_F(Spreadsheet, ExportByTheReadingSeparatorOfTheLocale)
{
    // Under a point locale the comma the suite writes is a number too; under
    // a comma locale a point stays text, as designed.
    DataTable t;
    // The same two texts are exported twice, first under a point locale and then under a comma
    // locale. Under the first both are the number 1.5. Under the second "1,5" is a number and
    // "1.5" is text, which comes back with its point unchanged.
    t.setCell(0, 0, QStringLiteral("1,5"));
    t.setCell(0, 1, QStringLiteral("1.5"));
    const QString path = dir.filePath(QStringLiteral("p.xlsx"));
    {
        test::LocaleScope ls(test::pointLocale());
        exportSpreadsheet(t, 1, 2, path);
        DataTable back;
        importSpreadsheet(back, path);
        EXPECT_EQ(back.cell(0, 0), QStringLiteral("1.5"));
        EXPECT_EQ(back.cell(0, 1), QStringLiteral("1.5"));
    }
    test::LocaleScope comma(test::commaLocale());
    DataTable again;
    importSpreadsheet(again, path);
    // The file is still the one exported under the point locale. It holds a number, so reading it
    // under the comma locale gives "1,5".
    EXPECT_EQ(again.cell(0, 0), QStringLiteral("1,5"));
    exportSpreadsheet(t, 1, 2, path);
    importSpreadsheet(again, path);
    EXPECT_EQ(again.cell(0, 0), QStringLiteral("1,5"));
    EXPECT_EQ(again.cell(0, 1), QStringLiteral("1.5"));
}

// A failed export reports the failure and leaves an existing file whole, with
// no temporary file left beside it.
TEST_F(Spreadsheet, FailedExportLeavesTheOldFile)
{
    const QString path = write(QStringLiteral("old.xlsx"), "the old contents");
    DataTable t;
    t.setCell(0, 0, QStringLiteral("name"));
    // Column 1, row 3 is cell B4. Its 40000 characters exceed the 32767 a cell can hold, and as it
    // is in the last of the four rows, the failure comes with earlier content already gone
    // through.
    t.setCell(1, 3, QString(40000, QLatin1Char('x')));
    const QString m = errorOf([&] { exportSpreadsheet(t, 2, 4, path); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Cannot write spreadsheet"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("cell B4 holds more than 32767 characters"))) << m.toStdString();
    EXPECT_EQ(test::readAll(path), QByteArray("the old contents"));
    // Hidden files are listed as well, so a temporary file whose name starts with a dot would be
    // noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xlsx")});

    // Exporting only one column and one row leaves the overlong B4 out, so the failure can come
    // from the folder alone. In the next check 16385 is one column more than a sheet can have.
    EXPECT_TRUE(errorOf([&] { exportSpreadsheet(t, 1, 1, dir.filePath(QStringLiteral("no/such/folder/x.xlsx"))); })
                    .contains(QStringLiteral("No such file or directory")));
    EXPECT_TRUE(errorOf([&] { exportSpreadsheet(t, 16385, 1, dir.filePath(QStringLiteral("wide.xlsx"))); })
                    .contains(QStringLiteral("at most")));

    // A good export replaces the old file and keeps its permissions.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Replaces the overlong text, so the same export as before can now succeed and overwrite the
    // old file.
    t.setCell(1, 3, QStringLiteral("short"));
    exportSpreadsheet(t, 2, 4, path);
    // Qt reports the rights of the current user next to those of the owner. The test sets just the
    // owner flags, but for a file the running user owns, the user flags come back with them and
    // have to be part of the comparison.
    const auto rw = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    EXPECT_EQ(QFile::permissions(path), rw);
    DataTable back;
    importSpreadsheet(back, path);
    EXPECT_EQ(back.cell(1, 3), QStringLiteral("short"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xlsx")});
}

TEST_F(Spreadsheet, ExportedEmptyCellsStayEmpty)
{
    DataTable t;
    // Cell C3 alone holds text, and it fixes the size at three by three. The eight cells before it
    // must read back as empty text and not, say, as zeros; the last two strings below are the
    // added rows.
    t.setCell(2, 2, QStringLiteral("corner"));
    const QString path = dir.filePath(QStringLiteral("e.xlsx"));
    exportSpreadsheet(t, 3, 3, path);
    DataTable back;
    const SheetSize s = importSpreadsheet(back, path);
    EXPECT_EQ(s.rows, 3);
    EXPECT_EQ(s.cols, 3);
    EXPECT_EQ(rowsOf(back), (QStringList{"||", "||", "||corner", "||", "||"}));
}

// ------------------------------------------------------ hostile files ----

TEST_F(Spreadsheet, HostileSheetsGetTheirError)
{
    // Fully expanded, lol3 would be 6 times 6 times "lol", 108 characters, so the size is harmless
    // here. What is tested is that the declaration itself is refused, before any entity is
    // replaced.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;\">"
        "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">"
        "<c r=\"A1\" t=\"inlineStr\"><is><t>&lol3;</t></is></c></row></sheetData></worksheet>";
    QByteArray utf16Dtd;
    {
        const QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE w [<!ENTITY e \"x\">]><worksheet/>");
        // The byte order mark FF FE announces little-endian UTF-16, and the two bytes per
        // character are taken straight from the string's memory. A search for the ASCII bytes of
        // "<!DOCTYPE" would not find it in this form, so the check has to work on the decoded
        // text.
        utf16Dtd = QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    }
    // One fault for each entry, with the part of the message that names it. Several sit right at a
    // limit: XFD is the last column, so XFE1 is one too far; 1048576 is the last row, so 1048577
    // is one too many; and an unnumbered cell after XFD1 runs off the sheet without naming a
    // column.
    const struct {
        const char* what;
        QByteArray sheet;
        QByteArray sst;
        const char* message;
    } cases[] = {
        {"entity expansion in the sheet", laughs, sstXml(""), "document type declaration"},
        {"a UTF-16 sheet with a DTD", utf16Dtd, sstXml(""), "document type declaration"},
        {"a DTD in the shared strings", sheetXml(""),
         "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"b\">]><sst><si><t>&a;</t></si></sst>",
         "the part xl/sharedStrings.xml holds a document type declaration"},
        {"column beyond XFD", sheetXml("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), sstXml(""), "names cell XFE1"},
        {"row beyond 1048576", sheetXml("<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>"), sstXml(""),
         "names row 1048577"},
        {"four letters", sheetXml("<row r=\"1\"><c r=\"AAAA1\"><v>1</v></c></row>"), sstXml(""), "names cell AAAA1"},
        {"row zero", sheetXml("<row><c r=\"A0\"><v>1</v></c></row>"), sstXml(""), "names cell A0"},
        {"a huge row number", sheetXml("<row r=\"99999999999999999999\"/>"), sstXml(""), "names row"},
        {"shared index beyond the table", sheetXml("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>5</v></c></row>"),
         sstXml("<si><t>a</t></si><si><t>b</t></si>"), "refers in cell B1 to shared string 5, but the workbook has 2"},
        {"negative shared index", sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>-1</v></c></row>"), sstXml(""),
         "shared string -1"},
        {"not a number", sheetXml("<row r=\"1\"><c r=\"C1\"><v>12abc</v></c></row>"), sstXml(""),
         "holds \"12abc\" in cell C1, which is not a number"},
        {"broken XML", sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</c></row>"), sstXml(""), "is not well-formed XML"},
        {"cut short", sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").left(120), sstXml(""),
         "is not well-formed XML"},
        {"columns beyond XFD without references",
         sheetXml("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>"), sstXml(""),
         "more columns than a sheet can"},
    };
    for (const auto& c : cases) {
        DataTable t;
        t.setCell(0, 0, QStringLiteral("kept"));
        // The caller's limit is raised to 2000000, above the sheet's own 1048576 rows. With the
        // usual 65535 a large row number might be refused by the caller's limit, and the sheet's
        // limit would go untested.
        const QString m = errorOf([&] { import(t, workbook(c.sheet, c.sst), 2000000); });
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.message))) << c.what << ": " << m.toStdString();
        // A refused file changes nothing in the table.
        EXPECT_EQ(t.cell(0, 0), QStringLiteral("kept")) << c.what;
    }
}

TEST_F(Spreadsheet, HostileArchivesGetTheirError)
{
    const QByteArray sheet = sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    const QByteArray good = workbook(sheet);

    // Parts named by relationship targets never leave the package, and entry
    // names are only ever looked up, never turned into paths.
    auto withTarget = [&](const QByteArray& target, bool external = false) {
        std::vector<Part> parts = workbookParts(sheet);
        replacePart(parts, "xl/_rels/workbook.xml.rels", workbookRels(rel("rId1", "worksheet", target, external)));
        parts.push_back({"../../evil.xml", sheet});
        parts.push_back({"/etc/evil.xml", sheet});
        return makeZip(parts);
    };
    std::vector<Part> encrypted = workbookParts(sheet);
    // Index 4 relies on the order in which workbookParts returns its parts; the expected message
    // below shows that this one is the worksheet. Reordering the fixture would break this test and
    // the removal of parts further down.
    encrypted[4].encrypt = true;
    const QByteArray dtd = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"b\">]>";
    std::vector<Part> dtdWorkbook = workbookParts(sheet);
    // The dtd text begins with its own XML declaration, <?xml version="1.0"?>, which is 21
    // characters long. As many characters are dropped from the start of the fixture, so that the
    // declaration is not given twice.
    replacePart(dtdWorkbook, "xl/workbook.xml", dtd + workbookXml().mid(21));
    std::vector<Part> dtdRels = workbookParts(sheet);
    replacePart(dtdRels, "_rels/.rels", dtd + rootRels().mid(21));
    std::vector<Part> noWorkbook = workbookParts(sheet);
    // Drops the two parts at index 1 and 2, the end of the range being exclusive. Like the index
    // above, this depends on the order of the fixture's parts.
    noWorkbook.erase(noWorkbook.begin() + 1, noWorkbook.begin() + 3);

    // The cuts are chosen by the layout of the archive. Its last 22 bytes are the end record, so
    // cutting 30 removes that and 8 bytes of the directory. The target /etc/passwd loses its slash
    // and is looked up as an entry inside the package, and the external target is not taken for a
    // worksheet at all.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"cut in half", good.left(good.size() / 2), "not a complete ZIP archive"},
        {"end record only", good.right(22), "an empty ZIP archive"},
        {"central directory cut", good.left(good.size() - 30), "not a complete ZIP archive"},
        {"target above the root", withTarget("../../evil.xml"), "points outside the workbook"},
        {"absolute target to a missing part", withTarget("/etc/passwd"), "the part etc/passwd is missing"},
        {"external target", withTarget("file:///etc/passwd", true), "holds no worksheet"},
        {"encrypted part", makeZip(encrypted), "the part xl/worksheets/sheet1.xml is encrypted"},
        {"no workbook", makeZip(noWorkbook), "holds no workbook part"},
        {"DTD in the workbook part", makeZip(dtdWorkbook), "the part xl/workbook.xml holds a document type declaration"},
        {"DTD in the package relationships", makeZip(dtdRels), "the part _rels/.rels holds a document type declaration"},
    };
    for (const auto& c : cases) {
        DataTable t;
        const QString m = errorOf([&] { import(t, c.bytes); });
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.message))) << c.what << ": " << m.toStdString();
    }
    // Looks beside the test's own folder, where an entry named with "../" could have ended up had
    // the names been used as paths.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("../evil.xml"))));
}

// The bytes really inflated are counted: a part or a workbook that unpacks
// beyond its cap is refused, whatever sizes the archive declares. The bulk
// parts (sheet, shared strings) are streamed under a cap of their own.
TEST_F(Spreadsheet, ZipBombsAreRefused)
{
    // Three megabytes of blanks pack to almost nothing, and the assertion on the archive's size
    // makes sure of it. The packed file alone therefore gives no hint of how much it unpacks to.
    const QByteArray padding(3 << 20, ' ');
    const QByteArray bomb = workbook(sheetXml(padding + "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
    ASSERT_LT(bomb.size(), 64 << 10);
    xlsx::Limits small;
    small.maxStreamBytes = 1 << 20;
    // With this at 0 the limits expected below are the plain maxStreamBytes figures, so the test
    // can count in whole megabytes.
    small.streamPerFileByte = 0;
    EXPECT_TRUE(errorOf([&] { xlsx::readWorkbookBytes(bomb, 65535, small); })
                    .contains(QStringLiteral("the part xl/worksheets/sheet1.xml unpacks to more than 1 MB")));

    // Two streamed parts under the cap each, over it together.
    std::vector<Part> parts = workbookParts(sheetXml(padding + "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"),
                                            sstXml(padding + "<si><t>a</t></si>"));
    // Each of the two parts unpacks to a little over 3 MB. At 5 MB either would pass alone, but
    // their sum of 6 MB does not, and the message blames the workbook and not a part. At 8 MB the
    // same archive is read and gives its one cell.
    small.maxStreamBytes = 5 << 20;
    EXPECT_TRUE(errorOf([&] { xlsx::readWorkbookBytes(makeZip(parts), 65535, small); })
                    .contains(QStringLiteral("the workbook unpacks to more than 5 MB")));
    small.maxStreamBytes = 8 << 20;
    EXPECT_EQ(xlsx::readWorkbookBytes(makeZip(parts), 65535, small).cells, 1);

    // A part read whole (the workbook part) is held to the part cap.
    parts = workbookParts(sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
    for (Part& p : parts)
        if (p.name == "xl/workbook.xml") p.data.insert(p.data.size() - 11, QByteArray(2 << 20, ' '));
    // The blanks went in 11 characters before the end, just ahead of the closing </workbook>, so
    // the part is still well-formed and only its size of over 2 MB can be refused. The streaming
    // cap stays at the 8 MB set above and does not interfere.
    small.maxPartBytes = 1 << 20;
    EXPECT_TRUE(errorOf([&] { xlsx::readWorkbookBytes(makeZip(parts), 65535, small); })
                    .contains(QStringLiteral("the part xl/workbook.xml unpacks to more than 1 MB")));

    // The real cap: a 300 MB part of blanks packs into about 300 KB; its one
    // endless text is refused long before the end.
    // A part small enough to be inflated whole is held to the same token cap.
    DataTable t;
    // Both sizes are well above the 16 MB a single token may have. They differ in the way they are
    // read: the larger one is streamed, the smaller one is inflated in one go, and both must end
    // in the same refusal.
    for (int mb : {300, 40}) {
        const QByteArray big = blankBomb(mb);
        ASSERT_LT(big.size(), 1 << 20);
        EXPECT_TRUE(errorOf([&] { import(t, big); }).contains(QStringLiteral("runs on for more than 16 MB"))) << mb;
    }
}

// A part whose declared size lies: libzip checks the bytes against the
// archive's record, and our count never trusts either.
TEST_F(Spreadsheet, DeclaredSizeThatLiesIsCaught)
{
    // The trailing blanks make the part thousands of bytes long, far more than the 10 bytes
    // declared in the first round. The second round declares nearly 4 GB, which would be ruinous
    // if it were used to reserve memory.
    const QByteArray sheet = sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + QByteArray(4000, ' '));
    std::vector<Part> parts = workbookParts(sheet);
    for (quint32 declared : {quint32(10), quint32(0xFFFFFF00u)}) {
        QByteArray z = makeZip(parts);
        // Patch the sheet's uncompressed size in its local header and central record.
        const QByteArray name = "xl/worksheets/sheet1.xml";
        // An archive states the size twice, in front of the entry and in the central directory.
        // Both are changed to the same value, so the two records agree with each other and
        // disagree only with the data.
        for (const char* sig : {"PK\x03\x04", "PK\x01\x02"}) {
            const bool central = sig[2] == 1;
            // The patch keeps the length of the array, so positions found earlier stay valid while
            // the search goes on 4 bytes after each signature.
            for (qsizetype at = z.indexOf(sig); at >= 0; at = z.indexOf(sig, at + 4)) {
                // The entry name follows the fixed part of the header, which is 46 bytes long in
                // the central directory and 30 in a local header. Comparing the name keeps the
                // other parts' records unchanged.
                const qsizetype nameAt = at + (central ? 46 : 30);
                if (z.mid(nameAt, name.size()) != name) continue;
                // The unpacked size is at byte 24 of a central record and byte 22 of a local
                // header, low byte first, so the declared 10 becomes 0A 00 00 00.
                const qsizetype sizeAt = at + (central ? 24 : 22);
                for (int k = 0; k < 4; ++k) z[sizeAt + k] = char((declared >> (8 * k)) & 0xFF);
            }
        }
        DataTable t;
        const QString m = errorOf([&] { import(t, z); });
        // Only the name of the part is required, as the two lies may be noticed at different
        // points and worded differently.
        EXPECT_TRUE(m.contains(QStringLiteral("xl/worksheets/sheet1.xml"))) << declared << ": " << m.toStdString();
    }
}

TEST_F(Spreadsheet, BrokenXlsFilesGetTheirError)
{
    const QByteArray sample = test::readAll(kData + QStringLiteral("sample.xls"));
    ASSERT_GT(sample.size(), 1024);
    // Each copy has one byte of the compound file header changed. Byte 30 is the sector size as a
    // power of two, byte 48 begins the number of the first directory sector, and byte 44 begins
    // the count of allocation table sectors. 0x7F, or 127, is far more than the small sample has
    // of either.
    QByteArray badShift = sample;
    badShift[30] = char(20);
    QByteArray badDir = sample;
    badDir[48] = char(0x7F);
    QByteArray badFat = sample;
    badFat[44] = char(0x7F);
    // The truncated files follow the 512-byte layout: the first 512 bytes are the header alone,
    // 1536 are the header and two sectors, and the first 8 bytes are just the signature that marks
    // the file as an .xls candidate.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"header only", sample.left(512), "no sector after the header"},
        {"cut short", sample.left(1536), "damaged"},
        {"sector size", badShift, "version and sector size"},
        {"directory beyond the file", badDir, "directory location"},
        {"allocation table larger than the file", badFat, "allocation table size"},
        {"signature only", sample.left(8), "too short"},
    };
    for (const auto& c : cases) {
        DataTable t;
        const QString m = errorOf([&] { importSpreadsheet(t, write(QStringLiteral("bad.xls"), c.bytes)); });
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.message))) << c.what << ": " << m.toStdString();
    }

    // Larger than the size check allows: never handed to freexl.
    const QString huge = write(QStringLiteral("huge.xls"), sample);
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(xls::kMaxXlsBytes + 1));
    }
    DataTable t;
    EXPECT_TRUE(errorOf([&] { importSpreadsheet(t, huge); }).contains(QStringLiteral("more than 64 MB")));
}

// A crafted workbook that trips the .xls library (a string record longer than
// its buffer) ends only the reader's own process: the caller gets a message
// or a table, never a crash.
TEST_F(Spreadsheet, FaultInTheXlsLibraryStaysInItsProcess)
{
    DataTable t;
    // Both outcomes pass, a table or an Error with a message. The real check is that this process
    // is still running afterwards, which the second import then shows by reading an ordinary file.
    try {
        importSpreadsheet(t, kData + QStringLiteral("freexl-fault.xls"));
    } catch (const Error& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    // The reader still works afterwards.
    DataTable u;
    const SheetSize used = importSpreadsheet(u, kData + QStringLiteral("sample.xls"));
    EXPECT_GT(used.rows, 0);
}

// The samples in examples/ open through the module.
TEST_F(Spreadsheet, ExamplesOpen)
{
    for (const char* name : {"measurements.xlsx", "measurements.xls"}) {
        DataTable t;
        const SheetSize s = importSpreadsheet(t, QStringLiteral(KORVANE_SOURCE_DIR "/examples/") + QLatin1String(name));
        // The row count is a lower bound, so the samples may grow, but the five columns and their
        // titles are fixed. The comma looked for in the third row shows that numbers came out as
        // text in the fixture's locale.
        EXPECT_GE(s.rows, 50) << name;
        EXPECT_EQ(s.cols, 5) << name;
        EXPECT_EQ(t.cell(0, 0), QStringLiteral("Время, с")) << name;
        EXPECT_EQ(t.cell(3, 0), QStringLiteral("Pressure, kPa")) << name;
        EXPECT_TRUE(t.cell(1, 2).contains(QLatin1Char(','))) << name;
    }
}

// The digit-level shortcut for stored numbers gives what the general number
// format gives for the value, or stands aside.
TEST(SpreadsheetNumbers, DecimalShortcutAgreesWithGeneralFormat)
{
    // Hand-picked texts around the points where the general format changes: 15 against 16
    // significant digits, the small values where an exponent takes over, needless zeros, a missing
    // digit on either side of the point, and stored values with a rounding tail.
    std::vector<std::string> texts = {
        "0", "-0", "0.0", "000123.4500", "1", "-1", "0.0001", "0.00009999", "0.1234567890123455",
        "999999999999999", "999999999999999.7", "99999999999999.97", "123456789012345.6", "1234567890123456",
        "0.30000000000000004", "-8.494999999999999", "-9.492000000000001", "12.345000000000001", "1.5",
        "100000000000000000000", "0.1", ".5", "5.", "3.14159265358979323846264338327950288",
    };
    // A fixed seed makes a failure repeatable. The values run from about 1e-7 to 1e17 with
    // alternating sign, and five print formats for each give 100000 more texts.
    std::mt19937_64 rng(503);
    std::uniform_real_distribution<double> mant(1.0, 10.0);
    std::uniform_int_distribution<int> ex(-7, 16);
    char buf[64];
    for (int i = 0; i < 20000; ++i) {
        const double v = (i % 2 ? -1 : 1) * mant(rng) * std::pow(10.0, ex(rng));
        for (const char* f : {"%.17g", "%.16g", "%.15g", "%.6f", "%.3f"}) {
            std::snprintf(buf, sizeof buf, f, v);
            texts.emplace_back(buf);
        }
    }
    int fast = 0;
    for (const std::string& t : texts) {
        QString got;
        // Standing aside is allowed for any text, since the caller can still use the general
        // route. What is not allowed is a wrong answer, so only accepted texts are compared.
        if (!xlsx::generalFromDecimal(t, QLatin1Char(','), &got)) continue;
        ++fast;
        EXPECT_EQ(got, formatGeneral(std::strtod(t.c_str(), nullptr), QLatin1Char(','))) << t;
    }
    // Without this the test would also pass if the shortcut refused everything. More than half of
    // the texts must have taken the fast way.
    EXPECT_GT(fast, int(texts.size() / 2));
    // Texts that are no plain decimal with a point must be refused: exponents, blanks,
    // hexadecimal, a comma, words. The output is not looked at.
    QString unused;
    for (const char* t : {"1e5", "1E-5", "", "-", ".", "1.2.3", " 1", "0x10", "1,5", "nan", "inf"})
        EXPECT_FALSE(xlsx::generalFromDecimal(t, QLatin1Char(','), &unused)) << t;
}

// A sheet's cells as parseSheet reads them (with the usual cells read at
// once or all through the tokens), or its refusal.
struct SheetReading {
    // Held as column, row and text. On a refusal the list stays empty and the size keeps its
    // default, so two refused readings compare equal here and differ only in the message.
    std::vector<std::tuple<int, int, QString>> cells;
    SheetSize size;
    QString refusal;
};

SheetReading readSheetXml(const QByteArray& xml, bool quick, const xlsx::SheetBands& bands = {}, const SheetBudget& budget = {},
                          int maxCount = 65535)
{
    // Index 1 is the text 1.5, which must keep its point although numbers get a comma. Index 2 is
    // an empty string, so a cell that refers to it adds no cell to the result. Index 3 and above
    // are beyond the table and must be refused.
    static const std::vector<QString> shared{QStringLiteral("Время"), QStringLiteral("1.5"), QString()};
    xlsx::SheetStyles styles;
    styles.dateStyles = {false, true};  // s="1" shows a date
    SheetReading out;
    try {
        const SheetContent c = xlsx::parseSheet(xml, shared, maxCount, QLatin1Char(','),
                                                QStringLiteral("xl/worksheets/sheet1.xml"), budget, styles, quick, bands);
        // Each text is copied, because the view refers to storage of the content object, which is
        // gone once the try block ends.
        c.forEachCell([&](int col, int row, QStringView text) { out.cells.emplace_back(col, row, text.toString()); });
        // Sorted by row and then by column, so that comparisons depend on the cells and not on the
        // order in which a way of reading hands them out.
        std::sort(out.cells.begin(), out.cells.end(), [](const auto& a, const auto& b) {
            return std::get<1>(a) != std::get<1>(b) ? std::get<1>(a) < std::get<1>(b) : std::get<0>(a) < std::get<0>(b);
        });
        out.size = c.size;
    } catch (const Error& e) {
        out.refusal = e.message();
    }
    return out;
}

// The usual cells read at once give what the tokens give, text for text and
// refusal for refusal, for every shape of cell and every kind of number text;
// a copied number is what the general format makes of its value.
TEST(SpreadsheetNumbers, QuickCellsReadAsTheTokensRead)
{
    // Number texts in three groups: some are already what the general format would print, some are
    // valid but need rewriting (1.50, 007, 1E5), and some are not numbers a cell may hold (12abc,
    // 1,5, a lone point). The quick path must tell them apart exactly as the slow one does.
    const char* numbers[] = {
        "1.50", "1.5", "007", "0", "-0", "-0.0", "0.0", "00.5", "1E5", "1e-7", "-1E+300", "1E309", "-1E-400", "0.000001",
        "0.0001", "0.00012345", "0.00001", "123456789012345", "1234567890123456", "12345678901234567890",
        "99999999999999.97", "999999999999999.7", "0.1234567890123455", "0.30000000000000004", "-12.499", "651.84",
        "3.0000000000000001E-3", ".5", "-.5", "5.", "+5", "-", ".", "1.2.3", " 1.5 ", "1.5\t", "12abc", "0x10", "nan",
        "INF", "1,5", "", "45000", "45000.75", "-45000", "1e5", "100", "10.010", "100000000000000",
    };
    std::vector<QByteArray> cells;
    for (const char* n : numbers) {
        // Each number is tried with several sets of attributes: a type given or left out, single
        // quotes and another order, a date style, no reference at all, and a reference in lower
        // case.
        for (const char* attrs : {" r=\"B2\"", " r=\"B2\" t=\"n\"", " t='n' r='B2' s='0'", " r=\"B2\" s=\"1\"", "", " r=\"b2\""})
            cells.push_back(QByteArray("<c") + attrs + "><v>" + n + "</v></c>");
    }
    // Shapes in which a shortcut could go astray: repeated or prefixed attributes, odd blanks,
    // entities and CDATA within a value, two values in a cell, and cells cut short. The malformed
    // ones must give the same message by both ways of reading.
    const QByteArray shapes[] = {
        "<c r=\"B2\" t=\"s\"><v>0</v></c>", "<c r=\"B2\" t=\"s\"><v>1</v></c>", "<c r=\"B2\" t=\"s\"><v>2</v></c>",
        "<c r=\"B2\" t=\"s\"><v>3</v></c>", "<c r=\"B2\" t=\"s\"><v> 1 </v></c>", "<c r=\"B2\" t=\"s\"><v>-1</v></c>",
        "<c r=\"B2\" t=\"inlineStr\"><is><t>1.5 мм</t></is></c>", "<c r=\"B2\" t=\"inlineStr\"><v>plain</v></c>",
        "<c r=\"B2\"><is><t>inline in a number cell</t></is></c>", "<c r=\"B2\" t=\"b\"><v>1</v></c>",
        "<c r=\"B2\" t=\"b\"><v>FALSE</v></c>", "<c r=\"B2\" t=\"b\"><v>2</v></c>", "<c r=\"B2\" t=\"e\"><v>#N/A</v></c>",
        "<c r=\"B2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>", "<c r=\"B2\" t=\"str\"><v>a_x000D_b</v></c>",
        "<c r=\"B2\" t=\"d\"><v>2024-03-01</v></c>", "<c r=\"B2\" t=\"x\"><v>odd</v></c>", "<c r=\"B2\"><f>A1</f><v>2.5</v></c>",
        "<c r=\"B2\"><v>1&#46;5</v></c>", "<c r=\"B2\"><v><![CDATA[2.5]]></v></c>", "<c r=\"B2\"><v>\n2.5</v></c>",
        "<c r=\"B2\"><v>2.5\r\n</v></c>", "<c r=\"B2\"><v>2&gt;1</v></c>", "<c r=\"B2\"/>", "<c r=\"B2\" s=\"1\"/>", "<c/>",
        "<c r=\"B2\"></c>", "<c r=\"B2\"><v></v></c>", "<c r=\"B2\"><v/></c>", "<c r=\"B2\" r=\"C2\"><v>1</v></c>",
        "<c t=\"s\" t=\"n\" r=\"B2\"><v>1</v></c>", "<c x:r=\"C2\" r=\"B2\"><v>1</v></c>", "<c   r=\"B2\"   ><v>1</v></c>",
        "<c\tr=\"B2\"><v>1</v></c>", "<c r = \"B2\"><v>1</v></c>", "<c r=\"B2\"cm=\"1\"><v>1</v></c>",
        "<c r=\"B&#50;\"><v>1</v></c>", "<c r=\"B2\" t=\"n\" ph=\"it's\"><v>1</v></c>", "<c r=\"XFE2\"><v>1</v></c>",
        "<c r=\"B0\"><v>1</v></c>", "<c r=\"\"><v>1</v></c>", "<c r=\"B2\"><v>1</v><v>2</v></c>", "<c r=\"B2\"><v>1</v>",
        "<c r=\"B2\"><v>1</c>", "<c r=\"B2\"><v>1</v></d>", "<c r=\"B2\"><v>1", "<c r=\"B2\" t=\"inlineStr\"><is><t>a&amp;b</t></is></c>",
        "<cc r=\"B2\"><v>1</v></cc>", "<c r=\"B2\"><x><v>9</v></x><v>1</v></c>", "  \n <c r=\"B2\"><v>1</v></c>",
    };
    cells.insert(cells.end(), std::begin(shapes), std::end(shapes));
    int copied = 0;
    for (const QByteArray& cell : cells) {
        // Alone in its row, and among others (the previous cell, an unnumbered one after it).
        for (const QByteArray& rows : {QByteArray("<row r=\"2\">") + cell + "</row>",
                                       QByteArray("<row r=\"2\"><c r=\"A2\"><v>7</v></c>") + cell + "<c><v>8</v></c></row>\n"}) {
            // Among its neighbours, the cell is followed by one without a reference. That one's
            // column depends on the position the tested cell leaves behind, so a wrong position
            // shows even when the cell's own text is right.
            const QByteArray xml = sheetXml(rows);
            const SheetReading quick = readSheetXml(xml, true);
            const SheetReading tokens = readSheetXml(xml, false);
            EXPECT_EQ(quick.refusal, tokens.refusal) << cell.toStdString();
            EXPECT_EQ(quick.cells, tokens.cells) << cell.toStdString();
            EXPECT_EQ(quick.size.rows, tokens.size.rows) << cell.toStdString();
            EXPECT_EQ(quick.size.cols, tokens.size.cols) << cell.toStdString();
        }
    }
    // Whatever is copied is the general format of its value.
    for (const char* n : numbers) {
        // Only texts that can be copied as they stand, apart from the separator, are of interest
        // here. 1.50 is not one of them, since the general format prints 1,5.
        if (!xlsx::isGeneralDecimal(n)) continue;
        ++copied;
        QString expected = QString::fromLatin1(n);
        expected.replace(QLatin1Char('.'), QLatin1Char(','));
        EXPECT_EQ(formatGeneral(std::strtod(n, nullptr), QLatin1Char(',')), expected) << n;
    }
    EXPECT_GT(copied, 10);
    // Numbers whose printed form differs from the text, so copying would be wrong: 0.00001 becomes
    // 1E-5, and 1234567890123456 has a 16th digit that has to be rounded away.
    for (const char* n : {"1.50", "007", "-0", "0.0", "1E5", "0.00001", "1234567890123456", ".5", "5.", "+5", " 1", "1.5\t"})
        EXPECT_FALSE(xlsx::isGeneralDecimal(n)) << n;

    // A few readings spelled out (the number, the date, the boolean, the error value).
    const SheetReading r = readSheetXml(
        sheetXml("<row r=\"2\"><c r=\"A2\"><v>1.50</v></c><c r=\"B2\"><v>-12.499</v></c><c r=\"C2\" s=\"1\"><v>45352</v></c>"
                 "<c r=\"D2\" t=\"b\"><v>1</v></c><c r=\"E2\" t=\"e\"><v>#N/A</v></c><c r=\"F2\"><v>1E5</v></c></row>"),
        true);
    // An assertion and not an expectation, because the lines below index six cells. They are in
    // the order A2 to F2 thanks to the sorting in readSheetXml.
    ASSERT_EQ(r.cells.size(), 6u) << r.refusal.toStdString();
    EXPECT_EQ(std::get<2>(r.cells[0]), QStringLiteral("1,5"));
    EXPECT_EQ(std::get<2>(r.cells[1]), QStringLiteral("-12,499"));
    // Serial number 45352 is 1 March 2024. It reads as a date because of s="1", the style marked
    // as a date in readSheetXml.
    EXPECT_EQ(std::get<2>(r.cells[2]), dateTimeText(QDate(2024, 3, 1), QTime(), true, false));
    EXPECT_EQ(std::get<2>(r.cells[3]), QStringLiteral("True"));
    EXPECT_EQ(std::get<2>(r.cells[4]), QStringLiteral("#N/A"));
    EXPECT_EQ(std::get<2>(r.cells[5]), QStringLiteral("100000"));
}

// A sheet read in bands on threads of their own reads as one reading does,
// cell for cell and refusal for refusal, wherever the band edges fall: rows
// with and without numbers, gaps, rows out of order and twice, unnumbered
// cells, shared strings and dates, markup in which a row's tag is only text,
// faults and the budget passed in an early or a late band.
TEST(SpreadsheetNumbers, BandsReadAsOneReading)
{
    // Rows 1 to n of varied cells, each row numbered or not.
    const auto rows = [](int n, bool numbered, int from = 1) {
        // Every row has five cells: a number, a shared string, a date, an inline text and a
        // boolean. The last two have no reference and so land in D and E. Where numbered is false,
        // only every third row gets a number and the rest must be placed by counting.
        QByteArray out;
        for (int r = from; r < from + n; ++r) {
            const QByteArray num = QByteArray::number(r);
            out += numbered || r % 3 == 0 ? "<row r=\"" + num + "\" spans=\"1:4\">" : QByteArray("<row>");
            out += "<c r=\"A" + num + "\"><v>" + QByteArray::number(r * 1.25) + "</v></c>";
            // The index runs through 0, 1 and 2, and string 2 is empty, so one row in three yields
            // four cells in place of five. Sixty rows therefore give 300 - 20 = 280 cells, the
            // figure the budget cases depend on.
            out += "<c r=\"B" + num + "\" t=\"s\"><v>" + QByteArray::number(r % 3) + "</v></c>";
            out += "<c r=\"C" + num + "\" s=\"1\"><v>" + QByteArray::number(45000 + r) + "</v></c>";
            out += "<c t=\"inlineStr\"><is><t>t" + num + "</t></is></c><c t=\"b\"><v>" + QByteArray::number(r % 2) + "</v></c>";
            out += "</row>\n";
        }
        return out;
    };
    const QByteArray plain = rows(60, true);
    // The defaults for budget and maxCount let most cases name just their XML. Cases about limits
    // give their own.
    struct Case {
        const char* what;
        QByteArray xml;
        SheetBudget budget = {};
        int maxCount = 65535;
    };
    // Many cases plant "<row" where it is not a row of the sheet, such as in a comment, CDATA or a
    // foreign element, since a split made by looking for that text would go wrong there. Others
    // put faults early, late or in both places. The checks after the loop pick cases by index, so
    // new ones belong at the end.
    const Case cases[] = {
        {"numbered rows", sheetXml(plain)},
        {"rows without numbers", sheetXml(rows(60, false))},
        {"unnumbered cells", sheetXml(QByteArray(plain).replace(" r=\"C", " x=\"C"))},
        {"gaps and rows out of order",
         sheetXml(rows(10, true, 50) + rows(10, true, 5) + "<row r=\"9\"/>" + rows(10, true, 200) + rows(10, true, 5) +
                  rows(10, false, 1) + rows(10, true, 3))},
        {"rows in a row", sheetXml(rows(20, true) + "<row r=\"30\">" + rows(20, true, 40) + "</row>" + rows(20, true, 70))},
        {"rows in a cell", sheetXml(rows(20, true) + "<row r=\"30\"><c r=\"A30\"><x>" + rows(20, true, 40) + "</x><v>1</v></c></row>" +
                                    rows(20, true, 70))},
        {"rows in another element", sheetXml(rows(20, true) + "<ext>" + rows(20, true, 40) + "</ext>" + rows(20, true, 70))},
        {"rows in a comment", sheetXml(rows(20, true) + "<!-- " + rows(20, true, 40) + " -->" + rows(20, true, 70))},
        {"rows in CDATA", sheetXml(rows(20, true) + "<row r=\"30\"><c r=\"A30\" t=\"str\"><v><![CDATA[" + rows(20, true, 40) +
                                   "]]></v></c></row>" + rows(20, true, 70))},
        {"rows in a processing instruction", sheetXml(rows(20, true) + "<?x " + rows(20, true, 40) + " ?>" + rows(20, true, 70))},
        {"prefixed rows", "<worksheet xmlns:x=\"" + QByteArray(kMain) + "\"><x:sheetData>" +
                              QByteArray(plain).replace("<row", "<x:row").replace("</row", "</x:row") +
                              "</x:sheetData></worksheet>"},
        {"a second sheet data", sheetXml(rows(30, true) + "</sheetData><sheetData>" + rows(30, true, 100))},
        {"sheet data closed early", sheetXml(rows(30, true) + "</sheetData><x>" + rows(30, true, 100) + "</x><sheetData>")},
        {"broken XML early", sheetXml(rows(5, true) + "<row r=\"6\"><c r=\"A6\"><v>1</c></row>" + rows(50, true, 7) +
                                      "<row r=\"90\"><c r=\"A90\" t=\"s\"><v>9</v></c></row>")},
        {"broken XML late", sheetXml(rows(50, true) + "<row r=\"60\"><c r=\"A60\"><v>1</v></row>" + rows(5, true, 61))},
        {"a fault late", sheetXml(rows(50, true) + "<row r=\"60\"><c r=\"A60\"><v>12abc</v></c></row>" + rows(5, true, 61))},
        {"a bad row late", sheetXml(rows(50, true) + "<row r=\"1048577\"/>" + rows(5, true, 61))},
        {"cut short", sheetXml(plain).left(sheetXml(plain).size() - 300)},
        {"too many rows late", sheetXml(plain + "<row r=\"70000\"><c r=\"A70000\"><v>1</v></c></row>" + rows(5, true, 61)),
         {}, 65535},
        {"too many rows", sheetXml(plain), {}, 50},
        {"the cells' budget passed late", sheetXml(plain), SheetBudget{279, 32000000, 32000000}},
        {"the cells' budget just met", sheetXml(plain), SheetBudget{280, 32000000, 32000000}},
        {"the characters' budget passed late", sheetXml(plain), SheetBudget{8000000, 1200, 32000000}},
        {"the budget passed and broken XML early",
         sheetXml(rows(5, true) + "<row r=\"6\"><c r=\"A6\"><v>1</c></row>" + plain), SheetBudget{100, 32000000, 32000000}},
    };
    for (const Case& c : cases) {
        const SheetReading one = readSheetXml(c.xml, true, {}, c.budget, c.maxCount);
        // Varying the number of bands from 2 to 13 moves the edges to different rows, so a special
        // spot in the XML is sometimes inside a band and sometimes next to an edge.
        for (int most = 2; most <= 13; ++most) {
            const SheetReading bands = readSheetXml(c.xml, true, xlsx::SheetBands{most, 1}, c.budget, c.maxCount);
            EXPECT_EQ(bands.refusal, one.refusal) << c.what << ", " << most << " bands";
            EXPECT_EQ(bands.cells, one.cells) << c.what << ", " << most << " bands";
            EXPECT_EQ(bands.size.rows, one.size.rows) << c.what << ", " << most << " bands";
            EXPECT_EQ(bands.size.cols, one.size.cols) << c.what << ", " << most << " bands";
        }
    }
    // The faults are the ones one reading meets first.
    EXPECT_TRUE(readSheetXml(cases[13].xml, true, {4, 1}).refusal.contains(QLatin1String("(line 7:")));
    // The 60 rows hold 280 cells, so a budget of 279 is passed by the very last one. A band on its
    // own sees only a part of them, which means the count has to be added up over all the bands to
    // notice it.
    EXPECT_TRUE(readSheetXml(cases[20].xml, true, {4, 1}, cases[20].budget).refusal.contains(QLatin1String("more than 279 cells")));
    EXPECT_EQ(readSheetXml(cases[0].xml, true, {4, 1}).cells.size(), 280u);
}

// The copy's own test over a large table of number texts of every length
// and exponent: whatever it copies is what generalFromDecimal gives.
TEST(SpreadsheetNumbers, CopiedDecimalsAgreeWithTheShortcut)
{
    // A different seed and a wider range than in the test of the shortcut, from about 1e-8 to
    // 1e18. Seven print formats for 40000 values make 280000 texts.
    std::mt19937_64 rng(22);
    std::uniform_real_distribution<double> mant(1.0, 10.0);
    std::uniform_int_distribution<int> ex(-8, 17);
    char buf[64];
    int copied = 0;
    for (int i = 0; i < 40000; ++i) {
        const double v = (i % 2 ? -1 : 1) * mant(rng) * std::pow(10.0, ex(rng));
        for (const char* f : {"%.17g", "%.15g", "%.12g", "%.6g", "%.3f", "%.0f", "%.9f"}) {
            std::snprintf(buf, sizeof buf, f, v);
            char16_t out[xlsx::kGeneralChars];
            // Returns how many characters it wrote, with 0 meaning that the text cannot be copied.
            // The buffer is read back by that length below. isGeneralDecimal has to give the same
            // verdict without writing anything.
            const int n = xlsx::copyGeneralDecimal(buf, QLatin1Char(','), out);
            ASSERT_EQ(n != 0, xlsx::isGeneralDecimal(buf)) << buf;
            if (!n) continue;
            ++copied;
            QString viaShortcut;
            // Whatever can be copied must also be accepted by the shortcut, so the three routes to
            // a text never disagree. Assertions stop at the first mismatch, which spares the log
            // thousands of repeats.
            ASSERT_TRUE(xlsx::generalFromDecimal(buf, QLatin1Char(','), &viaShortcut)) << buf;
            QString copy = QString::fromLatin1(buf);
            copy.replace(QLatin1Char('.'), QLatin1Char(','));
            ASSERT_EQ(copy, viaShortcut) << buf;
            ASSERT_EQ(QString(reinterpret_cast<const QChar*>(out), n), copy) << buf;
        }
    }
    // Keeps the test from passing with nothing compared, should the copy begin to refuse most
    // texts.
    EXPECT_GT(copied, 40000);
}

// What the sheet scanner reads of XML as any XML reader would, and what it refuses.
TEST_F(Spreadsheet, SheetXmlIsReadAsXml)
{
    const QByteArray rows =
        "<!-- made by hand --><?pi ignored?>"
        "<row r='1'><c r='A1' t='inlineStr'><is><t>a&lt;b&amp;c&#x41;&#66;&quot;&apos;&gt;</t></is></c>"
        "<c r=\"B1\" t=\"inlineStr\"><is><t><![CDATA[<raw> & text]]></t></is></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><t>one\r\ntwo\rthree</t></is></c></row>"
        "<x:row xmlns:x=\"urn:other\" r=\"2\"><x:c r=\"A2\"><x:v>2.5</x:v></x:c><!-- between --><c\n r = \"B2\" ><v> 7 </v></c></x:row>";
    DataTable t;
    import(t, workbook(sheetXml(rows)));
    // The five predefined entities and two character references, &#x41; for A and &#66; for B, are
    // replaced. In B1 the CDATA text is taken literally, and in C1 both the carriage return with
    // line feed and the lone carriage return become a line feed, as XML prescribes.
    EXPECT_EQ(t.cell(0, 0), QStringLiteral("a<b&cAB\"'>"));
    EXPECT_EQ(t.cell(1, 0), QStringLiteral("<raw> & text"));
    EXPECT_EQ(t.cell(2, 0), QStringLiteral("one\ntwo\nthree"));
    // The row and its first cell carry a prefix bound to a foreign namespace and are still read,
    // so elements are known here by their local names. In B2 the blanks around 7 and around the
    // equals sign make no difference.
    EXPECT_EQ(t.cell(0, 1), QStringLiteral("2,5"));
    EXPECT_EQ(t.cell(1, 1), QStringLiteral("7"));

    // The same sheet in UTF-16 reads the same.
    const QString wide = QString::fromUtf8(sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Время</t></is></c></row>"))
                             .replace(QStringLiteral("UTF-8"), QStringLiteral("UTF-16"));
    // The encoding named in the declaration was changed along with the bytes, and the mark FF FE
    // stands in front, so the part is consistent UTF-16.
    DataTable u;
    import(u, workbook(QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2)));
    EXPECT_EQ(u.cell(0, 0), QStringLiteral("Время"));

    // Each entry breaks one rule of XML. &nbsp; belongs to HTML and is not predefined, character 0
    // is not allowed even as a reference, and the 300 zero bytes are each replaced by "<r>" to get
    // 300 nested elements. The open comment swallows the sheet's own closing tags.
    const struct {
        QByteArray rows;
        const char* message;
    } bad[] = {
        {"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&nbsp;</t></is></c></row>", "the entity &nbsp; is not defined"},
        {"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&#0;</t></is></c></row>", "character XML cannot hold"},
        {"<row r=\"1\"><c r=\"A1\"><v>1</v></row>", "does not match its start tag"},
        {"<row r=\"1\"><!ENTITY x \"y\"><c r=\"A1\"><v>1</v></c></row>", "document type declaration"},
        {"<row r=\"1\"><c r=A1><v>1</v></c></row>", "not quoted"},
        {"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(300, '\0').replace('\0', "<r>") + "</t></is></c></row>",
         "nest too deeply"},
        {"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><!-- open", "comment is cut short"},
    };
    for (const auto& c : bad) {
        DataTable b;
        const QString m = errorOf([&] { import(b, workbook(sheetXml(c.rows))); });
        // The failure text shows just the first 80 bytes of the rows, because the nested case is
        // far longer.
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.message))) << c.rows.left(80).toStdString() << ": " << m.toStdString();
    }
}

// A date cell reads as the locale's short date (with the time when it has
// one), a boolean as True or False, the same from .xls and .xlsx; numbers in
// other formats stay numbers. The two fixtures hold the same cells.
TEST_F(Spreadsheet, DatesAndBooleansReadAlikeFromBothReaders)
{
    struct Case {
        const char* name;
        const char* comma;  // Russian
        const char* point;  // US English
        bool xlsAlike;      // freexl reads it the same
    } cases[] = {
        {"date", "01.03.2024", "3/1/2024", true},
        {"built-in date", "01.03.2024", "3/1/2024", true},
        {"date and time", "01.03.2024 13:05:09", "3/1/2024 1:05:09 PM", true},
        {"time", "13:05:09", "1:05:09 PM", true},
        {"midnight", "01.03.2024", "3/1/2024", true},
        {"number", "1,5", "1.5", true},
        // freexl takes the letters inside the quotes for a date format.
        {"quoted", "2,25", "2.25", false},
        {"true", "True", "True", true},
        {"false", "False", "False", true},
    };
    // Both files are read again for each locale, since dates and times are turned into text by the
    // locale in force during the import.
    for (bool comma : {true, false}) {
        test::LocaleScope ls(comma ? test::commaLocale() : test::pointLocale());
        DataTable x, b;
        importSpreadsheet(x, kData + QStringLiteral("dates.xlsx"));
        importSpreadsheet(b, kData + QStringLiteral("dates.xls"));
        ASSERT_EQ(x.colCount(), 2);
        for (int r = 0; r < int(std::size(cases)); ++r) {
            const Case& c = cases[r];
            // The first column of the fixture names the case, so the order of the table and of the
            // file's rows must match. Stopping here avoids a string of misleading failures when
            // they do not.
            ASSERT_EQ(x.cell(0, r), QString::fromUtf8(c.name));
            EXPECT_EQ(x.cell(1, r), QString::fromUtf8(comma ? c.comma : c.point)) << c.name;
            if (c.xlsAlike) {
                EXPECT_EQ(b.cell(1, r), x.cell(1, r)) << c.name;
            }
        }
    }
}

// Which formats show dates, and the date a serial number stands for.
TEST(SpreadsheetDates, FormatsAndSerialNumbers)
{
    // The accepted ids include the ends of the built-in date ranges (14, 22, 45, 47), and the
    // refused ones their direct neighbours 13, 23, 44 and 48. Id 164 is in the range for custom
    // formats, so it says nothing without its format code.
    for (int id : {14, 17, 22, 45, 47}) EXPECT_TRUE(isDateFormatId(id)) << id;
    for (int id : {0, 1, 2, 10, 13, 23, 44, 48, 49, 164}) EXPECT_FALSE(isDateFormatId(id)) << id;
    // Date letters count only as format symbols. They are ignored inside quotes, after a
    // backslash, after the underscore and star that set spacing and filling, and in a colour such
    // as [Red]. [h] in brackets does count, being elapsed hours.
    const struct {
        const char* code;
        bool date;
    } codes[] = {
        {"dd.mm.yyyy", true}, {"[$-419]DD MMMM YYYY", true}, {"h:mm AM/PM", true}, {"[h]:mm:ss", true},
        {"General", false},   {"0.00", false},               {"#,##0.00 \"dmy\"", false}, {"[Red]0.0", false},
        {"0\\d", false},      {"0_m", false},                {"0*s", false},             {"@", false},
        {"0.0E+00", false},
    };
    for (const auto& c : codes) EXPECT_EQ(isDateFormatCode(QString::fromUtf8(c.code)), c.date) << c.code;

    test::LocaleScope ls(test::commaLocale());
    // Day 60 is the 29 February 1900 that spreadsheets count but the calendar lacks; it reads as
    // the 28th, just like 59, and 61 is 1 March. A value a millisecond short of midnight is
    // rounded to the next day, a fraction alone is a time, and 2958465 is the last day of the year
    // 9999.
    const struct {
        double serial;
        bool date1904;
        const char* text;  // null: no date
    } serials[] = {
        {45352, false, "01.03.2024"},          {45352.5, false, "01.03.2024 12:00:00"},
        {45352.99999999, false, "02.03.2024"}, {1, false, "01.01.1900"},
        {59, false, "28.02.1900"},             {60, false, "28.02.1900"},
        {61, false, "01.03.1900"},             {0, false, "30.12.1899"},
        {0.25, false, "06:00:00"},             {0, true, "01.01.1904"},
        {2958465, false, "31.12.9999"},        {2958466, false, nullptr},
        {-1, false, nullptr},                  {std::nan(""), false, nullptr},
    };
    for (const auto& c : serials) {
        QString got;
        // The return value tells whether there is a date at all; the text is compared only when
        // one is expected.
        EXPECT_EQ(serialDateText(c.serial, c.date1904, &got), c.text != nullptr) << c.serial;
        if (c.text) {
            EXPECT_EQ(got, QString::fromUtf8(c.text)) << c.serial;
        }
    }
}

// A number cell is a date when its cell format (s) shows one, through the
// styles part: built-in ids, custom codes, and the 1904 date system.
TEST_F(Spreadsheet, StylesDecideWhichNumbersAreDates)
{
    // The s attribute of a cell is an index into cellXfs: 0 is general, 1 the built-in date 14, 2
    // a custom date and 3 a custom number whose d is quoted. The xf in cellStyleXfs is a date on
    // purpose; counting it too would shift the indexes and turn A1 into a date.
    const QByteArray styles =
        "<?xml version=\"1.0\"?><styleSheet xmlns=\"" + QByteArray(kMain) + "\">"
        "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"0.0&quot; d&quot;\"/></numFmts>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/></cellXfs>"
        "</styleSheet>";
    // Besides the four styles, E1 uses index 9, which does not exist, F1 is a shared string that
    // looks like a serial number, and G1 is a negative number in a date style. None of these is a
    // date, so they keep their plain text.
    const QByteArray sheet = sheetXml(
        "<row r=\"1\"><c r=\"A1\" s=\"0\"><v>45352</v></c><c r=\"B1\" s=\"1\"><v>45352</v></c>"
        "<c r=\"C1\" s=\"2\"><v>45352.25</v></c><c r=\"D1\" s=\"3\"><v>45352</v></c>"
        "<c r=\"E1\" s=\"9\"><v>45352</v></c><c r=\"F1\" s=\"1\" t=\"s\"><v>0</v></c>"
        "<c r=\"G1\" s=\"1\"><v>-3</v></c></row>");
    for (bool date1904 : {false, true}) {
        std::vector<Part> parts = workbookParts(sheet, sstXml("<si><t>45352</t></si>"));
        parts.push_back({"xl/styles.xml", styles});
        replacePart(parts, "xl/_rels/workbook.xml.rels",
                    workbookRels(rel("rId1", "worksheet", "worksheets/sheet1.xml") + rel("rId2", "sharedStrings", "sharedStrings.xml") +
                                 rel("rId3", "styles", "styles.xml")));
        if (date1904)
            replacePart(parts, "xl/workbook.xml",
                        "<?xml version=\"1.0\"?><workbook xmlns=\"" + QByteArray(kMain) + "\" xmlns:r=\"" + QByteArray(kRelNs) +
                            "\"><workbookPr date1904=\"1\"/><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
        DataTable t;
        import(t, makeZip(parts));
        // The 1904 system starts 1462 days later, so the same serial number 45352 moves from 1
        // March 2024 to 2 March 2028. The .25 in C1 is a quarter of a day, 06:00:00.
        const QString day = date1904 ? QStringLiteral("02.03.2028") : QStringLiteral("01.03.2024");
        EXPECT_EQ(rowsOf(t).first(), QStringList({"45352", day, day + QStringLiteral(" 06:00:00"), "45352", "45352", "45352", "-3"})
                                         .join(QLatin1Char('|')))
            << date1904;
    }
}

// A bulk part is inflated whole where its record allows and streamed
// otherwise, with the same cells; either way a part that does not match the
// archive's record (its CRC here) is refused.
TEST_F(Spreadsheet, WholeAndStreamedPartsAgree)
{
    QByteArray rows;
    for (int r = 1; r <= 300; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" +
                QByteArray::number(r * 0.125) + "</v></c><c r=\"B" + QByteArray::number(r) + "\" t=\"s\"><v>0</v></c></row>";
    const QByteArray z = workbook(sheetXml(rows), sstXml("<si><t>Имя</t></si>"));
    xlsx::Limits streamed;
    // With no part small enough to be inflated whole, the same archive is forced through the
    // streaming route.
    streamed.maxWholeBytes = 0;
    const SheetContent whole = xlsx::readWorkbookBytes(z, 65535);
    const SheetContent stream = xlsx::readWorkbookBytes(z, 65535, streamed);
    // Two cells in each of 300 rows. The counts are asserted first, so the loop below compares
    // cells that are known to exist on both sides.
    ASSERT_EQ(whole.cells, 600);
    ASSERT_EQ(stream.cells, whole.cells);
    for (int r = 0; r < 300; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(whole.table.cellView(c, r), stream.table.cellView(c, r)) << r;

    // The sheet's CRC in the central directory, changed.
    QByteArray bad = z;
    const QByteArray name = "xl/worksheets/sheet1.xml";
    // The checksum starts at byte 16 of a central record and the entry name at byte 46. Flipping
    // some bits of one byte is sure to change it, while the packed data itself is untouched and
    // still inflates without error.
    for (qsizetype at = bad.indexOf("PK\x01\x02"); at >= 0; at = bad.indexOf("PK\x01\x02", at + 4))
        if (bad.mid(at + 46, name.size()) == name) bad[at + 16] = char(bad[at + 16] ^ 0x5A);
    for (const xlsx::Limits& l : {xlsx::Limits{}, streamed}) {
        const QString m = errorOf([&] { xlsx::readWorkbookBytes(bad, 65535, l); });
        EXPECT_TRUE(m.contains(QStringLiteral("the part xl/worksheets/sheet1.xml is damaged"))) << m.toStdString();
    }
}

// A streamed part of many pieces (cut at numbered rows as it inflates, read
// on several threads) reads as the part in memory reads: the same cells, or
// the same refusal, whether its rows run in order or not.
TEST_F(Spreadsheet, StreamedPartInBandsReadsAsOneReading)
{
    // Builds one row of three cells, with a fourth in every seventh. Column A is printed with 17
    // digits so that most of its values need real number formatting, which puts the general route
    // to work beside the quick one.
    auto rowXml = [](int r) {
        const QByteArray n = QByteArray::number(r);
        QByteArray row = "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + QByteArray::number(r / 7.0 - 3000, 'g', 17) +
                         "</v></c><c r=\"B" + n + "\" t=\"s\"><v>" + QByteArray::number(r % 3) + "</v></c>";
        if (r % 7 == 0) row += "<c r=\"C" + n + "\" t=\"inlineStr\"><is><t>line " + n + "</t></is></c>";
        return row + "<c r=\"D" + n + "\"><v>" + QByteArray::number(r % 1000) + ".25</v></c></row>\n";
    };
    constexpr int kRows = 90000;  // about 12 MB: pieces on every thread
    QByteArray inOrder, backwards, badLate;
    for (int r = 1; r <= kRows; ++r) inOrder += rowXml(r);
    // Reverses the middle stretch: for r from 40001 to 70000 the row number is 110001 - r, so it
    // runs from 70000 down to 40001. Every row still occurs exactly once, so the cells are the
    // same as in order.
    for (int r = 1; r <= kRows; ++r) backwards += rowXml(r > 40000 && r <= 70000 ? 110001 - r : r);
    badLate = inOrder;
    // Row 89990 is ten rows from the end, so the fault is met only after nearly everything else
    // has been read.
    badLate.replace("<c r=\"A89990\">", "<c r=\"A0\">");
    const QByteArray sst = sstXml("<si><t>Имя</t></si><si><t>x</t></si><si><t>1,5</t></si>");
    xlsx::Limits streamed;
    streamed.maxWholeBytes = 0;
    for (const auto& [what, rows] : {std::pair{"rows in order", inOrder}, {"rows given back to front", backwards},
                                     {"a bad cell near the end", badLate}}) {
        const QByteArray z = workbook(sheetXml(rows), sst);
        // Boils a reading down to one list that can be compared. On success a last entry adds the
        // size and the cell count; on refusal the list holds a single entry with the message. The
        // limit of 1048576 rows is needed because 90000 is above the usual 65535.
        auto reading = [&](const xlsx::Limits& limits) {
            std::vector<std::tuple<int, int, QString>> cells;
            try {
                const SheetContent c = xlsx::readWorkbookBytes(z, 1048576, limits);
                c.forEachCell([&](int col, int row, QStringView t) { cells.emplace_back(col, row, t.toString()); });
                cells.emplace_back(c.size.cols, c.size.rows, QString::number(c.cells));
            } catch (const Error& e) {
                cells.emplace_back(-1, -1, e.message());
            }
            return cells;
        };
        const auto whole = reading({});
        EXPECT_EQ(reading(streamed), whole) << what;
        // Makes sure that the case with the bad cell is the one refused and that the other two
        // really gave cells. Otherwise two equal refusals would pass the comparison above.
        EXPECT_EQ(whole.size() == 1, std::string(what) == "a bad cell near the end") << what;
    }
}
