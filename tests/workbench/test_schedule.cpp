// The Schedule tab: Construct at once and animated, the series slots, titles
// and info labels, Stop / Abort / Clear, Undo and Redo, the project record
// that follows the chart, run separation, and the errors that draw nothing.
#include "workbench/MainWindow.h"
#include "workbench/OptionsDialog.h"
#include "workbench/DataBasePage.h"
#include "workbench/DataGrid.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "ui/desktop.h"
#include "tests/common/fake_desktop.h"
#include "core/project.h"
#include "ui/schedule_palette.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QSlider>
#include <QTimer>

using kor::test::writeTemp;
using wb::MainWindow;

namespace {

// Builds the text of a data base file: the number of columns, the number of rows, then the cells
// one per line, column after column. The row count takes in the name cell, so a column of 5
// numbers under its name needs rows = 6.
QByteArray kvb(const QList<QStringList>& columns, int rows)
{
    QByteArray out = QByteArray::number(columns.size()) + "\r\n" + QByteArray::number(rows) + "\r\n";
    for (const QStringList& c : columns)
        for (const QString& s : c) out += s.toUtf8() + "\r\n";
    return out;
}

// Makes n cells whose size grows by step and whose sign is negative at indices 1, 4, 7 and so on.
// numbers(5) gives 0, -1, 2, 3, -4, so the largest magnitude of column A is a negative sample. The
// decimal point becomes a comma, the form these tests use for fractions in a data base.
QStringList numbers(int n, double step = 1.0)
{
    QStringList out;
    for (int i = 0; i < n; ++i) out << QString::number(i * step * (i % 3 == 1 ? -1 : 1)).replace('.', ',');
    return out;
}

// The smoothing choice of a construction. choose() maps it to a radio button, and the project
// record writes it as 1 for No, 2 for Lsm and 3 for Spline.
enum class Smooth { No, Lsm, Spline };

// Each test gets a fresh fixture and so a new main window with an empty chart. The helpers drive
// the real page controls, then read the result back from the chart, the analysis state and the
// project records.
class ScheduleTab : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the window goes first, while
    // the fake dialogs and the temporary directory still exist. Keep w last.
    kor::FakeDesktop dialogs;
    QTemporaryDir dir;
    MainWindow w;

    // Opens a data base of the given columns (name first) through the dialog.
    void load(const QList<QStringList>& columns)
    {
        // The longest column sets the row count. The sizes include the name cell, as the file
        // header expects.
        int rows = 0;
        for (const QStringList& c : columns) rows = std::max(rows, int(c.size()));
        // The answer has to be queued before OpenAction is triggered, because the open dialog is
        // met inside that call.
        dialogs.answerFile(writeTemp(dir, QStringLiteral("t.kvb"), kvb(columns, rows)), 2);
        w.menuAction("OpenAction")->trigger();
        // A fatal assertion leaves this helper but not the test that called it: after a failed
        // load the test still runs on, so the first reported failure is the one to look at.
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
        ASSERT_TRUE(w.schedulePage()->consGraph->isEnabled());
    }
    // A, B and C: 5, 4 and 3 numbers; D: name only.
    void loadAbc()
    {
        // With these sizes a raw curve has 5, 4 or 3 points, and a spline 200 for A and 150 for B,
        // at 50 points per interval between samples. D has a name without numbers and serves the
        // error tests.
        load({QStringList{"A"} + numbers(5), QStringList{"B", "0", "1", "4", "9"}, QStringList{"C", "1", "2", "3"},
              QStringList{"D"}});
    }

    // Sets the controls without constructing, so that a test can change the settings after a
    // construction or press the real button itself. The default degree of 7 is set for raw and
    // spline choices too, which is why their records end in 7.
    void choose(int column, Smooth s, bool derivative = false, int degree = 7, bool animate = false)
    {
        w.schedulePage()->ComboBox1->setCurrentIndex(column);
        (s == Smooth::No ? w.schedulePage()->RadioButton3 : s == Smooth::Lsm ? w.schedulePage()->RadioButton1 : w.schedulePage()->RadioButton2)->setChecked(true);
        w.schedulePage()->UpDown2->setPosition(degree);
        // Set after the radio button, because choosing No smoothing clears this box. In the other
        // order a derivative asked for could be lost.
        w.schedulePage()->CheckBox5->setChecked(derivative);
        w.schedulePage()->CheckBox1->setChecked(animate);
    }
    // Construct as the button runs it: inside the error guard.
    void press() { kor::guarded(&w, [this] { w.schedulePage()->consGraphClick(); }); }
    // Chooses and presses in one go. With animate set, it returns while the run is still going,
    // and the test must tick it to its end or abort it.
    void construct(int column, Smooth s, bool derivative = false, int degree = 7, bool animate = false)
    {
        choose(column, s, derivative, degree, animate);
        press();
    }
    // Ticks until the running animation ends; the number of ticks.
    int tickToEnd(int limit = 100000)
    {
        // An enabled Abort action is taken as the sign of a running animation. Ticks are called
        // directly, so no event loop or waiting is needed and the count is exact. The limit keeps
        // a run that never ends from hanging the test; it must stay above the longest run used
        // here, 62500 ticks.
        int ticks = 0;
        while (w.menuAction("AbortAction")->isEnabled() && ticks < limit) {
            w.schedulePage()->Timer1Timer();
            ++ticks;
        }
        return ticks;
    }

    // Slot numbers run from 0 to 5 in drawing order, which is not the order of the Series object
    // names.
    kor::ChartSeries* slot(int s) const { return w.schedulePage()->Chart1->series(s); }
    QStringList titles() const
    {
        // Reads all six slots, used or not. An unused slot has the title " ", a single space, and
        // not an empty string.
        QStringList t;
        for (int s = 0; s < 6; ++s) t << slot(s)->title();
        return t;
    }
    std::vector<int> counts() const
    {
        // An animated slot shows here the points drawn so far, so comparing two results tells
        // whether a stray call moved anything.
        std::vector<int> c;
        for (int s = 0; s < 6; ++s) c.push_back(slot(s)->count());
        return c;
    }
    // The schedule records as a saved project writes them, four lines each.
    QStringList scheduleLines() const
    {
        // The record count is capped at the number of slots in the project format, so that the
        // slice taken below cannot run past the schedule lines into whatever follows them.
        const int n = int(std::min<qsizetype>(w.projectRecords().schedules.size(), kor::kProjectSlots));
        return kor::projectLines(w.table(), w.projectRecords())
            .mid(kor::kProjectFirstSlotLine, kor::kProjectSlotLines * n);
    }
    // Writes expected record lines briefly. The four lines of a schedule are column, smoothing,
    // derivative and degree: {"1", "2", "1", "2"} is column B, least squares, derivative on,
    // degree 2.
    static QStringList record(std::initializer_list<const char*> lines)
    {
        QStringList out;
        for (const char* l : lines) out << QString::fromLatin1(l);
        return out;
    }
    // The choice controls are usable again after a construction or error.
    void expectChoiceGivenBack(const char* where)
    {
        EXPECT_TRUE(w.schedulePage()->RadioButton1->isEnabled()) << where;
        EXPECT_TRUE(w.schedulePage()->RadioButton2->isEnabled()) << where;
        EXPECT_TRUE(w.schedulePage()->RadioButton3->isEnabled()) << where;
        // The degree matters to least squares alone, so its control comes back only with that
        // choice.
        EXPECT_EQ(w.schedulePage()->UpDown2->isEnabled(), w.schedulePage()->RadioButton1->isChecked()) << where;
        // A derivative needs a smoothed curve, so the box stays disabled with No smoothing even
        // when the other controls are given back.
        EXPECT_EQ(w.schedulePage()->CheckBox5->isEnabled(), !w.schedulePage()->RadioButton3->isChecked()) << where;
    }
};

}  // namespace

// ------------------------------------------------------------------ drawing at once

TEST_F(ScheduleTab, PointsOfRawLeastSquaresAndSplineSchedules)
{
    // P is divided by its largest magnitude, 4, giving 0.25, -0.5 and 1. Q holds the squares 0, 1,
    // 4, 9, which a polynomial of degree 2 fits exactly, so the expected least-squares values can
    // be worked out by hand.
    load({{"P", "1", "-2", "4"}, {"Q", "0", "1", "4", "9"}});
    // One construction and the points it must give. xs and ys may be shorter than the curve, since
    // they are compared from its start; an empty ys leaves the values to the general checks below.
    struct Case {
        int column;
        Smooth smooth;
        bool derivative;
        int degree;
        std::vector<double> xs;  // expected X of the first points
        std::vector<double> ys;  // expected Y of the first points
        int count;
        double lastX;
    };
    // X runs from 0 to 1 over the samples, i / (n - 1). The fit of Q is t squared over 9, so t = 1
    // gives 1/9. Its derivative 2t is normalised by its own maximum, 6 at t = 3, so t = 1 gives
    // 2/6. The spline has 3 intervals of 50 points with X = i / 150, so it stops at 149/150 and
    // not at 1.
    const Case cases[] = {
        {0, Smooth::No, false, 7, {0.0, 0.5, 1.0}, {0.25, -0.5, 1.0}, 3, 1.0},
        {1, Smooth::Lsm, false, 2, {0.0, 1.0 / 3, 2.0 / 3, 1.0}, {0.0, 1.0 / 9, 4.0 / 9, 1.0}, 4, 1.0},
        {1, Smooth::Lsm, true, 2, {0.0, 1.0 / 3}, {0.0, 2.0 / 6}, 4, 1.0},
        {1, Smooth::Spline, false, 7, {0.0, 1.0 / 150}, {}, 150, 149.0 / 150},
    };
    int s = 0;
    // The chart is not cleared between cases, so case s lands in slot s and also shows that
    // earlier schedules do not disturb later ones.
    for (const Case& c : cases) {
        construct(c.column, c.smooth, c.derivative, c.degree);
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
        ASSERT_EQ(w.analysis().slotCounter, s + 1);
        kor::ChartSeries* series = slot(s);
        ASSERT_EQ(series->count(), c.count) << s;
        for (size_t i = 0; i < c.xs.size(); ++i) EXPECT_NEAR(series->x(int(i)), c.xs[i], 1e-12) << s << " " << i;
        for (size_t i = 0; i < c.ys.size(); ++i) EXPECT_NEAR(series->y(int(i)), c.ys[i], 1e-9) << s << " " << i;
        EXPECT_NEAR(series->x(c.count - 1), c.lastX, 1e-12) << s;
        // Whatever the smoothing, a normalised curve stays within -1 and 1; the small margin
        // allows for rounding.
        for (int i = 0; i < series->count(); ++i) ASSERT_LE(std::abs(series->y(i)), 1.0 + 1e-12);
        // After drawing at once the cursor stands behind the last point, so it equals the number
        // of points.
        EXPECT_EQ(w.analysis().pointCursor, c.count) << s;
        ++s;
    }
    // The spline's last point is the last sample, normalised.
    EXPECT_NEAR(slot(3)->y(149), 1.0, 1e-12);
}

TEST_F(ScheduleTab, TitlesAndInfoLabels)
{
    QStringList pulse{"Pulse"};
    // The ten samples run from -1 to 3.5 in steps of 0.5, to show that the label writes the
    // maximum with a decimal comma.
    for (int i = 0; i < 10; ++i) pulse << QString::number(i * 0.5 - 1).replace('.', ',');  // max 3,5
    load({pulse, QStringList{"Nine"} + numbers(9)});
    // One construction with the slot title and the two info labels it must leave.
    struct Case {
        int column;
        Smooth smooth;
        bool derivative;
        int degree;
        const char* title;
        const char* label4;
        const char* label5;
    };
    // The title tells the smoothing: nothing for raw, -L and the degree for least squares, -S for
    // a spline, with d( ) around it for a derivative. The labels describe the column itself, so
    // the maximum stays 3,5 even for a derivative. The time is half the last index, rounded down:
    // 9 / 2 and 8 / 2 both give 4.
    const Case cases[] = {
        {0, Smooth::No, false, 7, "Pulse", "Pulse max= 3,5", "T= 4 s."},
        {0, Smooth::Lsm, false, 7, "Pulse-L7", "Pulse max= 3,5", "T= 4 s."},
        {0, Smooth::Lsm, true, 3, "d(Pulse-L3)", "Pulse max= 3,5", "T= 4 s."},
        {0, Smooth::Spline, true, 7, "d(Pulse-S)", "Pulse max= 3,5", "T= 4 s."},
        {1, Smooth::Spline, false, 7, "Nine-S", "Nine max= 8", "T= 4 s."},  // 9 samples, T as for 10
    };
    int s = 0;
    for (const Case& c : cases) {
        construct(c.column, c.smooth, c.derivative, c.degree);
        EXPECT_EQ(slot(s)->title(), QString::fromUtf8(c.title)) << s;
        EXPECT_EQ(w.schedulePage()->Label4->text(), QString::fromUtf8(c.label4)) << s;
        EXPECT_EQ(w.schedulePage()->Label5->text(), QString::fromUtf8(c.label5)) << s;
        // The progress bar counts samples, not drawn points: a spline over 10 samples still has a
        // maximum of 10.
        EXPECT_EQ(w.schedulePage()->ProgressBar1->maximum(), c.column == 0 ? 10 : 9) << s;
        ++s;
    }
    // Five cases fill slots 0 to 4, so the sixth must still have its blank title.
    EXPECT_EQ(slot(5)->title(), QStringLiteral(" "));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(ScheduleTab, SixSlotsInOrderThenConstructIsImpossible)
{
    loadAbc();
    // The second slot is Series7, so the object names do not follow the slot numbers. Code that
    // finds a series by its name must keep to this order.
    const QStringList names{"Series1", "Series7", "Series2", "Series3", "Series4", "Series5"};
    EXPECT_FALSE(w.menuAction("UndoAction")->isEnabled());
    EXPECT_FALSE(w.menuAction("SaveProjectAction")->isEnabled());
    for (int s = 0; s < 6; ++s) {
        EXPECT_TRUE(w.schedulePage()->consGraph->isEnabled()) << s;
        choose(2, Smooth::No);
        // Goes through the button's own signal, where press() calls the handler directly, so this
        // test also covers the connection.
        w.schedulePage()->consGraph->click();  // the user's press
        EXPECT_EQ(w.analysis().slotCounter, s + 1);
        EXPECT_EQ(slot(s)->objectName(), names[s]);
        EXPECT_EQ(slot(s)->color(), kor::kSchedulePalette[size_t(s)]);
        EXPECT_EQ(slot(s)->count(), 3) << s;
        // A construction must not touch the slot after its own. The last slot has none after it.
        if (s + 1 < 6) { EXPECT_EQ(slot(s + 1)->title(), QStringLiteral(" ")); }
        EXPECT_TRUE(w.menuAction("UndoAction")->isEnabled());
        EXPECT_TRUE(w.menuAction("ClearAction")->isEnabled());
        EXPECT_TRUE(w.menuAction("SaveProjectAction")->isEnabled());
        // After a construction drawn at once, with no Undo before it, there is nothing to draw
        // again. An animation that ends differs: it leaves Redo enabled while a slot is free.
        EXPECT_FALSE(w.menuAction("RedoAction")->isEnabled());
    }
    EXPECT_FALSE(w.schedulePage()->consGraph->isEnabled());
    // Six schedules of four lines each.
    EXPECT_EQ(scheduleLines().size(), 24);
    // Pressed from code, the seventh changes nothing.
    const std::vector<int> before = counts();
    // The handler is called directly because a click on a disabled button would do nothing and
    // prove nothing about the handler's own check.
    w.schedulePage()->consGraphClick();
    EXPECT_EQ(w.analysis().slotCounter, 6);
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(scheduleLines().size(), 24);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(ScheduleTab, NoSmoothingClearsAndDisablesDerivative)
{
    loadAbc();
    // The derivative is ticked under least squares first, so that the change to No smoothing has
    // something to clear.
    w.schedulePage()->RadioButton1->setChecked(true);
    w.schedulePage()->CheckBox5->setChecked(true);
    w.schedulePage()->RadioButton3->setChecked(true);
    EXPECT_FALSE(w.schedulePage()->CheckBox5->isChecked());
    EXPECT_FALSE(w.schedulePage()->CheckBox5->isEnabled());
    EXPECT_FALSE(w.schedulePage()->UpDown2->isEnabled());
    // After a raw construction it stays so.
    construct(0, Smooth::No);
    EXPECT_FALSE(w.schedulePage()->CheckBox5->isEnabled());
    EXPECT_FALSE(w.analysis().last.derivative);
    // Column 0, raw, no derivative. The degree 7 is recorded although a raw schedule makes no use
    // of it.
    EXPECT_EQ(scheduleLines().mid(0, 4), record({"0", "1", "0", "7"}));
}

// ------------------------------------------------------------------ animation

TEST_F(ScheduleTab, RawAnimationTakesOneTickPerSampleAndEqualsTheDrawnCurve)
{
    loadAbc();
    construct(0, Smooth::No);  // drawn at once: the reference
    // The animated copy goes to slot 1, beside the reference in slot 0, so the two can be compared
    // point by point at the end.
    construct(0, Smooth::No, false, 7, true);
    EXPECT_TRUE(w.schedulePage()->Timer1->isActive());
    EXPECT_EQ(w.schedulePage()->Timer1->interval(), 50);
    EXPECT_FALSE(w.schedulePage()->consGraph->isEnabled());
    EXPECT_FALSE(w.schedulePage()->CheckBox1->isEnabled());
    EXPECT_TRUE(w.menuAction("SSAction")->isEnabled());
    EXPECT_TRUE(w.menuAction("AbortAction")->isEnabled());
    EXPECT_FALSE(w.menuAction("ClearAction")->isEnabled());
    EXPECT_FALSE(w.schedulePage()->RadioButton1->isEnabled());
    // The slot is titled at the start but counted only when the run ends. Until then the slot
    // counter is also the index of the slot being drawn.
    EXPECT_EQ(w.analysis().slotCounter, 1);
    EXPECT_EQ(slot(1)->title(), QStringLiteral("A"));
    EXPECT_EQ(slot(1)->count(), 0);

    // The time shown at tick t is t / 2 in whole seconds, so it changes at every second sample.
    const QStringList times{"T= 0 s.", "T= 0 s.", "T= 1 s.", "T= 1 s.", "T= 2 s."};
    for (int t = 0; t < 5; ++t) {
        ASSERT_TRUE(w.menuAction("AbortAction")->isEnabled()) << t;
        if (t == 2) w.schedulePage()->TrackBar1->setValue(7);  // the speed is read at the next tick
        w.schedulePage()->Timer1Timer();
        EXPECT_EQ(w.schedulePage()->Label5->text(), times[t]) << t;
        EXPECT_EQ(slot(1)->count(), t + 1);
        // The last tick ends the run and sets the bar back to 0, so t + 1 can be checked for the
        // first four ticks only.
        if (t < 4) {
            EXPECT_EQ(w.schedulePage()->ProgressBar1->value(), t + 1);
        }
    }
    // The new speed stays in the timer after the run has ended.
    EXPECT_EQ(w.schedulePage()->Timer1->interval(), 7);
    EXPECT_FALSE(w.schedulePage()->Timer1->isActive());
    EXPECT_FALSE(w.menuAction("AbortAction")->isEnabled());
    EXPECT_EQ(w.analysis().slotCounter, 2);
    EXPECT_EQ(w.schedulePage()->ProgressBar1->value(), 0);
    for (int i = 0; i < 5; ++i) {
        // Exact equality is meant: both ways of drawing must come to the same numbers, not just
        // close ones.
        EXPECT_DOUBLE_EQ(slot(1)->x(i), slot(0)->x(i));
        EXPECT_DOUBLE_EQ(slot(1)->y(i), slot(0)->y(i));
    }
    // Given back at the end.
    EXPECT_TRUE(w.schedulePage()->consGraph->isEnabled());
    EXPECT_TRUE(w.schedulePage()->CheckBox1->isEnabled());
    EXPECT_FALSE(w.menuAction("SSAction")->isEnabled());
    EXPECT_TRUE(w.menuAction("ClearAction")->isEnabled());
    EXPECT_TRUE(w.menuAction("UndoAction")->isEnabled());
    // Redo is available after an animation without any Undo: it would draw the same schedule once
    // more in the next slot.
    EXPECT_TRUE(w.menuAction("RedoAction")->isEnabled());
    expectChoiceGivenBack("end");
    // A stray tick after the end draws nothing.
    w.schedulePage()->Timer1Timer();
    EXPECT_EQ(slot(1)->count(), 5);
    EXPECT_EQ(slot(2)->count(), 0);
}

TEST_F(ScheduleTab, SplineAnimationDrawsOneIntervalPerTick)
{
    loadAbc();
    construct(1, Smooth::Spline, false, 7, true);
    EXPECT_EQ(w.analysis().sampleCount, 150);  // the spline point count while it runs
    // The bar still counts the 4 samples of B, although 150 points are drawn.
    EXPECT_EQ(w.schedulePage()->ProgressBar1->maximum(), 4);
    const QStringList times{"T= 0 s.", "T= 0 s.", "T= 1 s."};
    // Four samples have three intervals, so three ticks end the run, and each adds 50 points.
    for (int t = 0; t < 3; ++t) {
        ASSERT_TRUE(w.menuAction("AbortAction")->isEnabled()) << t;
        w.schedulePage()->Timer1Timer();
        EXPECT_EQ(w.schedulePage()->Label5->text(), times[t]);
        EXPECT_EQ(slot(0)->count(), 50 * (t + 1));
    }
    EXPECT_FALSE(w.menuAction("AbortAction")->isEnabled());
    EXPECT_EQ(w.analysis().slotCounter, 1);
    EXPECT_NEAR(slot(0)->x(149), 149.0 / 150, 1e-12);
    EXPECT_NEAR(slot(0)->y(149), 1.0, 1e-12);

    // The same construction drawn at once gives the same points.
    construct(1, Smooth::Spline);
    ASSERT_EQ(slot(1)->count(), 150);
    for (int i = 0; i < 150; ++i) ASSERT_DOUBLE_EQ(slot(1)->y(i), slot(0)->y(i)) << i;
}

TEST_F(ScheduleTab, TheRealTimerRunsTheAnimation)
{
    loadAbc();
    // Set before the construction, so the run starts with an interval of 1 and the test stays
    // short.
    w.schedulePage()->TrackBar1->setValue(1);
    construct(0, Smooth::Lsm, false, 2, true);
    EXPECT_EQ(w.schedulePage()->Timer1->interval(), 1);
    QElapsedTimer clock;
    clock.start();
    // The slot counter rises only when the run ends, so it serves as the end signal. The time
    // limit stops the wait if the timer never fires, and the assertion after the loop then reports
    // it.
    while (w.analysis().slotCounter == 0 && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    ASSERT_EQ(w.analysis().slotCounter, 1);
    EXPECT_EQ(slot(0)->count(), 5);
    EXPECT_FALSE(w.schedulePage()->Timer1->isActive());
}

TEST_F(ScheduleTab, StopPausesAndAbortResetsItsCaption)
{
    loadAbc();
    // A pair of captions for the same action. Setting the running caption beforehand selects the
    // pair, so Stop must turn into Start, and the Russian caption into its own counterpart.
    struct Case {
        const char* running;
        const char* paused;
    };
    for (const Case& c : {Case{"Stop", "Start"}, Case{"Пауза", "Возобн."}}) {
        w.menuAction("SSAction")->setText(QString::fromUtf8(c.running));
        construct(0, Smooth::No, false, 7, true);
        w.schedulePage()->Timer1Timer();
        w.menuAction("SSAction")->trigger();
        EXPECT_FALSE(w.schedulePage()->Timer1->isActive());
        EXPECT_EQ(w.menuAction("SSAction")->text(), QString::fromUtf8(c.paused));
        EXPECT_EQ(w.schedulePage()->BStartStop->text(), QString::fromUtf8(c.paused));
        w.menuAction("SSAction")->trigger();
        EXPECT_TRUE(w.schedulePage()->Timer1->isActive());
        EXPECT_EQ(w.menuAction("SSAction")->text(), QString::fromUtf8(c.running));
        // Aborting while paused is the hard case: the caption must go back to its running form, or
        // the next animation would start with the wrong word on the button.
        w.menuAction("SSAction")->trigger();  // paused again, then aborted
        w.menuAction("AbortAction")->trigger();
        EXPECT_EQ(w.menuAction("SSAction")->text(), QString::fromUtf8(c.running));
        EXPECT_FALSE(w.schedulePage()->Timer1->isActive());
        EXPECT_FALSE(w.menuAction("SSAction")->isEnabled());
        EXPECT_FALSE(w.menuAction("AbortAction")->isEnabled());
    }
    w.menuAction("SSAction")->setText(QStringLiteral("Stop"));
}

TEST_F(ScheduleTab, AbortEmptiesTheSlotAndSetsUndoByTheChart)
{
    loadAbc();
    // The first animation of an empty chart.
    construct(0, Smooth::No, false, 7, true);
    w.schedulePage()->Timer1Timer();
    w.schedulePage()->Timer1Timer();
    // The record is added when the animation starts, not when it ends, so Abort has to take it
    // away again.
    EXPECT_EQ(scheduleLines().size(), 4);
    w.menuAction("AbortAction")->trigger();
    EXPECT_EQ(w.analysis().slotCounter, 0);
    EXPECT_EQ(slot(0)->count(), 0);
    EXPECT_EQ(slot(0)->title(), QStringLiteral(" "));
    EXPECT_TRUE(w.schedulePage()->Label4->text().isEmpty());
    EXPECT_TRUE(w.schedulePage()->Label5->text().isEmpty());
    EXPECT_FALSE(w.menuAction("ClearAction")->isEnabled());
    // Undo follows what is on the chart, here nothing. Redo follows the last construction, which
    // is remembered even though it was aborted.
    EXPECT_FALSE(w.menuAction("UndoAction")->isEnabled());
    EXPECT_TRUE(w.menuAction("RedoAction")->isEnabled());
    EXPECT_TRUE(w.schedulePage()->consGraph->isEnabled());
    EXPECT_EQ(w.schedulePage()->ProgressBar1->value(), 0);
    EXPECT_TRUE(scheduleLines().isEmpty());
    expectChoiceGivenBack("abort");

    // With a schedule on the chart the aborted one reuses its slot.
    construct(2, Smooth::No);
    construct(0, Smooth::Spline, false, 7, true);
    w.schedulePage()->Timer1Timer();
    w.menuAction("AbortAction")->trigger();
    EXPECT_EQ(w.analysis().slotCounter, 1);
    // The three points of C remain, and the aborted spline leaves nothing in slot 1, which the
    // next construction then takes.
    EXPECT_EQ(counts(), (std::vector<int>{3, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(w.menuAction("UndoAction")->isEnabled());
    EXPECT_TRUE(w.menuAction("ClearAction")->isEnabled());
    EXPECT_EQ(scheduleLines(), record({"2", "1", "0", "7"}));
    construct(1, Smooth::No);
    EXPECT_EQ(slot(1)->title(), QStringLiteral("B"));
}

TEST_F(ScheduleTab, ClearEmptiesChartRecordAndLabels)
{
    loadAbc();
    construct(0, Smooth::No);
    construct(1, Smooth::Lsm, true, 2);
    // The Undo enables Redo before the next construction, so the test can show that Clear disables
    // Redo and not just that it was never enabled.
    w.menuAction("UndoAction")->trigger();
    EXPECT_TRUE(w.menuAction("RedoAction")->isEnabled());
    construct(2, Smooth::Spline);
    w.menuAction("ClearAction")->trigger();
    EXPECT_EQ(w.analysis().slotCounter, 0);
    EXPECT_EQ(counts(), std::vector<int>(6, 0));
    EXPECT_EQ(titles(), QStringList(6, QStringLiteral(" ")));
    EXPECT_TRUE(scheduleLines().isEmpty());
    EXPECT_TRUE(w.schedulePage()->Label4->text().isEmpty());
    EXPECT_TRUE(w.schedulePage()->Label5->text().isEmpty());
    EXPECT_TRUE(w.schedulePage()->consGraph->isEnabled());
    EXPECT_FALSE(w.menuAction("ClearAction")->isEnabled());
    EXPECT_FALSE(w.menuAction("SaveProjectAction")->isEnabled());
    EXPECT_FALSE(w.menuAction("UndoAction")->isEnabled());
    EXPECT_FALSE(w.menuAction("RedoAction")->isEnabled());
    // Disabled, from code it does nothing.
    construct(0, Smooth::No, false, 7, true);
    w.schedulePage()->Timer1Timer();
    // During a schedule's own run Clear must refuse, or it would empty the slot that the ticks are
    // filling. The one drawn point and the four record lines must survive.
    w.schedulePage()->ClearActionExecute();
    EXPECT_EQ(slot(0)->count(), 1);
    EXPECT_EQ(scheduleLines().size(), 4);
}

TEST_F(ScheduleTab, ChartPopUpMenuHoldsTheRunActions)
{
    const QList<QAction*> a = w.schedulePage()->PopupMenu1->actions();
    QList<QAction*> real;
    for (QAction* x : a)
        if (!x->isSeparator()) real << x;
    // The designed entries, then the additions: Copy chart, Export curves
    // and the cursors' entries.
    ASSERT_EQ(real.size(), 10);
    EXPECT_EQ(real.mid(0, 5),
              (QList<QAction*>{w.menuAction("ClearAction"), w.menuAction("AbortAction"), w.menuAction("SSAction"),
                               w.menuAction("UndoAction"), w.menuAction("RedoAction")}));
    // The additions are compared as a sorted list, so their order in the menu is left open. The
    // five designed entries above are compared in order.
    QStringList added;
    for (int i = 5; i < real.size(); ++i) added << real[i]->objectName();
    added.sort();
    EXPECT_EQ(added, (QStringList{"CopyChartAction", "CopyStatisticsAction", "ExportCurvesAction", "PinCursorAction",
                                  "RemoveCursorsAction"}));
    // A context-menu request on the plot inside the chart (as a right press
    // makes it) opens it.
    w.show();
    // childAt() finds visible children only, so the window has to be shown first. The event goes
    // to the inner plot widget because that is where a real right press arrives.
    QWidget* plot = w.schedulePage()->Chart1->childAt(w.schedulePage()->Chart1->width() / 2, w.schedulePage()->Chart1->height() / 3);
    ASSERT_NE(plot, nullptr);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(20, 20), plot->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(plot, &e);
    EXPECT_TRUE(w.schedulePage()->PopupMenu1->isVisible());
    w.schedulePage()->PopupMenu1->hide();
}

// ------------------------------------------------------------------ undo and redo

TEST_F(ScheduleTab, UndoAndRedoSequences)
{
    loadAbc();
    // One operation and the whole state expected after it: the slots used, their titles, and
    // whether Undo, Redo, Clear and Construct are enabled.
    struct Step {
        char op;  // 'a' construct A raw, 'b' construct B LSM degree 2, 'u' Undo, 'r' Redo
        int used;
        const char* titles;  // of the used slots, "|"-separated
        bool undo, redo, clear, construct;
    };
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
    };
    // Redo repeats the last construction, not the last one undone. After A, B, Undo, Undo the
    // first slot receives B-L2 and not A, because a single construction is remembered and not a
    // history.
    const Sequence sequences[] = {
        {"undo then redo",
         {{'a', 1, "A", true, false, true, true},
          {'b', 2, "A|B-L2", true, false, true, true},
          {'u', 1, "A", true, true, true, true},
          {'r', 2, "A|B-L2", true, false, true, true}}},
        {"undo twice then redo",
         {{'a', 1, "A", true, false, true, true},
          {'b', 2, "A|B-L2", true, false, true, true},
          {'u', 1, "A", true, true, true, true},
          {'u', 0, "", false, true, false, true},
          {'r', 1, "B-L2", true, false, true, true}}},
    };
    // Before the first construction there is nothing to draw again.
    w.schedulePage()->RedoActionExecute();
    EXPECT_EQ(w.analysis().slotCounter, 0);
    EXPECT_EQ(slot(0)->count(), 0);
    for (const Sequence& seq : sequences) {
        // The sequences share one window, so each has to start from an empty chart.
        w.schedulePage()->ClearActionExecute();
        for (const Step& s : seq.steps) {
            switch (s.op) {
            case 'a':
                construct(0, Smooth::No);
                break;
            case 'b':
                construct(1, Smooth::Lsm, false, 2);
                break;
            case 'u':
                w.menuAction("UndoAction")->trigger();
                break;
            case 'r':
                w.menuAction("RedoAction")->trigger();
                break;
            }
            const QString where = QString::fromLatin1(seq.name) + QStringLiteral(" / ") + QChar::fromLatin1(s.op);
            ASSERT_EQ(w.analysis().slotCounter, s.used) << where.toStdString();
            // Empty parts are skipped because splitting an empty text would otherwise give one
            // empty title where a step expects no used slot. The rest is filled up with blank
            // titles to six.
            QStringList expected = QString::fromLatin1(s.titles).split('|', Qt::SkipEmptyParts);
            while (expected.size() < 6) expected << QStringLiteral(" ");
            EXPECT_EQ(titles(), expected) << where.toStdString();
            for (int k = s.used; k < 6; ++k) EXPECT_EQ(slot(k)->count(), 0) << where.toStdString();
            EXPECT_EQ(w.menuAction("UndoAction")->isEnabled(), s.undo) << where.toStdString();
            EXPECT_EQ(w.menuAction("RedoAction")->isEnabled(), s.redo) << where.toStdString();
            EXPECT_EQ(w.menuAction("ClearAction")->isEnabled(), s.clear) << where.toStdString();
            EXPECT_EQ(w.schedulePage()->consGraph->isEnabled(), s.construct) << where.toStdString();
        }
    }
    // Undo keeps the info labels.
    EXPECT_FALSE(w.schedulePage()->Label4->text().isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(ScheduleTab, RedoDrawsTheLastConstructionWithItsOwnSettings)
{
    loadAbc();
    // Degree 3 on the 4 samples of B is accepted; degree 5 on 5 samples is refused in the error
    // test below.
    construct(1, Smooth::Lsm, true, 3);
    // The settings change after the construction.
    choose(2, Smooth::Spline, false, 9, true);
    w.menuAction("UndoAction")->trigger();
    w.menuAction("RedoAction")->trigger();
    EXPECT_EQ(slot(0)->title(), QStringLiteral("d(B-L3)"));
    EXPECT_EQ(slot(0)->count(), 4);
    // Redo puts the recorded settings back into the controls and switches animation off, so the
    // schedule is drawn at once whatever the user chose in between.
    EXPECT_FALSE(w.schedulePage()->CheckBox1->isChecked());
    EXPECT_EQ(w.schedulePage()->GroupBox2->height(), 102);
    EXPECT_TRUE(w.schedulePage()->RadioButton1->isChecked());
    EXPECT_TRUE(w.schedulePage()->CheckBox5->isChecked());
    EXPECT_EQ(w.schedulePage()->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(w.schedulePage()->UpDown2->position(), 3);
    EXPECT_EQ(w.schedulePage()->Label11->text(), QStringLiteral("3"));
    EXPECT_FALSE(w.schedulePage()->Timer1->isActive());
    EXPECT_FALSE(w.menuAction("RedoAction")->isEnabled());

    // An ended animation: Redo draws it once more, at once, in the next slot.
    construct(0, Smooth::Spline, false, 7, true);
    tickToEnd();
    EXPECT_TRUE(w.menuAction("RedoAction")->isEnabled());
    w.menuAction("RedoAction")->trigger();
    EXPECT_EQ(w.analysis().slotCounter, 3);
    EXPECT_EQ(slot(2)->title(), QStringLiteral("A-S"));
    // Five samples have 4 intervals of 50 points. The animation took slot 1, so the repeat goes to
    // slot 2.
    EXPECT_EQ(slot(2)->count(), 200);
    EXPECT_FALSE(w.menuAction("AbortAction")->isEnabled());
}

TEST_F(ScheduleTab, SixthScheduleDisablesConstructAndOneUndoGivesItBack)
{
    loadAbc();
    for (int s = 0; s < 5; ++s) construct(2, Smooth::No);
    // The sixth ends as an animation: Redo stays unavailable with all slots used.
    construct(0, Smooth::No, false, 7, true);
    // Column A has 5 samples and a raw run takes one tick for each.
    EXPECT_EQ(tickToEnd(), 5);
    EXPECT_EQ(w.analysis().slotCounter, 6);
    EXPECT_FALSE(w.schedulePage()->consGraph->isEnabled());
    EXPECT_FALSE(w.menuAction("RedoAction")->isEnabled());
    EXPECT_TRUE(w.menuAction("UndoAction")->isEnabled());
    w.schedulePage()->RedoActionExecute();  // from code: refused
    EXPECT_EQ(w.analysis().slotCounter, 6);
    // One Undo brings the counter from 6 to 5. The five that follow bring it to 0.
    w.menuAction("UndoAction")->trigger();
    EXPECT_TRUE(w.schedulePage()->consGraph->isEnabled());
    EXPECT_EQ(w.analysis().slotCounter, 5);
    // Undo down to an empty chart; the slot counter never goes below 0.
    for (int k = 0; k < 5; ++k) w.menuAction("UndoAction")->trigger();
    EXPECT_EQ(w.analysis().slotCounter, 0);
    EXPECT_FALSE(w.menuAction("UndoAction")->isEnabled());
    EXPECT_FALSE(w.menuAction("ClearAction")->isEnabled());
    EXPECT_TRUE(w.schedulePage()->consGraph->isEnabled());
    // The action is disabled by now, so the handler is called directly to test its own lower
    // bound.
    w.schedulePage()->UndoActionExecute();
    EXPECT_EQ(w.analysis().slotCounter, 0);
}

// ------------------------------------------------------------------ project record

TEST_F(ScheduleTab, ProjectRecordFollowsTheChart)
{
    loadAbc();
    construct(0, Smooth::No);
    construct(1, Smooth::Lsm, true, 2);
    // Two records: column 0, raw, no derivative, degree 7; then column 1, least squares,
    // derivative, degree 2. The numbers are column indices from 0, not names.
    EXPECT_EQ(scheduleLines(), record({"0", "1", "0", "7", "1", "2", "1", "2"}));
    w.menuAction("UndoAction")->trigger();
    EXPECT_EQ(scheduleLines(), record({"0", "1", "0", "7"}));
    w.menuAction("RedoAction")->trigger();
    EXPECT_EQ(scheduleLines(), record({"0", "1", "0", "7", "1", "2", "1", "2"}));
    construct(2, Smooth::Spline, false, 7, true);  // recorded while it runs
    EXPECT_EQ(scheduleLines().size(), 12);
    // The running spline is the third record, so its lines begin at index 8.
    EXPECT_EQ(scheduleLines().mid(8), record({"2", "3", "0", "7"}));
    w.schedulePage()->Timer1Timer();
    w.menuAction("AbortAction")->trigger();
    EXPECT_EQ(scheduleLines().size(), 8);
    w.menuAction("UndoAction")->trigger();
    w.menuAction("UndoAction")->trigger();
    EXPECT_TRUE(scheduleLines().isEmpty());
    // Six schedules at most: never a line past the sixth.
    for (int k = 0; k < 6; ++k) construct(2, Smooth::No);
    // Undo and Redo on a full chart go from 6 to 5 and back. Each Redo must add its record in the
    // place the Undo freed, or the lines would grow past 24.
    for (int k = 0; k < 3; ++k) {
        w.menuAction("UndoAction")->trigger();
        w.menuAction("RedoAction")->trigger();
    }
    EXPECT_EQ(scheduleLines().size(), 24);
    w.menuAction("ClearAction")->trigger();
    EXPECT_TRUE(scheduleLines().isEmpty());
}

// ------------------------------------------------------------------ run separation

TEST_F(ScheduleTab, RunSeparationTakesAwayAndGivesBack)
{
    // A first schedule, an Undo and a new schedule leave both Undo and Redo enabled, so the run
    // really has something to take away.
    loadAbc();
    construct(2, Smooth::No);
    w.menuAction("UndoAction")->trigger();
    construct(2, Smooth::No);
    ASSERT_TRUE(w.menuAction("RedoAction")->isEnabled());
    construct(0, Smooth::Lsm, false, 2, true);
    // What a run disables on every tab: the other pages' buttons and the open actions too, since a
    // new data base would replace the samples under the running animation.
    QObject* const taken[] = {w.schedulePage()->consGraph,  w.phasePage()->Button5,
                              w.pseudoPhasePage()->Button6, w.fiveSchedulesPage()->Button9,
                              w.menuAction("UndoAction"),   w.menuAction("RedoAction"),
                              w.menuAction("OpenAction"),   w.menuAction("OpenProjectAction")};
    // Widgets and actions share no base class with isEnabled(), so the type is told apart here. An
    // entry that is not an action must be a widget, or the cast is invalid.
    auto enabled = [](QObject* o) {
        if (auto* a = qobject_cast<QAction*>(o)) return a->isEnabled();
        return static_cast<QWidget*>(o)->isEnabled();
    };
    for (QObject* o : taken) EXPECT_FALSE(enabled(o)) << o->objectName().toStdString();
    EXPECT_TRUE(w.runs().active());

    // Pressed from code, each refuses: nothing moves under the running ticks.
    w.schedulePage()->Timer1Timer();
    const std::vector<int> before = counts();
    w.schedulePage()->consGraphClick();
    w.schedulePage()->UndoActionExecute();
    w.schedulePage()->RedoActionExecute();
    w.OpenActionExecute();
    // Every file dialog is counted by the fake, so a count still at one shows that the refused
    // open did not even ask for a file.
    EXPECT_TRUE(dialogs.fileRequests.size() == 1);  // the load's only
    EXPECT_EQ(counts(), before);
    // The running schedule is recorded but not yet counted: one used slot, yet eight record lines.
    EXPECT_EQ(w.analysis().slotCounter, 1);
    EXPECT_EQ(scheduleLines().size(), 8);

    // One of the five ticks was made above, so four remain.
    EXPECT_EQ(tickToEnd(), 4);
    EXPECT_FALSE(w.runs().active());
    // The buttons of the other pages, Undo, Redo and the open actions must come back together when
    // the run ends.
    for (QObject* o : taken) EXPECT_TRUE(enabled(o)) << o->objectName().toStdString();
    EXPECT_EQ(slot(1)->count(), 5);
}

TEST_F(ScheduleTab, ClearDuringAnotherTabsRunTakesEffectWhenItEnds)
{
    loadAbc();
    // The chart is filled so that Construct is disabled for two reasons during the run: no free
    // slot, and the run itself. Clear removes the first, and the end of the run the second.
    for (int k = 0; k < 6; ++k) construct(2, Smooth::No);
    w.menuAction("UndoAction")->trigger();
    construct(2, Smooth::No);
    ASSERT_FALSE(w.schedulePage()->consGraph->isEnabled());
    w.runs().start();  // as a portrait's animation does
    w.menuAction("ClearAction")->trigger();
    // Clear is allowed during another tab's run but must not enable Construct early. The free slot
    // shows once the run has ended.
    EXPECT_FALSE(w.schedulePage()->consGraph->isEnabled());
    w.runs().end();
    EXPECT_TRUE(w.schedulePage()->consGraph->isEnabled());
    EXPECT_FALSE(w.menuAction("UndoAction")->isEnabled());
    EXPECT_FALSE(w.menuAction("RedoAction")->isEnabled());
    // A schedule tick or end from code while another tab runs changes nothing.
    w.runs().start();
    w.schedulePage()->Timer1Timer();
    w.schedulePage()->endRun();
    // The run belongs to another tab, so the schedule page must not end it. If it did, the
    // controls would be given back while that tab is still drawing.
    EXPECT_TRUE(w.runs().active());
    w.runs().end();
}

// ------------------------------------------------------------------ errors

TEST_F(ScheduleTab, RefusedConstructionsDrawNothingAndLeaveTheControlsUsable)
{
    QStringList big{"Big"};
    // 1312 samples have 1311 intervals, which at 50 points each make 65550 points, more than
    // 65535. One sample less would make 65500.
    for (int i = 0; i < 1312; ++i) big << QString::number(i % 7);
    load({QStringList{"A"} + numbers(5), {"One", "4"}, {"Empty"}, {"Bad", "1", "2"}, big});
    w.table().setCell(3, 2, QStringLiteral(" x2 "));  // a data base cannot hold it, a spreadsheet can
    construct(0, Smooth::No);
    // Taken with one good schedule on the chart, so the checks below show that a refusal also
    // keeps what was there.
    const std::vector<int> before = counts();
    const QList<kor::ScheduleRecord> projectBefore = w.projectRecords().schedules;
    // A refused construction and the start of its message. With an empty message the comparison
    // holds for any text, so such a case proves just that an error was reported.
    struct Case {
        int column;
        Smooth smooth;
        int degree;
        const char* message;  // start of the message
    };
    const Case cases[] = {
        {2, Smooth::No, 7, "There is no number in column!"},
        {1, Smooth::No, 7, "The column holds only one number"},
        {1, Smooth::Spline, 7, "The column holds only one number"},
        {0, Smooth::Lsm, 5, ""},  // degree 5 on 5 samples
        {0, Smooth::Lsm, 7, ""},
        {3, Smooth::No, 7, "'x2' is not a valid floating point value"},
        {4, Smooth::Spline, 7, ""},  // 1312 samples
    };
    for (const Case& c : cases) {
        dialogs.errors.clear();
        // The error list is cleared per case and not per pass, so the animated attempt must bring
        // the count from 1 to 2.
        for (bool animate : {false, true}) {
            construct(c.column, c.smooth, false, c.degree, animate);
            ASSERT_EQ(dialogs.errors.size(), animate ? 2 : 1) << c.column;
            EXPECT_TRUE(dialogs.errors.last().startsWith(QString::fromUtf8(c.message)))
                << dialogs.errors.last().toStdString();
            // The flag is set for the column without numbers alone. That case comes first, so the
            // later ones also show that it is reset.
            EXPECT_EQ(w.analysis().noNumber, c.column == 2);
            EXPECT_EQ(counts(), before);
            EXPECT_EQ(w.analysis().slotCounter, 1);
            EXPECT_EQ(w.projectRecords().schedules, projectBefore);
            // A refusal in animated mode must leave no run behind, or the controls of every tab
            // would stay disabled with no tick to give them back.
            EXPECT_FALSE(w.runs().active());
            EXPECT_FALSE(w.schedulePage()->Timer1->isActive());
            EXPECT_TRUE(w.schedulePage()->consGraph->isEnabled());
            EXPECT_TRUE(w.menuAction("ClearAction")->isEnabled());
            expectChoiceGivenBack("error");
        }
    }
    // Still usable: the next construction draws.
    construct(0, Smooth::Lsm, false, 2);
    EXPECT_EQ(w.analysis().slotCounter, 2);
    EXPECT_EQ(slot(1)->count(), 5);
}

TEST_F(ScheduleTab, ErrorOnAnEmptyChartLeavesClearDisabled)
{
    // The same refusal with nothing on the chart: restoring the controls must not enable Clear,
    // Undo or Save project, which depend on a drawn schedule.
    loadAbc();
    construct(3, Smooth::No);
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("There is no number in column!")});
    EXPECT_FALSE(w.menuAction("ClearAction")->isEnabled());
    EXPECT_FALSE(w.menuAction("UndoAction")->isEnabled());
    EXPECT_FALSE(w.menuAction("SaveProjectAction")->isEnabled());
    EXPECT_TRUE(scheduleLines().isEmpty());
}

// As designed a column of more than 65535 numbers is refused with a message
// that names it, its count and the option; with "Long records" on, the same
// column of 10^6 samples is drawn whole, raw and by least squares.
TEST_F(ScheduleTab, LongRecordsDrawAMillionSamplesAndOffRefusesThem)
{
    const int n = 1000000;
    // The file is built here directly, without a million-entry string list. The row count is n + 1
    // because the name takes a row.
    QByteArray file = "1\r\n" + QByteArray::number(n + 1) + "\r\nLong\r\n";
    // Room for 8 bytes a line, where the longest number line takes 5, so the array does not have
    // to grow again and again.
    file.reserve(n * 8);
    for (int i = 0; i < n; ++i) file += QByteArray::number(i % 1000) + "\r\n";
    const QString path = writeTemp(dir, QStringLiteral("long.kvb"), file);
    dialogs.answerFile(path, 2);
    w.menuAction("OpenAction")->trigger();
    ASSERT_TRUE(dialogs.errors.isEmpty());
    // Opening succeeds, with a warning in the status bar. The refusal itself comes at the
    // construction.
    EXPECT_TRUE(w.statusBar()->currentMessage().contains(QStringLiteral("holds more than 65535 numbers")))
        << w.statusBar()->currentMessage().toStdString();
    construct(0, Smooth::No);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors.last(),
              QStringLiteral("The column \"Long\" holds 1000000 numbers, more than the 65535 that can be used, so "
                             "nothing was drawn. The option \"Long records\" (Options; --long in korvane_batch) "
                             "uses and draws all of them."));
    EXPECT_EQ(counts(), std::vector<int>(6, 0));

    w.optionsDialog()->LongRecordsCheck->setChecked(true);
    EXPECT_EQ(w.analysis().sampleLimit, kor::kMaxLongSamples);
    // Opened again with the option on, the status bar warns of nothing.
    dialogs.answerFile(path, 2);
    w.menuAction("OpenAction")->trigger();
    ASSERT_TRUE(dialogs.errors.size() == 1);
    EXPECT_FALSE(w.statusBar()->currentMessage().contains(QStringLiteral("more than"))) << w.statusBar()->currentMessage().toStdString();
    construct(0, Smooth::No);
    construct(0, Smooth::Lsm, false, 10);
    EXPECT_EQ(dialogs.errors.size(), 1);
    // Both curves keep every sample; the points are not thinned out for drawing.
    EXPECT_EQ(slot(0)->count(), n);
    EXPECT_EQ(slot(1)->count(), n);
    EXPECT_EQ(w.analysis().sampleCount, n);
    // Animated, a tick draws 16 points: the run lasts the ticks of a
    // 65,535-point run and draws every point.
    construct(0, Smooth::No, false, 7, true);
    // Rounded up, so that a last group of fewer than 16 points would still get its tick. For
    // 1000000 points that is 62500 ticks, within the limit of tickToEnd().
    EXPECT_EQ(tickToEnd(), (n + 15) / 16);
    EXPECT_EQ(slot(2)->count(), n);
    // Switching the option off must put the old limit back at once, without opening a file again.
    w.optionsDialog()->LongRecordsCheck->setChecked(false);
    EXPECT_EQ(w.analysis().sampleLimit, kor::kMaxSamples);
}
