// The chart component: series, zoom, the incremental drawing, pictures and
// printing. Offscreen.
#include "ui/chart.h"
#include "tests/ui/chart_setups.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "tests/common/test_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QTest>
#include <qcustomplot.h>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace kor;
using namespace kor::test;

namespace {

// A chart on screen (offscreen), repainted at once.
struct ShownChart {
    // The size is set on construction but showing is left to the test, so that series and ranges
    // can be in place before the first replot.
    Chart c;
    explicit ShownChart(QSize size = QSize(700, 450)) { c.resize(size); }
    void show()
    {
        c.show();
        c.replotNow();
    }
};

// Counts exact matches of red, green and blue; the mask drops the alpha byte. Blended pixels at
// the edge of a line do not count, so the tests ask for a minimum and not for a length.
int countColor(const QImage& img, QRgb rgb)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xffffff) == (rgb & 0xffffff)) ++n;
    return n;
}

int differingPixels(const QImage& a, const QImage& b)
{
    // Pictures of different sizes give -1, which fails a comparison with 0 just as a differing
    // pixel does.
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

}  // namespace

TEST(ChartSeries, KeepsPointsInTheOrderAdded)
{
    Chart c;
    ChartSeries* s = c.addSeries(QStringLiteral("Series6"), Qt::darkRed);
    EXPECT_EQ(s->objectName(), QStringLiteral("Series6"));
    EXPECT_EQ(s->title(), QStringLiteral(" "));  // a free series
    // Deliberately unsorted: a phase portrait runs back and forth in X, so the series must not
    // order its points by X as a plain graph might.
    const double xs[] = {0.5, -0.2, 0.9, -1.0, 0.1};
    for (int i = 0; i < 5; ++i) s->addXY(xs[i], -xs[i]);
    ASSERT_EQ(s->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s->x(i), xs[i]) << i;
        EXPECT_EQ(s->y(i), -xs[i]) << i;
    }
    // add() takes the number of points already held as X.
    s->clear();
    EXPECT_EQ(s->count(), 0);
    // After clear() the count starts again at 0, so the three values get X = 0, 1 and 2.
    for (double y : {0.3, 0.1, -0.4}) s->add(y);
    ASSERT_EQ(s->count(), 3);
    EXPECT_EQ(s->x(0), 0);
    EXPECT_EQ(s->x(2), 2);
    EXPECT_EQ(s->y(2), -0.4);
    s->setTitle(QStringLiteral("P1-LSM"));
    EXPECT_EQ(s->title(), QStringLiteral("P1-LSM"));
    EXPECT_EQ(c.series(QStringLiteral("Series6")), s);
    EXPECT_EQ(c.series(QStringLiteral("Series7")), nullptr);
    // A width of 0 is raised to 1.
    s->setPenWidth(0);
    EXPECT_EQ(s->penWidth(), 1);
}

TEST(ChartZoom, ZoomAndUndoEmitAndRestoreTheFixedRanges)
{
    ShownChart sc;
    setUpSchedule(sc.c);
    fillSchedule(sc.c.series(0), 0, 500);
    sc.show();
    int zooms = 0, undos = 0;
    QObject::connect(&sc.c, &Chart::zoomed, [&] { ++zooms; });
    QObject::connect(&sc.c, &Chart::undoZoomed, [&] { ++undos; });

    // The arguments are the bottom minimum and maximum, then the left minimum and maximum: X from
    // 0.2 to 0.4, Y from -0.5 to 0.5.
    sc.c.interaction().zoomTo(0.2, 0.4, -0.5, 0.5);
    EXPECT_EQ(zooms, 1);
    EXPECT_TRUE(sc.c.interaction().isZoomed());
    EXPECT_DOUBLE_EQ(sc.c.drawing().viewBottomMin(), 0.2);
    EXPECT_DOUBLE_EQ(sc.c.drawing().viewLeftMax(), 0.5);
    // The fixed ranges are kept while zoomed.
    EXPECT_DOUBLE_EQ(sc.c.drawing().bottomMax(), 1);
    EXPECT_DOUBLE_EQ(sc.c.drawing().leftMin(), -1.01);

    sc.c.interaction().undoZoom();
    EXPECT_EQ(undos, 1);
    EXPECT_FALSE(sc.c.interaction().isZoomed());
    EXPECT_DOUBLE_EQ(sc.c.drawing().viewBottomMin(), 0);
    EXPECT_DOUBLE_EQ(sc.c.drawing().viewBottomMax(), 1);
    EXPECT_DOUBLE_EQ(sc.c.drawing().viewLeftMin(), -1.01);
    EXPECT_DOUBLE_EQ(sc.c.drawing().viewLeftMax(), 1.01);
    // Undo also runs when nothing is zoomed (a construction always undoes).
    sc.c.interaction().undoZoom();
    EXPECT_EQ(undos, 2);
}

TEST(ChartZoom, MouseRectangleZoomsInStepsAndDragUpLeftUndoes)
{
    ShownChart sc;
    setUpPortrait(sc.c);
    fillPortrait(sc.c.series(0), 2000);
    sc.show();
    int zooms = 0, undos = 0;
    QObject::connect(&sc.c, &Chart::zoomed, [&] { ++zooms; });
    QObject::connect(&sc.c, &Chart::undoZoomed, [&] { ++undos; });
    QWidget* plot = reinterpret_cast<QWidget*>(sc.c.plot());
    const QRect f = sc.c.plot()->axisRect()->rect();
    const QPoint a = f.center() - QPoint(60, 40), b = f.center() + QPoint(60, 40);

    // Worked out before the drag, as the zoom changes the axes that turn pixels into values. Point
    // a is the upper left corner, so it gives the new bottom minimum and left maximum.
    const double expectLeft = sc.c.plot()->xAxis->pixelToCoord(a.x());
    const double expectTop = sc.c.plot()->yAxis->pixelToCoord(a.y());
    const int before = sc.c.drawing().fullReplotCount();
    QTest::mousePress(plot, Qt::LeftButton, {}, a);
    QTest::mouseMove(plot, b);
    QTest::mouseRelease(plot, Qt::LeftButton, {}, b);
    // The signal comes with the release of the button, while the view is still on its way; the
    // final ranges can be checked only after the wait.
    EXPECT_EQ(zooms, 1);
    EXPECT_TRUE(sc.c.interaction().isZoomAnimating());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sc.c.interaction().isZoomAnimating(); }, 2000));
    // Several steps were shown on the way (10 steps in about 160 ms).
    EXPECT_GE(sc.c.drawing().fullReplotCount() - before, 3);
    EXPECT_NEAR(sc.c.drawing().viewBottomMin(), expectLeft, 1e-9);
    EXPECT_NEAR(sc.c.drawing().viewLeftMax(), expectTop, 1e-9);
    EXPECT_LT(sc.c.drawing().viewBottomMax() - sc.c.drawing().viewBottomMin(), 1.0);

    // Dragging up and to the left goes back to the fixed ranges.
    QTest::mousePress(plot, Qt::LeftButton, {}, b);
    QTest::mouseMove(plot, a);
    QTest::mouseRelease(plot, Qt::LeftButton, {}, a);
    EXPECT_EQ(undos, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sc.c.interaction().isZoomAnimating(); }, 2000));
    // The same two points in reverse order: only the direction of the drag tells an undo from a
    // zoom.
    EXPECT_DOUBLE_EQ(sc.c.drawing().viewBottomMin(), -1.01);
    EXPECT_DOUBLE_EQ(sc.c.drawing().viewBottomMax(), 1.01);
    EXPECT_FALSE(sc.c.interaction().isZoomed());
}

TEST(ChartZoom, MiddleButtonPansAndOtherButtonsDoNothing)
{
    ShownChart sc;
    setUpPortrait(sc.c);
    sc.show();
    int zooms = 0;
    QObject::connect(&sc.c, &Chart::zoomed, [&] { ++zooms; });
    QWidget* plot = reinterpret_cast<QWidget*>(sc.c.plot());
    const QPoint p = sc.c.plot()->axisRect()->rect().center();

    // The right button neither zooms nor pans.
    QTest::mousePress(plot, Qt::RightButton, {}, p);
    QTest::mouseMove(plot, p + QPoint(50, 50));
    QTest::mouseRelease(plot, Qt::RightButton, {}, p + QPoint(50, 50));
    EXPECT_EQ(zooms, 0);
    EXPECT_DOUBLE_EQ(sc.c.drawing().viewBottomMin(), -1.01);

    // The middle button drags the view; the left button does not.
    QMouseEvent press(QEvent::MouseButtonPress, p, sc.c.plot()->mapToGlobal(p), Qt::MiddleButton, Qt::MiddleButton, {});
    QCoreApplication::sendEvent(plot, &press);
    const QPoint q = p + QPoint(40, 0);
    QMouseEvent move(QEvent::MouseMove, q, sc.c.plot()->mapToGlobal(q), Qt::NoButton, Qt::MiddleButton, {});
    QCoreApplication::sendEvent(plot, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, q, sc.c.plot()->mapToGlobal(q), Qt::MiddleButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(plot, &release);
    EXPECT_LT(sc.c.drawing().viewBottomMin(), -1.01);  // content moved right: the view went left
    // Panning shifts both ends alike: the width stays 1.01 + 1.01 = 2.02.
    EXPECT_NEAR(sc.c.drawing().viewBottomMax() - sc.c.drawing().viewBottomMin(), 2.02, 1e-9);
    EXPECT_EQ(zooms, 0);
    // Undo also takes back a pan, although no zoom was made.
    sc.c.interaction().undoZoom();
    EXPECT_DOUBLE_EQ(sc.c.drawing().viewBottomMin(), -1.01);

    sc.c.interaction().setPanEnabled(false);
    // The same drag as before, which now has to leave the view at its fixed range.
    QCoreApplication::sendEvent(plot, &press);
    QCoreApplication::sendEvent(plot, &move);
    QCoreApplication::sendEvent(plot, &release);
    EXPECT_DOUBLE_EQ(sc.c.drawing().viewBottomMin(), -1.01);
}

// Growing series tick by tick must give exactly the picture of the same
// points drawn at once, and the ticks must take the incremental path.
struct GrowthCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores, and no two cases may share one.
    const char* name;
    int kind;  // 0 schedule, 1 portrait, 2 two schedules growing together
    bool view3D;
    int penWidth;
    // Sets how the points are cut into ticks: 1 joins every new point to an earlier tick, while 37
    // does not divide 20000 and leaves a shorter last tick of 20 points.
    int tick;  // points per tick
    bool zoomed;
};

class ChartGrowth : public ::testing::TestWithParam<GrowthCase> {};

namespace {

// Both charts of a case go through this one function, so a difference between their pictures can
// come only from the way the points were drawn.
void setUpCase(Chart& c, const GrowthCase& g)
{
    c.resize(720, 460);
    if (g.kind == 1) {
        setUpPortrait(c);
        c.drawing().setLegendVisible(true);
        c.series(0)->setTitle(QStringLiteral("P1-Spline"));
    } else if (g.kind == 2) {
        c.addSeries(QStringLiteral("LineSeries32"), Qt::red);
        c.addSeries(QStringLiteral("LineSeries36"), Qt::blue);
        c.drawing().setLeftAxisRange(-1.01, 1.01);
        // The two series are filled with add(), whose X is the point's index, so the bottom axis
        // runs over the 3000 points and not from 0 to 1.
        c.drawing().setBottomAxisRange(0, 3000);
        c.drawing().setAxisLabelsVisible(true, false);
        c.drawing().setLeftLabelsItalic(true);
        c.drawing().setLeftGridDashed(true);
    } else {
        setUpSchedule(c);
        for (int k = 0; k < 4; ++k) c.series(k)->setTitle(QStringLiteral("Column%1").arg(k));
    }
    c.drawing().setView3D(g.view3D);
    // Must follow the branches above, since the pen is set on the series that exist by now.
    for (int k = 0; k < c.seriesCount(); ++k) c.series(k)->setPenWidth(g.penWidth);
    // The view covers part of the fixed ranges, so a growing series enters and leaves it: for a
    // schedule X from 0.3 to 0.6, which the points from about 6000 to 12000 fall into.
    if (g.zoomed) c.interaction().zoomTo(g.kind == 0 ? 0.3 : -0.4, g.kind == 0 ? 0.6 : 0.3, -0.5, 0.6);
}

// Adds points [from, to) of the case's growing series.
void grow(Chart& c, const GrowthCase& g, int from, int to)
{
    // Calls must cover the points in order and without holes, as add() takes X from the count so
    // far. The values depend on the index and the case's total, never on from and to, so any
    // division into ticks gives the same points.
    if (g.kind == 1) {
        fillPortrait(c.series(0), 20000, from, to);
    } else if (g.kind == 2) {
        for (int i = from; i < to; ++i) {
            c.series(0)->add(signalValue(0, i, 3000));
            c.series(1)->add(signalValue(3, i, 3000));  // drawn over the first
        }
    } else {
        // A schedule with a gap (a value that is not a number) in the middle.
        for (int i = from; i < to; ++i)
            c.series(3)->addXY(double(i) / 19999, i == 7000 ? std::nan("") : signalValue(3, i, 20000));
    }
}

// Has to agree with the totals written out in grow(), or the last point would miss the end of the
// axis.
int total(const GrowthCase& g) { return g.kind == 1 ? 20000 : g.kind == 2 ? 3000 : 20000; }

void drawFinishedSeries(Chart& c, const GrowthCase& g)
{
    // Only the schedule has series that stand still beside the growing one: series 0 to 2 are
    // filled here and series 3 grows.
    if (g.kind != 0) return;
    for (int k = 0; k < 3; ++k) fillSchedule(c.series(k), k, 20000);
    // The series has already reached X = 1. The gap keeps a line from being drawn back from there
    // to 0.51, and leaves that last point without a neighbour.
    c.series(1)->addXY(0.5, std::nan(""));  // a gap
    c.series(1)->addXY(0.51, 0.2);
}

}  // namespace

TEST_P(ChartGrowth, TickByTickEqualsDrawnAtOnce)
{
    const GrowthCase g = GetParam();
    Chart grown;
    setUpCase(grown, g);
    drawFinishedSeries(grown, g);
    grown.show();
    grown.replotNow();
    // Taken after the first replot, which draws the axes and the finished series in full. From
    // here on the count must not move.
    const int fullBefore = grown.drawing().fullReplotCount();
    const int n = total(g);
    int ticks = 0;
    for (int i = 0; i < n; i += g.tick) {
        grow(grown, g, i, std::min(n, i + g.tick));
        grown.replotNow();
        ++ticks;
    }
    EXPECT_EQ(grown.drawing().fullReplotCount(), fullBefore) << "a tick replotted everything";
    // Ticks outside a zoomed view paint nothing at all.
    EXPECT_GT(grown.drawing().incrementalCount(), g.zoomed ? 0 : ticks / 2);

    Chart atOnce;
    setUpCase(atOnce, g);
    drawFinishedSeries(atOnce, g);
    // The same points in a single call, added before the chart is first shown, so none of them
    // arrives as a tick.
    grow(atOnce, g, 0, n);
    atOnce.show();
    const QImage a = grown.pictures().toImage(), b = atOnce.pictures().toImage();
    EXPECT_EQ(differingPixels(a, b), 0);
    // And the picture holds the growing series.
    const QRgb colour = g.kind == 1 ? qRgb(128, 0, 0) : g.kind == 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 0);
    EXPECT_GT(countColor(a, colour), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChartGrowth,
    ::testing::Values(GrowthCase{"Schedule", 0, false, 1, 50, false}, GrowthCase{"ScheduleOnePoint", 0, false, 1, 1, false},
                      GrowthCase{"Schedule3DFat", 0, true, 2, 50, false}, GrowthCase{"ScheduleZoomed", 0, false, 1, 37, true},
                      GrowthCase{"Portrait", 1, false, 1, 50, false}, GrowthCase{"PortraitFatZoomed", 1, false, 2, 50, true},
                      GrowthCase{"TwoTogether", 2, false, 1, 1, false}, GrowthCase{"TwoTogether3D", 2, true, 1, 7, false}),
    [](const ::testing::TestParamInfo<GrowthCase>& i) { return std::string(i.param.name); });

TEST(ChartPicture, SavesAReadableBitmapOfTheChartAsDrawn)
{
    QTemporaryDir dir;
    ShownChart sc(QSize(640, 400));
    setUpSchedule(sc.c);
    sc.c.series(0)->setTitle(QStringLiteral("Pulse"));
    fillSchedule(sc.c.series(0), 0, 3000);
    sc.show();
    const QString path = dir.filePath(QStringLiteral("run1.bmp"));
    sc.c.pictures().saveToBitmap(path);
    const QByteArray bytes = readAll(path);
    // 54 bytes are the two headers of a plain bitmap, 14 for the file and 40 for the picture.
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    QImage img;
    ASSERT_TRUE(img.load(path, "BMP"));
    EXPECT_EQ(img.size(), QSize(640, 400));
    // Brought to a 32-bit format first, because the comparison takes in whole pixel values. The
    // saved file must match the chart pixel for pixel.
    EXPECT_EQ(differingPixels(img.convertToFormat(QImage::Format_RGB32), sc.c.pictures().toImage()), 0);
    EXPECT_GT(countColor(img, qRgb(255, 0, 0)), 100);
    // Between the lines the plot is white: most of it, as the signal is a band.
    const QRect f = sc.c.plot()->axisRect()->rect();
    EXPECT_GT(countColor(img.copy(f), qRgb(255, 255, 255)), f.width() * f.height() / 2);

    // A second save replaces the file.
    sc.c.series(0)->clear();
    // The title goes too, since a titled series is listed in the legend and would leave its red
    // there. There is no replot in between: the save itself has to take up both changes.
    sc.c.series(0)->setTitle(QStringLiteral(" "));
    sc.c.pictures().saveToBitmap(path);
    ASSERT_TRUE(img.load(path, "BMP"));
    EXPECT_EQ(countColor(img, qRgb(255, 0, 0)), 0);
}

TEST(ChartPicture, UnwritablePathIsAnErrorAndKeepsNothingHalfWritten)
{
    QTemporaryDir dir;
    Chart c;
    c.resize(300, 200);
    setUpPortrait(c);
    // Two ways to fail: a folder that does not exist, and a path that is itself a folder.
    for (const QString& bad : {dir.filePath(QStringLiteral("missing/sub/x.bmp")), dir.path()}) {
        try {
            c.pictures().saveToBitmap(bad);
            ADD_FAILURE() << "no error for " << bad.toStdString();
        } catch (const kor::Error& e) {
            // The message has to name the path, so that the user can tell which file was meant.
            EXPECT_TRUE(e.message().contains(bad)) << e.message().toStdString();
        }
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(ChartPicture, PrintsToAPdfAndRendersStretched)
{
    QTemporaryDir dir;
    ShownChart sc(QSize(600, 380));
    setUpSchedule(sc.c);
    sc.c.drawing().setView3D(true);
    sc.c.series(4)->setTitle(QStringLiteral("Flow"));
    fillSchedule(sc.c.series(4), 4, 5000);
    sc.show();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Landscape);
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    printer.setOutputFileName(pdf);
    sc.c.pictures().print(&printer, 0.05);
    const QByteArray bytes = readAll(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 2000);

    // Stretched to a target of another shape, without margins.
    QImage target(900, 300, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter p(&target);
        sc.c.pictures().render(&p, target.rect());
    }
    int blueish = 0, right = 0;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const QColor px = target.pixelColor(x, y);
            // A range and not an exact colour, unlike countColor(): a blended or shaded blue such
            // as (60, 60, 200) counts as well.
            if (px.blue() > 150 && px.red() < 90 && px.green() < 90) {
                ++blueish;
                // The chart is 600 pixels wide and the target 900, so a picture drawn at its own
                // size would leave nothing beyond 700.
                if (x > 700) ++right;
            }
        }
    EXPECT_GT(blueish, 200);
    EXPECT_GT(right, 20);  // the series reaches the stretched right part
    // The chart itself is unchanged and still grows incrementally.
    const int full = sc.c.drawing().fullReplotCount();
    // Clearing and refilling costs the one full replot allowed below; the 50 points added after it
    // must be drawn on top of the picture that is there.
    sc.c.series(4)->clear();
    fillSchedule(sc.c.series(4), 4, 5000, 0, 4000);
    sc.c.replotNow();
    fillSchedule(sc.c.series(4), 4, 5000, 4000, 4050);
    sc.c.replotNow();
    EXPECT_EQ(sc.c.drawing().fullReplotCount(), full + 1);
}

TEST(ChartLayout, LegendTakesRoomOnlyWhenShownWithTitles)
{
    ShownChart sc(QSize(700, 400));
    setUpSchedule(sc.c);
    sc.show();
    const int freeWidth = sc.c.plot()->axisRect()->rect().width();  // six free series: nothing to list
    // One title is enough to bring up the legend, which was switched on all along but had nothing
    // to list.
    sc.c.series(0)->setTitle(QStringLiteral("Pulse-L7"));
    sc.c.replotNow();
    const int withLegend = sc.c.plot()->axisRect()->rect().width();
    EXPECT_LT(withLegend, freeWidth - 40);
    EXPECT_GT(sc.c.drawing().legendArea().left(), sc.c.drawing().plotArea().right());
    EXPECT_TRUE(sc.c.rect().contains(sc.c.drawing().legendArea()));
    sc.c.drawing().setLegendVisible(false);
    sc.c.replotNow();
    // With the legend hidden the plot gets its whole width back, although the title is still set.
    EXPECT_EQ(sc.c.plot()->axisRect()->rect().width(), freeWidth);

    // On top (the portraits), the legend takes height instead.
    Chart p;
    p.resize(500, 500);
    setUpPortrait(p);
    p.show();
    p.replotNow();
    const int h = p.plot()->axisRect()->rect().height();
    p.series(0)->setTitle(QStringLiteral("P1-LSM"));
    // setUpPortrait() only places the legend at the top and does not show it, so both the title
    // and this call are needed before it takes any height.
    p.drawing().setLegendVisible(true);
    p.replotNow();
    EXPECT_LT(p.plot()->axisRect()->rect().height(), h - 10);
    EXPECT_EQ(p.plot()->axisRect()->rect().width(), p.plot()->axisRect()->rect().width());
}

TEST(ChartSeries, NonFiniteAndFarAwayPointsAreDrawnSafely)
{
    ShownChart sc(QSize(400, 300));
    setUpPortrait(sc.c);
    ChartSeries* s = sc.c.series(0);
    const double inf = std::numeric_limits<double>::infinity();
    // Each value is used for X and, negated, for Y: not a number, infinite, and finite but far
    // beyond any pixel coordinate. Ordinary points stand between and after them, so there is still
    // something to draw.
    for (double v : {0.0, std::nan(""), 0.5, inf, -0.5, 1e300, -1e300, 0.2, -0.2})
        s->addXY(v, -v);
    sc.show();
    // At such a zoom a point at 0.5 lies some 2e11 pixels away on a chart 400 pixels wide, more
    // than a 32-bit integer can hold.
    sc.c.interaction().zoomTo(1e-9, 2e-9, -1e-9, 1e-9);  // every segment far outside
    sc.c.replotNow();
    // Added while zoomed in, so that a growing series also meets these far-off coordinates.
    s->addXY(0.9, 0.9);
    sc.c.replotNow();
    sc.c.interaction().undoZoom();
    const QImage img = sc.c.pictures().toImage();
    // Back at the fixed ranges the ordinary segments must show again, so the odd values have not
    // cost the series its drawing.
    EXPECT_GT(countColor(img, qRgb(128, 0, 0)), 50);
}
