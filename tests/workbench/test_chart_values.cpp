// Values out of the charts of every tab: the hover readout (beside the
// pointer and in the status bar), the records behind it, the two cursors,
// the wheel zoom and its undo, and the fading tail of a running portrait.
// The mouse and the keyboard are driven through events sent to the plots.
#include "tests/workbench/tab_fixture.h"
#include "core/numbers.h"
#include "workbench/CurveSources.h"
#include "ui/schedule_palette.h"

#include <QHash>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStatusBar>
#include <QWheelEvent>
#include <qcustomplot.h>

#include <cmath>

namespace {

using kor::Chart;

class ChartValues : public kor::test::TabCharts {
protected:
    // Where point i of series s of c stands in the chart, as drawn now.
    static QPoint at(Chart* c, int s, int i)
    {
        c->replotNow(true);
        const QRect f = c->drawing().plotArea();
        const kor::ChartSeries* ser = c->series(s);
        const double x = f.left() + (ser->x(i) - c->drawing().viewBottomMin()) /
                                        (c->drawing().viewBottomMax() - c->drawing().viewBottomMin()) * f.width();
        const double y = f.bottom() - (ser->y(i) - c->drawing().viewLeftMin()) /
                                          (c->drawing().viewLeftMax() - c->drawing().viewLeftMin()) * f.height();
        return QPoint(int(std::lround(x)), int(std::lround(y)));
    }
    static void move(Chart* c, const QPoint& p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), c->plot()->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton, mods);
        QApplication::sendEvent(c->plot(), &e);
    }
    static void press(Chart* c, const QPoint& p, Qt::MouseButton b, Qt::KeyboardModifiers mods = Qt::NoModifier,
                      QEvent::Type type = QEvent::MouseButtonPress)
    {
        QMouseEvent e(type, QPointF(p), c->plot()->mapToGlobal(QPointF(p)), b, b, mods);
        QApplication::sendEvent(c->plot(), &e);
        QMouseEvent r(QEvent::MouseButtonRelease, QPointF(p), c->plot()->mapToGlobal(QPointF(p)), b, Qt::NoButton, mods);
        QApplication::sendEvent(c->plot(), &r);
    }
    static void key(Chart* c, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(c->plot(), &e);
    }
    static void wheel(Chart* c, const QPoint& p, int delta)
    {
        QWheelEvent e(QPointF(p), c->plot()->mapToGlobal(QPointF(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(c->plot(), &e);
    }
    QString status() const { return w.statusBar()->currentMessage(); }
    // The window on screen with the tab of chart c in front, as a user sees it.
    void showTabOf(Chart* c)
    {
        w.show();
        for (QWidget* p = c; p; p = p->parentWidget())
            if (w.tabs()->indexOf(p) >= 0) w.tabs()->setCurrentWidget(p);
        QApplication::processEvents();
        c->replotNow(true);
    }
    static QString num(double v) { return kor::formatGeneral(v); }
    // The value in the table of column `col`, sample i.
    double cell(int col, int i) const
    {
        return w.table().cell(col, i + 1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    }
};

}  // namespace

TEST_F(ChartValues, RecordsOfEveryChartAgreeWithTheTableAndTheDrawing)
{
    drawAll();
    struct Case {
        Chart* chart;
        int records;
        bool normir;  // drawn = value / largest magnitude (else scaled between minimum and maximum)
        double seconds;
    };
    const auto five = w.fiveSchedulesPage()->fiveCharts();
    const Case cases[] = {{w.schedulePage()->Chart1, 3, true, 0}, {w.phasePage()->Chart2, 2, true, 0.5},
                          {w.phasePage()->Chart9, 2, false, 0.5}, {w.pseudoPhasePage()->Chart3, 2, true, 0.01},
                          {w.pseudoPhasePage()->Chart10, 2, false, 0.01}, {five[0], 1, false, 0.5},
                          {five[2], 1, false, 0.5}, {five[4], 1, false, 0.5}, {five[1], 0, false, 0}};
    const QStringList columns = {QStringLiteral("Wave"), QStringLiteral("Pulse"), QStringLiteral("Drift")};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.chart->objectName().toStdString());
        const kor::SeriesRecords recs = cs.chart->store().records();
        ASSERT_EQ(int(recs.size()), cs.records);
        for (const kor::SeriesRecord& r : recs) {
            SCOPED_TRACE(r.title.toStdString());
            const int col = int(columns.indexOf(r.column));
            ASSERT_GE(col, 0);
            ASSERT_GT(r.count(), 30);
            ASSERT_EQ(r.count(), cs.chart->series(r.series)->count());
            double largest = 0;
            for (double v : r.intermediate) largest = std::max(largest, std::abs(v));
            for (int i = 0; i < r.count(); ++i) {
                // The column's value where the point stands at a sample:
                // every point but those between a spline's samples.
                if (!std::isnan(r.original[i])) {
                    ASSERT_EQ(r.original[i], cell(col, r.sample[i])) << i;
                }
                if (cs.seconds > 0) {
                    ASSERT_DOUBLE_EQ(r.time[i], i * cs.seconds) << i;
                }
                if (cs.normir && r.hasIntermediate()) {
                    ASSERT_NEAR(r.drawn[i] * largest, r.intermediate[i], 1e-9 * largest) << i;
                }
            }
        }
    }
    // The schedules: raw (no value before scaling), least squares, the
    // spline derivative per second (twice the derivative per sample step).
    const kor::SeriesRecords s = w.schedulePage()->Chart1->store().records();
    EXPECT_EQ(s[0].title, QStringLiteral("Wave"));
    EXPECT_FALSE(s[0].hasIntermediate());
    EXPECT_DOUBLE_EQ(s[0].time[3], 1.5);
    EXPECT_EQ(s[1].intermediateName, QStringLiteral("Pulse-L7"));
    EXPECT_EQ(s[2].intermediateName, QStringLiteral("d(Drift-S)"));
    EXPECT_EQ(s[2].unit, QStringLiteral("per s"));
    EXPECT_EQ(s[2].count(), 50 * 39);
    EXPECT_DOUBLE_EQ(s[2].time[150], 1.5);
    // Spline point 50 k is drawn where sample k is, at its time.
    EXPECT_EQ(s[2].sample[150], 3);
    EXPECT_EQ(s[2].original[150], cell(2, 3));
    EXPECT_TRUE(std::isnan(s[2].original[149]));
    // d/dt of -2 + 0.05 i^2 with i = 2 t: 0.4 t per second, 0.6 at knot 3 (t = 1.5 s).
    EXPECT_NEAR(s[2].intermediate[150], 0.6, 0.02);
    // The phase portrait: X the smoothed signal, Y its derivative.
    const kor::SeriesRecords p = w.phasePage()->Chart2->store().records();
    EXPECT_TRUE(p[0].horizontal);
    EXPECT_EQ(p[0].title, QStringLiteral("Wave-LSM"));
    EXPECT_EQ(p[1].title, QStringLiteral("d(Wave-LSM)"));
    EXPECT_EQ(p[1].unit, QStringLiteral("per s"));
}

// The readout of a point and the row Export curves writes for it tell the
// same numbers: its time, the column's value where it stands at a sample,
// the smoothed or derivative value with its unit, and the drawn value. On
// every tab, with every smoothing it offers, at the first points, around a
// spline's first knot and at the end.
TEST_F(ChartValues, ReadoutAndExportedRowAgreeOnEveryTabAndSmoothing)
{
    openTable();
    using K = kor::SmoothingKind;
    struct Case {
        int tab;
        kor::Smoothing smoothing;
        bool derivative;
    };
    const Case cases[] = {
        {1, kor::Smoothing::none(7), false},   {1, kor::Smoothing::leastSquares(3), false},
        {1, kor::Smoothing::leastSquares(3), true}, {1, kor::Smoothing::spline(7), false},
        {1, kor::Smoothing::spline(7), true},  {2, kor::Smoothing::leastSquares(5), false},
        {2, kor::Smoothing::spline(7), false}, {3, kor::Smoothing::leastSquares(4), false},
        {3, kor::Smoothing::spline(7), false}, {4, kor::Smoothing::none(7), false},
        {4, kor::Smoothing::leastSquares(2), false}, {4, kor::Smoothing::spline(7), false},
    };
    w.optionsDialog()->CheckBox8->setChecked(true);  // the portraits' second charts
    w.optionsDialog()->CheckBox9->setChecked(true);
    const QChar sep = kor::decimalSeparator();
    const QChar delimiter = kor::csvDelimiter(sep);
    int scheduleSlot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tab) + " " + std::to_string(int(c.smoothing.kind)) + (c.derivative ? " d" : ""));
        QList<Chart*> charts;
        if (c.tab == 1) {
            wb::SchedulePage* p = w.schedulePage();
            ASSERT_TRUE(p->chooseSmoothing(c.smoothing));
            p->CheckBox5->setChecked(c.derivative);
            p->ComboBox1->setCurrentIndex(2);
            p->consGraph->click();
            charts = {p->Chart1};
        } else if (c.tab == 2) {
            wb::PhasePage* p = w.phasePage();
            ASSERT_TRUE(p->chooseSmoothing(c.smoothing));
            p->ComboBox2->setCurrentIndex(0);
            p->Button5->click();
            charts = {p->Chart2, p->Chart9};
        } else if (c.tab == 3) {
            wb::PseudoPhasePage* p = w.pseudoPhasePage();
            ASSERT_TRUE(p->chooseSmoothing(c.smoothing));
            p->ComboBox3->setCurrentIndex(0);
            p->ComboBox4->setCurrentIndex(1);
            p->Button6->click();
            charts = {p->Chart3, p->Chart10};
        } else {
            wb::FiveSchedulesPage* f = w.fiveSchedulesPage();
            ASSERT_TRUE(f->chooseSmoothing(c.smoothing));
            f->ComboBox5->setCurrentIndex(3);
            f->Button9->click();
            runOut(c.smoothing.is(K::Spline) ? f->Timer5 : f->Timer4, [f] { f->tick(); });
            charts = {f->fiveCharts()[0]};
        }
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
        for (Chart* chart : charts)
        for (int series = 0; series < chart->seriesCount(); ++series) {
            if (c.tab == 1 ? series != scheduleSlot : !chart->store().source(series, false)) continue;
            SCOPED_TRACE(chart->objectName().toStdString() + " series " + std::to_string(series));
            // The exported rows of this chart's curves, by their time cell.
            const QVector<kor::CurveColumns> curves = wb::drawnCurves({chart});
            const QList<QByteArray> lines = kor::curvesCsv(curves, sep).split('\n');
            QHash<QString, QStringList> rows;
            for (const QByteArray& line : lines.mid(1)) {
                const QStringList cells = QString::fromUtf8(line.trimmed()).split(delimiter);
                rows.insert(cells[0], cells);
            }
            const QStringList header = QString::fromUtf8(lines[0].trimmed()).split(delimiter);
            // Which records are this series' coordinates: drawnCurves takes
            // the visible series in order, X before Y.
            int first = 0;
            for (int i = 0; i < series; ++i)
                for (const bool h : {true, false})
                    if (chart->store().source(i, h) && chart->series(i)->isVisible() && chart->series(i)->count() > 0)
                        ++first;
            const int count = chart->series(series)->count();
            ASSERT_GT(count, 30);
            for (const int j : {0, 1, 2, 48, 49, 50, 51, count - 1}) {
                if (j >= count) continue;
                SCOPED_TRACE(j);
                const QString readout = chart->interaction().readoutText({series, j});
                const QString time = kor::formatGeneral(
                    chart->store().drawnPointOf(series, j, !chart->store().source(series, false)).time);
                ASSERT_TRUE(readout.contains(QStringLiteral("T= ") + time + QStringLiteral(" s"))) << qPrintable(readout);
                ASSERT_TRUE(rows.contains(time)) << qPrintable(time);
                const QStringList& row = rows[time];
                int record = first;
                for (const bool h : {true, false}) {
                    const kor::SeriesSource* src = chart->store().source(series, h);
                    if (!src) continue;
                    const QString original = row.value(1 + 3 * record);
                    const QString value = row.value(2 + 3 * record);
                    const QString drawn = row.value(3 + 3 * record);
                    EXPECT_TRUE(readout.contains(QStringLiteral("on the chart ") + drawn)) << qPrintable(readout + " / " + drawn);
                    // The column's value is shown where the file has it (once
                    // for a portrait's two coordinates of one column).
                    if (original.isEmpty()) {
                        EXPECT_FALSE(readout.contains(src->column + QStringLiteral("= "))) << qPrintable(readout);
                    } else if (h || !chart->store().source(series, true) ||
                               chart->store().source(series, true)->column != src->column) {
                        EXPECT_TRUE(readout.contains(src->column + QStringLiteral("= ") + original)) << qPrintable(readout);
                    }
                    if (!src->raw()) {
                        const QString unit = src->unit.isEmpty() ? QString() : QStringLiteral(" ") + src->unit;
                        EXPECT_TRUE(readout.contains(src->intermediateName + QStringLiteral("= ") + value + unit))
                            << qPrintable(readout + " / " + value);
                        // A derivative is per second, in the readout and the header.
                        const bool derivative = src->intermediateName.startsWith(QStringLiteral("d("));
                        EXPECT_EQ(src->unit, derivative ? QStringLiteral("per s") : QString());
                        EXPECT_EQ(header.value(2 + 3 * record).endsWith(QStringLiteral(" (per s)")), derivative);
                    } else {
                        EXPECT_EQ(value, original);  // a raw curve is its samples
                    }
                    ++record;
                }
            }
        }
        if (c.tab == 1) ++scheduleSlot;
    }
}

// One copy of each curve's numbers serves the readout, the cursors and the
// curve export of every chart that shows the curve; a chart that keeps no
// sources (a picture only) has none of them to give.
TEST_F(ChartValues, EachCurvesNumbersAreHeldOnceAndAChartForAPictureKeepsNone)
{
    Chart* picture = w.fiveSchedulesPage()->fiveCharts()[0];
    picture->store().setKeepsSources(false);
    drawAll();
    const kor::SeriesSource* raw = w.schedulePage()->Chart1->store().source(0, false);
    ASSERT_TRUE(raw && raw->original);
    EXPECT_TRUE(raw->raw());
    EXPECT_FALSE(raw->intermediate);
    Chart* portrait = w.phasePage()->Chart2;
    Chart* second = w.phasePage()->Chart9;
    const kor::SeriesSource* x = portrait->store().source(0, true);
    const kor::SeriesSource* y = portrait->store().source(0, false);
    const kor::SeriesSource* xTime = second->store().source(0, false);
    const kor::SeriesSource* yTime = second->store().source(1, false);
    ASSERT_TRUE(x && y && xTime && yTime);
    EXPECT_EQ(x->original, y->original);  // the column's samples, once
    EXPECT_EQ(xTime->original, x->original);
    EXPECT_EQ(xTime->intermediate, x->intermediate);
    EXPECT_EQ(yTime->intermediate, y->intermediate);
    EXPECT_EQ(yTime->fileTitle, y->fileTitle + QStringLiteral(" against time"));
    EXPECT_EQ(yTime->title, y->title);

    EXPECT_GT(picture->series(0)->count(), 30);
    EXPECT_EQ(picture->store().source(0, false), nullptr);
    EXPECT_TRUE(picture->store().records().empty());
    EXPECT_EQ(wb::drawnCurves({picture}).size(), 0);
    EXPECT_EQ(wb::drawnCurves({w.fiveSchedulesPage()->fiveCharts()[2]}).size(), 1);
}

TEST_F(ChartValues, HoverShowsTheNearestPointBesideThePointerAndInTheStatusBar)
{
    drawAll();
    struct Case {
        Chart* chart;
        int series, index;
        QStringList parts;
    };
    wb::SchedulePage* sp = w.schedulePage();
    const kor::SeriesRecords sched = sp->Chart1->store().records();
    const kor::SeriesRecords phase = w.phasePage()->Chart2->store().records();
    const kor::SeriesRecords pseudo = w.pseudoPhasePage()->Chart3->store().records();
    Chart* six = w.fiveSchedulesPage()->fiveCharts()[2];
    const kor::SeriesRecords fiveRec = six->store().records();
    const Case cases[] = {
        {sp->Chart1, 0, 10,
         {QStringLiteral("Wave: sample 10, T= 5 s"), QStringLiteral("Wave= ") + num(cell(0, 10)),
          QStringLiteral("on the chart ") + num(sp->Chart1->series(0)->y(10))}},
        {sp->Chart1, 1, 20,
         {QStringLiteral("Pulse-L7: sample 20, T= 10 s"), QStringLiteral("Pulse= ") + num(cell(1, 20)),
          QStringLiteral("Pulse-L7= ") + num(sched[1].intermediate[20])}},
        {sp->Chart1, 2, 1000,
         {QStringLiteral("d(Drift-S): point 1000, sample 20, T= 10 s"),
          QStringLiteral("d(Drift-S)= ") + num(sched[2].intermediate[1000]) + QStringLiteral(" per s")}},
        {w.phasePage()->Chart2, 0, 25,
         {QStringLiteral("sample 25, T= 12,5 s"), QStringLiteral("X: Wave= ") + num(cell(0, 25)),
          QStringLiteral("Wave-LSM= ") + num(phase[0].intermediate[25]),
          QStringLiteral("Y: d(Wave-LSM)= ") + num(phase[1].intermediate[25]) + QStringLiteral(" per s")}},
        {w.pseudoPhasePage()->Chart3, 0, 700,
         {QStringLiteral("point 700, sample 14, T= 7 s"), QStringLiteral("X: Wave= ") + num(cell(0, 14)),
          QStringLiteral("Y: Pulse= ") + num(cell(1, 14)), QStringLiteral("Pulse-Spline= ") + num(pseudo[1].intermediate[700])}},
        {six, 2, 30, {QStringLiteral("Pulse-L7: sample 30, T= 15 s"), QStringLiteral("Pulse-L7= ") + num(fiveRec[0].intermediate[30])}},
        {w.phasePage()->Chart9, 1, 12, {QStringLiteral("sample 12, T= 6 s"), QStringLiteral("d(Wave-LSM)= ")}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.chart->objectName().toStdString() + " " + std::to_string(cs.index));
        showTabOf(cs.chart);
        const int full = cs.chart->drawing().fullReplotCount();
        const int alone = cs.chart->interaction().readoutRepaintCount();
        const QImage before = cs.chart->pictures().toImage();
        const QPoint p = at(cs.chart, cs.series, cs.index);
        move(cs.chart, p);
        const Chart::PointRef h = cs.chart->interaction().hoveredPoint();
        ASSERT_TRUE(h.valid());
        // The nearest point: the one aimed at, or one drawn on the same pixel.
        EXPECT_EQ(h.series, cs.series);
        EXPECT_EQ(at(cs.chart, h.series, h.index), p);
        if (h.index == cs.index) {
            for (const QString& part : cs.parts) EXPECT_TRUE(status().contains(part)) << qPrintable(status() + " / " + part);
        }
        EXPECT_EQ(status(), cs.chart->interaction().readoutText(h));
        EXPECT_FALSE(cs.chart->interaction().hoverLabelRect().isEmpty());
        // Marker and label went onto their own layer, the chart was not
        // replotted for them; a picture of the chart leaves them out.
        move(cs.chart, p + QPoint(1, 0));
        EXPECT_GT(cs.chart->interaction().readoutRepaintCount(), alone);
        const QImage after = cs.chart->pictures().toImage();
        EXPECT_EQ(after, before);
        const QImage screen = cs.chart->plot()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_NE(screen, before.convertToFormat(QImage::Format_RGB32));
        // Leaving the chart takes them away again.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(cs.chart->plot(), &leave);
        EXPECT_FALSE(cs.chart->interaction().hoveredPoint().valid());
        EXPECT_TRUE(status().isEmpty());
        EXPECT_EQ(cs.chart->plot()->grab().toImage().convertToFormat(QImage::Format_RGB32),
                  before.convertToFormat(QImage::Format_RGB32));
        EXPECT_LE(cs.chart->drawing().fullReplotCount(), full + 3);  // only the replots of at() and the picture
    }
    // Off the plot (on the legend) there is no point.
    Chart* c = sp->Chart1;
    move(c, c->drawing().legendArea().center());
    EXPECT_FALSE(c->interaction().hoveredPoint().valid());
}

TEST_F(ChartValues, TheLabelIsShortTheStatusBarFullAndBothFollowAWheelZoom)
{
    drawAll();
    Chart* c = w.schedulePage()->Chart1;
    showTabOf(c);
    const double y = c->series(0)->y(10);
    const QString six = kor::formatGeneral(static_cast<long double>(y), kor::decimalSeparator(), 6);
    ASSERT_NE(six, num(y));  // a value the two formats tell apart
    move(c, at(c, 0, 10));
    ASSERT_EQ(c->interaction().hoveredPoint(), (Chart::PointRef{0, 10}));
    const QString label = c->interaction().readoutLabel(c->interaction().hoveredPoint());
    EXPECT_TRUE(label.contains(QStringLiteral("on the chart ") + six + QLatin1Char('\n')) ||
                label.endsWith(QStringLiteral("on the chart ") + six))
        << qPrintable(label);
    EXPECT_FALSE(label.contains(QStringLiteral("drawn"))) << qPrintable(label);
    EXPECT_TRUE(status().contains(QStringLiteral("on the chart ") + num(y))) << qPrintable(status());

    // A wheel zoom moves the points under a still pointer: the readout tells
    // the point now nearest to it, or none until the pointer moves.
    const QPoint p = at(c, 0, 10) + QPoint(40, 0);
    wheel(c, p, 480);
    ASSERT_TRUE(c->interaction().isZoomed());
    const QPoint q = at(c, 0, 10);
    move(c, q);
    const Chart::PointRef zoomedIn = c->interaction().hoveredPoint();
    ASSERT_EQ(zoomedIn, (Chart::PointRef{0, 10}));
    wheel(c, q, -1200);  // out past the ranges: the zoom is undone
    ASSERT_FALSE(c->interaction().isZoomed());
    const Chart::PointRef now = c->interaction().hoveredPoint();
    EXPECT_TRUE(!now.valid() || now == c->interaction().nearestPoint(q));
    EXPECT_EQ(status(), now.valid() ? c->interaction().readoutText(now) : QString());
}

TEST_F(ChartValues, ACursorLetterStaysInsideTheChartAtItsEdges)
{
    drawAll();
    for (Chart* c : {w.schedulePage()->Chart1, w.phasePage()->Chart2, w.pseudoPhasePage()->Chart3}) {
        SCOPED_TRACE(c->objectName().toStdString());
        showTabOf(c);
        // The topmost and the rightmost drawn points.
        Chart::PointRef top, right;
        double topY = 1e300, rightX = -1e300;
        for (int s = 0; s < c->seriesCount(); ++s)
            for (int i = 0; i < c->series(s)->count(); ++i) {
                if (c->series(s)->y(i) > -topY) topY = -c->series(s)->y(i), top = {s, i};
                if (c->series(s)->x(i) > rightX) rightX = c->series(s)->x(i), right = {s, i};
            }
        ASSERT_TRUE(top.valid());
        // The topmost point stands close enough to the edge for its letter.
        ASSERT_LT(at(c, top.series, top.index).y(), 20);
        for (const Chart::PointRef& p : {top, right}) {
            const QRect letter = c->interaction().cursorLetterRect(p);
            EXPECT_TRUE(c->rect().contains(letter)) << letter.y() << " " << letter.x();
        }
    }
}

TEST_F(ChartValues, TwoCursorsTellTheirDifferenceAndEscRemovesThem)
{
    drawAll();
    Chart* c = w.schedulePage()->Chart1;
    showTabOf(c);
    const kor::SeriesRecords r = c->store().records();
    press(c, at(c, 1, 4), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(c->interaction().cursorA(), (Chart::PointRef{1, 4}));
    EXPECT_FALSE(c->interaction().isZoomed());  // a Ctrl+click is no zoom
    EXPECT_TRUE(status().startsWith(QStringLiteral("A: T= 2 s, Pulse-L7= ") + num(r[1].intermediate[4])));
    press(c, at(c, 1, 10), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(c->interaction().cursorB(), (Chart::PointRef{1, 10}));
    const QString text = status();
    EXPECT_TRUE(text.contains(QStringLiteral("B: T= 5 s"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\u0394t= 3 s"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\u0394Pulse-L7= ") + num(r[1].intermediate[10] - r[1].intermediate[4])))
        << qPrintable(text);
    // A picture of the chart shows no cursor.
    const QImage picture = c->pictures().toImage();
    key(c, Qt::Key_Escape);
    EXPECT_FALSE(c->interaction().cursorA().valid());
    EXPECT_FALSE(c->interaction().cursorB().valid());
    EXPECT_TRUE(status().isEmpty());
    EXPECT_EQ(c->pictures().toImage(), picture);
    // On a portrait: both coordinates.
    Chart* p = w.phasePage()->Chart2;
    showTabOf(p);
    press(p, at(p, 0, 2), Qt::LeftButton, Qt::ControlModifier);
    press(p, at(p, 0, 8), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(status().contains(QStringLiteral("\u0394X= "))) << qPrintable(status());
    EXPECT_TRUE(status().contains(QStringLiteral("\u0394Y= "))) << qPrintable(status());
    EXPECT_TRUE(status().contains(QStringLiteral("\u0394t= 3 s"))) << qPrintable(status());
    // The pop-up menu: the designed one of Chart1 ends with the cursors'
    // entries; a chart without one offers them on its own.
    QAction* pin = w.schedulePage()->PopupMenu1->findChild<QAction*>(QStringLiteral("PinCursorAction"), Qt::FindDirectChildrenOnly);
    if (!pin)
        for (QAction* a : w.schedulePage()->PopupMenu1->actions())
            if (a->objectName() == QStringLiteral("PinCursorAction")) pin = a;
    ASSERT_TRUE(pin);
    press(c, at(c, 0, 7), Qt::RightButton);
    pin->trigger();
    EXPECT_EQ(c->interaction().cursorA(), (Chart::PointRef{0, 7}));
    Chart* nine = w.phasePage()->Chart9;
    const QPoint q = at(nine, 0, 3);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, q, nine->plot()->mapToGlobal(q));
    QApplication::sendEvent(nine->plot(), &menu);
    QMenu* own = nine->findChild<QMenu*>(QStringLiteral("ChartValuesMenu"));
    ASSERT_TRUE(own);
    own->hide();
    for (QAction* a : own->actions())
        if (a->objectName() == QStringLiteral("PinCursorAction")) a->trigger();
    EXPECT_EQ(nine->interaction().cursorA(), (Chart::PointRef{0, 3}));
    // A construction clears what the cursors stood on.
    w.schedulePage()->ClearActionExecute();
    EXPECT_FALSE(c->interaction().cursorA().valid());
}

// Statistics between the cursors of one series (over the whole curve
// without them): the column's samples and the curve before scaling, the
// times of the tab's clock; copied as text, its first figures in the status bar.
TEST_F(ChartValues, StatisticsBetweenTheCursorsOfTheColumnAndTheCurve)
{
    drawAll();
    Chart* c = w.schedulePage()->Chart1;
    showTabOf(c);
    const kor::SeriesRecords r = c->store().records();
    const auto figures = [&](const QString& text, int line) {
        const QStringList cells = text.split(QLatin1Char('\n'))[line].split(QLatin1Char('\t'));
        return cells;
    };
    // Without cursors: the whole of the first series, Wave as it is.
    const QString whole = c->interaction().stretchStatistics();
    EXPECT_EQ(figures(whole, 0), (QStringList{"", "Column", "Curve"}));
    EXPECT_EQ(figures(whole, 1), (QStringList{"Count", "40", "40"}));
    double sum = 0;
    for (int i = 0; i < 40; ++i) sum += cell(0, i);
    EXPECT_NEAR(figures(whole, 2)[1].replace(',', '.').toDouble(), sum / 40, 1e-12);

    // Cursors on Pulse-L7 at samples 10 and 4 (B before A): seven samples,
    // 0,5 s apart.
    c->interaction().pinCursor({1, 10});
    c->interaction().pinCursor({1, 4});
    ASSERT_EQ(c->interaction().cursorB(), (Chart::PointRef{1, 4}));
    const QString between = c->interaction().stretchStatistics();
    EXPECT_EQ(figures(between, 1), (QStringList{"Count", "7", "7"}));
    double lo = 1e300, hi = -1e300, curveSum = 0, tMean = 3.5, stt = 0, sty = 0;
    for (int i = 4; i <= 10; ++i) {
        lo = std::min(lo, cell(1, i));
        hi = std::max(hi, cell(1, i));
        curveSum += r[1].intermediate[i];
    }
    for (int i = 4; i <= 10; ++i) {
        const double t = i * 0.5 - tMean;
        stt += t * t;
        sty += t * (r[1].intermediate[i] - curveSum / 7);
    }
    EXPECT_EQ(figures(between, 5)[1], num(lo));
    EXPECT_EQ(figures(between, 6)[1], num(hi));
    EXPECT_NEAR(figures(between, 2)[2].replace(',', '.').toDouble(), curveSum / 7, 1e-9);
    EXPECT_NEAR(figures(between, 8)[2].replace(',', '.').toDouble(), sty / stt, 1e-9);

    QAction* copy = nullptr;
    for (QAction* a : w.schedulePage()->PopupMenu1->actions())
        if (a->objectName() == QStringLiteral("CopyStatisticsAction")) copy = a;
    ASSERT_TRUE(copy);
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), between);
    EXPECT_TRUE(status().startsWith(QStringLiteral("Count= 7, Mean= "))) << qPrintable(status());
    // Nothing drawn: nothing to tell.
    w.schedulePage()->ClearActionExecute();
    EXPECT_TRUE(c->interaction().stretchStatistics().isEmpty());
}

TEST_F(ChartValues, WheelZoomsAroundThePointerAndDoubleClickOrBackspaceUndoIt)
{
    drawAll();
    for (Chart* c : {w.schedulePage()->Chart1, w.phasePage()->Chart2, w.pseudoPhasePage()->Chart3}) {
        SCOPED_TRACE(c->objectName().toStdString());
        QSignalSpy zoomed(c, &Chart::zoomed);
        QSignalSpy undone(c, &Chart::undoZoomed);
        c->replotNow(true);
        const QRect f = c->drawing().plotArea();
        const QPoint p(f.left() + f.width() / 3, f.top() + f.height() / 4);
        const double x = c->plot()->xAxis->pixelToCoord(p.x());
        const double y = c->plot()->yAxis->pixelToCoord(p.y());
        wheel(c, p, 240);
        EXPECT_TRUE(c->interaction().isZoomed());
        EXPECT_FALSE(c->interaction().isZoomAnimating());
        EXPECT_EQ(zoomed.count(), 1);
        EXPECT_NEAR(c->drawing().viewBottomMax() - c->drawing().viewBottomMin(),
                    (c->drawing().bottomMax() - c->drawing().bottomMin()) * 0.64, 1e-9);
        // The point under the pointer stays where it was.
        EXPECT_NEAR(c->plot()->xAxis->pixelToCoord(p.x()), x, 1e-9);
        EXPECT_NEAR(c->plot()->yAxis->pixelToCoord(p.y()), y, 1e-9);
        // The page's zoom handler ran: Chart1 hides its zero line, the
        // portraits their axes.
        EXPECT_FALSE(c->drawing().bottomAxisVisible());
        key(c, Qt::Key_Backspace);
        EXPECT_FALSE(c->interaction().isZoomed());
        EXPECT_EQ(undone.count(), 1);
        EXPECT_DOUBLE_EQ(c->drawing().viewBottomMin(), c->drawing().bottomMin());
        EXPECT_DOUBLE_EQ(c->drawing().viewLeftMax(), c->drawing().leftMax());
        EXPECT_TRUE(c->drawing().bottomAxisVisible());
        // Zoomed twice, then a double-click undoes the whole zoom.
        wheel(c, p, 120);
        wheel(c, p, 120);
        EXPECT_EQ(zoomed.count(), 3);
        press(c, p, Qt::LeftButton, Qt::NoModifier, QEvent::MouseButtonDblClick);
        EXPECT_EQ(undone.count(), 2);
        EXPECT_DOUBLE_EQ(c->drawing().viewBottomMax(), c->drawing().bottomMax());
        // Out beyond the fixed ranges: the zoom is undone, nothing farther.
        wheel(c, p, 120);
        wheel(c, p, -240);
        EXPECT_EQ(undone.count(), 3);
        EXPECT_FALSE(c->interaction().isZoomed());
        EXPECT_DOUBLE_EQ(c->drawing().viewBottomMin(), c->drawing().bottomMin());
    }
    // Charts designed without zoom keep it so.
    Chart* nine = w.phasePage()->Chart9;
    wheel(nine, nine->drawing().plotArea().center(), 120);
    EXPECT_FALSE(nine->interaction().isZoomed());
}

TEST_F(ChartValues, TailFadesTheOldPartOfARunningPortraitOnlyWhileItRuns)
{
    openTable();
    wb::PhasePage* p = w.phasePage();
    Chart* c = p->Chart2;
    const auto picture = [&](bool tail, int ticks) {
        p->Tail.on->setChecked(tail);
        p->Tail.length->setValue(300);
        p->ComboBox2->setCurrentIndex(0);
        p->RadioButton5->setChecked(true);  // spline: 1950 points
        p->CheckBox2->setChecked(true);
        p->Button5->click();
        c->replotNow(true);
        const int full = c->drawing().fullReplotCount();
        for (int t = 0; t < ticks; ++t) {
            p->Timer2Timer();
            c->replotNow();
        }
        EXPECT_EQ(c->drawing().fullReplotCount(), full);  // every tick drawn incrementally
        return c->pictures().toImage();
    };
    const QImage plain = picture(false, 20);
    p->Button4Click();
    const QImage tailed = picture(true, 20);
    EXPECT_EQ(c->series(0)->tail(), 300);
    EXPECT_NE(tailed, plain);
    // The incremental picture is the one drawn from scratch.
    c->replotNow(true);
    EXPECT_EQ(c->pictures().toImage(), tailed);
    // The old part in the light tone of maroon, the last 300 points in maroon.
    const QColor maroon(128, 0, 0);
    const QColor light((128 * 3 + 255 * 7) / 10, 255 * 7 / 10, 255 * 7 / 10);
    int lightPixels = 0, maroonPixels = 0;
    for (int y = 0; y < tailed.height(); ++y)
        for (int x = 0; x < tailed.width(); ++x) {
            lightPixels += tailed.pixelColor(x, y) == light;
            maroonPixels += tailed.pixelColor(x, y) == maroon;
        }
    EXPECT_GT(lightPixels, 200);
    EXPECT_GT(maroonPixels, 50);
    // At the end of the run the portrait is the one drawn at once.
    runOut(p->Timer2, [p] { p->Timer2Timer(); });
    EXPECT_EQ(c->series(0)->tail(), 0);
    const QImage ended = c->pictures().toImage();
    p->CheckBox2->setChecked(false);
    p->Button5->click();
    EXPECT_EQ(c->pictures().toImage(), ended);
    // The option dialog's pair and the tab's show one choice.
    w.optionsDialog()->PseudoPhaseTail.on->setChecked(true);
    w.optionsDialog()->PseudoPhaseTail.length->setValue(1200);
    EXPECT_TRUE(w.pseudoPhasePage()->Tail.on->isChecked());
    EXPECT_EQ(w.pseudoPhasePage()->Tail.length->value(), 1200);
    p->Tail.on->setChecked(false);
    EXPECT_FALSE(w.optionsDialog()->PhaseTail.on->isChecked());
}
