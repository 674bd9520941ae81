// render and export of every tab, from a data base and from a project,
// against the window: the picture Save as a picture writes and the file
// Export curves writes, for the same constructions made on the tab's controls.
#include "workbench/ChartCommands.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/MainWindow.h"
#include "workbench/OptionsDialog.h"
#include "workbench/PhasePage.h"
#include "workbench/ProgramFiles.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"

#include "tests/batch/batch_test_util.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/test_util.h"
#include "ui/chart.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>

using kor::test::readAll;

namespace {

using kb::test::batch;
using kb::test::kExamples;
using kb::test::Result;

// Column 0 is Angle and column 1 is Velocity, so the cases below can name a column either way on
// the command line and still mean the same data.
const QString kPendulum = kExamples + QStringLiteral("pendulum.kvb");  // Angle, Velocity

// Opens the pendulum data base the way a user does, by triggering the window's own action. dlg is
// declared before w, so it exists before the window is built and outlives it. A caller checks
// dlg.errors afterwards, since the constructor reports nothing itself.
struct Window {
    kor::FakeDesktop dlg;
    wb::MainWindow w;
    Window()
    {
        w.optionsDialog()->readSettings();
        // The answer has to be in place before the action is triggered, because the file is asked
        // for while trigger() runs. The 2 picks the filter entry of the dialog.
        dlg.answerFile(kPendulum, 2);
        w.menuAction("OpenAction")->trigger();
    }
    // The tab on screen with its charts at the size render gives them.
    void show(int tab, QSize size)
    {
        // The order matters: the window is shown and its events are processed first, so the layout
        // has settled before the charts are sized by hand. Resized earlier, they would get the
        // layout's sizes back.
        w.tabs()->setCurrentIndex(tab);
        w.resize(1100, 800);
        w.show();
        QApplication::processEvents();
        const QList<kor::Chart*> charts = wb::pictureCharts(w, tab);
        for (int k = 0; k < charts.size(); ++k) {
            // A lone chart takes the whole height. Otherwise the height is split in five, and the
            // pixels left over go one apiece to the first charts: 480 gives 96 to each of the
            // five, while 403 gives 81, 81, 81, 80, 80, which adds up to 403 again.
            const int h = charts.size() == 1 ? size.height() : size.height() / 5 + (k < size.height() % 5 ? 1 : 0);
            charts[k]->resize(size.width(), h);
        }
    }
};

// One construction told twice: args for the command line and construct for the controls of the
// window. The two must be changed together, as the tests compare what comes out of them.
struct Case {
    QString name;
    int tab;
    // The command, the input and -o are left out, so one list serves both export and render.
    QStringList args;  // after IN
    std::function<void(wb::MainWindow&)> construct;
};

// The project test picks entries 0 and 2 by position, as a schedule and a phase portrait. A new
// case belongs after those, or the indices there have to follow.
std::vector<Case> cases()
{
    return {
        {QStringLiteral("two spline schedules and a derivative"), 1,
         {"--tab", "schedule", "--column", "Angle", "--column", "1", "--spline"},
         [](wb::MainWindow& w) {
             wb::SchedulePage* p = w.schedulePage();
             p->RadioButton2->setChecked(true);
             // One click per column adds one schedule, so two clicks match the two --column
             // options. These give Angle by name and the other column by its number, 1.
             for (int c : {0, 1}) {
                 p->ComboBox1->setCurrentIndex(c);
                 p->consGraphClick();
             }
         }},
        {QStringLiteral("a derivative of degree 4"), 1,
         {"--tab", "schedule", "--column", "Velocity", "--lsm", "4", "--derivative"},
         [](wb::MainWindow& w) {
             wb::SchedulePage* p = w.schedulePage();
             // The position is the degree given to --lsm. No smoothing button is clicked here, so
             // the case relies on a new window starting with LSM chosen.
             p->UpDown2->setPosition(4);
             p->CheckBox5->setChecked(true);
             p->ComboBox1->setCurrentIndex(1);
             p->consGraphClick();
         }},
        {QStringLiteral("a spline phase portrait"), 2, {"--tab", "phase", "--column", "Angle", "--spline"},
         [](wb::MainWindow& w) {
             w.phasePage()->RadioButton5->setChecked(true);
             w.phasePage()->ComboBox2->setCurrentIndex(0);
             w.phasePage()->Button5Click();
         }},
        {QStringLiteral("a pseudo-phase portrait of degree 5"), 3,
         {"--tab", "pseudo-phase", "--x", "Angle", "--y", "Velocity", "--lsm", "5"},
         [](wb::MainWindow& w) {
             wb::PseudoPhasePage* p = w.pseudoPhasePage();
             // ComboBox3 stands for --x and ComboBox4 for --y. Swapping the indices 0 and 1 would
             // exchange the axes of the portrait.
             p->UpDown1->setPosition(5);
             p->ComboBox3->setCurrentIndex(0);
             p->ComboBox4->setCurrentIndex(1);
             p->Button6Click();
         }},
        {QStringLiteral("three raw schedules of five"), 4,
         {"--tab", "five", "--column", "1", "--column", "Angle", "--column", "1", "--none"},
         [](wb::MainWindow& w) {
             wb::FiveSchedulesPage* p = w.fiveSchedulesPage();
             p->RadioButton8->setChecked(true);
             // In these boxes a column sits one entry further down than its number, unlike
             // ComboBox1 of the Schedule tab. Columns 1, 0 and 1 of the command line are therefore
             // entries 2, 1 and 2.
             p->ComboBox5->setCurrentIndex(2);
             p->ComboBox6->setCurrentIndex(1);
             p->ComboBox7->setCurrentIndex(2);
             // The click starts the drawing and the timer's handler carries it on. The loop calls
             // that handler directly until running() turns false, so the test waits for no real
             // timer and compares finished curves.
             p->Button9Click();
             while (p->running()) p->Timer4Timer();
         }},
        {QStringLiteral("two spline schedules of five"), 4, {"--tab", "five", "--column", "0", "--column", "1", "--spline"},
         [](wb::MainWindow& w) {
             wb::FiveSchedulesPage* p = w.fiveSchedulesPage();
             p->RadioButton10->setChecked(true);
             p->ComboBox5->setCurrentIndex(1);
             p->ComboBox6->setCurrentIndex(2);
             // Spline curves are advanced by Timer5Timer, where the raw ones above use
             // Timer4Timer. The loop ends when running() turns false, so it must call the handler
             // that moves this kind of drawing on.
             p->Button9Click();
             while (p->running()) p->Timer5Timer();
         }},
    };
}

// Each case gets a new window and a numbered folder, with the window's files under w and those of
// korvane_batch under b. Nothing drawn or saved for one case can then satisfy the checks of the
// next.
TEST(BatchTabs, ExportAndRenderFromADataBaseWriteWhatTheWindowWrites)
{
    QTemporaryDir dir;
    const QSize size(640, 480);
    int n = 0;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name.toStdString());
        const QString folder = dir.filePath(QString::number(n++));
        QDir().mkpath(folder + QStringLiteral("/w"));
        QDir().mkpath(folder + QStringLiteral("/b"));
        Window win;
        ASSERT_TRUE(win.dlg.errors.isEmpty());
        c.construct(win.w);
        ASSERT_TRUE(win.dlg.errors.isEmpty()) << win.dlg.errors.join('\n').toStdString();
        // Sizing comes after the construction and before the pictures are saved, so the window's
        // pictures have the 640 by 480 that render is asked for below.
        win.show(c.tab, size);

        // Export curves, in the window and from the command line.
        const QString csv = folder + QStringLiteral("/w/curves.csv");
        win.dlg.answerFile(csv);
        win.w.findChild<QAction*>(QStringLiteral("ExportCurvesAction"))->trigger();
        ASSERT_TRUE(win.dlg.errors.isEmpty()) << win.dlg.errors.join('\n').toStdString();
        const QString batchCsv = folder + QStringLiteral("/b/curves.csv");
        Result r = batch(QStringList{QStringLiteral("export"), kPendulum} + c.args + QStringList{"-o", batchCsv});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        const QByteArray bytes = readAll(csv);
        // Without this check two empty files would count as equal.
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_EQ(readAll(batchCsv), bytes);
        // On standard output without -o.
        r = batch(QStringList{QStringLiteral("export"), kPendulum} + c.args);
        EXPECT_EQ(r.out, bytes);

        // The pictures: PNG of the same pixels, SVG of the same drawing.
        const QString base = folder + QStringLiteral("/w/pic");
        // With an empty base and an empty extension, what is left is the part the window adds to a
        // picture's name for this tab. It is needed to find the file the window saves.
        const QString suffix = wb::pictureFileName(QString(), c.tab, QString());
        // The name handed to the dialog has no extension, so the filter entry decides the format:
        // 2 writes .png and 3 writes .svg.
        for (const auto& [filter, ext] : {std::pair{2, QStringLiteral(".png")}, std::pair{3, QStringLiteral(".svg")}}) {
            SCOPED_TRACE(ext.toStdString());
            win.dlg.answerFile(base, filter);
            win.w.menuAction("SaveToBitmapAction")->trigger();
            const QString saved = base + suffix + ext;
            ASSERT_TRUE(QFileInfo::exists(saved));
            const QString out = folder + QStringLiteral("/b/pic") + suffix + ext;
            r = batch(QStringList{QStringLiteral("render"), kPendulum} + c.args +
                      QStringList{"--size", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), "-o", out});
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
            if (ext == QLatin1String(".png")) {
                const QImage img(out);
                // The size is checked as well as the pixels because two images that failed to load
                // would compare equal.
                EXPECT_EQ(img.size(), size);
                // Both sides are brought to one pixel format, so a difference in how the files
                // store their pixels does not matter, while a differing colour does.
                EXPECT_TRUE(img.convertToFormat(QImage::Format_RGB32) ==
                            QImage(saved).convertToFormat(QImage::Format_RGB32));
            } else {
                // An SVG is text, so the comparison is stricter here: the two files must agree
                // byte for byte.
                EXPECT_EQ(readAll(out), readAll(saved));
            }
        }
    }
}

TEST(BatchTabs, ExportOfAProjectIsWhatTheReplayedWindowExports)
{
    QTemporaryDir dir;
    // A project saved by the window: two schedules and a phase portrait.
    const QString project = dir.filePath(QStringLiteral("study.kvp"));
    {
        Window win;
        // Entry 0 draws on tab 1 and entry 2 on tab 2, so the saved project has curves on those
        // tabs and none on the pseudo-phase tab, which the last check of this test relies on.
        cases()[0].construct(win.w);
        cases()[2].construct(win.w);
        win.dlg.answerFile(project);
        win.w.menuAction("SaveProjectasAction")->trigger();
        ASSERT_TRUE(QFileInfo::exists(project));
    }
    for (const auto& [tab, name] : {std::pair{1, QStringLiteral("schedule")}, std::pair{2, QStringLiteral("phase")}}) {
        SCOPED_TRACE(name.toStdString());
        // The project is replayed in a window that has opened no data base, so the curves can come
        // from nowhere but the project file.
        kor::FakeDesktop dlg;
        wb::MainWindow w;
        w.optionsDialog()->readSettings();
        dlg.answerFile(project);
        w.menuAction("OpenProjectAction")->trigger();
        ASSERT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();
        // The tab is chosen before the export is triggered, because Export curves has no tab of
        // its own to be told. It matches the --tab of the command below.
        w.tabs()->setCurrentIndex(tab);
        const QString csv = dir.filePath(name + QStringLiteral(".csv"));
        dlg.answerFile(csv);
        w.findChild<QAction*>(QStringLiteral("ExportCurvesAction"))->trigger();
        const Result r = batch({QStringLiteral("export"), project, QStringLiteral("--tab"), name});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, readAll(csv));
        EXPECT_TRUE(r.out.startsWith("Time (s);"));
    }
    // A project's tab without curves: the message, status 1.
    const Result none = batch({QStringLiteral("export"), project, QStringLiteral("--tab"), QStringLiteral("pseudo-phase")});
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.err.contains("There are no curves on the tab")) << none.err.toStdString();
}

TEST(BatchTabs, ExportFollowsTheLocaleOfTheNumbers)
{
    QTemporaryDir dir;
    // The same three numbers are written with a point and with a comma, and each file is then read
    // under a locale that uses its separator.
    const QString point = kor::test::writeTemp(dir, QStringLiteral("point.txt"), "P\r\n0.5\r\n2\r\n1.25\r\n");
    const QString comma = kor::test::writeTemp(dir, QStringLiteral("comma.txt"), "P\r\n0,5\r\n2\r\n1,25\r\n");
    const QStringList args = {"--tab", "five", "--column", "P", "--none"};
    const Result c = batch(QStringList{QStringLiteral("export"), comma} + args);
    ASSERT_EQ(c.code, 0) << c.err.toStdString();
    // With a decimal comma the fields are parted by semicolons, so that 0,5 stays one field. The
    // sampling step is 0.5 s, which puts the third number, 1.25, at time 1.
    EXPECT_TRUE(c.out.startsWith("Time (s);P: original;P: unsmoothed;P: on the chart\r\n0;0,5;0,5;")) << c.out.toStdString();
    EXPECT_TRUE(c.out.contains("\r\n1;1,25;1,25;")) << c.out.toStdString();
    // Under the C locale the roles change: the point is the decimal separator and the comma parts
    // the fields.
    const Result p = batch(QStringList{QStringLiteral("export"), point} + args, "C.UTF-8");
    ASSERT_EQ(p.code, 0) << p.err.toStdString();
    EXPECT_TRUE(p.out.startsWith("Time (s),P: original,P: unsmoothed,P: on the chart\r\n0,0.5,0.5,")) << p.out.toStdString();
    // Four line ends are the heading and one row for each of the three numbers.
    EXPECT_EQ(p.out.count("\r\n"), 4);
}

TEST(BatchTabs, RenderWritesEveryFormatOfTheFiveSchedules)
{
    QTemporaryDir dir;
    // 403 does not divide by five, so the heights of the charts have to share out a remainder of 3
    // and the finished picture must still be 403 high.
    const QStringList args = {QStringLiteral("render"), kPendulum, "--tab", "five", "--column", "0", "--column", "1",
                              "--size", "500x403"};
    for (const QString& ext : {QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("pdf")}) {
        SCOPED_TRACE(ext.toStdString());
        const QString out = dir.filePath(QStringLiteral("five.") + ext);
        const Result r = batch(args + QStringList{"-o", out});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QByteArray bytes = readAll(out);
        if (ext == QLatin1String("svg")) {
            EXPECT_TRUE(bytes.contains("viewBox=\"0 0 500 403\""));
        } else if (ext == QLatin1String("pdf")) {
            EXPECT_TRUE(bytes.startsWith("%PDF-"));
        } else {
            EXPECT_EQ(QImage::fromData(bytes).size(), QSize(500, 403));
        }
    }
}

}  // namespace

// --long does what the window's "Long records" does: a column of 100,000
// numbers is smoothed, drawn and exported whole with it, and refused with the
// message that names the option without it.
TEST(BatchTabs, LongRecordsOnEveryCommandThatDrawsOrSmooths)
{
    QTemporaryDir dir;
    const int n = 100000;
    // The second number counts the lines of a column with its name, hence 100001 for 100000
    // numbers.
    QByteArray file = "2\r\n" + QByteArray::number(n + 1) + "\r\nT\r\n";
    for (int i = 0; i < n; ++i) file += QByteArray::number(i) + "\r\n";
    file += "Wave\r\n";
    for (int i = 0; i < n; ++i) file += QByteArray::number(i % 200) + ",5\r\n";
    const QString kvb = kor::test::writeTemp(dir, QStringLiteral("long.kvb"), file);
    const QString png = dir.filePath(QStringLiteral("long.png"));
    const QString csv = dir.filePath(QStringLiteral("long.csv"));
    const QString txt = dir.filePath(QStringLiteral("long.txt"));
    // The calls without --long are expected to fail, so the files checked after the loop come from
    // the second pass. Both render calls write the same PNG.
    const QList<QStringList> calls = {
        {"smooth", kvb, "--column", "Wave", "--lsm", "3", "-o", txt},
        {"render", kvb, "--tab", "schedule", "--column", "Wave", "--none", "-o", png},
        {"render", kvb, "--tab", "pseudo-phase", "--x", "T", "--y", "Wave", "--lsm", "2", "-o", png},
        {"export", kvb, "--tab", "five", "--column", "Wave", "--column", "T", "--none", "-o", csv},
    };
    for (const QStringList& call : calls) {
        SCOPED_TRACE(call.join(' ').toStdString());
        Result r = batch(call);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains("holds 100000 numbers, more than the 65535 that can be used")) << r.err.toStdString();
        r = batch(call + QStringList{"--long"});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
    }
    // A title and 100000 values make 100001 lines. A curve that was thinned or cut at 65535 would
    // give fewer.
    EXPECT_EQ(readAll(txt).count('\n'), n + 1);
    EXPECT_EQ(readAll(csv).count('\n'), n + 1);
    EXPECT_FALSE(QImage(png).isNull());
}

// --interval and --time-column on export and render: the times of the curves
// file, the derivative per second, a time column refused when it does not
// rise, and the window's clock for the same construction.
TEST(BatchTabs, TheClockOfExportAndRender)
{
    QTemporaryDir dir;
    const QString kvb = kor::test::writeTemp(
        dir, QStringLiteral("t.kvb"), kor::test::dataBaseBytes({{"T", "0", "0,1", "0,3", "0,6"}, {"Y", "1", "4", "9", "16"}}, 5));
    const QString csv = dir.filePath(QStringLiteral("t.csv"));
    const QStringList schedule{"export", kvb, "--tab", "schedule", "--column", "Y", "--lsm", "1", "--derivative", "-o", csv};
    struct Case {
        QStringList clock;
        // The steps give 5 / 0.5 = 10, 5 / 0.001 = 5000 and 5 / 0.2 = 25. With a time column the
        // row's time is the cell itself, 0.1, and the mean step 0.6 / 3 serves for the derivative.
        // The closing comma keeps 10 from matching 100.
        const char* secondRow;  // time, then the original, the derivative per second
    } cases[] = {
        {{}, "0.5,4,10,"},
        {{"--interval", "0,001"}, "0.001,4,5000,"},
        {{"--time-column", "T"}, "0.1,4,25,"},  // a mean step of 0,2 s
        {{"--time-column", "0"}, "0.1,4,25,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock.join(' ').toStdString());
        const Result r = batch(schedule + c.clock);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // The file in the point's form, whatever the locale's separator.
        QByteArray file = readAll(csv);
        // Decimal commas must become points before semicolons become commas. The other way round,
        // the new field separators would be turned into points too.
        if (file.contains(';')) file.replace(',', '.').replace(';', ',');
        const QList<QByteArray> rows = file.split('\n');
        // Row 0 is the heading and row 1 the sample at time 0, so the second sample is rows[2],
        // which must exist before it is read.
        ASSERT_GT(rows.size(), 2);
        EXPECT_TRUE(rows[2].startsWith(c.secondRow)) << rows[2].toStdString();
    }
    // Y rises, so it would do as a time column by itself. What is refused is giving both clocks at
    // once, and with status 2 rather than 1.
    Result r = batch(schedule + QStringList{"--time-column", "Y", "--interval", "1"});
    EXPECT_EQ(r.code, 2);
    r = batch({"render", kvb, "--tab", "five", "--column", "T", "--none", "--time-column", "Nope", "-o", dir.filePath("t.png")});
    EXPECT_NE(r.code, 0);
    const QByteArray falling = kor::test::dataBaseBytes({{"Back", "3", "2", "1"}, {"Y", "1", "2", "3"}}, 4);
    r = batch({"render", kor::test::writeTemp(dir, QStringLiteral("b.kvb"), falling), "--tab", "phase", "--column", "Y",
               "--lsm", "1", "--time-column", "Back", "-o", dir.filePath("t.png")});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("must rise")) << r.err.toStdString();
    // The interval is given with a decimal comma, and this time the picture has to be there,
    // unlike in the two refusals before it.
    r = batch({"render", kvb, "--tab", "phase", "--column", "Y", "--lsm", "1", "--interval", "0,25", "-o", dir.filePath("t.png")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(QImage(dir.filePath("t.png")).isNull());
}
