// korvane_batch against the workbench's window: smooth writes the curve the
// Schedule tab draws, render the picture Save as a picture writes.
#include "workbench/MainWindow.h"
#include "workbench/OptionsDialog.h"
#include "workbench/DataBasePage.h"
#include "workbench/DataGrid.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"

#include "tests/common/fake_desktop.h"
#include "core/numbers.h"
#include "tests/batch/batch_test_util.h"
#include "tests/common/test_util.h"
#include "core/textfile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

using kor::test::readAll;
using kor::test::writeTemp;

namespace {

using kb::test::batch;
using kb::test::kExamples;
using kb::test::Result;

// The workbench with a data base opened through its Open data base.
struct Workbench {
    // Declared before the window, so it is ready to answer when the window is built and is still
    // there while the window is destroyed.
    kor::FakeDesktop dlg;
    wb::MainWindow w;

    // Without a path the window stays empty, which is what the project tests want: they queue
    // their own answer and open a project instead.
    explicit Workbench(const QString& dataBase = QString())
    {
        w.optionsDialog()->readSettings();
        if (dataBase.isEmpty()) return;
        dlg.answerFile(dataBase, 2);
        w.menuAction("OpenAction")->trigger();
    }
};

// ------------------------------------------------------------------ smooth vs the Schedule tab

TEST(BatchWorkbench, SmoothWritesWhatTheScheduleTabDraws)
{
    QTemporaryDir dir;
    struct Case {
        QString file;
        int column;
        int smoothing;  // 0 No, 1 LSM, 2 Spline
        // Passed to korvane_batch with LSM alone. For the other kinds the 7 is set in the window
        // but has no option on the command line.
        int degree;
        bool derivative;
    };
    const QString pulse = kExamples + QStringLiteral("pulse.kvb");
    const QString pendulum = kExamples + QStringLiteral("pendulum.kvb");
    // No case asks for a derivative without smoothing, and the choice of the array further down
    // depends on that: for smoothing 0 it takes the samples whatever derivative says.
    const std::vector<Case> cases = {
        {pulse, 0, 0, 7, false},     {pulse, 1, 1, 7, false},      {pulse, 0, 1, 3, true},
        {pendulum, 0, 2, 7, false},  {pendulum, 1, 2, 7, true},    {pendulum, 1, 1, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 column %2 smoothing %3 degree %4 derivative %5")
                         .arg(c.file)
                         .arg(c.column)
                         .arg(c.smoothing)
                         .arg(c.degree)
                         .arg(c.derivative)
                         .toStdString());
        Workbench b(c.file);
        wb::MainWindow& w = b.w;
        ASSERT_TRUE(b.dlg.errors.isEmpty()) << b.dlg.errors.join('\n').toStdString();
        w.schedulePage()->ComboBox1->setCurrentIndex(c.column);
        QRadioButton* radio = c.smoothing == 0 ? w.schedulePage()->RadioButton3 : c.smoothing == 1 ? w.schedulePage()->RadioButton1 : w.schedulePage()->RadioButton2;
        radio->click();
        w.schedulePage()->UpDown2->setPosition(c.degree);
        // The position is set from code, so the handler of a mouse press on the control is called
        // by hand, before the curve is constructed.
        w.schedulePage()->UpDown2MouseDown();
        if (c.derivative) w.schedulePage()->CheckBox5->setChecked(true);
        w.schedulePage()->consGraph->click();
        ASSERT_TRUE(b.dlg.errors.isEmpty()) << b.dlg.errors.join('\n').toStdString();
        // One taken slot means that the click made exactly one curve, so series 0 is the one to
        // compare.
        ASSERT_EQ(w.analysis().slotCounter, 1);
        const kor::ChartSeries* series = w.schedulePage()->Chart1->series(0);

        // The column goes by its number, the same index that was set in ComboBox1, so the test
        // needs no column names.
        QStringList args = {QStringLiteral("smooth"), c.file, QStringLiteral("--column"), QString::number(c.column)};
        if (c.smoothing == 0) args << QStringLiteral("--none");
        if (c.smoothing == 1) args << QStringLiteral("--lsm") << QString::number(c.degree);
        if (c.smoothing == 2) args << QStringLiteral("--spline");
        if (c.derivative) args << QStringLiteral("--derivative");

        // What the chart draws: the title and every point's Y.
        const Result drawn = batch(args + QStringList{QStringLiteral("--normalised")});
        ASSERT_EQ(drawn.code, 0) << drawn.err.toStdString();
        // The output starts with the series' title, then has one number a line. The expected text
        // goes through formatGeneral and encodeLines, so the digits and line ends are compared as
        // well as the values.
        QStringList expected = {series->title()};
        for (int i = 0; i < series->count(); ++i) expected.append(kor::formatGeneral(series->y(i)));
        EXPECT_EQ(drawn.out, kor::encodeLines(expected));

        // The values before scaling: the window's analysis state.
        const QString out = dir.filePath(QStringLiteral("values.txt"));
        const Result values = batch(args + QStringList{QStringLiteral("-o"), out});
        ASSERT_EQ(values.code, 0) << values.err.toStdString();
        // Each kind of curve has an array of its own in the analysis state. For pulse, column 0,
        // LSM of degree 3 with the derivative, it is lsmDerivative, matched by --lsm 3
        // --derivative.
        const kor::TArray& arr = c.smoothing == 0 ? w.analysis().samples
                                 : c.smoothing == 1
                                     ? (c.derivative ? w.analysis().lsmDerivative : w.analysis().lsmValues)
                                     : (c.derivative ? w.analysis().splineDerivative : w.analysis().splineValues);
        // The array must hold as many values as the chart has points, or the list built from it
        // below would not describe the drawn curve.
        ASSERT_EQ(qsizetype(arr.size()), series->count());
        QStringList raw = {series->title()};
        for (double v : arr) raw.append(kor::formatGeneral(v));
        EXPECT_EQ(readAll(out), kor::encodeLines(raw));
    }
}

// Each refusal is provoked twice, in a new window and by korvane_batch, and the text the window
// showed becomes part of what is expected on the error stream.
TEST(BatchWorkbench, SmoothRefusesWhatTheScheduleTabRefuses)
{
    QTemporaryDir dir;
    QByteArray longColumn = "L\r\n";
    // 1400 numbers, enough to pass the spline's limit of 1311.
    for (int i = 0; i < 1400; ++i) longColumn += QByteArray::number(i % 5) + "\r\n";
    // The 6 is the longest column, the name Five and its five numbers. Empty is followed at once
    // by the next name and so has no number, and One has just the 7.
    const QString db = writeTemp(dir, QStringLiteral("db.kvb"),
                                 "4\r\n6\r\nFive\r\n1\r\n2\r\n3\r\n4\r\n5\r\nEmpty\r\nOne\r\n7\r\nWord\r\n1\r\n");
    const QString lng = writeTemp(dir, QStringLiteral("long.txt"), longColumn);
    const QString bad = writeTemp(dir, QStringLiteral("bad.txt"), "T\r\n1\r\n2x\r\n");
    struct Case {
        QString file;
        int reader;  // the open dialog's filter entry
        int column;
        int smoothing;
    };
    // A polynomial of degree 7 has 8 coefficients, which 5 numbers cannot settle, hence the first
    // refusal.
    const std::vector<Case> cases = {
        {db, 2, 0, 1},   // degree 7 over 5 numbers
        {db, 2, 1, 0},   // no number
        {db, 2, 2, 2},   // one number
        {lng, 3, 0, 2},  // a spline over more than 1311 samples
        {bad, 3, 0, 0},  // a cell that is not a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 column %2").arg(c.file).arg(c.column).toStdString());
        kor::FakeDesktop dlg;
        wb::MainWindow w;
        dlg.answerFile(c.file, c.reader);
        w.menuAction("OpenAction")->trigger();
        w.schedulePage()->ComboBox1->setCurrentIndex(c.column);
        (c.smoothing == 0 ? w.schedulePage()->RadioButton3 : c.smoothing == 1 ? w.schedulePage()->RadioButton1 : w.schedulePage()->RadioButton2)->click();
        w.schedulePage()->consGraph->click();
        // The count takes in the opening as well as the click, so a column may be refused at
        // either point, but with a single message. errors[0] is read below, which is why this is
        // an assertion.
        ASSERT_EQ(dlg.errors.size(), 1);
        // A refused construction must not use up a slot.
        EXPECT_EQ(w.analysis().slotCounter, 0);

        QStringList args = {QStringLiteral("smooth"), c.file, QStringLiteral("--column"), QString::number(c.column)};
        // The degree is not touched in the window, so --lsm=7 has to agree with the one a new
        // window starts with.
        args << (c.smoothing == 0 ? QStringLiteral("--none") : c.smoothing == 1 ? QStringLiteral("--lsm=7") : QStringLiteral("--spline"));
        const Result r = batch(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.out.isEmpty());
        // The window's message, after the file and the column it is about.
        EXPECT_EQ(QString::fromUtf8(r.err),
                  QStringLiteral("%1, column '%2': ").arg(c.file, w.table().cell(c.column, 0)) + dlg.errors[0] +
                      QLatin1Char('\n'));
    }
}

// ------------------------------------------------------------------ render vs Save as a picture

// A project of the pendulum: three schedules (LSM 7, the spline's
// derivative, a raw column), a spline phase portrait and an LSM 5
// pseudo-phase portrait, then the table.
QString pendulumProject(const QTemporaryDir& dir, const QStringList& slotLines)
{
    // The first two lines are the counts of the table. They open the project too, and the rest of
    // the data base is appended at the end.
    QStringList kvb = kor::readTextLines(kExamples + QStringLiteral("pendulum.kvb"));
    QStringList lines = {kvb[0], kvb[1]};
    // A schedule takes four lines: column, kind, derivative and degree. Kind 1 is raw, 2 LSM and 3
    // the spline, so 0, 3, 1, 7 is the derivative of a spline over column 0. The padding brings
    // the file to 26 lines, room for six schedules. More than 24 lines here would push the parts
    // after them out of place.
    lines += slotLines;
    while (lines.size() < 26) lines << QStringLiteral("-1");
    // Column 0 with the spline, which is 2 here and not 3 as in a schedule's lines.
    lines << QStringLiteral("0") << QStringLiteral("2") << QStringLiteral("7");
    // Columns 0 and 1, then 1 for LSM and its degree 5.
    lines << QStringLiteral("0") << QStringLiteral("1") << QStringLiteral("1") << QStringLiteral("5");
    lines += kvb.mid(2);
    const QString path = dir.filePath(QStringLiteral("study.kvp"));
    kor::writeTextLines(path, lines);
    return path;
}

// One pixel format for both sides lets a BMP be compared with a PNG. A file that cannot be read
// stays a null image, which the size check of the caller then catches.
QImage picture(const QString& path)
{
    QImage i(path);
    return i.isNull() ? i : i.convertToFormat(QImage::Format_RGB32);
}

TEST(BatchWorkbench, RenderDrawsWhatSaveAsAPictureWrites)
{
    QTemporaryDir dir;
    const QString project = pendulumProject(
        dir, {"0", "2", "0", "7", "0", "3", "1", "7", "1", "1", "0", "7"});
    struct Tab {
        QString name;
        int index;
        // It must match the name on disk letter for letter, or the saved picture is not found.
        QString suffix;  // what Save as a picture adds to the name
    };
    const std::vector<Tab> tabs = {{QStringLiteral("schedule"), 1, QStringLiteral(".bmp")},
                                   {QStringLiteral("phase"), 2, QStringLiteral("-Phase portait.bmp")},
                                   {QStringLiteral("pseudo-phase"), 3, QStringLiteral("-Pseudo-phase portait.bmp")}};
    for (const Tab& t : tabs) {
        // The window on screen: the chart at the size its layout gives it,
        // then at one chosen by hand.
        Workbench b;
        wb::MainWindow& w = b.w;
        b.dlg.answerFile(project);
        w.menuAction("OpenProjectAction")->trigger();
        ASSERT_TRUE(b.dlg.errors.isEmpty()) << b.dlg.errors.join('\n').toStdString();
        w.tabs()->setCurrentIndex(t.index);
        w.resize(1000, 700);
        w.show();
        kor::Chart* chart = t.index == 1 ? w.schedulePage()->Chart1 : t.index == 2 ? w.phasePage()->Chart2 : w.pseudoPhasePage()->Chart3;
        // The list is built before the loop's first resize, so its first entry is the size the
        // layout gave the chart. The second, 517 by 389, is odd both ways.
        for (const QSize size : {chart->size(), QSize(517, 389)}) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3").arg(t.name).arg(size.width()).arg(size.height()).toStdString());
            chart->resize(size);
            // No extension and no filter entry are given, and the window then writes a .bmp with
            // the tab's suffix.
            b.dlg.answerFile(dir.filePath(QStringLiteral("window")));
            w.menuAction("SaveToBitmapAction")->trigger();
            ASSERT_TRUE(b.dlg.errors.isEmpty()) << b.dlg.errors.join('\n').toStdString();
            const QString saved = dir.filePath(QStringLiteral("window") + t.suffix);
            const QImage window = picture(saved);
            // An unreadable file has an empty size and stops the test here, before two null images
            // could pass as equal.
            ASSERT_EQ(window.size(), size);

            const QString sizeText = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            for (const QString& ext : {QStringLiteral("bmp"), QStringLiteral("png")}) {
                const QString out = dir.filePath(QStringLiteral("batch.") + ext);
                const Result r = batch({QStringLiteral("render"), project, QStringLiteral("--tab"), t.name,
                                        QStringLiteral("--size"), sizeText, QStringLiteral("-o"), out});
                ASSERT_EQ(r.code, 0) << r.err.toStdString();
                EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
                EXPECT_TRUE(picture(out) == window) << ext.toStdString();
            }
            // A .bmp is the very file the window writes.
            EXPECT_EQ(readAll(dir.filePath(QStringLiteral("batch.bmp"))), readAll(saved));
        }
    }

    // A PDF of one page.
    const QString pdf = dir.filePath(QStringLiteral("phase.pdf"));
    const Result r = batch({QStringLiteral("render"), project, QStringLiteral("--tab"), QStringLiteral("phase"),
                            QStringLiteral("-o"), pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray bytes = readAll(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // A page object's type is followed by a line end or a space. Looking for that character keeps
    // /Type /Pages, the node that lists the pages, out of the count.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
}

TEST(BatchWorkbench, RenderReportsWhatTheReplayReports)
{
    QTemporaryDir dir;
    // A schedule of a column the table lacks, then a good one: the window
    // reports the first and draws the second; so does render, which then ends
    // with status 1 and still writes the picture.
    const QString project = pendulumProject(dir, {"5", "1", "0", "7", "1", "1", "0", "7"});
    Workbench b;
    b.dlg.answerFile(project);
    b.w.menuAction("OpenProjectAction")->trigger();
    ASSERT_EQ(b.dlg.errors.size(), 1);
    // The bad schedule leaves no trace in the slots: of the two in the project, the one over
    // column 1 is counted.
    EXPECT_EQ(b.w.analysis().slotCounter, 1);

    const QString out = dir.filePath(QStringLiteral("s.png"));
    const Result r = batch({QStringLiteral("render"), project, QStringLiteral("--tab"), QStringLiteral("schedule"),
                            QStringLiteral("-o"), out});
    EXPECT_EQ(r.code, 1);
    // The message stands alone here, without the file and column that smooth puts before it.
    EXPECT_EQ(QString::fromUtf8(r.err), b.dlg.errors[0] + QLatin1Char('\n'));
    EXPECT_FALSE(QImage(out).isNull());

    // A project cut short ends the opening with the window's error.
    const QString cut = writeTemp(dir, QStringLiteral("cut.kvp"), "2\r\n3\r\n");
    Workbench c;
    c.dlg.answerFile(cut);
    c.w.menuAction("OpenProjectAction")->trigger();
    ASSERT_EQ(c.dlg.errors.size(), 1);
    const Result rc = batch({QStringLiteral("render"), cut, QStringLiteral("--tab"), QStringLiteral("phase"),
                             QStringLiteral("-o"), dir.filePath(QStringLiteral("c.png"))});
    EXPECT_EQ(rc.code, 1);
    EXPECT_EQ(QString::fromUtf8(rc.err), c.dlg.errors[0] + QLatin1Char('\n'));
    // Unlike the project with one bad schedule, which ends with status 1 but still gives a
    // picture, a project that cannot be opened must leave no file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("c.png"))));
}

}  // namespace
