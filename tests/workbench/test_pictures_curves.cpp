// Save as a picture in its four formats on every chart tab, Copy chart, and
// Export curves, as the user meets them in the main window.
#include "workbench/ChartCommands.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/MainWindow.h"
#include "workbench/OptionsDialog.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "core/numbers.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/test_util.h"
#include "ui/chart.h"
#include "ui/pictures.h"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>

using kor::test::readAll;
using kor::test::writeTemp;
using wb::MainWindow;

namespace {

// Drives the main window through its menu actions and page handlers, then checks the picture
// files, the clipboard and the exported CSV. The Charts fixture opens a small table written with
// decimal commas, and its draw helpers fill the chart tabs from it. A typical test draws, selects
// a tab, queues the answer for the next file dialog, triggers an action and reads the result back
// from the temporary folder. The answer has to be queued before the trigger, and events are
// processed after a tab change so that the layout is settled before sizes or pixels are compared.
// The pages work on the window's one analysis object, so the order of drawing decides which
// column's samples it holds.
QStringList numbers(int n, const std::function<double(int)>& f)
{
    QStringList out;
    for (int i = 0; i < n; ++i) out.append(kor::formatGeneral(f(i), QLatin1Char(',')));
    return out;
}

// A data base of three columns, a schedule (raw), its LSM derivative and a
// spline of another column; spline phase and LSM pseudo-phase portraits; the
// five schedules run to their end.
class Charts : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the fake desktop and the folder
    // exist before the window and outlive it.
    kor::FakeDesktop dialogs;
    QTemporaryDir dir;
    MainWindow w;

    void SetUp() override
    {
        // Each column is a heading and 21 numbers: a shrinking oscillation, a shifted sine and a
        // parabola, so the curves are easy to tell apart.
        const QList<QStringList> columns = {
            QStringList{"Angle"} + numbers(21, [](int i) { return std::cos(i * 0.4) * (10 - i * 0.3); }),
            QStringList{"Speed"} + numbers(21, [](int i) { return -std::sin(i * 0.4) * 4 + 0.5; }),
            QStringList{"Level"} + numbers(21, [](int i) { return i * i * 0.25 - 3; }),
        };
        // The file starts with the number of columns, 3, and the cells in each, 22 (heading plus
        // 21 numbers). The cells follow column after column, one to a line.
        QByteArray bytes = QByteArray::number(columns.size()) + "\r\n22\r\n";
        for (const QStringList& c : columns)
            for (const QString& s : c) bytes += s.toUtf8() + "\r\n";
        dialogs.answerFile(writeTemp(dir, QStringLiteral("t.kvb"), bytes), 2);
        w.menuAction("OpenAction")->trigger();
        // A fatal failure in SetUp keeps the test body from running on an empty table.
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
        // A fixed size and a shown window give the charts a real layout, which the picture sizes
        // are measured from.
        w.resize(1000, 700);
        w.show();
        QApplication::processEvents();
    }

    // Schedule: Angle raw, Speed as the LSM 3 derivative, Level by the spline.
    void drawSchedules()
    {
        wb::SchedulePage* p = w.schedulePage();
        // Sets the smoothing, the derivative box and the column first and builds last, because the
        // build reads the controls as they stand.
        const auto construct = [&](int column, QRadioButton* smoothing, bool derivative) {
            smoothing->setChecked(true);
            p->CheckBox5->setChecked(derivative);
            p->ComboBox1->setCurrentIndex(column);
            p->consGraphClick();
        };
        // This 3 is the one in the title "d(Speed-L3)" that the export tests expect.
        p->UpDown2->setPosition(3);
        // The order fixes the series numbers, 0 for Angle, 1 for Speed and 2 for Level. Level
        // comes last, so the analysis is left holding its samples and spline values, which the
        // export test compares with.
        construct(0, p->RadioButton3, false);
        construct(1, p->RadioButton1, true);
        construct(2, p->RadioButton2, false);
        ASSERT_EQ(w.analysis().slotCounter, 3);
    }
    void drawPhase()
    {
        wb::PhasePage* p = w.phasePage();
        p->ComboBox2->setCurrentIndex(0);
        p->RadioButton5->setChecked(true);
        p->Button5Click();
    }
    void drawPseudoPhase()
    {
        // Angle goes on the X axis and Speed on the Y axis, both smoothed by LSM.
        wb::PseudoPhasePage* p = w.pseudoPhasePage();
        p->ComboBox3->setCurrentIndex(0);
        p->ComboBox4->setCurrentIndex(1);
        p->RadioButton6->setChecked(true);
        p->Button6Click();
    }
    void drawFive()
    {
        wb::FiveSchedulesPage* p = w.fiveSchedulesPage();
        // On this page index 1 is Angle and 3 is Level, one higher than on the other pages, where
        // Angle is 0.
        p->ComboBox5->setCurrentIndex(1);
        p->ComboBox7->setCurrentIndex(3);
        p->RadioButton8->setChecked(true);
        p->Button9Click();
        // The timer's handler is called directly, so the run needs no real waiting. The limit of
        // 1000 ticks ends the loop if the run never finishes, and the check after it then fails.
        for (int i = 0; p->running() && i < 1000; ++i) p->Timer4Timer();
        ASSERT_FALSE(p->running());
    }
    // A number of the table, written with the decimal comma.
    double cellValue(int column, int row) const
    {
        // Row 0 holds the heading, so sample i is in row i + 1. EXPECT is used because ASSERT
        // cannot stand in a function that returns a value.
        double v = 0;
        EXPECT_TRUE(kor::parseNumber(w.table().cell(column, row), QLatin1Char(','), &v));
        return v;
    }
    void drawAll()
    {
        drawSchedules();
        drawPhase();
        drawPseudoPhase();
        drawFive();
        QApplication::processEvents();
    }
};

// The SVG's root element and how many line elements it draws.
struct Svg {
    // Stays false until the whole input has been read without an XML error.
    bool valid = false;
    QString viewBox;
    // Paths and polylines together; other shapes are not counted.
    int lines = 0;
    int texts = 0;
};

Svg parseSvg(const QByteArray& bytes)
{
    Svg s;
    QXmlStreamReader xml(bytes);
    // The reader is also at its end after an error, so broken input stops the loop and shows up in
    // hasError below.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("svg")) s.viewBox = xml.attributes().value(QStringLiteral("viewBox")).toString();
        if (name == QLatin1String("path") || name == QLatin1String("polyline")) ++s.lines;
        if (name == QLatin1String("text")) ++s.texts;
    }
    s.valid = !xml.hasError();
    return s;
}

TEST_F(Charts, SaveAsAPictureWritesTheFourFormatsOnEveryChartTab)
{
    drawAll();
    // The name is given without an extension, so both the tab's suffix and the extension must be
    // added by the command.
    const QString base = dir.filePath(QStringLiteral("run1"));
    struct Case {
        int tab;
        int filter;  // of the dialog, from 1
        QString written;
    };
    // The schedule tab adds no suffix; the others put their caption before the extension. Tab 3
    // with filter 2 turns "run1" into "run1-Pseudo-phase portait.png". Tabs 1 and 4 go through all
    // four formats, tabs 2 and 3 through two each.
    const Case cases[] = {
        {1, 1, base + QStringLiteral(".bmp")},
        {1, 2, base + QStringLiteral(".png")},
        {1, 3, base + QStringLiteral(".svg")},
        {1, 4, base + QStringLiteral(".pdf")},
        {2, 3, base + QStringLiteral("-Phase portait.svg")},
        {2, 4, base + QStringLiteral("-Phase portait.pdf")},
        {3, 2, base + QStringLiteral("-Pseudo-phase portait.png")},
        {3, 3, base + QStringLiteral("-Pseudo-phase portait.svg")},
        {4, 1, base + QStringLiteral("-5 Schedules.bmp")},
        {4, 2, base + QStringLiteral("-5 Schedules.png")},
        {4, 3, base + QStringLiteral("-5 Schedules.svg")},
        {4, 4, base + QStringLiteral("-5 Schedules.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        w.tabs()->setCurrentIndex(c.tab);
        QApplication::processEvents();
        // Measured only after the tab is shown and laid out, as the written picture must have
        // exactly this size.
        const QSize size = kor::chartsPictureSize(wb::pictureCharts(w, c.tab));
        dialogs.answerFile(base, c.filter);
        w.menuAction("SaveToBitmapAction")->trigger();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
        // The designed filter first, the others after it.
        EXPECT_EQ(dialogs.fileRequests.last().filter,
                  QStringLiteral("bitmap file(*.bmp)|*.bmp|PNG picture(*.png)|*.png|SVG picture(*.svg)|*.svg|"
                                 "PDF document(*.pdf)|*.pdf"));
        const QByteArray bytes = readAll(c.written);
        ASSERT_FALSE(bytes.isEmpty());
        switch (c.filter) {
        case 1:
        case 2: {
            // The contents are judged by their first bytes, since a file could carry the right
            // extension and the wrong format.
            EXPECT_TRUE(bytes.startsWith(c.filter == 1 ? "BM" : "\x89PNG"));
            const QImage img = QImage::fromData(bytes);
            EXPECT_EQ(img.size(), size);
            break;
        }
        case 3: {
            const Svg svg = parseSvg(bytes);
            EXPECT_TRUE(svg.valid);
            // One unit of the view box is one pixel of the chart, with the origin at the top left.
            EXPECT_EQ(svg.viewBox, QStringLiteral("0 0 %1 %2").arg(size.width()).arg(size.height()));
            EXPECT_GT(svg.lines, 3);
            // The schedule's legend and axis labels are texts, not pixels.
            if (c.tab == 1) {
                EXPECT_GT(svg.texts, 3);
            }
            // An embedded image would mean that the chart was stored as pixels inside a vector
            // file.
            EXPECT_FALSE(bytes.contains("<image"));
            break;
        }
        case 4:
            EXPECT_TRUE(bytes.startsWith("%PDF-"));
            EXPECT_FALSE(bytes.contains("/Subtype /Image"));
            break;
        }
    }
    // A name typed with the extension of its format keeps one; a bitmap's
    // name always gets ".bmp", as designed.
    w.tabs()->setCurrentIndex(2);
    dialogs.answerFile(base + QStringLiteral(".SVG"), 3);
    w.menuAction("SaveToBitmapAction")->trigger();
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("-Phase portait.svg")));
    // The Data Base tab has no chart: nothing is written.
    w.tabs()->setCurrentIndex(0);
    const QString other = dir.filePath(QStringLiteral("none"));
    dialogs.answerFile(other, 3);
    w.menuAction("SaveToBitmapAction")->trigger();
    // The pattern takes in any suffix or extension the command might have added to the name.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("none*")}).isEmpty());
}

TEST_F(Charts, ATypedPictureExtensionChoosesTheTypeWithTheTabSuffixBeforeIt)
{
    drawAll();
    const QString base = dir.filePath(QStringLiteral("x"));
    // Both texts are appended to the base name: on tab 2, "x.png" typed under the bitmap filter
    // must give "x-Phase portait.png". The last field is what the file has to begin with, which
    // shows that the contents follow the name.
    const struct {
        int tab, filter;
        QString typed, written;
        const char* magic;
    } cases[] = {
        {2, 1, QStringLiteral(".png"), QStringLiteral("-Phase portait.png"), "\x89PNG"},
        {3, 1, QStringLiteral(".PDF"), QStringLiteral("-Pseudo-phase portait.PDF"), "%PDF-"},
        {1, 2, QStringLiteral(".svg"), QStringLiteral(".svg"), "<?xml"},
        {4, 2, QStringLiteral(".bmp"), QStringLiteral("-5 Schedules.bmp"), "BM"},
        // Under its own filter a bitmap's name gets ".bmp" all the same, as designed.
        {2, 1, QStringLiteral(".bmp"), QStringLiteral(".bmp-Phase portait.bmp"), "BM"},
        // No picture extension: the filter's type after the suffix.
        {2, 2, QStringLiteral(".run"), QStringLiteral(".run-Phase portait.png"), "\x89PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.typed + QStringLiteral(" -> ") + c.written).toStdString());
        w.tabs()->setCurrentIndex(c.tab);
        QApplication::processEvents();
        dialogs.answerFile(base + c.typed, c.filter);
        w.menuAction("SaveToBitmapAction")->trigger();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
        EXPECT_TRUE(readAll(base + c.written).startsWith(c.magic));
    }
    // This name would appear if the bitmap rule, which appends to the whole typed name, were
    // applied to a typed ".png" as well.
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral(".png-Phase portait.bmp")));
}

TEST_F(Charts, APictureShowsTheCaptionsLaidOverTheChartAndAnSvgHasItsExactSize)
{
    drawAll();
    // The axis captions of the portraits and the schedule's "t", as on screen.
    const struct {
        int tab;
        QList<const QLabel*> labels;
    } cases[] = {
        {1, {w.schedulePage()->Label36}},
        {2, {w.phasePage()->Label1, w.phasePage()->Label2}},
        {3, {w.pseudoPhasePage()->Label22, w.pseudoPhasePage()->Label23}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        w.tabs()->setCurrentIndex(c.tab);
        QApplication::processEvents();
        kor::Chart* chart = wb::pictureCharts(w, c.tab).front();
        // Three views of one chart: the exported picture, the widget as seen on screen, and the
        // drawing without the labels laid over it. All are converted to one pixel format so that
        // the comparison is of colours alone.
        const QImage picture = kor::chartsImage({chart}).convertToFormat(QImage::Format_RGB32);
        const QImage screen = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage bare = chart->pictures().toImage().convertToFormat(QImage::Format_RGB32);
        for (const QLabel* l : c.labels) {
            SCOPED_TRACE(l->objectName().toStdString());
            // An empty caption would leave nothing to compare.
            ASSERT_FALSE(l->text().isEmpty());
            // The label's rectangle is shifted by the plot's position, so that it counts from the
            // plot's corner, and then cut to the picture.
            const QRect r = l->geometry().translated(-chart->plot()->pos()) & picture.rect();
            ASSERT_FALSE(r.isEmpty());
            EXPECT_TRUE(picture.copy(r) == screen.copy(r));
            // The match with the screen proves something only if the caption changes these pixels,
            // so the same area without labels has to differ.
            EXPECT_FALSE(picture.copy(r) == bare.copy(r));
        }
        // Texts in the vector pictures too.
        const QByteArray svg = kor::chartsPicture({chart}, kor::PictureFormat::Svg);
        for (const QLabel* l : c.labels) EXPECT_TRUE(svg.contains(l->text().toUtf8())) << l->text().toStdString();
    }
    // An SVG of an 800 x 300 chart is 800 x 300 pixels, not a rounded length.
    kor::Chart* chart = w.schedulePage()->Chart1;
    w.tabs()->setCurrentIndex(1);
    // The chart widget may be larger than the plot inside it, so the difference is added: a widget
    // 4 pixels wider than its plot is resized to 804 to leave a plot of 800.
    chart->resize(800 + chart->width() - chart->plot()->width(), 300 + chart->height() - chart->plot()->height());
    QApplication::processEvents();
    ASSERT_EQ(kor::chartsPictureSize({chart}), QSize(800, 300));
    QXmlStreamReader xml(kor::chartsPicture({chart}, kor::PictureFormat::Svg));
    // Stops on the root element and leaves the reader there, so that its attributes can still be
    // read below.
    while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("svg"))) {
    }
    // Compared as a bare number, so a length with a unit behind it fails.
    EXPECT_EQ(xml.attributes().value(QStringLiteral("width")).toString(), QStringLiteral("800"));
    EXPECT_EQ(xml.attributes().value(QStringLiteral("height")).toString(), QStringLiteral("300"));
}

TEST_F(Charts, TheFiveSchedulesPictureStacksTheFiveChartsAsDrawn)
{
    drawFive();
    w.tabs()->setCurrentIndex(4);
    QApplication::processEvents();
    const QList<kor::Chart*> charts = w.fiveSchedulesPage()->fiveCharts();
    int height = 0;
    for (kor::Chart* c : charts) height += c->height();
    const QImage all = kor::chartsImage(charts);
    // The stack is as wide as the first chart and as high as all five together.
    ASSERT_EQ(all.size(), QSize(charts[0]->width(), height));
    // Each chart's pixels at its place, top to bottom.
    int y = 0;
    for (kor::Chart* c : charts) {
        const QImage one = c->pictures().toImage();
        // Converted to the format of the whole picture, because images of different formats do not
        // compare as equal.
        EXPECT_TRUE(all.copy(0, y, one.width(), one.height()) == one.convertToFormat(all.format()));
        y += one.height();
    }
}

TEST_F(Charts, CopyChartPutsThePictureOfTheTabOnTheClipboard)
{
    drawAll();
    QAction* copy = w.findChild<QAction*>(QStringLiteral("CopyChartAction"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Tab 4 covers the case of several charts stacked into one picture.
    for (int tab : {1, 2, 4}) {
        SCOPED_TRACE(tab);
        w.tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
        // Emptied first, so the picture of the tab before cannot pass for this one.
        clipboard->clear();
        copy->trigger();
        const QImage expected = kor::chartsImage(wb::pictureCharts(w, tab));
        EXPECT_TRUE(clipboard->image().convertToFormat(expected.format()) == expected);
    }
    // No chart on the Data Base tab: the clipboard keeps what it had.
    w.tabs()->setCurrentIndex(0);
    clipboard->setText(QStringLiteral("kept"));
    copy->trigger();
    EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));
}

TEST_F(Charts, TheNewCommandsComeAfterTheDesignedMenuEntries)
{
    // An empty menu gives an empty name, which fails the comparison instead of reading the last
    // entry of an empty list.
    const auto last = [](const QMenu* m) { return m->actions().isEmpty() ? QString() : m->actions().last()->objectName(); };
    const QMenu* file = w.findChild<QMenu*>(QStringLiteral("File1"));
    const QMenu* edit = w.findChild<QMenu*>(QStringLiteral("Edit7"));
    ASSERT_TRUE(file && edit);
    // In File, after Exit (the designed last entry), beside the other additions.
    const auto indexOf = [](const QMenu* m, const char* name) {
        for (int i = 0; i < m->actions().size(); ++i)
            if (m->actions().at(i)->objectName() == QLatin1String(name)) return i;
        return -1;
    };
    // Checked first because a missing entry gives -1, and then any entry found would seem to come
    // after Exit.
    ASSERT_GE(indexOf(file, "Exit1"), 0);
    EXPECT_GT(indexOf(file, "ExportCurvesAction"), indexOf(file, "Exit1"));
    EXPECT_EQ(last(edit), QStringLiteral("CopyChartAction"));
    EXPECT_EQ(edit->actions().at(0)->objectName(), QStringLiteral("Undo1"));
}

// ------------------------------------------------------------------ Export curves

// The file's rows split into cells.
QList<QStringList> csvRows(const QByteArray& bytes, QChar delimiter)
{
    // Empty pieces between line ends are dropped, which removes the one after the final CR LF.
    // Empty cells within a row are kept, so a column keeps its index even where it has no value.
    // Quoted cells are not handled.
    QList<QStringList> rows;
    const QString text = QString::fromUtf8(bytes);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows.append(line.split(delimiter));
    return rows;
}

TEST_F(Charts, ExportCurvesWritesTimeOriginalCurveAndDrawnValuesOfEverySchedule)
{
    drawSchedules();
    w.tabs()->setCurrentIndex(1);
    QAction* exportCurves = w.findChild<QAction*>(QStringLiteral("ExportCurvesAction"));
    ASSERT_TRUE(exportCurves);
    const kor::ChartSeries* raw = w.schedulePage()->Chart1->series(0);
    const kor::ChartSeries* spline = w.schedulePage()->Chart1->series(2);
    ASSERT_EQ(spline->count(), 1000);

    struct Case {
        QLocale locale;
        QChar delimiter, separator;
    };
    // With the decimal comma the cells are separated by semicolons; with the decimal point a comma
    // is free to separate them.
    for (const Case& c : {Case{QLocale(QLocale::Russian, QLocale::Russia), ';', ','}, Case{QLocale::c(), ',', '.'}}) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Holds for this pass of the loop only, so each case exports under its own locale.
        const kor::test::LocaleScope scope(c.locale);
        const QString path = dir.filePath(QStringLiteral("curves.csv"));
        dialogs.answerFile(path);
        exportCurves->trigger();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
        EXPECT_EQ(dialogs.fileRequests.last().filter, QStringLiteral("CSV file(*.csv)|*.csv"));
        const QList<QStringList> rows = csvRows(readAll(path), c.delimiter);
        ASSERT_FALSE(rows.isEmpty());
        // Ten columns: the time, then three for each of the three curves, namely the samples, the
        // values worked out from them and the values drawn.
        EXPECT_EQ(rows[0], QStringList({"Time (s)", "Angle: original", "Angle: unsmoothed", "Angle: on the chart",
                                        "d(Speed-L3): original", "d(Speed-L3): derivative (per s)", "d(Speed-L3): on the chart",
                                        "Level-S: original", "Level-S: smoothed", "Level-S: on the chart"}));
        // The spline's 1000 points at 100 a second, the samples at 2 a
        // second among them; the last sample (10 s) after the spline's end.
        ASSERT_EQ(rows.size(), 1 + 1000 + 1);
        const auto num = [&](double v) { return kor::formatGeneral(v, c.separator); };
        // The first point, one between samples, the second sample and the spline's last point. Row
        // 51 is point 50, at 0.50 s; row 1000 is point 999, at 9.99 s, which is no sample.
        for (const int row : {1, 2, 51, 1000}) {
            SCOPED_TRACE(row);
            const QStringList& r = rows[row];
            ASSERT_EQ(r.size(), 10);
            const int p = row - 1;  // the spline's point
            EXPECT_EQ(r[0], num(p / 100.0));
            EXPECT_EQ(r[9], num(spline->y(p)));
            EXPECT_EQ(r[8], num(w.analysis().splineValues[size_t(p)]));
            // Samples are half a second apart and spline points a hundredth, so every 50th point
            // falls on a sample. In the rows between, the cells of the samples are empty.
            const bool atSample = p % 50 == 0;
            EXPECT_EQ(r[7].isEmpty(), !atSample);
            EXPECT_EQ(r[1].isEmpty(), !atSample);
            if (atSample) {
                // Row 51 has point 50 and so sample 1, which is row 2 of the table below its
                // heading.
                const int i = p / 50;
                EXPECT_EQ(r[1], num(cellValue(0, i + 1)));
                EXPECT_EQ(r[2], r[1]);  // a raw curve is its samples
                EXPECT_EQ(r[3], num(raw->y(i)));
                EXPECT_EQ(r[7], num(w.analysis().samples[size_t(i)]));  // Level, the last column read
            }
        }
        // The last row is sample 20, at 10 s. The spline ends at 9.99 s, and all three Level cells
        // are empty here, the original one included.
        const QStringList& end = rows.last();
        EXPECT_EQ(end[0], num(10));
        EXPECT_EQ(end[3], num(raw->y(20)));
        EXPECT_TRUE(end[7].isEmpty() && end[8].isEmpty() && end[9].isEmpty());
    }
}

TEST_F(Charts, ExportCurvesOfThePortraitsHasBothCoordinatesAndTheSecondChart)
{
    drawPhase();
    drawPseudoPhase();
    // Takes the columns straight from the tab, without a file, so the numbers can be compared
    // exactly and not as formatted text.
    const QVector<kor::CurveColumns> phase = wb::tabCurves(w, 2);
    ASSERT_EQ(phase.size(), 2);
    EXPECT_EQ(phase[0].record.title, QStringLiteral("Angle-Spline"));
    EXPECT_EQ(phase[1].record.title, QStringLiteral("d(Angle-Spline)"));
    EXPECT_EQ(phase[1].intermediateName, QStringLiteral("derivative"));
    const kor::ChartSeries* portrait = w.phasePage()->Chart2->series(0);
    ASSERT_EQ(phase[0].record.drawn.size(), portrait->count());
    // The first point, one inside and the last.
    for (int i : {0, 7, portrait->count() - 1}) {
        // A portrait becomes two curves: the first carries its X values and the second its Y
        // values.
        EXPECT_EQ(phase[0].record.drawn[i], portrait->x(i));
        EXPECT_EQ(phase[1].record.drawn[i], portrait->y(i));
        // The analysis still has the spline values of the phase portrait, although the LSM
        // portrait was drawn after it.
        EXPECT_EQ(phase[0].record.intermediate[i], w.analysis().splineValues[size_t(i)]);
    }
    const QVector<kor::CurveColumns> pseudo = wb::tabCurves(w, 3);
    ASSERT_EQ(pseudo.size(), 2);
    EXPECT_EQ(pseudo[0].record.title, QStringLiteral("Angle-LSM"));
    EXPECT_EQ(pseudo[1].record.title, QStringLiteral("Speed-LSM"));
    // The X column's samples, though Speed was read after it.
    EXPECT_EQ(pseudo[0].record.original[3], cellValue(0, 4));
    EXPECT_EQ(pseudo[1].record.original[3], cellValue(1, 4));
    // Two samples a second put sample 3 at 1.5 s.
    EXPECT_EQ(pseudo[0].record.time[3], 1.5);

    // The second chart shown: its two schedules too, against time.
    w.phasePage()->Chart9->show();
    // Drawn again with the second chart visible. The list grows from two curves to four: the
    // portrait's pair, then the same two against time.
    drawPhase();
    const QVector<kor::CurveColumns> both = wb::tabCurves(w, 2);
    ASSERT_EQ(both.size(), 4);
    EXPECT_EQ(both[2].record.title, QStringLiteral("Angle-Spline against time"));
    EXPECT_EQ(both[3].record.drawn[5], w.phasePage()->Chart9->series(1)->y(5));
}

TEST_F(Charts, ExportCurvesNamesItsColumnsInTheLanguageShown)
{
    drawSchedules();
    dialogs.folder = QStringLiteral(KORVANE_BIN_DIR);  // the language files beside the program
    // Applied after the schedules are drawn, so the header has to follow the language at the time
    // of the export.
    w.optionsDialog()->applyLanguage(QStringLiteral("Rus"));
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    w.tabs()->setCurrentIndex(1);
    const QString csv = dir.filePath(QStringLiteral("ru.csv"));
    dialogs.answerFile(csv);
    w.findChild<QAction*>(QStringLiteral("ExportCurvesAction"))->trigger();
    const QString header = QString::fromUtf8(readAll(csv)).section(QStringLiteral("\r\n"), 0, 0);
    // Titles made from the column names, such as "d(Speed-L3)", stay as they are; the words around
    // them are translated.
    EXPECT_EQ(header, QStringLiteral("Время (с);Angle: исходные;Angle: несглаженные;Angle: на графике;"
                                     "d(Speed-L3): исходные;d(Speed-L3): производная (в секунду);d(Speed-L3): на графике;"
                                     "Level-S: исходные;Level-S: сглаженные;Level-S: на графике"));
    // Nothing to export: said in Russian too.
    w.tabs()->setCurrentIndex(3);
    // No portrait was drawn on this tab and its table is dropped, so the export has nothing to
    // write and must answer with a message.
    w.pseudoPhasePage()->forgetTable();
    w.findChild<QAction*>(QStringLiteral("ExportCurvesAction"))->trigger();
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().startsWith(QStringLiteral("На этой вкладке нет кривых"))) << dialogs.messages.last().toStdString();
}

TEST_F(Charts, ExportCurvesWithoutCurvesSaysSoAndACancelWritesNothing)
{
    QAction* exportCurves = w.findChild<QAction*>(QStringLiteral("ExportCurvesAction"));
    // SetUp has already used a file dialog to open the table, so later requests are counted from
    // here.
    const qsizetype asked = dialogs.fileRequests.size();  // the open dialog
    // Nothing is drawn yet, so each of the three tabs gives one message, and the check below shows
    // that no file name was asked for.
    for (int tab : {0, 1, 4}) {
        w.tabs()->setCurrentIndex(tab);
        exportCurves->trigger();
    }
    EXPECT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.fileRequests.size(), asked);
    drawFive();
    dialogs.cancelFile();
    exportCurves->trigger();
    // Now that there are curves the dialog does open, once, and the cancel leaves no file behind.
    EXPECT_EQ(dialogs.fileRequests.size(), asked + 1);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.csv")}).isEmpty());
    // A folder that is not there: the error box, the window usable.
    dialogs.answerFile(dir.filePath(QStringLiteral("no/such/x.csv")));
    exportCurves->trigger();
    EXPECT_EQ(dialogs.errors.size(), 1);
    const QVector<kor::CurveColumns> five = wb::tabCurves(w, 4);
    // Two curves, as only two of the page's lists were given a column.
    ASSERT_EQ(five.size(), 2);
    EXPECT_EQ(five[0].record.title, QStringLiteral("Angle"));
    EXPECT_EQ(five[1].record.title, QStringLiteral("Level"));
    // One drawn point for each of the 21 samples.
    EXPECT_EQ(five[1].record.drawn.size(), 21);
}

// ------------------------------------------------------------------ zoomed vector pictures

// Every coordinate pair of the polylines of an SVG, in the picture's units.
TEST_F(Charts, AZoomedVectorPictureKeepsItsLinesInsideThePlot)
{
    drawSchedules();
    w.tabs()->setCurrentIndex(1);
    kor::Chart* c = w.schedulePage()->Chart1;
    QApplication::processEvents();
    // Only a small part of the schedules is shown, so their lines run on past the edges of the
    // plot and have to be cut.
    c->interaction().zoomTo(0.3, 0.4, -0.2, 0.2);
    // Redrawn at once, so that the plot area read next belongs to the zoomed chart.
    c->replotNow(true);
    const QRect plot = c->drawing().plotArea();
    const QByteArray svg = kor::chartsPicture({c}, kor::PictureFormat::Svg);
    ASSERT_TRUE(parseSvg(svg).valid);
    // The series polylines are written in quarter pixels under a scale.
    QXmlStreamReader xml(svg);
    double maxX = 0;
    int quarterLines = 0;
    // The transforms of the groups in the order they open. Nothing is removed when a group closes,
    // so the last entry is that of the group opened most recently.
    QStringList transforms;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("g")) transforms.append(xml.attributes().value(QStringLiteral("transform")).toString());
        if (xml.name() != QLatin1String("polyline")) continue;
        // Other polylines are skipped, since their points are not in quarter pixels and dividing
        // them by 4 would misplace them.
        if (!transforms.last().startsWith(QStringLiteral("matrix(0.25,"))) continue;
        ++quarterLines;
        for (const QString& pair : xml.attributes().value(QStringLiteral("points")).toString().split(' ', Qt::SkipEmptyParts)) {
            const QStringList xy = pair.split(',');
            ASSERT_EQ(xy.size(), 2);
            // Back to whole pixels: a written 402 is 100.5.
            const double x = xy[0].toDouble() / 4, y = xy[1].toDouble() / 4;
            maxX = std::max(maxX, x);
            // QRect's right and bottom are the last pixels inside, so the true edge is one
            // further: a plot from 10 with a width of 100 has right 109 and its edge at 110.
            EXPECT_TRUE(x >= plot.left() && x <= plot.right() + 1 && y >= plot.top() && y <= plot.bottom() + 1)
                << x << "," << y;
        }
    }
    // Without this the test would pass when no polyline matched, as none of the checks in the loop
    // would have run.
    EXPECT_GT(quarterLines, 0);
    EXPECT_GT(maxX, plot.right() - 2);  // the lines reach the edge and stop there
}

}  // namespace
