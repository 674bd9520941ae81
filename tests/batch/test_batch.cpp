// korvane_batch run as a program: a table of calls with their exit status,
// output and message, and for every command a comparison with what the
// window writes for the same input.
#include "converter/ConverterWindow.h"
#include "curve_studio/CurveStudioWindow.h"
#include "converter/Convert.h"

#include "core/curvefile.h"
#include "core/database.h"
#include "core/datatable.h"
#include "tests/common/fake_desktop.h"
#include "core/spreadsheet.h"
#include "tests/batch/batch_test_util.h"
#include "tests/common/test_util.h"
#include "core/textfile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <ostream>

using kor::test::readAll;
using kor::test::writeTemp;

namespace {

using kb::test::batch;
using kb::test::kExamples;
using kb::test::Result;

QByteArray crlf(const QStringList& lines) { return kor::encodeLines(lines); }

// Gives each test a temporary folder of its own. GoogleTest builds a new fixture object per test,
// and QTemporaryDir removes the folder with its contents when that object is destroyed, so files
// cannot leak from one test into the next. Within one test nothing is cleared: the loops below
// reuse the same file names, and a file left by an earlier pass is still present.
class Batch : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Only puts the name after the folder and creates nothing. The cases that expect a file not to
    // open depend on this.
    QString path(const QString& name) const { return dir.filePath(name); }
    // Writes the file at the moment of the call. A call inside a table of cases therefore runs
    // while the table is being built, before the first program is started.
    QString file(const QString& name, const QByteArray& bytes) const { return writeTemp(dir, name, bytes); }
};

// ------------------------------------------------------------------ the table of calls

TEST_F(Batch, CallsAndTheirAnswers)
{
    // A: 0, 1, 4, 9 (a parabola); Empty: no number; One: a single number.
    const QString db = file(QStringLiteral("db.kvb"), "3\r\n5\r\nA\r\n0\r\n1\r\n4\r\n9\r\nEmpty\r\nOne\r\n5\r\n");
    const QString bad = file(QStringLiteral("bad.txt"), "T\r\n1\r\nx\r\n");
    QByteArray longColumn = "L\r\n";
    // Adds 1312 values, one more than the 1311 that the expected --spline refusal mentions. The
    // remainder by 7 only keeps the values between 0 and 6.
    for (int i = 0; i < 1312; ++i) longColumn += QByteArray::number(i % 7) + "\r\n";
    const QString lng = file(QStringLiteral("long.txt"), longColumn);
    // The extension is right and the content is not. With a proper colour the digitize case
    // expects code 1, the failure to read the picture; with the colour 'red' it expects 2, so the
    // arguments must be checked before the picture is refused.
    const QString notBmp = file(QStringLiteral("text.bmp"), "not a picture");
    // Never written. smooth, convert and export are each given this name and must fail with code
    // 1, since the call itself is well formed.
    const QString missing = path(QStringLiteral("missing.kvb"));
    const QString out = path(QStringLiteral("out.txt"));

    // One call and what must come of it. Code 0 stands for success, 1 for a well-formed call that
    // failed on its data, and 2 for a call that was put together wrongly; the loop after the table
    // attaches further demands to 1 and 2.
    struct Case {
        QStringList args;
        int code;
        QByteArray out;  // exact standard output (compared when not null)
        QString err;     // a part of the message on standard error (empty: none at all)
    };
    const QString S = QStringLiteral("smooth");
    const QString C = QStringLiteral("curve");
    // Columns can be given by name or by an index from 0: in db.kvb, 2 is One and 3 does not
    // exist. --normalised divides by 9 here, giving 1/9, 4/9 and 1. The derivative of x^2 at 0, 1,
    // 2, 3 is 0, 2, 4, 6. Without a smoothing option the degree is 7, which needs 8 numbers, and A
    // has 4. In eval the minus binds tighter than the power: -5^2 is 25. The curve from 0 to 1 by
    // 0,3 ends at 0,9, as 1,2 lies beyond.
    const std::vector<Case> cases = {
        // The program and its help.
        {{}, 2, {}, QStringLiteral("no command given")},
        {{QStringLiteral("frobnicate")}, 2, {}, QStringLiteral("unknown command 'frobnicate'")},
        {{QStringLiteral("help"), QStringLiteral("nothing")}, 2, {}, QStringLiteral("unknown command 'nothing'")},
        // Parabola samples, least squares of degree 2 and its derivative.
        {{S, db, QStringLiteral("--column"), QStringLiteral("A"), QStringLiteral("--none")},
         0, crlf({"A", "0", "1", "4", "9"}), {}},
        {{S, db, QStringLiteral("--column=0"), QStringLiteral("--lsm"), QStringLiteral("2"), QStringLiteral("--derivative")},
         0, crlf({"d(A-L2)", "0", "2", "4", "6"}), {}},
        {{S, db, QStringLiteral("--column"), QStringLiteral("A"), QStringLiteral("--none"), QStringLiteral("--normalised")},
         0, crlf({"A", "0", "0,111111111111111", "0,444444444444444", "1"}), {}},
        // Refusals of the window.
        {{S, db, QStringLiteral("--column"), QStringLiteral("Empty")}, 1, {}, db + QStringLiteral(", column 'Empty': There is no number in column!")},
        {{S, db, QStringLiteral("--column"), QStringLiteral("2"), QStringLiteral("--spline")},
         1, {}, QStringLiteral("The column holds only one number: a curve needs at least two.")},
        {{S, db, QStringLiteral("--column"), QStringLiteral("A")}, 1, {},
         QStringLiteral("A least-squares curve of degree 7 needs at least 8 numbers; the column holds 4.")},
        {{S, bad, QStringLiteral("--column"), QStringLiteral("T"), QStringLiteral("--none")},
         1, {}, bad + QStringLiteral(", column 'T': 'x' is not a valid floating point value")},
        {{S, lng, QStringLiteral("--column"), QStringLiteral("L"), QStringLiteral("--spline")}, 1, {}, QStringLiteral("1311")},
        {{S, db, QStringLiteral("--column"), QStringLiteral("Nope")}, 1, {}, QStringLiteral("There is no column named 'Nope'")},
        {{S, db, QStringLiteral("--column"), QStringLiteral("3")}, 1, {}, QStringLiteral("There is no column 3")},
        {{S, missing, QStringLiteral("--column"), QStringLiteral("A")}, 1, {}, QStringLiteral("Cannot open file")},
        // Wrong calls.
        {{S, db, QStringLiteral("--column"), QStringLiteral("A"), QStringLiteral("--none"), QStringLiteral("--derivative")},
         2, {}, QStringLiteral("--derivative needs --lsm, --spline, --moving-average, --median, --savgol or --lowpass")},
        {{S, db, QStringLiteral("--column"), QStringLiteral("A"), QStringLiteral("--none"), QStringLiteral("--spline")},
         2, {}, QStringLiteral("choose one smoothing")},
        {{S, db, QStringLiteral("--column"), QStringLiteral("A"), QStringLiteral("--lsm"), QStringLiteral("11")},
         2, {}, QStringLiteral("from 1 to 10")},
        {{S, db, QStringLiteral("--column"), QStringLiteral("A"), QStringLiteral("--lsm")}, 2, {}, QStringLiteral("'--lsm' needs a value")},
        {{S, db, QStringLiteral("--none")}, 2, {}, QStringLiteral("'--column' is required")},
        {{S, db, QStringLiteral("--column"), QStringLiteral("A"), QStringLiteral("--colour")}, 2, {}, QStringLiteral("unknown option '--colour'")},
        {{S, db, QStringLiteral("--column"), QStringLiteral("A"), QStringLiteral("--none=1")}, 2, {}, QStringLiteral("takes no value")},
        {{S, path(QStringLiteral("a.doc")), QStringLiteral("--column"), QStringLiteral("A")}, 2, {}, QStringLiteral("told by its extension")},
        // convert
        {{QStringLiteral("convert"), db}, 2, {}, QStringLiteral("missing IN and OUT")},
        {{QStringLiteral("convert"), db, path(QStringLiteral("o.xls"))}, 2, {}, QStringLiteral(".kvb, .xlsx or .txt")},
        {{QStringLiteral("convert"), missing, path(QStringLiteral("o.kvb"))}, 1, {}, QStringLiteral("Cannot open file")},
        {{QStringLiteral("convert"), file(QStringLiteral("bad.kvb"), "two\r\n2\r\n"), path(QStringLiteral("o.kvb"))},
         1, {}, QStringLiteral("'two' is not a valid integer value")},
        // eval: the evaluator's result or its error; a leading minus is a formula.
        {{QStringLiteral("eval"), QStringLiteral("2+3*4")}, 0, "14\n", {}},
        {{QStringLiteral("eval"), QStringLiteral("-5^2")}, 0, "25\n", {}},
        // A result that is not a number is the window's conversion error.
        {{QStringLiteral("eval"), QStringLiteral("--"), QStringLiteral("-x")}, 1, {}, QStringLiteral("'-x' is not a valid floating point value")},
        {{QStringLiteral("eval"), QStringLiteral("0,1*3")}, 0, "0,3\n", {}},
        {{QStringLiteral("eval"), QStringLiteral("1/0")}, 1, {}, QStringLiteral("Floating point division by zero")},
        {{QStringLiteral("eval"), QStringLiteral("1 + 2")}, 1, {}, QStringLiteral("'' is not a valid floating point value")},
        {{QStringLiteral("eval"), QStringLiteral("1"), QStringLiteral("+2")}, 2, {}, QStringLiteral("too many arguments")},
        // curve: the Creation tab's checks.
        {{C, QStringLiteral("x^2"), QStringLiteral("--from"), QStringLiteral("0"), QStringLiteral("--to"), QStringLiteral("1"),
          QStringLiteral("--step"), QStringLiteral("0,3")},
         0, crlf({"x^2", "0", "0,09", "0,36", "0,81"}), {}},
        {{C, QStringLiteral("x"), QStringLiteral("--from"), QStringLiteral("0"), QStringLiteral("--to"), QStringLiteral("1"),
          QStringLiteral("--step"), QStringLiteral("2")},
         1, {}, QStringLiteral("Неверный шаг")},
        {{C, QStringLiteral("x"), QStringLiteral("--from"), QStringLiteral("0"), QStringLiteral("--to"), QStringLiteral("1"),
          QStringLiteral("--step"), QStringLiteral("0")},
         2, {}, QStringLiteral("--step must not be 0")},
        {{C, QStringLiteral("x"), QStringLiteral("--from"), QStringLiteral("0"), QStringLiteral("--to"), QStringLiteral("0"),
          QStringLiteral("--step"), QStringLiteral("0,0")},
         2, {}, QStringLiteral("--step must not be 0")},
        {{C, QStringLiteral("x"), QStringLiteral("--from"), QStringLiteral("0"), QStringLiteral("--to"), QStringLiteral("1"),
          QStringLiteral("--step"), QStringLiteral("2")},
         1, {}, QStringLiteral("--step: Неверный шаг")},
        {{C, QStringLiteral("x"), QStringLiteral("--from"), QStringLiteral("0"), QStringLiteral("--to"), QStringLiteral("y"),
          QStringLiteral("--step"), QStringLiteral("0,1")},
         1, {}, QStringLiteral("--to: 'y' is not a valid floating point value")},
        {{C, QStringLiteral("x"), QStringLiteral("--from"), QStringLiteral("0"), QStringLiteral("--to"), QStringLiteral("1"),
          QStringLiteral("--step"), QStringLiteral("s")},
         1, {}, QStringLiteral("--step: 's' is not a valid floating point value")},
        {{C, QStringLiteral("x"), QStringLiteral("--from"), QStringLiteral("0.5"), QStringLiteral("--to"), QStringLiteral("1"),
          QStringLiteral("--step"), QStringLiteral("0,1")},
         1, {}, QStringLiteral("--from: '0.5' is not a valid floating point value")},
        {{C, QStringLiteral("x"), QStringLiteral("--from"), QStringLiteral("0"), QStringLiteral("--to"), QStringLiteral("1")},
         2, {}, QStringLiteral("'--step' is required")},
        {{C, QStringLiteral("x"), QStringLiteral("--from"), QStringLiteral("0"), QStringLiteral("--to"), QStringLiteral("1"),
          QStringLiteral("--step"), QStringLiteral("1"), QStringLiteral("-o")},
         2, {}, QStringLiteral("'-o' needs a value")},
        // digitize
        {{QStringLiteral("digitize"), notBmp, QStringLiteral("--color"), QStringLiteral("FF0000")},
         1, {}, QStringLiteral("is not a readable bitmap picture")},
        {{QStringLiteral("digitize"), notBmp, QStringLiteral("--color"), QStringLiteral("red")}, 2, {}, QStringLiteral("six hexadecimal digits")},
        {{QStringLiteral("digitize"), notBmp}, 2, {}, QStringLiteral("'--color' is required")},
        // render and export: the call is checked before anything is opened.
        {{QStringLiteral("render"), db, QStringLiteral("--tab"), QStringLiteral("schedule"), QStringLiteral("-o"), out},
         2, {}, QStringLiteral("is a data base: say what to draw with --column")},
        {{QStringLiteral("render"), path(QStringLiteral("p.kvp")), QStringLiteral("--tab"), QStringLiteral("six"),
          QStringLiteral("-o"), path(QStringLiteral("p.png"))},
         2, {}, QStringLiteral("schedule, phase, pseudo-phase or five")},
        {{QStringLiteral("render"), path(QStringLiteral("p.kvp")), QStringLiteral("--tab"), QStringLiteral("phase"),
          QStringLiteral("--size"), QStringLiteral("10x10"), QStringLiteral("-o"), path(QStringLiteral("p.png"))},
         2, {}, QStringLiteral("--size is WIDTHxHEIGHT")},
        {{QStringLiteral("render"), path(QStringLiteral("p.kvp")), QStringLiteral("--tab"), QStringLiteral("phase"),
          QStringLiteral("-o"), path(QStringLiteral("p.jpg"))},
         2, {}, QStringLiteral(".png, .bmp, .svg or .pdf")},
        {{QStringLiteral("render"), path(QStringLiteral("p.kvp")), QStringLiteral("--tab"), QStringLiteral("phase"),
          QStringLiteral("-o"), path(QStringLiteral("p.png"))},
         1, {}, QStringLiteral("Cannot open file")},
        {{QStringLiteral("render"), path(QStringLiteral("p.kvp")), QStringLiteral("--tab"), QStringLiteral("five"),
          QStringLiteral("-o"), path(QStringLiteral("p.svg"))},
         2, {}, QStringLiteral("a project keeps no five schedules")},
        {{QStringLiteral("export"), db, QStringLiteral("--tab"), QStringLiteral("five"), QStringLiteral("--column"),
          QStringLiteral("A"), QStringLiteral("--column"), QStringLiteral("A"), QStringLiteral("--column"), QStringLiteral("A"),
          QStringLiteral("--column"), QStringLiteral("A"), QStringLiteral("--column"), QStringLiteral("A"),
          QStringLiteral("--column"), QStringLiteral("A")},
         2, {}, QStringLiteral("--tab five draws at most 5 column(s); --column is given 6 times")},
        {{QStringLiteral("export"), db, QStringLiteral("--tab"), QStringLiteral("phase"), QStringLiteral("--column"),
          QStringLiteral("A"), QStringLiteral("--column"), QStringLiteral("A")},
         2, {}, QStringLiteral("at most 1 column(s)")},
        {{QStringLiteral("export"), db, QStringLiteral("--tab"), QStringLiteral("pseudo-phase"), QStringLiteral("--x"),
          QStringLiteral("A")},
         2, {}, QStringLiteral("needs both --x and --y")},
        {{QStringLiteral("export"), db, QStringLiteral("--tab"), QStringLiteral("pseudo-phase"), QStringLiteral("--column"),
          QStringLiteral("A")},
         2, {}, QStringLiteral("takes its columns as --x and --y")},
        {{QStringLiteral("export"), db, QStringLiteral("--tab"), QStringLiteral("schedule"), QStringLiteral("--x"),
          QStringLiteral("A"), QStringLiteral("--y"), QStringLiteral("A")},
         2, {}, QStringLiteral("--x and --y are the columns of --tab pseudo-phase only")},
        {{QStringLiteral("export"), db, QStringLiteral("--tab"), QStringLiteral("phase"), QStringLiteral("--column"),
          QStringLiteral("A"), QStringLiteral("--none")},
         2, {}, QStringLiteral("smooths by --lsm, --spline, --moving-average, --median, --savgol or --lowpass")},
        {{QStringLiteral("export"), db, QStringLiteral("--tab"), QStringLiteral("five"), QStringLiteral("--column"),
          QStringLiteral("A"), QStringLiteral("--derivative")},
         2, {}, QStringLiteral("--derivative is for --tab schedule only")},
        {{QStringLiteral("render"), db, QStringLiteral("--tab"), QStringLiteral("schedule"), QStringLiteral("--column"),
          QStringLiteral("A"), QStringLiteral("--lsm"), QStringLiteral("0"), QStringLiteral("-o"), path(QStringLiteral("p.png"))},
         2, {}, QStringLiteral("from 1 to 10")},
        // The table is read, then a column it lacks is refused.
        {{QStringLiteral("export"), db, QStringLiteral("--tab"), QStringLiteral("five"), QStringLiteral("--column"),
          QStringLiteral("A"), QStringLiteral("--column"), QStringLiteral("Nope")},
         1, {}, QStringLiteral("There is no column named 'Nope' in the data base.")},
        {{QStringLiteral("render"), db, QStringLiteral("--tab"), QStringLiteral("phase"), QStringLiteral("--column"),
          QStringLiteral("7"), QStringLiteral("-o"), path(QStringLiteral("p.png"))},
         1, {}, QStringLiteral("There is no column 7")},
        // A window's message in a drawing: after the file and column its value came from.
        {{QStringLiteral("render"), bad, QStringLiteral("--tab"), QStringLiteral("schedule"), QStringLiteral("--column"),
          QStringLiteral("T"), QStringLiteral("--none"), QStringLiteral("-o"), path(QStringLiteral("b.png"))},
         1, {}, bad + QStringLiteral(", column 'T': 'x' is not a valid floating point value")},
        {{QStringLiteral("render"), db, QStringLiteral("--tab"), QStringLiteral("five"), QStringLiteral("--column"),
          QStringLiteral("Empty"), QStringLiteral("-o"), path(QStringLiteral("e.png"))},
         1, {}, db + QStringLiteral(", column 'Empty': There is no number in column!")},
        {{QStringLiteral("export"), missing, QStringLiteral("--tab"), QStringLiteral("schedule"), QStringLiteral("--column"),
          QStringLiteral("A")},
         1, {}, QStringLiteral("Cannot open file")},
        {{QStringLiteral("export"), path(QStringLiteral("data.ods")), QStringLiteral("--tab"), QStringLiteral("schedule"),
          QStringLiteral("--column"), QStringLiteral("A")},
         1, {}, QStringLiteral("Cannot open file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Result r = batch(c.args);
        // The helper returns -1 for a timeout and -2 for a crash, so neither can pass for an
        // expected 0, 1 or 2.
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        // The test is for null and not for empty: {} leaves the output uncompared, while an empty
        // but non-null array would demand that there be none.
        if (!c.out.isNull()) { EXPECT_EQ(r.out, c.out); }
        if (c.code != 0) { EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString(); }
        const QString err = QString::fromUtf8(r.err);
        if (c.err.isEmpty()) EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        else EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
        // A wrong call says where help is; a failure is the window's message alone.
        if (c.code == 2) { EXPECT_TRUE(err.contains(QStringLiteral("--help"))) << err.toStdString(); }
        if (c.code == 1) { EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString(); }
    }
}

// Asks for help on each command in three ways. The third puts a stray argument x before -h, so
// help has to win over the checks of the other arguments. All three must succeed, begin with the
// command's own usage line and leave standard error empty. A new command has to be added to the
// list here by hand.
TEST_F(Batch, HelpForTheProgramAndEveryCommand)
{
    const Result all = batch({QStringLiteral("--help")});
    EXPECT_EQ(all.code, 0);
    EXPECT_TRUE(all.err.isEmpty());
    for (const char* name : {"convert", "smooth", "eval", "curve", "digitize", "render", "export", "spectrum"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(all.out.contains(QByteArray("  ") + name));
        for (const QStringList& call : {QStringList{QString::fromLatin1(name), QStringLiteral("--help")},
                                        QStringList{QStringLiteral("help"), QString::fromLatin1(name)},
                                        QStringList{QString::fromLatin1(name), QStringLiteral("x"), QStringLiteral("-h")}}) {
            const Result r = batch(call);
            EXPECT_EQ(r.code, 0);
            EXPECT_TRUE(r.out.startsWith(QByteArray("Usage: korvane_batch ") + name)) << r.out.toStdString();
            EXPECT_TRUE(r.err.isEmpty());
        }
    }
}

// Separates two things: which decimal separator is accepted on reading and which one is used in
// writing. Text files may hold either, a data base with points depends on the locale, and the
// curve tool keeps to the comma.
TEST_F(Batch, NumbersFollowTheLocale)
{
    const QString point = file(QStringLiteral("point.txt"), "P\r\n0.5\r\n2\r\n");
    const QString comma = file(QStringLiteral("comma.txt"), "P\r\n0,5\r\n2\r\n");
    const QStringList none = {QStringLiteral("--column"), QStringLiteral("P"), QStringLiteral("--none")};
    // --none asks for no smoothing, so the output is the column as it was read, and any difference
    // comes from reading or writing numbers.
    auto smooth = [&](const QString& in, const QByteArray& locale) {
        return batch(QStringList{QStringLiteral("smooth"), in} + none, locale);
    };
    // Values are written with the locale's separator; the analysis turns
    // points into commas and takes a comma under any locale.
    for (const QString& in : {point, comma}) {
        EXPECT_EQ(smooth(in, "ru_RU.UTF-8").out, crlf({"P", "0,5", "2"}));
        EXPECT_EQ(smooth(in, "C").out, crlf({"P", "0.5", "2"}));
        EXPECT_EQ(smooth(in, "en_US.UTF-8").out, crlf({"P", "0.5", "2"}));
    }
    // A data base written with the comma reads under any locale; one written
    // with the point reads where the point is the locale's separator, and
    // under a comma locale its values all become names: refused as lost.
    const QString db = file(QStringLiteral("comma.kvb"), "1\r\n3\r\nP\r\n0,5\r\n2\r\n");
    // Both values need a fractional part: a plain 2 would read as a number under a comma locale
    // too, and the column would not lose all its values.
    const QString pointDb = file(QStringLiteral("point.kvb"), "1\r\n3\r\nP\r\n0.5\r\n2.5\r\n");
    EXPECT_EQ(smooth(db, "ru_RU.UTF-8").out, crlf({"P", "0,5", "2"}));
    EXPECT_EQ(smooth(db, "C").out, crlf({"P", "0.5", "2"}));
    EXPECT_EQ(smooth(pointDb, "C").out, crlf({"P", "0.5", "2.5"}));
    const Result r = smooth(pointDb, "ru_RU.UTF-8");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("decimal point") && r.err.contains("ru_RU")) << r.err.toStdString();
    // The curve tool's commands keep the decimal comma, as its window does.
    EXPECT_EQ(batch({QStringLiteral("eval"), QStringLiteral("1,5*3")}, "C").out, "4,5\n");
}

// ------------------------------------------------------------------ convert vs the converter

TEST_F(Batch, ConvertWritesWhatTheConverterWrites)
{
    struct Input {
        QString file;
        int filter;  // the converter's open dialog entry
    };
    // The blanks.kvb written here adds what is awkward to parse: a name with a point and a digit
    // in it, a number with a point under the batch program's comma locale, and a number between
    // blanks.
    const std::vector<Input> inputs = {
        {kExamples + QStringLiteral("measurements.xlsx"), cv::kOpenExcel},
        {kExamples + QStringLiteral("measurements.xls"), cv::kOpenExcel},
        {kExamples + QStringLiteral("pulse.kvb"), cv::kOpenDataBase},
        {kExamples + QStringLiteral("signal.txt"), cv::kOpenText},
        {file(QStringLiteral("blanks.kvb"), "2\r\n4\r\nTemp. 2\r\n1.5\r\n 2 \r\nB\r\n3\r\n"), cv::kOpenDataBase},
    };
    for (const Input& in : inputs) {
        SCOPED_TRACE(in.file.toStdString());
        // Declared before the window, so it is destroyed after it and can answer for the window's
        // whole life. An answer has to be given before the action that asks for it is triggered.
        kor::FakeDesktop dlg;
        cv::ConverterWindow w;
        dlg.answerFile(in.file, in.filter);
        w.OpenAction->trigger();
        ASSERT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();

        // Data base: the window's Convert to a target without extension.
        const QString winKvb = path(QStringLiteral("win"));
        dlg.answerFile(winKvb, 1);
        w.SaveAction->trigger();
        w.ConvertAction->trigger();
        ASSERT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();
        const QString batchKvb = path(QStringLiteral("batch.kvb"));
        const Result r = batch({QStringLiteral("convert"), in.file, batchKvb});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // A table that would not read back is written with the window's warning.
        const QString warning = kor::readBackWarning(w.Table, w.Table.colCount(), w.Table.rowCount());
        // A warning does not change the code, which was already required to be 0. With nothing to
        // warn about, standard error has to be empty.
        EXPECT_EQ(r.err, warning.isEmpty() ? QString() : QStringLiteral("Warning: %1\n").arg(warning));
        EXPECT_EQ(readAll(batchKvb), readAll(winKvb + QStringLiteral(".kvb")));

        // Spreadsheet: the window's export, compared cell by cell.
        const QString winXlsx = path(QStringLiteral("win.xlsx"));
        dlg.answerFile(winXlsx, 2);
        w.SaveAction->trigger();
        w.ConvertAction->trigger();
        ASSERT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();
        const QString batchXlsx = path(QStringLiteral("batch.xlsx"));
        // The same target names serve each input, so a conversion that failed would leave the
        // previous input's file in place. Demanding code 0 first keeps that stale file from being
        // compared.
        ASSERT_EQ(batch({QStringLiteral("convert"), in.file, batchXlsx}).code, 0);
        // An .xlsx is a ZIP package, and two packages with the same cells can differ in their
        // bytes. Both are therefore read back into tables and compared there.
        kor::DataTable a, b;
        const kor::SheetSize sa = kor::importSpreadsheet(a, winXlsx);
        const kor::SheetSize sb = kor::importSpreadsheet(b, batchXlsx);
        // The sizes are asserted before the loop because it runs over the first table's extent
        // alone: extra rows or columns in the second would go unseen.
        ASSERT_EQ(sa.rows, sb.rows);
        ASSERT_EQ(sa.cols, sb.cols);
        for (int c = 0; c < sa.cols; ++c)
            for (int row = 0; row < sa.rows; ++row) ASSERT_EQ(a.cell(c, row), b.cell(c, row)) << c << "," << row;

        // Text: column 0 of the loaded table.
        const QString batchTxt = path(QStringLiteral("batch.txt"));
        ASSERT_EQ(batch({QStringLiteral("convert"), in.file, batchTxt}).code, 0);
        const QString coreTxt = path(QStringLiteral("core.txt"));
        // The window is not asked to write text here. Its loaded table goes through
        // kor::writeTextColumn, so the comparison still covers how both sides read the input.
        kor::writeTextColumn(w.Table, coreTxt);
        EXPECT_EQ(readAll(batchTxt), readAll(coreTxt));
    }
}

// ------------------------------------------------------------------ curve vs the Creation tab

TEST_F(Batch, CurveStopsAtItsTimeLimitAndWritesNothing)
{
    // A formula of some thousand characters over a million samples: far
    // more than a second's work.
    QString formula = QStringLiteral("x");
    while (formula.size() < 3000) formula += QStringLiteral("+sin x*cos x+x^2/3");
    const QString out = path(QStringLiteral("long.txt"));
    // By now the formula has 3007 characters, x and 167 pieces of 18. From 0 to 999998 by 1 there
    // are 999998 + 1 = 999999 samples, the number the message below must give. The list ends
    // before --time-limit so that each call can add its own value.
    const QStringList call = {QStringLiteral("curve"), formula, QStringLiteral("--from"), QStringLiteral("0"),
                              QStringLiteral("--to"), QStringLiteral("999998"), QStringLiteral("--step"),
                              QStringLiteral("1"), QStringLiteral("-o"), out};
    const Result r = batch(call + QStringList{QStringLiteral("--time-limit"), QStringLiteral("1")});
    EXPECT_EQ(r.code, 1);
    const QString err = QString::fromUtf8(r.err);
    // Only the start of the message and the part from 'of its 999999 samples' on are checked. What
    // stands between is left open, as how far the work gets in a second depends on the machine.
    EXPECT_TRUE(err.startsWith(QStringLiteral("The curve was not made: "))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("of its 999999 samples took more than the time limit of 1 s; nothing was "
                                            "written. Give --time-limit more seconds, or 0 for no limit.")))
        << err.toStdString();
    // -o was given, so an output file opened early or filled as the samples come would be found
    // here.
    EXPECT_FALSE(QFileInfo::exists(out));
    // A negative number, a word and an empty value are wrong calls and give code 2, unlike a limit
    // that runs out, which gives 1. 0 is not among them, as it turns the limit off.
    for (const char* wrong : {"-1", "soon", ""}) {
        const Result w = batch(call + QStringList{QStringLiteral("--time-limit"), QString::fromLatin1(wrong)});
        EXPECT_EQ(w.code, 2) << wrong;
        EXPECT_TRUE(w.err.contains("--time-limit is a whole number of seconds, 0 for no limit")) << w.err.toStdString();
    }
}

TEST_F(Batch, CurveWritesWhatTheCreationTabSaves)
{
    // Kept as text, for the same strings are typed into the window's fields and passed as
    // arguments; parsing them is part of what is compared.
    struct Case {
        QString formula, from, to, step;
    };
    // The fourth case reaches 0,00001^3 / 1000 = 1e-18 in size, so the writing of very small
    // numbers is compared too. 1/x goes through -1 and -0,5 and fails at its third sample, 0. The
    // last case has a negative step on rising bounds and must be refused.
    const std::vector<Case> cases = {
        {QStringLiteral("x^2"), QStringLiteral("-10"), QStringLiteral("10"), QStringLiteral("1")},
        {QStringLiteral("sin x"), QStringLiteral("0"), QStringLiteral("6,3"), QStringLiteral("0,1")},
        {QStringLiteral("2x+1"), QStringLiteral("10"), QStringLiteral("-10"), QStringLiteral("0,5")},  // bounds exchanged
        {QStringLiteral("x^3/1000"), QStringLiteral("-0,00001"), QStringLiteral("0,00001"), QStringLiteral("0,000005")},
        {QStringLiteral("1/x"), QStringLiteral("-1"), QStringLiteral("1"), QStringLiteral("0,5")},  // fails at 0
        {QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("-1")},       // Неверный шаг
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula.toStdString());
        kor::FakeDesktop dlg;
        // A new window for each case, so a curve made for one formula cannot leave its save button
        // enabled for the next.
        cs::CurveStudioWindow w;
        w.Edit1->setText(c.formula);
        w.Edit2->setText(c.from);
        w.Edit3->setText(c.to);
        w.Edit4->setText(c.step);
        w.Button1Click();
        const QString winFile = path(QStringLiteral("win.txt"));
        // The file's existence decides below which branch is checked, so one left by the previous
        // case would pass a failed curve off as a saved one.
        QFile::remove(winFile);
        // An enabled save button is taken as the sign that the window made a curve. With it
        // disabled nothing is saved, and the refusal is looked up in what the fake desktop
        // recorded.
        if (w.Button3->isEnabled()) {
            dlg.answerFile(winFile);
            w.Button3Click();
        }
        const QString batchFile = path(QStringLiteral("batch.txt"));
        QFile::remove(batchFile);
        // -10 and -1 follow their options as separate arguments, so the program must take a word
        // with a leading minus as the value and not as another option.
        const Result r = batch({QStringLiteral("curve"), c.formula, QStringLiteral("--from"), c.from,
                                QStringLiteral("--to"), c.to, QStringLiteral("--step"), c.step, QStringLiteral("-o"), batchFile});
        if (QFile::exists(winFile)) {
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
            EXPECT_EQ(readAll(batchFile), readAll(winFile));
            // Standard output carries the same bytes.
            const Result o = batch({QStringLiteral("curve"), c.formula, QStringLiteral("--from"), c.from,
                                    QStringLiteral("--to"), c.to, QStringLiteral("--step"), c.step});
            EXPECT_EQ(o.out, readAll(winFile));
        } else {
            // What the window showed, the batch says, and it writes nothing.
            const QStringList shown = dlg.errors.isEmpty() ? dlg.messages : dlg.errors;
            // Demands exactly one message before shown[0] is read; the index would be invalid on
            // an empty list.
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(r.code, 1);
            // A refused step after the option it came from.
            const QString said = QString::fromUtf8(r.err);
            // The whole text is compared, line break included, and not just a part as in the table
            // of calls. Apart from the window's own words, only the name of the step option may
            // stand in front.
            EXPECT_TRUE(said == shown[0] + QLatin1Char('\n') || said == QStringLiteral("--step: ") + shown[0] + QLatin1Char('\n'))
                << r.err.toStdString();
            EXPECT_FALSE(QFile::exists(batchFile));
        }
    }
}

// ------------------------------------------------------------------ digitize vs the Digitizing tab

TEST_F(Batch, DigitizeWritesWhatTheDigitizingTabWrites)
{
    // A red curve with a gap and a loop, a blue line over it in places, and
    // a red one unit off in green.
    QImage pic(120, 60, QImage::Format_RGB32);
    pic.fill(Qt::white);
    for (int x = 0; x < 120; ++x) {
        if (x >= 40 && x < 50) continue;  // a gap
        // The sine is scaled by 20 and cut to a whole number, which keeps y between 11 and 49. At
        // x = 16, for instance, 20 * sin 1.6 = 19.99 becomes 19 and y is 49.
        const int y = 30 + int(20 * std::sin(x / 10.0));
        pic.setPixel(x, y, qRgb(255, 0, 0));
        // A second red pixel three rows lower gives the column two candidates, so both tools have
        // to treat such a column alike. The lowest is at 49 + 3 = 52, inside the 60 rows.
        pic.setPixel(x, std::min(59, y + 3), qRgb(255, 0, 0));
        // A near miss of the curve's colour in every third column, well clear of the curve. If one
        // tool matched colours loosely and the other exactly, their outputs would differ.
        if (x % 3 == 0) pic.setPixel(x, 2, qRgb(255, 1, 0));
    }
    // Row 5 lies above the curve's topmost row, 11, so the blue pixels replace no red ones.
    for (int x = 10; x < 30; ++x) pic.setPixel(x, 5, qRgb(0, 0, 255));
    const QString bmp = path(QStringLiteral("chart.bmp"));
    ASSERT_TRUE(pic.save(bmp, "BMP"));

    // Both output files have to be called curve.txt because the name is written into the file as
    // its title; separate folders let the bytes be equal all the same.
    QDir(dir.path()).mkdir(QStringLiteral("win"));
    QDir(dir.path()).mkdir(QStringLiteral("batch"));
    // The first point is on the red curve, as sin 0 = 0 puts y at 30 for x = 0. The second is on
    // the blue line, which covers x from 10 to 29 in row 5.
    for (const QPoint pick : {QPoint(0, 30), QPoint(15, 5)}) {
        // pixel() returns the alpha byte too, 0xFF for this format. The mask takes it off, leaving
        // the six-digit value that PickedColor is compared with.
        const QRgb rgb = pic.pixel(pick) & 0xFFFFFFu;
        SCOPED_TRACE(QString::number(rgb, 16).toStdString());
        kor::FakeDesktop dlg;
        cs::CurveStudioWindow w;
        dlg.answerFile(bmp);
        w.OpenPictureAction->trigger();
        w.Image1MouseDown(pick);
        ASSERT_EQ(w.PickedColor, rgb);
        const QString winFile = path(QStringLiteral("win/curve.txt"));
        dlg.answerFile(winFile);
        w.SavePictureAction->trigger();
        w.DigitizeAction->trigger();
        ASSERT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();

        // Padded with zeros to six digits: blue is 0xFF as a number, and plain hexadecimal would
        // give ff, not 0000ff.
        const QString color = QStringLiteral("%1").arg(rgb, 6, 16, QLatin1Char('0'));
        const QString batchFile = path(QStringLiteral("batch/curve.txt"));
        const Result r = batch({QStringLiteral("digitize"), bmp, QStringLiteral("--color"), color, QStringLiteral("-o"), batchFile});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(readAll(batchFile), readAll(winFile));
        // On standard output the title is the picture's name as a text file.
        const Result o = batch({QStringLiteral("digitize"), bmp, QStringLiteral("--color=#") + color.toUpper()});
        // The second call writes the colour with a leading # and capitals, as in #0000FF, and
        // gives no output file. Its output may differ from the window's only in the title.
        QByteArray expected = readAll(winFile);
        expected.replace(0, int(strlen("curve.txt")), "chart.txt");
        EXPECT_EQ(o.out, expected);
    }
}

}  // namespace
