// The .xlsx export's own writer: tricky cells read back by our import, by
// python's zipfile and by openpyxl (when installed) as written; the values
// in the sheet are the doubles the number test gave; the archive check
// catches a damaged archive; what would need ZIP64 is refused.
#include "core/datatable.h"
#include "core/error.h"
#include "core/numbers.h"
#include "core/spreadsheet.h"
#include "core/xlsx_sheet.h"
#include "core/xlsx_writer.h"
#include "tests/common/test_util.h"
#include "tests/core/sheet_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <utility>
#include <vector>

using namespace kor;

namespace {

struct Cell {
    int col;
    int row;
    QString text;
};

// Numbers of every shape, texts that look like numbers but fail the test,
// XML's special characters, blanks at the ends, Cyrillic and beyond the
// basic plane, control characters and what looks like an escape, empty
// cells inside the range, far-apart cells up to the last column and row.
std::vector<Cell> trickyCells()
{
    std::vector<Cell> cells;
    const char16_t* numbers[] = {
        u"0",        u"-0",       u"-0,000",   u"1E-300",   u"1E300",   u"1,7976931348623157E308",
        u"0,30000000000000004",   u"123456789012345678",    u"-12,5000", u"007",     u"+5",
        u",5",       u"5,",       u"100000",   u"0,0001",   u"4,9E-324", u" 7 ",     u"2,2250738585072014E-308",
        u"9007199254740993",      u"-999999999999999",      u"0,1",     u"12345678,5",
    };
    int r = 0;
    for (const char16_t* n : numbers) cells.push_back({0, r++, QString::fromUtf16(n)});
    const char16_t* texts[] = {
        u"1.5",          u"1,2,3",        u"12 345",       u"1E400",        u"inf",          u"nan",
        u"0x10",         u"1e",           u"--1",          u"<a href=\"x\">&amp;'</a>", u"]]>",
        u"  lead",       u"trail  ",      u"\tTab",        u"line\nbreak",  u"cr\rlf\r\n",   u"Код 503 — тест",
        u"emoji \U0001F600", u"_x0041_",  u"_x00",         u"__x0041__",    u"x_x004G_",     u" ",
        u"\u00A0nbsp",
    };
    r = 0;
    for (const char16_t* t : texts) cells.push_back({2, r++, QString::fromUtf16(t)});
    // Characters XML cannot carry.
    QString control;
    for (int u : {0x01, 0x08, 0x0B, 0x0C, 0x0E, 0x1F, 0x7F, 0xFFFE, 0xFFFF, 0xD800}) control += QChar(char16_t(u));
    control += QStringLiteral("end");
    cells.push_back({2, r++, control});
    cells.push_back({2, r++, QString(QChar(u'\0')) + QStringLiteral("nul")});
    cells.push_back({2, r++, QString(32767, QChar(u'я'))});
    // Column B stays empty; D has one cell far below.
    cells.push_back({3, 5000, QStringLiteral("far")});
    return cells;
}

DataTable tableOf(const std::vector<Cell>& cells)
{
    DataTable t;
    for (const Cell& c : cells) t.setCell(c.col, c.row, c.text);
    return t;
}

QByteArray part(const QString& path, const char* name) { return sheetfix::readPart(path, name); }

// The python3 that has openpyxl, or any python3 (openpyxl then reported missing).
std::pair<QString, bool> python() { return test::pythonWith(QStringLiteral("import openpyxl")); }

QByteArray runPython(const QString& exe, const QString& script, const QString& arg)
{
    QProcess p;
    p.start(exe, {QStringLiteral("-c"), script, arg});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return "FAILED: " + p.readAllStandardError() + p.readAllStandardOutput();
    return p.readAllStandardOutput();
}

class XlsxWriter : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::LocaleScope locale{test::commaLocale()};
};

}  // namespace

// Our import gives back every text as it was and every number as the general
// format of the double the number test gave; the sheet holds numbers as <v>
// whose text is that very double, and text as inline strings.
TEST_F(XlsxWriter, TrickyCellsReadBackAsWritten)
{
    const std::vector<Cell> cells = trickyCells();
    const DataTable t = tableOf(cells);
    const QString path = dir.filePath(QStringLiteral("tricky.xlsx"));
    exportSpreadsheet(t, 4, 5001, path);

    DataTable back;
    const SheetSize size = importSpreadsheet(back, path);
    EXPECT_EQ(size.rows, 5001);
    EXPECT_EQ(size.cols, 4);
    const QByteArray xml = part(path, "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_TRUE(xml.contains("<dimension ref=\"A1:D5001\"/>")) << xml.left(600).toStdString();
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        double v = 0;
        if (parseNumber(c.text, &v)) {
            EXPECT_EQ(back.cell(c.col, c.row), formatGeneral(v));
            const QString name = QStringLiteral("A%1").arg(c.row + 1);
            const QRegularExpression re(QStringLiteral("<c r=\"%1\"><v>([^<]*)</v></c>").arg(name));
            const QRegularExpressionMatch m = re.match(QString::fromUtf8(xml));
            ASSERT_TRUE(m.hasMatch()) << name.toStdString();
            const QByteArray written = m.captured(1).toLatin1();
            char* end = nullptr;
            const double read = std::strtod(written.constData(), &end);
            EXPECT_EQ(*end, '\0') << written.constData();
            EXPECT_EQ(std::memcmp(&read, &v, sizeof v), 0) << written.constData();  // -0 stays -0
        } else {
            EXPECT_EQ(back.cell(c.col, c.row), c.text);
        }
    }
    for (int r = 0; r < 30; ++r) EXPECT_TRUE(back.isEmpty(1, r)) << r;
    EXPECT_TRUE(back.isEmpty(3, 4999));
    EXPECT_TRUE(xml.contains("<c r=\"C12\" t=\"inlineStr\"><is><t xml:space=\"preserve\">  lead</t></is></c>"));
    EXPECT_TRUE(xml.contains("<t>&lt;a href=\"x\"&gt;&amp;amp;'&lt;/a&gt;</t>"));
    EXPECT_TRUE(xml.contains("<t>_x005F_x0041_</t>"));
    EXPECT_TRUE(xml.contains("<t xml:space=\"preserve\">cr_x000D_lf_x000D_\n</t>"));
}

// The far corner of the largest sheet, a sheet with no cell, and the
// workbook's one sheet by its name.
TEST_F(XlsxWriter, LargestSheetCornerAndEmptySheet)
{
    DataTable t;
    t.setCell(16383, 1048575, QStringLiteral("corner"));
    t.setCell(1, 1, QStringLiteral("2,5"));
    const QString path = dir.filePath(QStringLiteral("corner.xlsx"));
    exportSpreadsheet(t, 16384, 1048576, path);
    const QByteArray xml = part(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(xml.contains("<dimension ref=\"B2:XFD1048576\"/>")) << xml.left(600).toStdString();
    EXPECT_TRUE(xml.contains("<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>corner</t></is></c></row>"));
    DataTable back;
    const SheetSize s = importSpreadsheet(back, path, 1048576);
    EXPECT_EQ(s.rows, 1048576);
    EXPECT_EQ(s.cols, 16384);
    EXPECT_EQ(back.cell(16383, 1048575), QStringLiteral("corner"));
    EXPECT_EQ(back.cell(1, 1), QStringLiteral("2,5"));
    EXPECT_TRUE(part(path, "xl/workbook.xml").contains("<sheet name=\"Код 503\" sheetId=\"1\" r:id=\"rId1\"/>"));

    const QString empty = dir.filePath(QStringLiteral("empty.xlsx"));
    exportSpreadsheet(DataTable(), 3, 3, empty);
    EXPECT_TRUE(part(empty, "xl/worksheets/sheet1.xml").contains("<dimension ref=\"A1\"/>"));
    const SheetSize e = importSpreadsheet(back, empty);
    EXPECT_EQ(e.rows, 1);
    EXPECT_EQ(e.cols, 1);
    EXPECT_TRUE(back.isEmpty(0, 0));
}

// Every row of the largest sheet, written and read back cell for cell
// (numbers at full precision, short ones, texts); a row or a column more is
// refused with the sheet's limits, and nothing is written.
TEST_F(XlsxWriter, EveryRowOfTheLargestSheetReadsBack)
{
    DataTable t;
    t.setCell(0, 0, QStringLiteral("Время, с"));
    t.setCell(1, 0, QStringLiteral("U"));
    for (int r = 1; r < kSheetMaxRows; ++r) {
        t.setCell(0, r, formatGeneral(r / 3.0, QLatin1Char(',')));
        t.setCell(1, r, r % 1000 == 0 ? QStringLiteral("gap %1").arg(r) : QString::number(r % 977) + QStringLiteral(",5"));
    }
    const QString path = dir.filePath(QStringLiteral("tall.xlsx"));
    exportSpreadsheet(t, 2, kSheetMaxRows, path);
    DataTable back;
    const SheetSize size = importSpreadsheet(back, path, kSheetMaxRows);
    EXPECT_EQ(size.rows, kSheetMaxRows);
    EXPECT_EQ(size.cols, 2);
    int differ = 0;
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < kSheetMaxRows; ++r)
            if (back.cellView(c, r) != t.cellView(c, r) && differ++ < 5)
                ADD_FAILURE() << cellName(c, r).toStdString() << ": " << back.cell(c, r).toStdString();
    EXPECT_EQ(differ, 0);

    t.setCell(0, kSheetMaxRows, QStringLiteral("1"));
    const QString over = dir.filePath(QStringLiteral("over.xlsx"));
    for (const auto& [cols, rows] : {std::pair{2, kSheetMaxRows + 1}, {kSheetMaxCols + 1, 3}}) {
        QString message;
        try {
            exportSpreadsheet(t, cols, rows, over);
        } catch (const Error& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.contains(QStringLiteral("a sheet holds at most 1048576 rows and 16384 columns"))) << message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(over));
    }
}

// Readers other than ours: python's zipfile checks every part's CRC, and
// openpyxl (skipped where it is not installed) reads the cells.
TEST_F(XlsxWriter, OtherReadersReadTheWorkbook)
{
    // Written before python is looked for: a child process started first
    // would leave a ThreadSanitizer run of this test blind to the writer's locks.
    const std::vector<Cell> cells = trickyCells();
    const QString path = dir.filePath(QStringLiteral("others.xlsx"));
    exportSpreadsheet(tableOf(cells), 4, 5001, path);
    const auto [exe, openpyxl] = python();
    if (exe.isEmpty()) GTEST_SKIP() << "python3 is not installed";

    const QByteArray zipCheck = runPython(exe,
                                          QStringLiteral("import sys, zipfile\n"
                                                         "z = zipfile.ZipFile(sys.argv[1])\n"
                                                         "print(z.testzip(), len(z.namelist()))\n"),
                                          path);
    EXPECT_EQ(zipCheck.trimmed(), QByteArray("None 6"));

    if (!openpyxl) GTEST_SKIP() << "openpyxl is not installed (python3-openpyxl)";
    const QByteArray json = runPython(exe,
                                      QStringLiteral("import sys, json, openpyxl\n"
                                                     "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                                     "ws = wb.worksheets[0]\n"
                                                     "out = {'sheets': wb.sheetnames, 'dims': ws.dimensions, 'cells': []}\n"
                                                     "for row in ws.iter_rows():\n"
                                                     "    for c in row:\n"
                                                     "        if c.value is None: continue\n"
                                                     "        v = c.value\n"
                                                     "        out['cells'].append([c.column - 1, c.row - 1,\n"
                                                     "            v.hex() if isinstance(v, float) else v,\n"
                                                     "            'n' if isinstance(v, (int, float)) else 's'])\n"
                                                     "print(json.dumps(out))\n"),
                                      path);
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    ASSERT_FALSE(o.isEmpty()) << json.toStdString();
    EXPECT_EQ(o.value(QStringLiteral("sheets")).toArray(), QJsonArray{QStringLiteral("Код 503")});
    EXPECT_EQ(o.value(QStringLiteral("dims")).toString(), QStringLiteral("A1:D5001"));
    std::map<std::pair<int, int>, QJsonArray> got;
    for (const QJsonValue& v : o.value(QStringLiteral("cells")).toArray()) {
        const QJsonArray a = v.toArray();
        got[{a[0].toInt(), a[1].toInt()}] = a;
    }
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        const auto it = got.find({c.col, c.row});
        double v = 0;
        if (parseNumber(c.text, &v)) {
            ASSERT_NE(it, got.end());
            EXPECT_EQ(it->second[3].toString(), QStringLiteral("n"));
            // openpyxl gives an int for a <v> of integer form, a float otherwise.
            const QJsonValue value = it->second[2];
            const double read = value.isString() ? std::strtod(value.toString().toLatin1().constData(), nullptr)
                                                 : value.toDouble();
            EXPECT_EQ(read, v);
        } else if (!c.text.contains(QLatin1String("_x")) && !c.text.contains(QLatin1Char('\r')) &&
                   std::all_of(c.text.begin(), c.text.end(), [](QChar ch) { return ch >= u' ' || ch == u'\t' || ch == u'\n'; })) {
            // Plain text as it stands (openpyxl leaves _xHHHH_ escapes undecoded).
            ASSERT_NE(it, got.end());
            EXPECT_EQ(it->second[3].toString(), QStringLiteral("s"));
            EXPECT_EQ(it->second[2].toString(), c.text);
        }
    }
}

// The archive check catches an archive whose headers disagree or that is cut.
TEST(XlsxArchive, CheckCatchesDamage)
{
    xlsx::ZipWriter zip(1);
    const QByteArray a(5000, 'a'), b = QByteArray("<b>").repeated(100);
    zip.add("a.xml", a.constData(), size_t(a.size()));
    zip.add("dir/b.xml", b.constData(), size_t(b.size()));
    const QByteArray whole = zip.finish();
    ASSERT_TRUE(xlsx::archiveIsWhole(whole));

    // A byte changed in each header field that the two copies share, and cuts.
    const qsizetype central = whole.indexOf(QByteArray("PK\x01\x02", 4));
    const qsizetype second = whole.indexOf(QByteArray("PK\x03\x04", 4), 4);
    ASSERT_GT(central, 0);
    ASSERT_GT(second, 0);
    const struct {
        const char* what;
        qsizetype at;
    } flips[] = {
        {"local CRC", 14},       {"local packed size", 18}, {"local size", 22},  {"local name", 30},
        {"second local sig", second}, {"central CRC", central + 16}, {"central offset", central + 42},
        {"central name", central + 46}, {"end count", whole.size() - 12}, {"end start", whole.size() - 6},
    };
    for (const auto& f : flips) {
        QByteArray bad = whole;
        bad[f.at] = char(bad[f.at] ^ 0x5A);
        EXPECT_FALSE(xlsx::archiveIsWhole(bad)) << f.what;
    }
    for (const qsizetype cut : {qsizetype(0), qsizetype(21), central, whole.size() - 1})
        EXPECT_FALSE(xlsx::archiveIsWhole(whole.left(cut))) << cut;
    EXPECT_FALSE(xlsx::archiveIsWhole(whole + "x"));

    // A part of 4 GB would need ZIP64: refused before it is read.
    xlsx::ZipWriter big(1);
    try {
        big.add("huge.xml", nullptr, std::size_t(0x100000000ULL));
        ADD_FAILURE() << "a part of 4 GB was taken";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("4 GB"))) << e.message().toStdString();
    }
}

// The workbook at path read back by our import: the used size and every cell
// of `written`.
static void expectReadsBack(DataTable& back, const QString& path, const DataTable& written, int cols, int rows)
{
    const SheetSize s = importSpreadsheet(back, path);
    EXPECT_EQ(s.rows, rows);
    EXPECT_EQ(s.cols, cols);
    int differing = 0;
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            if (back.cell(c, r) != written.cell(c, r) && ++differing < 5)
                ADD_FAILURE() << c << "," << r << ": " << back.cell(c, r).toStdString() << " / "
                              << written.cell(c, r).toStdString();
    EXPECT_EQ(differing, 0);
}

// A sheet tall enough to be written in chunks of rows on several threads:
// cells in every row (so on both sides of every chunk's edge), in a few rows
// and far apart come back in their places, the used range is the cells', and
// of two cells too long the first in the sheet's order is the one named.
TEST_F(XlsxWriter, BandsOfRowsJoinIntoOneSheet)
{
    DataTable t;
    const int rows = 20000;
    for (int r = 0; r < rows; ++r) t.setCell(1, r, QStringLiteral("%1,25").arg(r));
    for (int r = 0; r < rows; r += 997) t.setCell(2, r, QStringLiteral("t%1").arg(r));
    for (int edge = 1; edge < 8; ++edge)
        for (int r = edge * rows / 8 - 2; r <= edge * rows / 8 + 2; ++r) t.setCell(3, r, QStringLiteral("e%1").arg(r));
    t.setCell(0, 19000, QStringLiteral("only A"));
    t.setCell(4, 12345, QStringLiteral("only E"));
    const QString path = dir.filePath(QStringLiteral("bands.xlsx"));
    exportSpreadsheet(t, 5, rows, path);
    const QByteArray xml = part(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(xml.contains("<dimension ref=\"A1:E20000\"/>"));
    EXPECT_EQ(xml.count("<row "), rows);  // no row twice
    EXPECT_EQ(xml.count("<c "), rows + 21 + 35 + 2);
    DataTable back;
    expectReadsBack(back, path, t, 5, rows);

    t.setCell(3, 15000, QString(32768, QLatin1Char('x')));
    t.setCell(0, 4000, QString(40000, QLatin1Char('y')));
    try {
        exportSpreadsheet(t, 5, rows, path);
        ADD_FAILURE() << "cells too long were written";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("cell A4001 holds more than 32767 characters"))) << e.message().toStdString();
    }
    importSpreadsheet(back, path);
    EXPECT_EQ(back.cell(0, 19000), QStringLiteral("only A"));  // the file of the export before
}

// The sheet part's deflated bytes as stored in the archive at path.
static QByteArray packedSheet(const QString& path)
{
    return sheetfix::readPart(path, "xl/worksheets/sheet1.xml", true);
}

// Text deflated as the pieces of a large part are: 2 MB at a time by zlib at
// level 1, each with the 32 KB before it as its dictionary, every piece but
// the last ending with a sync flush.
static QByteArray piecesBySize(const QByteArray& text)
{
    const qsizetype piece = 2 << 20, window = 32 << 10;
    QByteArray out;
    for (qsizetype from = 0; from < text.size(); from += piece) {
        z_stream z{};
        if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
        const qsizetype size = std::min(piece, text.size() - from), dict = std::min(from, window);
        if (dict) deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(text.constData() + from - dict), uInt(dict));
        QByteArray packed(qsizetype(deflateBound(&z, uLong(size)) + 64), Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData() + from));
        z.avail_in = uInt(size);
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = uInt(packed.size());
        deflate(&z, from + size == text.size() ? Z_FINISH : Z_SYNC_FLUSH);
        out += packed.left(packed.size() - qsizetype(z.avail_out));
        deflateEnd(&z);
    }
    return out;
}

// A sheet part of several megabytes is deflated in pieces on several threads
// and joined into one stream: our reader and python's zipfile (zlib, checking
// the CRC) read it whole, and the bytes are the same at every export and on
// any number of threads: the pieces are cut by the size alone.
TEST_F(XlsxWriter, LargeSheetDeflatedInPiecesIsOneStream)
{
    DataTable t;
    const int rows = 60000;
    for (int r = 0; r < rows; ++r) {
        // Numbers in the general format, as the import gives them back.
        t.setCell(0, r, formatGeneral(r + double((r * 7919) % 1000) / 1024));
        t.setCell(1, r, formatGeneral(-double(r % 97) * std::pow(10.0, -(r % 13))));
        t.setCell(2, r, QStringLiteral("row %1 of the sheet").arg(r * 31 % 65536));
        if (r % 3 == 0) t.setCell(3, r, formatGeneral(double(r) / 7.0));
    }
    const QString path = dir.filePath(QStringLiteral("large.xlsx"));
    exportSpreadsheet(t, 4, rows, path);
    const QByteArray xml = part(path, "xl/worksheets/sheet1.xml");
    ASSERT_GT(xml.size(), 4 << 20) << "the sheet must be large enough to be deflated in pieces";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // Each piece but the last ends with an empty stored block.
    EXPECT_GE(bytes.count(QByteArray("\x00\x00\xff\xff", 4)), int(xml.size() / (2 << 20)) - 1);

    DataTable back;
    expectReadsBack(back, path, t, 4, rows);

    const QString again = dir.filePath(QStringLiteral("again.xlsx"));
    exportSpreadsheet(t, 4, rows, again);
    QFile g(again);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_TRUE(g.readAll() == bytes);
    for (const unsigned threads : {1u, 2u, 3u, 7u})
        EXPECT_TRUE(xlsx::workbookBytes(t, 4, rows, threads) == bytes) << threads << " threads";
    EXPECT_TRUE(packedSheet(path) == piecesBySize(xml));

    const auto [exe, openpyxl] = python();
    if (exe.isEmpty()) GTEST_SKIP() << "python3 is not installed";
    const QByteArray zipCheck = runPython(exe,
                                          QStringLiteral("import sys, zipfile\n"
                                                         "z = zipfile.ZipFile(sys.argv[1])\n"
                                                         "print(z.testzip(), len(z.read('xl/worksheets/sheet1.xml')))\n"),
                                          path);
    EXPECT_EQ(zipCheck.trimmed(), "None " + QByteArray::number(xml.size()));
}
