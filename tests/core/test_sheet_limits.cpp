// What a spreadsheet read may cost: small files that ask the table for far
// more than they hold are refused with a clear message inside 10 s and
// 512 MB, large sound sheets open, a failed read leaves the table as it was,
// and a column costs what it holds wherever its cells lie.
#include "core/datatable.h"
#include "core/error.h"
#include "core/numbers.h"
#include "tests/core/sheet_fixtures.h"
#include "core/spreadsheet.h"
#include "tests/common/test_util.h"
#include "core/xlsx_reader.h"
#include "core/xlsx_scan.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>

using namespace kor;
using namespace sheetfix;

namespace {

const QString kData = QStringLiteral(KORVANE_SOURCE_DIR "/tests/data/spreadsheet/");

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

long residentKb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The highest resident size since the peak was last reset.
long peakKb()
{
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb;
}

// The outcome of work done in a child process of its own: the message it
// failed with (empty when it succeeded), its time and how far its memory
// grew above what it started with.
struct Outcome {
    QString message;
    double seconds = 0;
    long grownMb = 0;
};

Outcome inChild(const std::function<void()>& work)
{
    int fds[2];
    if (::pipe(fds) != 0) return {QStringLiteral("no pipe"), 0, 0};
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The parent's freed memory goes back, and the peak starts here.
        malloc_trim(0);
        if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
        const long before = residentKb();
        QByteArray message;
        try {
            work();
        } catch (const Error& e) {
            message = e.message().toUtf8();
            if (message.isEmpty()) message = "(an empty message)";
        } catch (const std::exception& e) {
            message = QByteArray("(not a kor::Error) ") + e.what();
        }
        const QByteArray head = QByteArray::number(qint64(peakKb() - before)) + '\n';
        (void)!::write(fds[1], head.constData(), size_t(head.size()));
        (void)!::write(fds[1], message.constData(), size_t(message.size()));
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray all;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) all.append(buf, qsizetype(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome o;
    o.seconds = double(clock.elapsed()) / 1000.0;
    const qsizetype nl = all.indexOf('\n');
    if (!WIFEXITED(status) || nl < 0) {
        o.message = QStringLiteral("(the child died)");
        return o;
    }
    o.grownMb = long(all.left(nl).toLongLong() / 1024);
    o.message = QString::fromUtf8(all.mid(nl + 1));
    return o;
}

void expectWithinLimits(const Outcome& o, long mb, const char* what)
{
    EXPECT_LT(o.seconds, 10.0) << what;
    if (!kSanitized) {
        EXPECT_LT(o.grownMb, mb) << what;
    }
}

QByteArray sheetOfRows(int rows, const QByteArray& row)
{
    QByteArray out;
    out.reserve(rows * row.size());
    for (int r = 0; r < rows; ++r) out += row;
    return sheetXml(out);
}

// n sheets, each with its own relationship, listed in reverse order: the
// first sheet is named by the last relationship. worksheets false: none of
// them is a worksheet.
QByteArray manySheets(int n, bool worksheets)
{
    QByteArray sheets, rels;
    for (int i = 0; i < n; ++i)
        sheets += "<sheet name=\"S" + QByteArray::number(i) + "\" sheetId=\"" + QByteArray::number(i + 1) +
                  "\" r:id=\"rId" + QByteArray::number(i) + "\"/>";
    for (int i = n - 1; i >= 0; --i)
        rels += rel(("rId" + std::to_string(i)).c_str(), worksheets ? "worksheet" : "chartsheet", "worksheets/sheet1.xml");
    std::vector<Part> parts = workbookParts(sheetXml("<row r=\"1\"><c r=\"A1\"><v>5</v></c></row>"));
    for (Part& p : parts) {
        if (p.name == "xl/workbook.xml") p.data = workbookXml(sheets);
        if (p.name == "xl/_rels/workbook.xml.rels") p.data = workbookRels(rels);
    }
    return makeZip(parts);
}

class SheetLimits : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) { return test::writeTemp(dir, name, bytes); }
    QTemporaryDir dir;
    test::LocaleScope locale{test::commaLocale()};
};

}  // namespace

// Each hostile kind ends with its own clear message, in a process of its own
// within 10 s and 512 MB, and the table it was read into keeps its cells.
TEST_F(SheetLimits, AmplifyingWorkbooksAreRefusedQuickly)
{
    const QByteArray longText(32767, 'x');
    const struct {
        const char* what;
        QString path;
        const char* message;
    } cases[] = {
        {"one 32,767-character shared string in 100,000 cells",
         write(QStringLiteral("shared.xlsx"),
               workbook(sheetOfRows(400, "<row>" + QByteArray("<c t=\"s\"><v>0</v></c>").repeated(250) + "</row>"),
                        sstXml("<si><t>" + longText + "</t></si>"))),
         "show more than 2000 million characters"},
        {"an .xls of one 8,000-character text in 5,000 cells", kData + QStringLiteral("shared-text.xls"),
         "show more than 32 million characters"},
        {"200,000 sheets, none a worksheet", write(QStringLiteral("sheets.xlsx"), manySheets(200000, false)),
         "the part xl/workbook.xml lists more than 65536 sheets"},
        {"NaN in a number record of an .xls", kData + QStringLiteral("not-numbers.xls"),
         "cell A2 holds a value that is not a number"},
        {"an .xls whose stream the library gives up on", kData + QStringLiteral("long-text.xls"),
         "its workbook stream holds records that cannot be read"},
    };
    for (const auto& c : cases) {
        DataTable t;
        t.setCell(0, 0, QStringLiteral("kept"));
        t.setCell(3, 70000, QStringLiteral("kept too"));
        t.setColCount(4);
        const Outcome o = inChild([&] {
            importSpreadsheet(t, c.path);
        });
        EXPECT_TRUE(o.message.contains(QString::fromUtf8(c.message))) << c.what << ": " << o.message.toStdString();
        EXPECT_TRUE(o.message.startsWith(QStringLiteral("Cannot read spreadsheet"))) << c.what;
        expectWithinLimits(o, 400, c.what);
        // In this process too: the failed read leaves the table as it was.
        EXPECT_THROW(importSpreadsheet(t, c.path), Error) << c.what;
        EXPECT_EQ(t.cell(0, 0), QStringLiteral("kept")) << c.what;
        EXPECT_EQ(t.cell(3, 70000), QStringLiteral("kept too")) << c.what;
        EXPECT_EQ(t.colCount(), 4) << c.what;
    }
}

// The counts behind the budget, small enough to reach here.
TEST_F(SheetLimits, BudgetCountsCellsAndTheTextsTheyShow)
{
    const QByteArray sst = sstXml("<si><t>abcdefghij</t></si>");
    const QByteArray tenShared = sheetOfRows(1, "<row>" + QByteArray("<c t=\"s\"><v>0</v></c>").repeated(10) + "</row>");
    const QByteArray tenNumbers = sheetOfRows(1, "<row>" + QByteArray("<c><v>12345</v></c>").repeated(10) + "</row>");
    const struct {
        const char* what;
        QByteArray book;
        SheetBudget budget;
        const char* message;  // empty: read whole
    } cases[] = {
        {"ten cells, budget ten", workbook(tenNumbers, sst), {10, 1000, 1000}, ""},
        {"ten cells, budget nine", workbook(tenNumbers, sst), {9, 1000, 1000}, "more than 9 cells holding a value"},
        {"a shared text counts in every cell", workbook(tenShared, sst), {100, 99, 1000}, "more than 99 characters"},
        {"shown exactly to the budget", workbook(tenShared, sst), {100, 100, 1000}, ""},
        {"shared strings count on their own", workbook(tenShared, sst), {100, 1000, 9}, "shared strings hold more than"},
    };
    for (const auto& c : cases) {
        QString message;
        try {
            const SheetContent s = xlsx::readWorkbookBytes(c.book, 65535, {}, c.budget);
            EXPECT_EQ(s.cells, 10) << c.what;
            EXPECT_EQ(s.table.cellView(9, 0), s.table.cellView(0, 0)) << c.what;
        } catch (const Error& e) {
            message = e.message();
        }
        if (*c.message == 0) {
            EXPECT_TRUE(message.isEmpty()) << c.what << ": " << message.toStdString();
        } else {
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.what << ": " << message.toStdString();
        }
    }
}

// A stored value is a number only when it passes the number test: NaN and
// infinities (in any spelling fast readers take) and values past the double
// range are refused, not turned into NAN or INF text.
TEST_F(SheetLimits, StoredValuesThatAreNoNumbersAreRefused)
{
    for (const char* v : {"NaN", "nan", "INF", "-inf", "+Infinity", "nan(1)", "1e999", "-1E+400", "0x10", "1,5"}) {
        DataTable t;
        const QByteArray book = workbook(sheetXml(QByteArray("<row r=\"1\"><c r=\"B1\"><v>") + v + "</v></c></row>"));
        QString message;
        try {
            importSpreadsheet(t, write(QStringLiteral("v.xlsx"), book));
        } catch (const Error& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.contains(QStringLiteral("in cell B1, which is not a number"))) << v << ": " << message.toStdString();
    }
    for (const auto& [v, text] : {std::pair{"1e300", "1E300"}, {"-2.5E-3", "-0,0025"}, {"4.9e-324", "4,94065645841247E-324"}, {" 7 ", "7"}}) {
        DataTable t;
        importSpreadsheet(t, write(QStringLiteral("v.xlsx"), workbook(sheetXml(QByteArray("<row r=\"1\"><c r=\"A1\"><v>") + v + "</v></c></row>"))));
        EXPECT_EQ(t.cell(0, 0), QString::fromUtf8(text)) << v;
    }
    EXPECT_FALSE(isNumber(u"NaN", QLatin1Char(',')));
    EXPECT_FALSE(isNumber(u"INF", QLatin1Char(',')));
}

// Cells that show one shared string share its one copy; changing one of
// them afterwards (a shorter text, an empty one) leaves the others alone.
TEST_F(SheetLimits, CellsSharingATextAreChangedOneByOne)
{
    const QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
                            "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>";
    DataTable t;
    importSpreadsheet(t, write(QStringLiteral("s.xlsx"), workbook(sheetXml(rows), sstXml("<si><t>Время, с</t></si>"))));
    t.setCell(0, 0, QStringLiteral("Temp"));
    t.setCell(1, 0, QString());
    EXPECT_EQ(t.cell(0, 0), QStringLiteral("Temp"));
    EXPECT_TRUE(t.isEmpty(1, 0));
    EXPECT_EQ(t.cell(0, 1), QStringLiteral("Время, с"));
    t.setCell(0, 1, t.cellView(0, 1).mid(7));
    EXPECT_EQ(t.cell(0, 1), QStringLiteral("с"));
    EXPECT_EQ(t.cell(0, 0), QStringLiteral("Temp"));
}

// Sound workbooks that used to cost gigabytes or minutes: one low row
// across 4,000 columns, 60,000 sheets matched to their relationships, rows
// given bottom up.
TEST_F(SheetLimits, WideSparseAndManySheetWorkbooksOpen)
{
    const QString wide = write(QStringLiteral("wide.xlsx"),
                               workbook(sheetXml("<row r=\"65000\">" + QByteArray("<c><v>1</v></c>").repeated(4000) + "</row>")));
    Outcome o = inChild([&] {
        DataTable t;
        const SheetSize s = importSpreadsheet(t, wide);
        if (s.cols != 4000 || s.rows != 65000 || t.cell(3999, 64999) != QStringLiteral("1") || !t.cell(3999, 64998).isEmpty())
            throw Error(QStringLiteral("wrong table"));
    });
    EXPECT_TRUE(o.message.isEmpty()) << o.message.toStdString();
    expectWithinLimits(o, 64, "one low row across 4,000 columns");

    const QString sheets = write(QStringLiteral("sheets.xlsx"), manySheets(60000, true));
    o = inChild([&] {
        DataTable t;
        importSpreadsheet(t, sheets);
        if (t.cell(0, 0) != QStringLiteral("5")) throw Error(QStringLiteral("wrong table"));
    });
    EXPECT_TRUE(o.message.isEmpty()) << o.message.toStdString();
    expectWithinLimits(o, 200, "60,000 sheets");

    // Bottom up, and one place given twice: the later value wins.
    QByteArray rows;
    for (int r = 40; r >= 1; --r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" +
                QByteArray::number(r) + "</v></c></row>";
    rows += "<row r=\"3\"><c r=\"A3\"><v>33</v></c></row>";
    DataTable t;
    const SheetSize s = importSpreadsheet(t, write(QStringLiteral("up.xlsx"), workbook(sheetXml(rows))));
    EXPECT_EQ(s.rows, 40);
    for (int r = 0; r < 40; ++r) EXPECT_EQ(t.cell(0, r), r == 2 ? QStringLiteral("33") : QString::number(r + 1)) << r;
}

// 60,000 rows by 20 columns of ordinary numbers: the sheet part inflates to
// about 40 MB, far past the cap of a part read whole, and opens all the same
// with every value, within 10 s and 4 times the file plus 100 MB.
TEST_F(SheetLimits, SixtyThousandRowsByTwentyOpen)
{
    constexpr int kRows = 60000, kCols = 20;
    auto value = [](int r, int c) { return double(r * kCols + c) / 8.0 - 7.5; };
    QString path;
    {
        QByteArray rows;
        rows.reserve(qsizetype(kRows) * kCols * 36);
        for (int r = 0; r < kRows; ++r) {
            rows += "<row r=\"" + QByteArray::number(r + 1) + "\">";
            for (int c = 0; c < kCols; ++c)
                rows += "<c r=\"" + QByteArray(1, char('A' + c)) + QByteArray::number(r + 1) + "\"><v>" +
                        QByteArray::number(value(r, c), 'f', 3) + "</v></c>";
            rows += "</row>";
        }
        const QByteArray book = workbook(sheetXml(rows));
        ASSERT_GT(rows.size(), 32 << 20);
        path = write(QStringLiteral("big.xlsx"), book);
    }
    const long fileMb = long(QFile(path).size() >> 20);
    const Outcome o = inChild([&] {
        DataTable t;
        const SheetSize s = importSpreadsheet(t, path);
        if (s.rows != kRows || s.cols != kCols) throw Error(QStringLiteral("wrong size %1 x %2").arg(s.rows).arg(s.cols));
        for (int r = 0; r < kRows; r += 997)
            for (int c = 0; c < kCols; ++c)
                if (t.cell(c, r) != formatGeneral(value(r, c), QLatin1Char(',')))
                    throw Error(QStringLiteral("wrong value at %1: %2").arg(cellName(c, r), t.cell(c, r)));
        if (t.cell(kCols - 1, kRows - 1) != formatGeneral(value(kRows - 1, kCols - 1), QLatin1Char(',')))
            throw Error(QStringLiteral("wrong last cell"));
    });
    EXPECT_TRUE(o.message.isEmpty()) << o.message.toStdString();
    expectWithinLimits(o, 4 * fileMb + 100, "60,000 x 20");
}

// A column's cells at any rows, in any order, against a plain map: the
// same texts, stored rows and walk, whether the column is dense or sparse.
TEST(DataTableColumns, DenseAndSparseColumnsAgreeWithAMap)
{
    std::mt19937 rng(17);
    const struct {
        const char* what;
        std::function<int(int)> row;  // the row of the i-th set
        int sets;
    } cases[] = {
        {"in order", [](int i) { return i; }, 3000},
        {"bottom up", [](int i) { return 5000 - i; }, 3000},
        {"every third row", [](int i) { return 3 * i + 1; }, 2000},
        {"far apart", [](int i) { return 1000 + 997 * i; }, 1000},
        {"random", [&rng](int) { return int(rng() % 100000); }, 5000},
        {"dense then one far", [](int i) { return i < 2999 ? i : 900000; }, 3000},
    };
    for (const auto& c : cases) {
        DataTable t;
        std::map<int, QString> model;
        for (int i = 0; i < c.sets; ++i) {
            const int r = c.row(i);
            // Every seventh set empties a cell set before.
            const QString text = i % 7 == 6 ? QString() : QStringLiteral("v%1").arg(i);
            const int at = i % 7 == 6 && !model.empty() ? model.begin()->first : r;
            t.setCell(1, at, text);
            if (text.isEmpty()) model.erase(at);
            else model[at] = text;
        }
        std::map<int, QString> walked;
        int last = -1;
        bool ordered = true;
        t.forEachCell(1, [&](int r, QStringView text) {
            ordered = ordered && r > last;
            last = r;
            walked[r] = text.toString();
        });
        EXPECT_TRUE(ordered) << c.what;
        EXPECT_EQ(walked, model) << c.what;
        for (const auto& [r, text] : model) EXPECT_EQ(t.cell(1, r), text) << c.what << " row " << r;
        for (int probe : {0, 1, 2, 4999, 99999, 900001})
            if (!model.count(probe)) {
                EXPECT_TRUE(t.isEmpty(1, probe)) << c.what << " row " << probe;
            }
        EXPECT_EQ(t.storedRows(1), model.empty() ? 0 : model.rbegin()->first + 1) << c.what;
        t.forEachCell(0, [&](int, QStringView) { ADD_FAILURE() << "column 0 holds nothing"; });
    }
}

// One cell at a low row costs that cell, not its row index: 4,000 columns
// with a cell at row 65,000 take a few MB (8 bytes per row would be 2 GB).
TEST(DataTableColumns, ALowCellCostsWhatItHolds)
{
    const Outcome o = inChild([] {
        DataTable t;
        for (int c = 0; c < 4000; ++c) t.setCell(c, 65000, QStringLiteral("1"));
        for (int c = 0; c < 4000; c += 100) t.setCell(c, 1000000, QStringLiteral("far"));
        if (t.cell(3999, 65000) != QStringLiteral("1") || t.storedRows(100) != 1000001)
            throw Error(QStringLiteral("wrong table"));
    });
    EXPECT_TRUE(o.message.isEmpty()) << o.message.toStdString();
    if (!kSanitized) {
        EXPECT_LT(o.grownMb, 32);
    }
}

namespace {

// Gives a part a few bytes at a time, so tokens are cut at every place.
class Trickle : public xlsx::ByteSource {
public:
    Trickle(const QByteArray& data, int piece) : m_data(data), m_piece(piece) {}
    qint64 read(char* p, qint64 n) override
    {
        const qint64 k = std::min<qint64>({n, m_piece, m_data.size() - m_at});
        std::memcpy(p, m_data.constData() + m_at, size_t(k));
        m_at += k;
        return k;
    }

private:
    QByteArray m_data;
    qint64 m_piece;
    qint64 m_at = 0;
};

QStringList tokensOf(xlsx::XmlScanner& s)
{
    QStringList out;
    try {
        for (auto t = s.next(); t != xlsx::XmlScanner::Eof; t = s.next()) {
            const QString name = QString::fromUtf8(s.name().data(), qsizetype(s.name().size()));
            if (t == xlsx::XmlScanner::Start) {
                QString item = QStringLiteral("<") + name;
                for (const char* a : {"r", "t", "a"}) {
                    bool found = false;
                    const std::string_view v = s.attr(a, &found);
                    if (found) item += QStringLiteral(" %1=%2").arg(QLatin1String(a), QString::fromUtf8(v.data(), qsizetype(v.size())));
                }
                out << item;
            } else if (t == xlsx::XmlScanner::End) {
                out << QStringLiteral("</") + name;
            } else {
                std::string text;
                s.decodeInto(s.text(), s.needsDecoding(), text);
                out << QStringLiteral("'") + QString::fromStdString(text);
            }
        }
    } catch (const Error& e) {
        out << QStringLiteral("fault: ") + e.message();
    }
    return out;
}

}  // namespace

// A streamed part gives the same tokens, faults and line numbers as the part
// read whole, wherever the chunks end.
TEST(SheetLimitsScanner, StreamedTokensMatchTheWholePart)
{
    const QByteArray parts[] = {
        "<?xml version=\"1.0\"?>\n<w a=\"1>2\" r='x'><!-- a > comment --><c r=\"A1\" t=\"s\"><v>0</v></c>\n"
        "<c/><x:is xmlns:x=\"u\"><x:t>a &amp; b &#1046;&#x416;</x:t></x:is><![CDATA[<raw> & ]]>\r\ntail</w>",
        "<w>" + QByteArray("<row r=\"7\"><c><v>1.5</v></c></row>\n").repeated(40) + "</w>",
        "<w><a></b></w>",
        "<w>\n\n<c r=\"A1\"><v>&bogus;</v></c></w>",
        "<w><c r=\"A1\"",
        "<w><!DOCTYPE x></w>",
        "<w>" + QByteArray(3000, 'z') + "</w>",
    };
    for (const QByteArray& xml : parts) {
        xlsx::XmlScanner whole(xml, QStringLiteral("p.xml"));
        const QStringList expected = tokensOf(whole);
        for (int piece : {1, 2, 3, 7, 64, 1 << 20}) {
            Trickle source(xml, piece);
            xlsx::XmlScanner streamed(QByteArray(), source, QStringLiteral("p.xml"));
            EXPECT_EQ(tokensOf(streamed), expected) << xml.left(60).toStdString() << " in pieces of " << piece;
        }
    }
}
