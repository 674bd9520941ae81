// korvane_batch over delimited text: convert and smooth tell .csv and .tsv by
// their extension, --delimiter and --decimal override the detection, and a
// wrong call or a hostile file ends with its exit status and message.
#include "tests/batch/batch_test_util.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using kb::test::batch;
using kor::test::readAll;
using kor::test::writeTemp;

TEST(BatchDelimited, ConvertSamplesOfEachKind)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList extra;
        QByteArray kvb;
    } cases[] = {
        {"logger.csv", "Logger DL-200\r\n\r\nZeit;Temp\r\ns;C\r\n0,0;21,5\r\n0,5;21,6\r\n", {},
         "2\r\n3\r\nZeit,s\r\n0,0\r\n0,5\r\nTemp,C\r\n21,5\r\n21,6\r\n"},
        {"us.csv", "time,volt\n0.0,1.5\n0.1,1.6\n", {}, "2\r\n3\r\ntime\r\n0,0\r\n0,1\r\nvolt\r\n1,5\r\n1,6\r\n"},
        {"sheet.tsv", "t\tF, N\n1\t2,5\n", {}, "2\r\n2\r\nt\r\n1\r\nF,N\r\n2,5\r\n"},
        // Detected as one column of decimal commas; the options say otherwise.
        {"pairs.csv", "1,5\n2,5\n", {"--delimiter", ",", "--decimal", "."}, "2\r\n3\r\nColumn1\r\n1\r\n2\r\nColumn2\r\n5\r\n5\r\n"},
        // A text file named as a spreadsheet: read as the converter reads it.
        {"text.xls", "A;B\n1;2\n", {}, "2\r\n4\r\nA\r\n1\r\nB\r\n2\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = writeTemp(dir, QLatin1String(c.name), c.bytes);
        const QString out = dir.filePath(QStringLiteral("out.kvb"));
        const kb::test::Result r = batch(QStringList{"convert", in, out} + c.extra);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(readAll(out), c.kvb);
    }
}

TEST(BatchDelimited, SmoothReadsACsvColumnAndWrongCallsAndHostileFilesFail)
{
    QTemporaryDir dir;
    const QString us = writeTemp(dir, QStringLiteral("us.csv"), "time,volt\n0.0,1.5\n0.1,1.75\n0.2,2\n");
    const kb::test::Result smooth = batch({"smooth", us, "--column", "volt", "--none"});
    EXPECT_EQ(smooth.code, 0) << smooth.err.toStdString();
    EXPECT_EQ(smooth.out, QByteArray("volt\r\n1,5\r\n1,75\r\n2\r\n"));

    const QString kvb = writeTemp(dir, QStringLiteral("a.kvb"), "1\r\n2\r\nA\r\n1\r\n");
    const struct {
        QStringList args;
        int code;
        const char* message;
    } cases[] = {
        {{"convert", us, dir.filePath("o.kvb"), "--delimiter", "|"}, 2, "--delimiter is ';', ',', tab or blank"},
        {{"convert", us, dir.filePath("o.kvb"), "--decimal", "x"}, 2, "--decimal is ',' or '.'"},
        {{"convert", kvb, dir.filePath("o.kvb"), "--decimal", "."}, 2, "are for delimited text input"},
        {{"smooth", kvb, "--column", "A", "--delimiter", ";"}, 2, "are for delimited text input"},
        {{"convert", writeTemp(dir, "open.csv", "a;\"b\n1;2\n"), dir.filePath("o.kvb")}, 1,
         "line 1: the quote that opens in this line is never closed"},
        {{"convert", writeTemp(dir, "nul.csv", QByteArray("a;b\n\0\0", 6)), dir.filePath("o.kvb")}, 1,
         "it holds NUL bytes, so it is not a text file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const kb::test::Result r = batch(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("o.kvb")));
}

// render and export read a CSV as the window's Open data base does, its
// layout detected (no import dialog waits for an answer).
TEST(BatchDelimited, RenderAndExportFromACsv)
{
    QTemporaryDir dir;
    const QString csv = writeTemp(dir, QStringLiteral("pendulum.csv"),
                                  "Time;Angle;Velocity\n0;0,9;0\n0,5;0,8;-0,3\n1;0,6;-0,5\n1,5;0,3;-0,6\n"
                                  "2;0;-0,6\n2,5;-0,3;-0,5\n3;-0,5;-0,3\n3,5;-0,6;0\n");
    const QString png = dir.filePath(QStringLiteral("phase.png"));
    const kb::test::Result render = batch({"render", csv, "--tab", "phase", "--column", "Angle", "--spline", "-o", png});
    EXPECT_EQ(render.code, 0) << render.err.toStdString();
    EXPECT_TRUE(readAll(png).startsWith("\x89PNG"));
    const kb::test::Result exported = batch({"export", csv, "--tab", "schedule", "--column", "Velocity", "--none"});
    EXPECT_EQ(exported.code, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.out.contains("Velocity")) << exported.out.toStdString();
}

TEST(BatchDelimited, NumbersWhoseDecimalMarkChangesPastTheDetectedPartAreNumbersInEveryOutput)
{
    // Detection reads the first 64 KB: decimal commas. The second half
    // writes decimal points.
    QTemporaryDir dir;
    QByteArray csv = "A;B\n";
    for (int i = 0; i < 20000; ++i) csv += "1,5;2,5\n";
    for (int i = 0; i < 20000; ++i) csv += "1.5;2.5\n";
    const QString in = writeTemp(dir, QStringLiteral("joined.csv"), csv);
    const QString warning = QStringLiteral("Warning: joined.csv: numbers with the decimal point from line 20002 on are "
                                           "read as numbers too.\n");
    const QString kvb = dir.filePath(QStringLiteral("direct.kvb")), xlsx = dir.filePath(QStringLiteral("t.xlsx")),
                  back = dir.filePath(QStringLiteral("back.kvb"));
    for (const QString& out : {kvb, xlsx}) {
        const kb::test::Result r = batch({QStringLiteral("convert"), in, out});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(QString::fromUtf8(r.err), warning);
    }
    // The workbook's cells are numbers: read back, they give the same data base.
    const kb::test::Result r = batch({QStringLiteral("convert"), xlsx, back});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QByteArray direct = readAll(kvb);
    EXPECT_FALSE(direct.contains("1.5")) << direct.left(200).toStdString();
    EXPECT_EQ(direct.count("\r\n1,5\r\n"), 40000);
    // (The workbook's route keeps two more rows, as from any workbook.)
    const QByteArray viaWorkbook = readAll(back);
    EXPECT_FALSE(viaWorkbook.contains("1.5"));
    EXPECT_EQ(viaWorkbook.count("\r\n1,5\r\n"), 40000);
    EXPECT_EQ(viaWorkbook.count("\r\n2,5\r\n"), 40000);
    // The workbench's readers say it too.
    const kb::test::Result s = batch({QStringLiteral("smooth"), in, QStringLiteral("--column"), QStringLiteral("A"),
                                      QStringLiteral("--lsm"), QStringLiteral("1")});
    EXPECT_TRUE(QString::fromUtf8(s.err).contains(warning)) << s.err.toStdString();
}
