// Every reader on files with the decimal comma and with the point, and every
// writer's output read back, under locales of both kinds: the comma reads
// everywhere, the point where it is the locale's separator, and a comma
// locale reads exactly as it always did.
#include "core/analysis.h"
#include "core/curvefile.h"
#include "core/database.h"
#include "core/datatable.h"
#include "core/delimited.h"
#include "core/error.h"
#include "core/numbers.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/textfile.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <functional>

namespace kor {
namespace {

struct NamedLocale {
    const char* name;
    QLocale locale;
    bool point;  // the locale's separator is the point
};

const std::vector<NamedLocale>& everyLocale()
{
    static const std::vector<NamedLocale> all = {{"en_US", QLocale(QLocale::English, QLocale::UnitedStates), true},
                                                 {"C", QLocale::c(), true},
                                                 {"de_DE", QLocale(QLocale::German, QLocale::Germany), false},
                                                 {"ru_RU", QLocale(QLocale::Russian, QLocale::Russia), false}};
    return all;
}

class EveryLocaleFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file(const QString& name, const QByteArray& bytes) { return test::writeTemp(dir, name, bytes); }
};

using Reader = std::function<void(DataTable&, const QString&)>;

TEST_F(EveryLocaleFiles, ReadersTakeTheCommaEverywhereAndThePointWhereItIsTheLocales)
{
    const Reader kvb = [](DataTable& t, const QString& p) { loadDataBase(t, p); };
    const Reader txt = [](DataTable& t, const QString& p) { loadTextFile(t, p); };
    const Reader kvp = [](DataTable& t, const QString& p) { readProjectFile(p, t); };
    const Reader semicolonComma = [](DataTable& t, const QString& p) {
        DelimitedFormat f;
        f.delimiter = u';';
        f.decimal = u',';
        loadDelimited(t, p, &f);
    };
    const Reader commaPoint = [](DataTable& t, const QString& p) {
        DelimitedFormat f;
        f.delimiter = u',';
        f.decimal = u'.';
        loadDelimited(t, p, &f);
    };
    // A project of no constructions around the cells of a data base.
    const auto project = [](const QByteArray& cells, const QByteArray& counts) {
        QByteArray bytes = counts;
        for (int i = 2; i < kProjectHeaderLines; ++i) bytes += "-1\r\n";
        return bytes + cells;
    };
    struct Case {
        const char* what;
        QString name;
        QByteArray bytes;
        Reader read;
        int column;
        TArray samples;
        bool pointOnly;  // the values are written with the point
    };
    const std::vector<Case> cases = {
        {"data base, comma", "c.kvb", "2\r\n4\r\nA\r\n1,5\r\n2\r\nB\r\n3\r\n", kvb, 0, {1.5, 2}, false},
        {"data base, comma, second column", "c2.kvb", "2\r\n4\r\nA\r\n1,5\r\n2\r\nB\r\n-3,25E1\r\n", kvb, 1, {-32.5}, false},
        {"data base, point", "p.kvb", "1\r\n3\r\nP\r\n0.5\r\n2.5\r\n", kvb, 0, {0.5, 2.5}, true},
        {"text, comma", "c.txt", "T\r\n1,5\r\n-2,25E1\r\n", txt, 0, {1.5, -22.5}, false},
        {"text, point and blanks", "p.txt", "T\r\n1.5\r\n 2.5 \r\n", txt, 0, {1.5, 2.5}, false},
        {"project, comma", "c.kvp", project("A\r\n1,5\r\n2\r\n", "1\r\n3\r\n"), kvp, 0, {1.5, 2}, false},
        {"project, point", "p.kvp", project("A\r\n1.5\r\n2.5\r\n", "1\r\n3\r\n"), kvp, 0, {1.5, 2.5}, true},
        {"delimited, ';' and the comma chosen", "c.csv", "t;v\r\n0,5;1,5\r\n1,5;2,5\r\n", semicolonComma, 1, {1.5, 2.5}, false},
        {"delimited, ',' and the point chosen", "p.csv", "t,v\r\n0.5,1.5\r\n1.5,2.5\r\n", commaPoint, 1, {1.5, 2.5}, false},
    };
    for (const NamedLocale& l : everyLocale()) {
        test::LocaleScope scope(l.locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(l.name) + ": " + c.what);
            DataTable t;
            c.read(t, file(c.name, c.bytes));
            if (c.pointOnly && !l.point) {
                // The values became names: refused as lost by the batch, with the
                // separator seen and the locale named.
                const QString lost = lostValuesMessage(t);
                EXPECT_TRUE(lost.contains(QStringLiteral("decimal point")) && lost.contains(QLatin1String(l.name)))
                    << lost.toStdString();
                continue;
            }
            EXPECT_TRUE(lostValuesMessage(t).isEmpty());
            EXPECT_EQ(columnSamples(t, c.column), c.samples);
        }
        // A name that reads as a number under the locale continues the column
        // before: "1,5" everywhere, "1.5" under a point locale only.
        DataTable names;
        loadDataBase(names, file(QStringLiteral("n.kvb"), "2\r\n3\r\nA\r\n1\r\n1.5\r\n2\r\n"));
        EXPECT_EQ(names.storedCols(), l.point ? 1 : 2);
    }
}

TEST_F(EveryLocaleFiles, WhatEveryWriterWritesReadsBackWithTheSameCells)
{
    for (const NamedLocale& l : everyLocale()) {
        test::LocaleScope scope(l.locale);
        SCOPED_TRACE(l.name);
        // Cells as a user's table holds them: the locale's numbers, the other
        // separator, blanks, a name with a point.
        const QString own = QString(decimalSeparator());
        DataTable t;
        t.setColCount(2);
        t.setRowCount(4);
        const QStringList a = {QStringLiteral("Temp. 2"), QStringLiteral("1") + own + QStringLiteral("5"),
                               QStringLiteral("2,25"), QStringLiteral(" -3.5E2 ")};
        const QStringList b = {QStringLiteral("Angle"), QStringLiteral("0,9"), QStringLiteral("7"), QStringLiteral("0.125")};
        for (int r = 0; r < 4; ++r) {
            t.setCell(0, r, a[r]);
            t.setCell(1, r, b[r]);
        }
        ASSERT_TRUE(readBackWarning(t, 2, 4).isEmpty()) << readBackWarning(t, 2, 4).toStdString();
        const TArray samplesA = columnSamples(t, 0), samplesB = columnSamples(t, 1);
        EXPECT_EQ(samplesA, (TArray{1.5, 2.25, -350}));

        // The data base and the project: every cell as the writer cleans it.
        const QString kvb = dir.filePath(QStringLiteral("w.kvb"));
        writeDataBase(t, kvb);
        EXPECT_FALSE(readFileBytes(kvb).contains('.'));  // the writer writes the comma
        const QString kvp = dir.filePath(QStringLiteral("w.kvp"));
        writeTextLines(kvp, projectLines(t, ProjectRecords{}));
        for (const QString& path : {kvb, kvp}) {
            SCOPED_TRACE(path.toStdString());
            DataTable back;
            if (path == kvb) loadDataBase(back, path);
            else readProjectFile(path, back);
            for (int c = 0; c < 2; ++c)
                for (int r = 0; r < 4; ++r) EXPECT_EQ(back.cell(c, r), dataBaseCellText(t.cell(c, r))) << c << "," << r;
            EXPECT_EQ(columnSamples(back, 0), samplesA);
            EXPECT_EQ(columnSamples(back, 1), samplesB);
        }
        // The workbook: the numbers come back as numbers.
        const QString xlsx = dir.filePath(QStringLiteral("w.xlsx"));
        exportSpreadsheet(t, 2, 4, xlsx);
        DataTable sheet;
        importSpreadsheet(sheet, xlsx);
        EXPECT_EQ(columnSamples(sheet, 0), samplesA);
        EXPECT_EQ(columnSamples(sheet, 1), samplesB);
        // A text column and a curve file (the curve tool's comma).
        const QString txt = dir.filePath(QStringLiteral("w.txt"));
        writeTextColumn(t, txt);
        const QString curve = dir.filePath(QStringLiteral("curve.txt"));
        writeCurveFile(curve, QStringLiteral("sin x"), {QStringLiteral("0,841470984807897"), QStringLiteral("-1,5E-5")});
        DataTable text, curveTable;
        loadTextFile(text, txt);
        loadTextFile(curveTable, curve);
        EXPECT_EQ(columnSamples(text, 0), samplesA);
        EXPECT_EQ(columnSamples(curveTable, 0), (TArray{0.841470984807897, -1.5e-5}));
    }
}

}  // namespace
}  // namespace kor
