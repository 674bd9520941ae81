// The phase portrait, the pseudo-phase portrait and the five schedules:
// drawing at once and as runs, the ticks, Stop and Abort, the records, the
// refusals of the analysis and the separation of runs. Ticks are called
// directly, one by one.
#include "workbench/MainWindow.h"
#include "workbench/DataBasePage.h"
#include "workbench/DataGrid.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "workbench/OptionsDialog.h"
#include "workbench/ManagementWindow.h"
#include "workbench/PageParts.h"
#include "workbench/PortraitParts.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <kvn.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>

#include <cmath>
#include <functional>

using kor::test::writeTemp;
using wb::MainWindow;

namespace {

// Columns of the test data base, in order.
enum Column { P1, A, B, Short, One, Empty, Long, Bad };

// Makes n cell texts from f(0) to f(n - 1), with ten significant digits and a decimal comma, as in
// the other cells of the test data: 0.5 becomes 0,5.
QStringList values(int n, const std::function<double(int)>& f)
{
    QStringList out;
    for (int i = 0; i < n; ++i) out.append(QString::number(f(i), 'g', 10).replace(QLatin1Char('.'), QLatin1Char(',')));
    return out;
}

// One main window over a small data base, opened through its own menu action. The tests press
// buttons and call the timer slots by hand, so ticks can be counted exactly. Members are built in
// order: dialogs stands before w, so the fake desktop is in place while the window is constructed
// and outlives it on destruction.
class Portraits : public ::testing::Test {
protected:
    kor::FakeDesktop dialogs;
    QTemporaryDir dir;
    MainWindow w;

    void SetUp() override
    {
        // The first string is the column's name, the rest its samples. P1 has 11 samples, the
        // largest 12,5 at index 4 and the smallest -5 at index 10. Short has 5, too few for degree
        // 7. Long has 1312, one above the spline limit of 1311. The order has to match enum
        // Column.
        const QList<QStringList> columns = {
            QStringList{"P1", "0", "3", "6", "9", "12,5", "10", "7", "4", "1", "-2", "-5"},
            QStringList{"A"} + values(11, [](int i) { return std::sin(i * 0.6); }),
            QStringList{"B"} + values(11, [](int i) { return 2 + std::cos(i * 0.6); }),
            QStringList{"Short", "1", "4", "2", "5", "3"},
            QStringList{"One", "4"},
            QStringList{"Empty"},
            QStringList{"Long"} + values(1312, [](int i) { return std::sin(i * 0.01); }),
            QStringList{"Bad", "1", "2", "3"},
        };
        // The two leading numbers are the column count and 1313, which covers the 1312 samples of
        // Long and its name.
        QByteArray bytes = QByteArray::number(columns.size()) + "\r\n1313\r\n";
        for (const QStringList& c : columns)
            for (const QString& s : c) bytes += s.toUtf8() + "\r\n";
        // The answer is set before the action is triggered, because the file is asked for during
        // trigger().
        dialogs.answerFile(writeTemp(dir, QStringLiteral("t.kvb"), bytes), 2);
        w.menuAction("OpenAction")->trigger();
        ASSERT_TRUE(dialogs.errors.isEmpty());
        // Eight entries for eight columns, so a Column value serves directly as the index here.
        // The boxes of the five schedules have an entry for no column in front, hence the + 1
        // there.
        ASSERT_EQ(w.phasePage()->ComboBox2->count(), 8);
        // The bad cell is put in after loading, so the file itself opens without an error and the
        // refusal comes later, from the analysis.
        w.table().setCell(Bad, 2, QStringLiteral("z"));
    }

    // Calls tick while timer runs; the number of ticks.
    int runToEnd(QTimer* timer, const std::function<void()>& tick, int cap = 100000)
    {
        // The cap ends the loop if the last tick does not stop the timer, so a broken run fails a
        // check instead of hanging the test. After a construction drawn at once the timer is idle
        // and the result is 0.
        int ticks = 0;
        while (timer->isActive() && ticks < cap) {
            tick();
            ++ticks;
        }
        return ticks;
    }

    static std::vector<std::pair<double, double>> points(const kor::ChartSeries* s)
    {
        // A copy of the curve, so that one construction can be compared point for point with a
        // later one that refills the same series.
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < s->count(); ++i) out.emplace_back(s->x(i), s->y(i));
        return out;
    }

    // The two schedules under a portrait, shown or hidden by the option
    // "Show 2 schedules" of the options dialog.
    void showSchedules(kor::Chart* c, bool on)
    {
        (c == w.phasePage()->Chart9 ? w.optionsDialog()->CheckBox8 : w.optionsDialog()->CheckBox9)->setChecked(on);
        // isHidden() tells the chart's own state; isVisible() would be false as long as the main
        // window is not shown.
        ASSERT_EQ(c->isHidden(), !on);
    }

    wb::ManagementWindow* management()
    {
        // The window is created on request, so its button can be looked at in tests that did not
        // open it.
        w.createManagementWindow();
        return w.management();
    }

    // The controls a run takes away from every tab (and the management
    // window's "Open data base").
    bool othersAvailable()
    {
        // Undo and Redo are left out: a run gives them back as they were, which need not be
        // enabled. NoConstructionRunsWhileARunGoes checks Undo separately.
        return w.schedulePage()->consGraph->isEnabled() && w.phasePage()->Button5->isEnabled() &&
               w.pseudoPhasePage()->Button6->isEnabled() && w.fiveSchedulesPage()->Button9->isEnabled() &&
               w.menuAction("OpenAction")->isEnabled() && w.menuAction("OpenProjectAction")->isEnabled() &&
               w.optionsDialog()->GroupBox3->isEnabled() && management()->Button1->isEnabled();
    }
    bool othersTakenAway()
    {
        // Written out with a negation per control, since !othersAvailable() would already hold if
        // a single control were disabled. It also demands an active run, so disabled controls
        // alone do not satisfy it.
        return !w.schedulePage()->consGraph->isEnabled() && !w.phasePage()->Button5->isEnabled() &&
               !w.pseudoPhasePage()->Button6->isEnabled() && !w.fiveSchedulesPage()->Button9->isEnabled() &&
               !w.menuAction("UndoAction")->isEnabled() && !w.menuAction("RedoAction")->isEnabled() &&
               !w.menuAction("OpenAction")->isEnabled() && !w.menuAction("OpenProjectAction")->isEnabled() &&
               w.runs().active() && !w.optionsDialog()->GroupBox3->isEnabled() && !management()->Button1->isEnabled();
    }

    // series6() and series1() are the portrait curves themselves; the schedules that go with them
    // are in Chart9 and Chart10.
    kor::ChartSeries* series6() const { return w.phasePage()->Chart2->series(0); }
    kor::ChartSeries* series1() const { return w.pseudoPhasePage()->Chart3->series(0); }
};

// ------------------------------------------------------------------ phase portrait

TEST_F(Portraits, PhasePortraitDrawnAtOnce)
{
    struct Row {
        bool spline;
        int points;
        const char* title;
    };
    // Least squares gives one point per sample, 11 for P1. The spline gives 50 points per interval
    // between samples: 10 intervals, 500 points. The second row also shows that a construction
    // replaces the curve before it, since the count is 500 and not 511.
    for (const Row& r : {Row{false, 11, "P1-LSM"}, Row{true, 500, "P1-Spline"}}) {
        SCOPED_TRACE(r.title);
        w.phasePage()->ComboBox2->setCurrentIndex(P1);
        (r.spline ? w.phasePage()->RadioButton5 : w.phasePage()->RadioButton4)->setChecked(true);
        w.phasePage()->Button5->click();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(';').toStdString();

        // A fatal check, because points are read by index further down.
        ASSERT_EQ(series6()->count(), r.points);
        EXPECT_EQ(series6()->title(), QString::fromUtf8(r.title));
        EXPECT_EQ(w.phasePage()->Label2->text(), QString::fromUtf8(r.title));
        EXPECT_EQ(w.phasePage()->Label1->text(), QStringLiteral("d(%1)").arg(QString::fromUtf8(r.title)));
        EXPECT_EQ(w.phasePage()->Label33->text(), QStringLiteral("d(P1)"));
        // The maximum is that of the raw column, so it reads 12,5 with both smoothings.
        EXPECT_EQ(w.phasePage()->Label32->text(), QStringLiteral("P1 max= 12,5"));
        EXPECT_EQ(w.phasePage()->ProgressBar2->maximum(), r.points);
        EXPECT_EQ(w.phasePage()->Chart9->drawing().bottomMax(), r.points);

        // Each point: the smoothed signal and its derivative over their normalisers.
        const kor::TArray& sig = r.spline ? w.analysis().splineValues : w.analysis().lsmValues;
        const kor::TArray& der = r.spline ? w.analysis().splineDerivative : w.analysis().lsmDerivative;
        // Signal and derivative have separate normalisers, and each smoothing has its own pair, so
        // the two arrays and the two normalisers are chosen by r.spline together.
        const double sn = r.spline ? w.analysis().splineNorm : w.analysis().lsmNorm;
        const double dn = r.spline ? w.analysis().splineDerivativeNorm : w.analysis().lsmDerivativeNorm;
        // First, middle and last point: 0, 5 and 10 of 11, or 0, 250 and 499 of 500.
        for (int i : {0, r.points / 2, r.points - 1}) {
            EXPECT_DOUBLE_EQ(series6()->x(i), sig[size_t(i)] / sn);
            EXPECT_DOUBLE_EQ(series6()->y(i), der[size_t(i)] / dn);
        }
        // Index 0 of curveMax and curveMin belongs to the signal, index 1 to the derivative. The
        // schedules are scaled by these bounds, and they are set even while Chart9 is hidden.
        EXPECT_DOUBLE_EQ(w.analysis().curveMax[0], kvn::Maxm(sig.data(), sig.size()));
        EXPECT_DOUBLE_EQ(w.analysis().curveMin[1], kvn::Mina(der.data(), der.size()));
        // Chart9 is hidden: nothing goes there.
        EXPECT_EQ(w.phasePage()->Chart9->series(0)->count(), 0);

        EXPECT_TRUE(w.projectRecords().phase.present);
        EXPECT_EQ(w.projectRecords().phase.column, int(P1));
        EXPECT_EQ(w.projectRecords().phase.smoothing.kind,
                  r.spline ? kor::SmoothingKind::Spline : kor::SmoothingKind::LeastSquares);
        // The degree is recorded with the spline as well, although its control is disabled for the
        // spline; 7 is the value the page starts with.
        EXPECT_EQ(w.projectRecords().phase.smoothing.degree, 7);
        EXPECT_TRUE(w.menuAction("SaveProjectAction")->isEnabled());
        EXPECT_TRUE(w.phasePage()->RadioButton4->isEnabled());
        EXPECT_TRUE(w.phasePage()->RadioButton5->isEnabled());
        // Drawing at once has to leave no run behind, or the next construction would be refused.
        EXPECT_FALSE(w.runs().active());
        EXPECT_FALSE(w.phasePage()->Timer2->isActive());
    }
}

// Draws the portrait once without animation as the reference, then again as a run, and requires
// identical points. Along the way it follows what the run does to the controls, the timer interval
// and the progress bar.
TEST_F(Portraits, PhaseRunDrawsTheSamePointsTickByTick)
{
    struct Row {
        bool spline;
        int ticks;
        int step;  // progress bar step
        bool upDownAfter;
    };
    // A tick draws one least-squares point, so 11 ticks, or one spline interval of 50 points, so
    // 500 / 50 = 10 ticks. The degree control comes back after least squares and stays disabled
    // while the spline is chosen.
    for (const Row& r : {Row{false, 11, 1, true}, Row{true, 10, 50, false}}) {
        SCOPED_TRACE(r.spline ? "spline" : "lsm");
        w.phasePage()->ComboBox2->setCurrentIndex(P1);
        (r.spline ? w.phasePage()->RadioButton5 : w.phasePage()->RadioButton4)->setChecked(true);
        w.phasePage()->CheckBox2->setChecked(false);
        w.phasePage()->Button5->click();
        const auto atOnce = points(series6());

        // Chart9 is shown before the run starts, so that both schedules receive the full curve.
        showSchedules(w.phasePage()->Chart9, true);
        w.phasePage()->CheckBox2->setChecked(true);
        w.phasePage()->TrackBar2->setValue(20);
        w.phasePage()->Button5->click();
        ASSERT_TRUE(w.phasePage()->Timer2->isActive());
        // The track bar's value is the timer interval in milliseconds.
        EXPECT_EQ(w.phasePage()->Timer2->interval(), 20);
        // Starting the run empties the curve drawn at once; the first point comes with the first
        // tick.
        EXPECT_EQ(series6()->count(), 0);
        EXPECT_TRUE(othersTakenAway());
        EXPECT_FALSE(w.phasePage()->CheckBox2->isEnabled());
        EXPECT_FALSE(w.phasePage()->UpDown3->isEnabled());
        EXPECT_FALSE(w.phasePage()->RadioButton4->isEnabled());
        EXPECT_TRUE(w.phasePage()->Button3->isEnabled());
        EXPECT_TRUE(w.phasePage()->Button4->isEnabled());
        // The record is there before the first tick.
        EXPECT_TRUE(w.projectRecords().phase.present);
        EXPECT_EQ(w.projectRecords().phase.smoothing.kind,
                  r.spline ? kor::SmoothingKind::Spline : kor::SmoothingKind::LeastSquares);

        QList<int> progress;
        int ticks = 0;
        // The slot is called directly, so the timer merely serves as the state of the run: the
        // closing tick stops it. The limit of 1000 keeps a run that does not end from looping
        // forever.
        while (w.phasePage()->Timer2->isActive() && ticks < 1000) {
            if (ticks == 3) w.phasePage()->TrackBar2->setValue(9);  // the next tick already uses it
            w.phasePage()->Timer2Timer();
            ++ticks;
            // The slider was moved after three ticks; the fourth call has read it and set the new
            // interval.
            if (ticks == 4) {
                EXPECT_EQ(w.phasePage()->Timer2->interval(), 9);
            }
            progress.append(w.phasePage()->ProgressBar2->value());
        }
        EXPECT_EQ(ticks, r.ticks);
        // Doubles are compared exactly here, so both ways of drawing have to arrive at a point by
        // the same arithmetic.
        EXPECT_EQ(points(series6()), atOnce);
        EXPECT_EQ(w.phasePage()->Chart9->series(0)->count(), int(atOnce.size()));
        EXPECT_EQ(w.phasePage()->Chart9->series(1)->count(), int(atOnce.size()));
        // During the run the bar shows the index of the last point drawn: 0, 1, 2 and so on with
        // least squares, 49, 99 up to 449 with the spline. The final entry is left out, since the
        // closing tick sets the bar back to 0.
        for (int i = 0; i + 1 < progress.size(); ++i) EXPECT_EQ(progress[i], r.step == 1 ? i : r.step * (i + 1) - 1);
        EXPECT_EQ(progress.last(), 0);
        EXPECT_TRUE(othersAvailable());
        EXPECT_FALSE(w.runs().active());
        EXPECT_EQ(w.phasePage()->UpDown3->isEnabled(), r.upDownAfter);
        EXPECT_TRUE(w.phasePage()->CheckBox2->isEnabled());
        EXPECT_TRUE(w.phasePage()->RadioButton5->isEnabled());
        EXPECT_FALSE(w.phasePage()->Button3->isEnabled());
        EXPECT_FALSE(w.phasePage()->Button4->isEnabled());
        // Hidden again, so that the next row starts from the same state as the first.
        showSchedules(w.phasePage()->Chart9, false);
    }
}

// Points go to the schedules while Chart9 is shown; what was drawn while it was hidden is not
// added afterwards.
TEST_F(Portraits, PhaseSchedulesFollowChart9Visibility)
{
    w.phasePage()->ComboBox2->setCurrentIndex(A);
    w.phasePage()->CheckBox2->setChecked(true);
    w.phasePage()->Button5->click();
    // Four ticks draw points 0 to 3, none of which reach the hidden chart.
    for (int i = 0; i < 4; ++i) w.phasePage()->Timer2Timer();
    EXPECT_EQ(w.phasePage()->Chart9->series(0)->count(), 0);
    // Shown in the middle of the run: the schedules begin where the run is.
    showSchedules(w.phasePage()->Chart9, true);
    runToEnd(w.phasePage()->Timer2, std::function<void()>([&] { w.phasePage()->Timer2Timer(); }));
    // Of 11 points, 4 to 10 remain, which makes 7. Their x is the position in the curve and not
    // the count within the schedule, so the first lies at 4 and the last at 10.
    ASSERT_EQ(w.phasePage()->Chart9->series(0)->count(), 7);
    EXPECT_EQ(w.phasePage()->Chart9->series(0)->x(0), 4.0);
    EXPECT_EQ(w.phasePage()->Chart9->series(1)->x(6), 10.0);
    const kor::TArray& v = w.analysis().lsmValues;
    // The height is scaled with the maximum and minimum of the whole curve, not with those of the
    // 7 points shown.
    EXPECT_DOUBLE_EQ(w.phasePage()->Chart9->series(0)->y(0),
                     kvn::NormirMM(v.data(), 4, w.analysis().curveMax[0], w.analysis().curveMin[0]));
    // Every schedule value lies in the chart's range.
    for (int i = 0; i < 7; ++i) EXPECT_LE(std::abs(w.phasePage()->Chart9->series(1)->y(i)), 1.0 + 1e-12);

    // Hidden during a construction drawn at once: the shown chart stays empty.
    showSchedules(w.phasePage()->Chart9, false);
    w.phasePage()->CheckBox2->setChecked(false);
    // This construction also drops the seven schedule points of the run before it: the counts
    // below are 0, not 7.
    w.phasePage()->Button5->click();
    showSchedules(w.phasePage()->Chart9, true);
    EXPECT_EQ(w.phasePage()->Chart9->series(0)->count(), 0);
    EXPECT_EQ(w.phasePage()->Chart9->series(1)->count(), 0);
    EXPECT_EQ(series6()->count(), 11);
}

// Runs the same sequence with an English and a Russian caption on the Stop button. The test sets
// nothing but the button's text, so the language has to be recognised from that text.
TEST_F(Portraits, StopPausesAndResumesAbortEmptiesTheTab)
{
    struct Row {
        QString caption, paused, reset;
    };
    for (const Row& r : {Row{"Stop", "Start", "Stop"}, Row{"Пауза", "Возобн.", "Пауза"}}) {
        SCOPED_TRACE(r.caption.toStdString());
        w.phasePage()->Button3->setText(r.caption);
        w.phasePage()->ComboBox2->setCurrentIndex(P1);
        w.phasePage()->CheckBox2->setChecked(true);
        w.phasePage()->Button5->click();
        w.phasePage()->Timer2Timer();
        w.phasePage()->Timer2Timer();
        // A pause stops the timer but keeps the run, and the button now offers to go on.
        w.phasePage()->Button3->click();
        EXPECT_FALSE(w.phasePage()->Timer2->isActive());
        EXPECT_EQ(w.phasePage()->Button3->text(), r.paused);
        w.phasePage()->Button3->click();
        EXPECT_TRUE(w.phasePage()->Timer2->isActive());
        EXPECT_EQ(w.phasePage()->Button3->text(), r.caption);
        w.phasePage()->Timer2Timer();
        EXPECT_EQ(series6()->count(), 3);  // resumed where it paused
        // The third point is number 2 of the curve, so the pause has neither skipped nor repeated
        // a point.
        EXPECT_EQ(series6()->x(2), w.analysis().lsmValues[2] / w.analysis().lsmNorm);

        w.phasePage()->Button3->click();
        // In a pause the button reads Start, so Abort has to reset the caption too; otherwise the
        // next run would begin with a button that offers Start.
        w.phasePage()->Button4->click();  // Abort while paused
        EXPECT_EQ(w.phasePage()->Button3->text(), r.reset);
        EXPECT_EQ(series6()->count(), 0);
        // An emptied curve has a single space as its title, not an empty string.
        EXPECT_EQ(series6()->title(), QStringLiteral(" "));
        for (QLabel* l : {w.phasePage()->Label1, w.phasePage()->Label2, w.phasePage()->Label32, w.phasePage()->Label33}) EXPECT_TRUE(l->text().isEmpty());
        EXPECT_FALSE(w.phasePage()->Timer2->isActive());
        EXPECT_EQ(w.phasePage()->ProgressBar2->value(), 0);
        EXPECT_TRUE(othersAvailable());
        EXPECT_FALSE(w.runs().active());
        // Stop and Abort belong to a run and are disabled when it is over, while the degree
        // control returns because least squares is chosen.
        EXPECT_FALSE(w.phasePage()->Button3->isEnabled());
        EXPECT_TRUE(w.phasePage()->UpDown3->isEnabled());
        // The record still describes the aborted construction.
        EXPECT_TRUE(w.projectRecords().phase.present);
        // A tick arriving late draws nothing.
        w.phasePage()->Timer2Timer();
        // With no run active the slot has to leave the emptied curve alone, although the analysis
        // may still hold values of the aborted construction.
        EXPECT_EQ(series6()->count(), 0);
    }
}

// The box on the page and the pair of radio buttons in the options dialog show one setting, with
// pen width 2 for the fat line and 1 for the thin one. The phase portrait is tested in both
// directions, and the two portraits keep separate settings.
TEST_F(Portraits, FatPortraitBoxesChooseTheLineType)
{
    w.phasePage()->CheckBox4->setChecked(true);
    w.pseudoPhasePage()->CheckBox8->setChecked(true);
    EXPECT_TRUE(w.optionsDialog()->RadioButton6->isChecked());
    EXPECT_TRUE(w.optionsDialog()->RadioButton8->isChecked());
    EXPECT_EQ(series6()->penWidth(), 2);
    EXPECT_EQ(series1()->penWidth(), 2);
    // Clearing the phase box changes the phase portrait alone; the pseudo-phase curve stays at
    // width 2.
    w.phasePage()->CheckBox4->setChecked(false);
    EXPECT_TRUE(w.optionsDialog()->RadioButton5->isChecked());
    EXPECT_EQ(series6()->penWidth(), 1);
    EXPECT_EQ(series1()->penWidth(), 2);
    // And back: the options' choice checks the box.
    w.optionsDialog()->RadioButton6->setChecked(true);
    EXPECT_TRUE(w.phasePage()->CheckBox4->isChecked());
    EXPECT_EQ(series6()->penWidth(), 2);
}

// Zooming hides the axis captions. A new construction has to return to the full view, with the
// axis and captions visible again, or the new curve would be seen through the old zoom rectangle.
TEST_F(Portraits, ConstructUndoesTheZoom)
{
    w.phasePage()->Chart2->interaction().zoomTo(0, 0.5, 0, 0.5);
    w.pseudoPhasePage()->Chart3->interaction().zoomTo(0, 0.5, 0, 0.5);
    // Confirms that the zoom took effect; without it the checks after the construction could pass
    // without proving anything.
    ASSERT_TRUE(w.phasePage()->Label1->isHidden());
    w.phasePage()->Button5->click();
    w.pseudoPhasePage()->Button6->click();
    EXPECT_FALSE(w.phasePage()->Chart2->interaction().isZoomed());
    EXPECT_FALSE(w.pseudoPhasePage()->Chart3->interaction().isZoomed());
    EXPECT_TRUE(w.phasePage()->Chart2->drawing().leftAxisVisible());
    EXPECT_FALSE(w.phasePage()->Label1->isHidden());
    EXPECT_FALSE(w.pseudoPhasePage()->Label22->isHidden());
}

// ------------------------------------------------------------------ refusals

TEST_F(Portraits, RefusedColumnsDrawNothingAndGiveTheControlsBack)
{
    struct Row {
        Column column;
        bool spline;
        const char* message;  // a part of the message
    };
    // Least squares of degree 7 needs 7 + 1 = 8 numbers, and Short has 5. Long has 1312 against a
    // spline limit of 1311, where 1311 numbers already give 1310 * 50 = 65500 points. Bad holds
    // the z that SetUp put in.
    const Row rows[] = {
        {Empty, false, "There is no number in column!"},
        {One, false, "only one number"},
        {One, true, "only one number"},
        {Short, false, "degree 7 needs at least 8 numbers"},
        {Long, true, "at most 1311 numbers"},
        {Bad, false, "'z' is not a valid floating point value"},
    };
    // Animation makes no difference to a refusal: the same message is expected, and no timer may
    // be active afterwards.
    for (bool animate : {false, true}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.message) + (animate ? " animated" : ""));
            // A portrait and a pseudo-phase portrait drawn before.
            for (QRadioButton* b : {w.phasePage()->RadioButton4, w.pseudoPhasePage()->RadioButton6, w.fiveSchedulesPage()->RadioButton9}) b->setChecked(true);
            // The portraits before the refusal are drawn at once, so no run has to be ticked to
            // its end first.
            for (QCheckBox* c : {w.phasePage()->CheckBox2, w.pseudoPhasePage()->CheckBox3}) c->setChecked(false);
            w.phasePage()->ComboBox2->setCurrentIndex(P1);
            w.pseudoPhasePage()->ComboBox3->setCurrentIndex(A);
            w.pseudoPhasePage()->ComboBox4->setCurrentIndex(B);
            w.phasePage()->Button5->click();
            w.pseudoPhasePage()->Button6->click();
            // These 11 points are what the later checks go by to tell a curve that was kept from
            // one that was emptied.
            ASSERT_EQ(series6()->count(), 11);
            ASSERT_TRUE(dialogs.errors.isEmpty());
            w.phasePage()->CheckBox2->setChecked(animate);
            w.pseudoPhasePage()->CheckBox3->setChecked(animate);
            (r.spline ? w.phasePage()->RadioButton5 : w.phasePage()->RadioButton4)->setChecked(true);
            (r.spline ? w.pseudoPhasePage()->RadioButton7 : w.pseudoPhasePage()->RadioButton6)->setChecked(true);
            (r.spline ? w.fiveSchedulesPage()->RadioButton10 : w.fiveSchedulesPage()->RadioButton9)->setChecked(true);

            // Phase portrait: the previous portrait, labels and record stay.
            w.phasePage()->ComboBox2->setCurrentIndex(r.column);
            w.phasePage()->Button5->click();
            // The list is cleared at the end of a row, so this is the one message of the attempt
            // just made.
            ASSERT_EQ(dialogs.errors.size(), 1);
            EXPECT_TRUE(dialogs.errors[0].contains(QLatin1String(r.message))) << dialogs.errors[0].toStdString();
            EXPECT_EQ(series6()->count(), 11);
            EXPECT_EQ(w.phasePage()->Label2->text(), QStringLiteral("P1-LSM"));
            EXPECT_EQ(w.projectRecords().phase.column, int(P1));
            EXPECT_FALSE(w.phasePage()->Timer2->isActive());
            // A refused attempt must not leave the smoothing buttons disabled, as a started run
            // would.
            EXPECT_TRUE(w.phasePage()->RadioButton4->isEnabled() && w.phasePage()->RadioButton5->isEnabled());

            // Pseudo-phase, as X and as Y: both charts stay empty.
            for (int asY = 0; asY < 2; ++asY) {
                // The first pass puts the refused column on X with B on Y, the second puts it on Y
                // with A on X.
                w.pseudoPhasePage()->ComboBox3->setCurrentIndex(asY ? A : r.column);
                w.pseudoPhasePage()->ComboBox4->setCurrentIndex(asY ? r.column : B);
                w.pseudoPhasePage()->Button6->click();
                // One error came from the phase portrait, so the total is 2 after the first pass
                // and 3 after the second.
                EXPECT_EQ(dialogs.errors.size(), 2 + asY);
                EXPECT_EQ(series1()->count(), 0);
                // The curve is emptied, unlike that of the phase portrait, but the record keeps A
                // and B from the last construction that succeeded.
                EXPECT_EQ(w.projectRecords().pseudoPhase.xColumn, int(A));
                EXPECT_EQ(w.projectRecords().pseudoPhase.yColumn, int(B));
                EXPECT_FALSE(w.pseudoPhasePage()->Timer3->isActive());
                EXPECT_TRUE(w.pseudoPhasePage()->RadioButton6->isEnabled() && w.pseudoPhasePage()->CheckBox3->isEnabled());
                EXPECT_FALSE(w.pseudoPhasePage()->Button7->isEnabled());
            }

            // Five schedules, at position 4 below a good position 2.
            w.fiveSchedulesPage()->ComboBox6->setCurrentIndex(P1 + 1);
            // Index 0 means no column in these boxes, so a column sits at its number + 1.
            w.fiveSchedulesPage()->ComboBox8->setCurrentIndex(r.column + 1);
            w.fiveSchedulesPage()->Button9->click();
            // One from the phase portrait, two from the pseudo-phase portrait and one from here.
            EXPECT_EQ(dialogs.errors.size(), 4);
            EXPECT_FALSE(w.fiveSchedulesPage()->Timer4->isActive());
            EXPECT_FALSE(w.fiveSchedulesPage()->Timer5->isActive());
            // The good column at position 2 was prepared, yet its curve stays empty, since no run
            // was started.
            EXPECT_EQ(w.fiveSchedulesPage()->Chart5->series(1)->count(), 0);
            EXPECT_EQ(w.fiveSchedulesPage()->Label24->text(), QStringLiteral("P1"));  // prepared before the failing one
            EXPECT_TRUE(w.fiveSchedulesPage()->ComboBox5->isEnabled() && w.fiveSchedulesPage()->RadioButton8->isEnabled());
            EXPECT_FALSE(w.fiveSchedulesPage()->Button10->isEnabled());
            w.fiveSchedulesPage()->ComboBox6->setCurrentIndex(0);
            w.fiveSchedulesPage()->ComboBox8->setCurrentIndex(0);

            EXPECT_TRUE(othersAvailable());
            EXPECT_FALSE(w.runs().active());
            // Cleared for the next row, whose counts begin at 1 again.
            dialogs.errors.clear();
        }
    }
}

// ------------------------------------------------------------------ pseudo-phase portrait

TEST_F(Portraits, PseudoPhaseDrawnAtOnce)
{
    w.pseudoPhasePage()->ComboBox3->setCurrentIndex(A);
    w.pseudoPhasePage()->ComboBox4->setCurrentIndex(B);
    // The position is the smoothing degree, found again in the record below. The phase page keeps
    // its own degree.
    w.pseudoPhasePage()->UpDown1->setPosition(3);
    w.pseudoPhasePage()->Button6->click();
    ASSERT_TRUE(dialogs.errors.isEmpty());
    ASSERT_EQ(series1()->count(), 11);
    // The title names Y first and X in brackets, as in a function of X.
    EXPECT_EQ(series1()->title(), QStringLiteral("B (A)"));
    EXPECT_EQ(w.pseudoPhasePage()->Label23->text(), QStringLiteral("A-LSM"));
    EXPECT_EQ(w.pseudoPhasePage()->Label22->text(), QStringLiteral("B-LSM"));
    // The largest sample of A is sin(3 * 0.6), about 0,974, so the start of the text is compared
    // and the remaining digits are left open. B has its maximum at the first sample, 2 + cos(0) =
    // 3.
    EXPECT_TRUE(w.pseudoPhasePage()->Label34->text().startsWith(QStringLiteral("A max= 0,9")));
    EXPECT_EQ(w.pseudoPhasePage()->Label35->text(), QStringLiteral("B max= 3"));
    EXPECT_EQ(w.pseudoPhasePage()->Chart10->drawing().bottomMax(), 11);
    EXPECT_TRUE(w.projectRecords().pseudoPhase.present);
    EXPECT_EQ(w.projectRecords().pseudoPhase.xColumn, int(A));
    EXPECT_EQ(w.projectRecords().pseudoPhase.yColumn, int(B));
    EXPECT_EQ(w.projectRecords().pseudoPhase.smoothing.kind, kor::SmoothingKind::LeastSquares);
    EXPECT_EQ(w.projectRecords().pseudoPhase.smoothing.degree, 3);
    EXPECT_TRUE(w.menuAction("SaveProjectAction")->isEnabled());
    EXPECT_TRUE(othersAvailable());
    EXPECT_TRUE(w.pseudoPhasePage()->UpDown1->isEnabled());

    // Its curves are its own: another tab's smoothing leaves them alone.
    const auto before = w.pseudoPhasePage()->curves().y;
    w.phasePage()->ComboBox2->setCurrentIndex(P1);
    // This smooths P1 into the analysis object that the tabs share. The saved curve is a copy, so
    // a page curve overwritten through that object would show up as a difference.
    w.phasePage()->Button5->click();
    EXPECT_EQ(w.pseudoPhasePage()->curves().y, before);
}

// With the same column on both axes, smoothing, normaliser and scaling are the same twice over. So
// x has to equal y exactly, without a tolerance, and the two schedules coincide.
TEST_F(Portraits, PseudoPhaseOfOneColumnLiesOnTheDiagonal)
{
    showSchedules(w.pseudoPhasePage()->Chart10, true);
    for (bool spline : {false, true}) {
        (spline ? w.pseudoPhasePage()->RadioButton7 : w.pseudoPhasePage()->RadioButton6)->setChecked(true);
        w.pseudoPhasePage()->ComboBox3->setCurrentIndex(B);
        w.pseudoPhasePage()->ComboBox4->setCurrentIndex(B);
        w.pseudoPhasePage()->Button6->click();
        ASSERT_EQ(series1()->count(), spline ? 500 : 11);
        for (int i = 0; i < series1()->count(); ++i) EXPECT_EQ(series1()->x(i), series1()->y(i));
        EXPECT_EQ(points(w.pseudoPhasePage()->Chart10->series(0)), points(w.pseudoPhasePage()->Chart10->series(1)));
    }
}

// The portrait has a point where both curves have one, so the shorter column sets its length,
// whichever axis it is on.
TEST_F(Portraits, PseudoPhaseOfColumnsOfDifferentLengths)
{
    showSchedules(w.pseudoPhasePage()->Chart10, true);
    struct Row {
        Column x, y;
        bool spline;
        int points;
        int barMaximum;  // the Y column's sample count either way
    };
    // A has 11 samples and Short has 5. Short gives 5 least-squares points, or 4 intervals * 50 =
    // 200 spline points. The bar's maximum goes by Y alone, so with Short on X the run ends after
    // 4 or 5 ticks although the bar is laid out for 11.
    const Row rows[] = {
        {A, Short, false, 5, 5},   // X longer: as many points as Y
        {A, Short, true, 200, 5},
        {Short, A, false, 5, 11},  // X shorter: the portrait stops with X
        {Short, A, true, 200, 11},
    };
    // Degree 2, since the 5 samples of Short would be refused with degree 7.
    w.pseudoPhasePage()->UpDown1->setPosition(2);
    for (const Row& r : rows) {
        for (bool animate : {false, true}) {
            SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y) + (r.spline ? " spline" : "") +
                         (animate ? " animated" : ""));
            (r.spline ? w.pseudoPhasePage()->RadioButton7 : w.pseudoPhasePage()->RadioButton6)->setChecked(true);
            w.pseudoPhasePage()->CheckBox3->setChecked(animate);
            w.pseudoPhasePage()->ComboBox3->setCurrentIndex(r.x);
            w.pseudoPhasePage()->ComboBox4->setCurrentIndex(r.y);
            w.pseudoPhasePage()->Button6->click();
            ASSERT_TRUE(dialogs.errors.isEmpty());
            EXPECT_EQ(w.pseudoPhasePage()->ProgressBar3->maximum(), r.barMaximum);
            // After drawing at once the timer is idle and this returns 0 straight away, so the
            // same line serves both modes.
            const int ticks = runToEnd(w.pseudoPhasePage()->Timer3, std::function<void()>([&] { w.pseudoPhasePage()->Timer3Timer(); }));
            if (animate) {
                // With the spline 200 / 50 = 4 ticks, with least squares 5.
                EXPECT_EQ(ticks, r.spline ? r.points / 50 : r.points);
            }
            EXPECT_EQ(series1()->count(), r.points);
            EXPECT_EQ(w.pseudoPhasePage()->Chart10->series(0)->count(), r.points);
            // Normaliser and scaling of X use the whole X curve.
            const kor::TArray& x = w.pseudoPhasePage()->curves().x;
            // With A on X and Short on Y five least-squares points are drawn, but the normaliser
            // takes in all 11 values of A: the curve held by the page is not cut to the portrait's
            // length.
            EXPECT_DOUBLE_EQ(w.pseudoPhasePage()->curves().xNorm, kvn::Maxa(x.data(), x.size()));
            EXPECT_DOUBLE_EQ(w.analysis().curveMax[0], kvn::Maxm(x.data(), x.size()));
            EXPECT_FALSE(w.runs().active());
        }
    }
}

// Compares a spline run with the same portrait drawn at once, and follows the interval and the
// progress bar from tick to tick.
TEST_F(Portraits, PseudoPhaseSplineRunCountsTicks)
{
    w.pseudoPhasePage()->RadioButton7->setChecked(true);
    w.pseudoPhasePage()->ComboBox3->setCurrentIndex(A);
    w.pseudoPhasePage()->ComboBox4->setCurrentIndex(B);
    w.pseudoPhasePage()->Button6->click();
    const auto atOnce = points(series1());
    ASSERT_EQ(atOnce.size(), 500u);

    w.pseudoPhasePage()->CheckBox3->setChecked(true);
    w.pseudoPhasePage()->TrackBar3->setValue(30);
    w.pseudoPhasePage()->Button6->click();
    EXPECT_EQ(w.pseudoPhasePage()->Timer3->interval(), 30);
    EXPECT_TRUE(othersTakenAway());
    EXPECT_FALSE(w.pseudoPhasePage()->CheckBox3->isEnabled());
    EXPECT_FALSE(w.pseudoPhasePage()->UpDown1->isEnabled());
    EXPECT_EQ(w.analysis().sampleCount, 500);  // the run counts spline points
    QList<int> progress;
    int ticks = 0;
    while (w.pseudoPhasePage()->Timer3->isActive() && ticks < 100) {
        // Moving the slider leaves the timer alone. The slot reads the slider, so the interval is
        // still 30 before the third tick and 12 after it.
        if (ticks == 2) {
            w.pseudoPhasePage()->TrackBar3->setValue(12);  // the timer takes it at its next tick
            EXPECT_EQ(w.pseudoPhasePage()->Timer3->interval(), 30);
        }
        w.pseudoPhasePage()->Timer3Timer();
        if (ticks == 2) {
            EXPECT_EQ(w.pseudoPhasePage()->Timer3->interval(), 12);
        }
        ++ticks;
        progress.append(w.pseudoPhasePage()->ProgressBar3->value());
    }
    EXPECT_EQ(ticks, 10);
    // This bar counts spline intervals, 1 to 9, where the phase page's bar shows point indices
    // such as 49 and 99. The tenth tick ends the run and sets it back to 0.
    EXPECT_EQ(progress, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(points(series1()), atOnce);
    EXPECT_TRUE(othersAvailable());
    EXPECT_FALSE(w.pseudoPhasePage()->UpDown1->isEnabled());  // spline stays chosen
    EXPECT_FALSE(w.pseudoPhasePage()->Button8->isEnabled());
    EXPECT_EQ(w.projectRecords().pseudoPhase.smoothing.kind, kor::SmoothingKind::Spline);
}

// Pauses, resumes and pauses again, then aborts. Abort has to work from the pause, where the timer
// is already stopped but the run has not ended.
TEST_F(Portraits, PseudoPhaseAbortWhilePaused)
{
    showSchedules(w.pseudoPhasePage()->Chart10, true);
    w.pseudoPhasePage()->ComboBox3->setCurrentIndex(A);
    w.pseudoPhasePage()->ComboBox4->setCurrentIndex(B);
    w.pseudoPhasePage()->CheckBox3->setChecked(true);
    w.pseudoPhasePage()->Button6->click();
    w.pseudoPhasePage()->Timer3Timer();
    w.pseudoPhasePage()->Button8->click();
    EXPECT_EQ(w.pseudoPhasePage()->Button8->text(), QStringLiteral("Start"));
    EXPECT_FALSE(w.pseudoPhasePage()->Timer3->isActive());
    w.pseudoPhasePage()->Button8->click();
    EXPECT_TRUE(w.pseudoPhasePage()->Timer3->isActive());
    w.pseudoPhasePage()->Timer3Timer();
    // One point from before the pause and one from after it.
    EXPECT_EQ(series1()->count(), 2);
    w.pseudoPhasePage()->Button8->click();
    w.pseudoPhasePage()->Button7->click();
    EXPECT_EQ(w.pseudoPhasePage()->Button8->text(), QStringLiteral("Stop"));
    EXPECT_EQ(series1()->count(), 0);
    EXPECT_EQ(series1()->title(), QStringLiteral(" "));
    // Chart10 was shown during the run, so its schedules have to be emptied along with the
    // portrait.
    EXPECT_EQ(w.pseudoPhasePage()->Chart10->series(0)->count(), 0);
    EXPECT_EQ(w.pseudoPhasePage()->Chart10->series(1)->count(), 0);
    for (QLabel* l : {w.pseudoPhasePage()->Label22, w.pseudoPhasePage()->Label23, w.pseudoPhasePage()->Label34, w.pseudoPhasePage()->Label35}) EXPECT_TRUE(l->text().isEmpty());
    EXPECT_TRUE(othersAvailable());
    EXPECT_FALSE(w.runs().active());
    EXPECT_EQ(w.pseudoPhasePage()->ProgressBar3->value(), 0);
}

// ------------------------------------------------------------------ five schedules

TEST_F(Portraits, FiveSchedulesOnlyPositionThree)
{
    // RadioButton8 takes the samples as they are, RadioButton9 chooses least squares and
    // RadioButton10 the spline.
    w.fiveSchedulesPage()->RadioButton8->setChecked(true);
    w.fiveSchedulesPage()->ComboBox7->setCurrentIndex(P1 + 1);
    w.fiveSchedulesPage()->Button9->click();
    // Timer4 drives the runs that go sample by sample, raw or least squares, and Timer5 the spline
    // runs. A run uses one of the two, and its slot has to be the one that is called.
    ASSERT_TRUE(w.fiveSchedulesPage()->Timer4->isActive());
    EXPECT_FALSE(w.fiveSchedulesPage()->Timer5->isActive());
    EXPECT_TRUE(othersTakenAway());
    for (QComboBox* c : {w.fiveSchedulesPage()->ComboBox5, w.fiveSchedulesPage()->ComboBox9}) EXPECT_FALSE(c->isEnabled());
    EXPECT_FALSE(w.fiveSchedulesPage()->RadioButton9->isEnabled());
    EXPECT_TRUE(w.fiveSchedulesPage()->Button10->isEnabled() && w.fiveSchedulesPage()->Button11->isEnabled());
    EXPECT_EQ(w.fiveSchedulesPage()->Label26->text(), QStringLiteral("P1"));
    EXPECT_EQ(w.fiveSchedulesPage()->Label27->text(), QStringLiteral("12,5"));
    // The axis ends at the index of the last sample: 11 samples are numbered 0 to 10.
    EXPECT_EQ(w.fiveSchedulesPage()->Chart6->drawing().bottomMax(), 10);

    const int ticks = runToEnd(w.fiveSchedulesPage()->Timer4, std::function<void()>([&] { w.fiveSchedulesPage()->Timer4Timer(); }));
    EXPECT_EQ(ticks, 11);
    // The time shown is half the sample index: the last tick draws sample 10, hence 5.
    EXPECT_EQ(w.fiveSchedulesPage()->Label20->text(), QStringLiteral("T= 5 s."));
    const QList<kor::Chart*> charts = w.fiveSchedulesPage()->fiveCharts();
    // Counted from 0, the column at position k goes to series k of chart k. Position 3 is
    // therefore series 2 of chart 2, and the other 29 of the 30 series have to stay empty.
    for (int k = 0; k < 5; ++k)
        for (int s = 0; s < 6; ++s)
            EXPECT_EQ(charts[k]->series(s)->count(), k == 2 && s == 2 ? 11 : 0) << k << " " << s;
    // Raw values between their own bounds: the largest at the top.
    kor::ChartSeries* green = w.fiveSchedulesPage()->Chart6->series(2);
    EXPECT_EQ(green->objectName(), QStringLiteral("LineSeries16"));
    // Sample 4 is 12,5, the column's maximum, and is drawn at 1; sample 10 is -5, the minimum, and
    // is drawn at -1.
    EXPECT_DOUBLE_EQ(green->y(4), 1.0);
    EXPECT_DOUBLE_EQ(green->y(10), -1.0);
    // Two labels for each of the four positions without a column. Label26 and Label27 belong to
    // position 3 and are checked above.
    for (QLabel* l : {w.fiveSchedulesPage()->Label6, w.fiveSchedulesPage()->Label7, w.fiveSchedulesPage()->Label24, w.fiveSchedulesPage()->Label25, w.fiveSchedulesPage()->Label28, w.fiveSchedulesPage()->Label29, w.fiveSchedulesPage()->Label30, w.fiveSchedulesPage()->Label31})
        EXPECT_TRUE(l->text().isEmpty());
    EXPECT_TRUE(othersAvailable());
    EXPECT_FALSE(w.runs().active());
    EXPECT_EQ(w.fiveSchedulesPage()->ProgressBar4->value(), 0);
    EXPECT_TRUE(w.fiveSchedulesPage()->ComboBox5->isEnabled() && w.fiveSchedulesPage()->RadioButton10->isEnabled());
}

// With no position filled there is nothing to run, but the button still clears what an earlier
// construction left and hands the controls back.
TEST_F(Portraits, FiveSchedulesWithNoColumnGiveTheControlsBack)
{
    // A point and a text as if left from before, which the construction has to remove.
    w.fiveSchedulesPage()->Chart4->series(0)->add(0.5);
    w.fiveSchedulesPage()->Label6->setText(QStringLiteral("old"));
    w.fiveSchedulesPage()->Button9->click();
    EXPECT_FALSE(w.fiveSchedulesPage()->Timer4->isActive());
    EXPECT_FALSE(w.fiveSchedulesPage()->Timer5->isActive());
    EXPECT_EQ(w.fiveSchedulesPage()->Chart4->series(0)->count(), 0);
    EXPECT_TRUE(w.fiveSchedulesPage()->Label6->text().isEmpty());
    EXPECT_TRUE(othersAvailable());
    EXPECT_FALSE(w.runs().active());
    EXPECT_FALSE(w.fiveSchedulesPage()->Button10->isEnabled());
    EXPECT_TRUE(w.fiveSchedulesPage()->ComboBox7->isEnabled());
}

// Two positions run together under Timer5, with a pause in the middle. The loop collects the
// cursor and the time shown at the ticks, to prove that the pause neither loses nor repeats an
// interval.
TEST_F(Portraits, FiveSchedulesSplineRun)
{
    w.fiveSchedulesPage()->RadioButton10->setChecked(true);
    w.fiveSchedulesPage()->ComboBox5->setCurrentIndex(A + 1);
    w.fiveSchedulesPage()->ComboBox9->setCurrentIndex(B + 1);
    w.fiveSchedulesPage()->Button9->click();
    ASSERT_TRUE(w.fiveSchedulesPage()->Timer5->isActive());
    EXPECT_FALSE(w.fiveSchedulesPage()->Timer4->isActive());
    EXPECT_EQ(w.fiveSchedulesPage()->Chart8->drawing().bottomMax(), 500);
    QStringList times;
    QList<int> progress;
    int ticks = 0;
    while (w.fiveSchedulesPage()->Timer5->isActive() && ticks < 100) {
        // Read before the tick, pointCursor is the first point still to be drawn. Divided by 50 it
        // gives the number of the interval, 0 to 9.
        progress.append(w.analysis().pointCursor / 50);
        w.fiveSchedulesPage()->Timer5Timer();
        ++ticks;
        // Three characters stand before the number, so this takes its first digit. One digit is
        // enough, as the run ends at 4.
        times.append(w.fiveSchedulesPage()->Label20->text().mid(3, 1));
        if (ticks == 4) {  // Stop pauses Timer5, Stop again resumes it
            w.fiveSchedulesPage()->Button10->click();
            EXPECT_FALSE(w.fiveSchedulesPage()->Timer5->isActive());
            EXPECT_EQ(w.fiveSchedulesPage()->Button10->text(), QStringLiteral("Start"));
            w.fiveSchedulesPage()->Button10->click();
            EXPECT_TRUE(w.fiveSchedulesPage()->Timer5->isActive());
        }
    }
    EXPECT_EQ(ticks, 10);
    // Two intervals share a second: ticks 0 and 1 show 0, ticks 8 and 9 show 4.
    EXPECT_EQ(times.join(QString()), QStringLiteral("0011223344"));
    EXPECT_EQ(progress, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(w.fiveSchedulesPage()->ProgressBar4->value(), 0);
    // The first and the fifth position were filled by the same ten ticks, so both have the full
    // 500 points.
    EXPECT_EQ(w.fiveSchedulesPage()->Chart4->series(0)->count(), 500);
    EXPECT_EQ(w.fiveSchedulesPage()->Chart8->series(4)->count(), 500);
    EXPECT_EQ(w.fiveSchedulesPage()->Chart8->series(4)->objectName(), QStringLiteral("LineSeries30"));
    EXPECT_TRUE(othersAvailable());
    EXPECT_EQ(w.fiveSchedulesPage()->Label20->text(), QStringLiteral("T= 4 s."));  // the end leaves the last time
}

// Abort in a pause sets the time back to 0, while a spline run that reaches its end leaves the
// last time standing.
TEST_F(Portraits, FiveSchedulesAbortDuringASplineRun)
{
    w.fiveSchedulesPage()->RadioButton10->setChecked(true);
    w.fiveSchedulesPage()->ComboBox6->setCurrentIndex(P1 + 1);
    w.fiveSchedulesPage()->Button9->click();
    // The fifth tick draws interval 4, which is shown as 4 / 2 = 2 seconds.
    for (int i = 0; i < 5; ++i) w.fiveSchedulesPage()->Timer5Timer();
    w.fiveSchedulesPage()->Button10->click();
    ASSERT_EQ(w.fiveSchedulesPage()->Label20->text(), QStringLiteral("T= 2 s."));
    w.fiveSchedulesPage()->Button11->click();
    EXPECT_FALSE(w.fiveSchedulesPage()->Timer5->isActive());
    EXPECT_EQ(w.fiveSchedulesPage()->Button10->text(), QStringLiteral("Stop"));
    EXPECT_EQ(w.fiveSchedulesPage()->Label20->text(), QStringLiteral("T= 0 s."));
    EXPECT_EQ(w.fiveSchedulesPage()->ProgressBar4->value(), 0);
    // Five ticks of 50 points had put 250 points here, so the empty series shows that Abort
    // cleared it.
    EXPECT_EQ(w.fiveSchedulesPage()->Chart5->series(1)->count(), 0);
    EXPECT_TRUE(w.fiveSchedulesPage()->Label24->text().isEmpty());
    EXPECT_TRUE(othersAvailable());
    EXPECT_FALSE(w.runs().active());
}

// The lowest filled position decides how long the run lasts; the one above takes part as long as
// it has points.
TEST_F(Portraits, FiveSchedulesOfDifferentLengthsShareTheRun)
{
    struct Row {
        Column top, bottom;
        bool spline;
        int topPoints, bottomPoints;
    };
    // Short gives 5 points or 200 with the spline, A gives 11 or 500. With Short on top, the upper
    // curve stops at 5 or 200 while the run goes on to 11 or 500. With Short below, the curve of A
    // is cut to the same 5 or 200.
    const Row rows[] = {
        {A, Short, false, 5, 5},   // the lowest is shorter: the run ends with it
        {Short, A, false, 5, 11},  // the upper runs out and adds nothing more
        {A, Short, true, 200, 200},
        {Short, A, true, 200, 500},
    };
    // Degree 2 lets the 5 samples of Short through; degree 7 would refuse them.
    w.fiveSchedulesPage()->UpDown4->setPosition(2);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.top) + "," + std::to_string(r.bottom) + (r.spline ? " spline" : ""));
        (r.spline ? w.fiveSchedulesPage()->RadioButton10 : w.fiveSchedulesPage()->RadioButton9)->setChecked(true);
        w.fiveSchedulesPage()->ComboBox5->setCurrentIndex(r.top + 1);
        w.fiveSchedulesPage()->ComboBox8->setCurrentIndex(r.bottom + 1);
        w.fiveSchedulesPage()->Button9->click();
        ASSERT_TRUE(dialogs.errors.isEmpty());
        // Timer and slot have to be chosen together, Timer5 for the spline and Timer4 for least
        // squares. The lambdas are wrapped in std::function because the two branches of the
        // conditional need a common type, and two lambdas have different ones.
        runToEnd(r.spline ? w.fiveSchedulesPage()->Timer5 : w.fiveSchedulesPage()->Timer4, r.spline ? std::function<void()>([&] { w.fiveSchedulesPage()->Timer5Timer(); }) : std::function<void()>([&] { w.fiveSchedulesPage()->Timer4Timer(); }));
        EXPECT_EQ(w.fiveSchedulesPage()->Chart4->series(0)->count(), r.topPoints);
        EXPECT_EQ(w.fiveSchedulesPage()->Chart7->series(3)->count(), r.bottomPoints);
        EXPECT_FALSE(w.runs().active());
    }
}

TEST_F(Portraits, FiveScheduleLabelMessageAfterAConstruction)
{
    w.fiveSchedulesPage()->ComboBox5->setCurrentIndex(P1 + 1);
    w.fiveSchedulesPage()->Button9->click();
    runToEnd(w.fiveSchedulesPage()->Timer4, std::function<void()>([&] { w.fiveSchedulesPage()->Timer4Timer(); }));
    // The signal is emitted directly, so neither a shown window nor a mouse event is needed.
    emit w.fiveSchedulesPage()->Label7->clicked();
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The column's name and its raw maximum, parted by a line feed and then a carriage return, in
    // this order.
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("P1\n\rP1 max = 12,5"));
}

// ------------------------------------------------------------------ separation of runs

TEST_F(Portraits, NoConstructionRunsWhileARunGoes)
{
    // The three tabs are made ready first, so that a construction called later is refused because
    // of the running one and not for want of a column.
    w.phasePage()->ComboBox2->setCurrentIndex(P1);
    w.pseudoPhasePage()->ComboBox3->setCurrentIndex(A);
    w.pseudoPhasePage()->ComboBox4->setCurrentIndex(B);
    w.fiveSchedulesPage()->ComboBox5->setCurrentIndex(A + 1);
    w.phasePage()->CheckBox2->setChecked(true);
    w.pseudoPhasePage()->CheckBox3->setChecked(true);
    struct Run {
        const char* name;
        std::function<void()> start;
        QTimer* timer;
        std::function<void()> tick;
    };
    // The slots are called instead of click(), which does nothing on a disabled button and would
    // leave the refusal inside the slot untested.
    const Run runs[] = {
        {"phase", [&] { w.phasePage()->Button5Click(); }, w.phasePage()->Timer2, std::function<void()>([&] { w.phasePage()->Timer2Timer(); })},
        {"pseudo", [&] { w.pseudoPhasePage()->Button6Click(); }, w.pseudoPhasePage()->Timer3, std::function<void()>([&] { w.pseudoPhasePage()->Timer3Timer(); })},
        {"five", [&] { w.fiveSchedulesPage()->Button9Click(); }, w.fiveSchedulesPage()->Timer4, std::function<void()>([&] { w.fiveSchedulesPage()->Timer4Timer(); })},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        // Undo is enabled by hand so that the run has something to take away, and so that the
        // check at the end can tell a restored action from one left disabled.
        w.menuAction("UndoAction")->setEnabled(true);
        r.start();
        ASSERT_TRUE(r.timer->isActive());
        EXPECT_TRUE(othersTakenAway());
        // One tick moves the cursor off its start, so a construction that began anew would be
        // noticed.
        r.tick();
        const int cursor = w.analysis().pointCursor;
        // A copy and not a reference, or the comparison below would hold the samples against
        // themselves.
        const kor::TArray samples = w.analysis().samples;
        // Constructions called from code (as a project replay would) refuse.
        w.phasePage()->Button5Click();
        w.pseudoPhasePage()->Button6Click();
        w.fiveSchedulesPage()->Button9Click();
        EXPECT_EQ(w.analysis().pointCursor, cursor);
        EXPECT_EQ(w.analysis().samples, samples);
        // Of the four timers, just the one of this run may be active; a second one would mean two
        // runs moving the same cursor.
        for (QTimer* t : {w.phasePage()->Timer2, w.pseudoPhasePage()->Timer3, w.fiveSchedulesPage()->Timer4, w.fiveSchedulesPage()->Timer5}) EXPECT_EQ(t->isActive(), t == r.timer);
        // The other tabs' Stop and Abort do not touch this run.
        const std::function<void()> stopAbort[3] = {
            [&] { w.phasePage()->Button3Click(), w.phasePage()->Button4Click(); },
            [&] { w.pseudoPhasePage()->Button8Click(), w.pseudoPhasePage()->Button7Click(); },
            [&] { w.fiveSchedulesPage()->Button10Click(), w.fiveSchedulesPage()->Button11Click(); },
        };
        // The difference &r - runs is the row's index, which works because r is a reference into
        // the array. stopAbort has to keep the same order as runs.
        for (int other = 0; other < 3; ++other)
            if (other != int(&r - runs)) stopAbort[other]();
        EXPECT_TRUE(r.timer->isActive());
        EXPECT_TRUE(w.runs().active());
        // After the foreign Stop and Abort the run still goes to its end by its own ticks.
        runToEnd(r.timer, r.tick);
        EXPECT_FALSE(w.runs().active());
        EXPECT_TRUE(othersAvailable());
        EXPECT_TRUE(w.menuAction("UndoAction")->isEnabled());  // given back as it was
        // A construction refused because of a running one stays silent; it reports no error.
        EXPECT_EQ(dialogs.errors.size(), 0);
    }
}

// copyCurve() takes at most as many values as the source holds and replaces the former content.
// The caption helpers translate the captions they know and return another one unchanged.
TEST(PortraitHelpers, CopyAndStopCaptions)
{
    kor::TArray mas;
    wb::copyCurve(mas, {1, 2, 3, 4}, 3);
    EXPECT_EQ(mas, (kor::TArray{1, 2, 3}));
    wb::copyCurve(mas, {1, 2}, 5);  // never beyond the source
    // The former third value is gone, so the target is cut to the new length.
    EXPECT_EQ(mas, (kor::TArray{1, 2}));

    struct Row {
        const char *caption, *toggled, *reset;
    };
    // Toggling leads back and forth within a language, whereas resetting leads to the running
    // caption from either state. Halt belongs to no pair and comes back as it is.
    for (const Row& r : {Row{"Stop", "Start", "Stop"}, Row{"Start", "Stop", "Stop"}, Row{"Пауза", "Возобн.", "Пауза"},
                         Row{"Возобн.", "Пауза", "Пауза"}, Row{"Halt", "Halt", "Halt"}}) {
        EXPECT_EQ(wb::toggledStopCaption(QString::fromUtf8(r.caption)), QString::fromUtf8(r.toggled));
        EXPECT_EQ(wb::resetStopCaption(QString::fromUtf8(r.caption)), QString::fromUtf8(r.reset));
    }
}

}  // namespace

// ------------------------------------------------------------------ look

namespace {

// Share of the chart's pixels that are not opaque white.
double inkShare(QWidget* chart)
{
    // ARGB32 keeps the alpha channel, so a pixel that is not fully opaque counts as ink even if
    // its colour is white.
    const QImage img = chart->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 ink = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != 0xffffffffu) ++ink;
    // The product is taken in qint64, so a large picture does not overflow int.
    return double(ink) / (qint64(img.width()) * img.height());
}

}  // namespace

// Draws a phase portrait with its schedules and then a five-schedules chart in a shown window, and
// bounds the share of pixels that are not white. A filled area under a curve or a ground left
// unpainted would push the share up.
TEST_F(Portraits, CurvesAreDrawnOverTheWhiteChart)
{
    // A fixed size, because the share that thin lines take of a picture depends on how large the
    // chart is.
    w.resize(1000, 760);
    w.show();
    showSchedules(w.phasePage()->Chart9, true);
    w.phasePage()->RadioButton5->setChecked(true);
    w.phasePage()->ComboBox2->setCurrentIndex(A);
    w.tabs()->setCurrentIndex(2);
    w.phasePage()->Button5->click();
    // Lets pending layout and paint events through before the picture is taken.
    QApplication::processEvents();
    ASSERT_EQ(series6()->count(), 500);
    // Lines, axes and frame are a few per cent of the picture; the ground
    // between them stays white, also where the curve was just drawn.
    EXPECT_LT(inkShare(w.phasePage()->Chart2), 0.06);
    EXPECT_LT(inkShare(w.phasePage()->Chart9), 0.10);

    w.fiveSchedulesPage()->RadioButton10->setChecked(true);
    w.fiveSchedulesPage()->ComboBox5->setCurrentIndex(A + 1);
    w.tabs()->setCurrentIndex(4);
    w.fiveSchedulesPage()->Button9->click();
    // The run is ticked to its end before processEvents(), so the timer cannot add ticks of its
    // own in between.
    runToEnd(w.fiveSchedulesPage()->Timer5, std::function<void()>([&] { w.fiveSchedulesPage()->Timer5Timer(); }));
    QApplication::processEvents();
    EXPECT_LT(inkShare(w.fiveSchedulesPage()->Chart4), 0.10);
}

// A tick draws one point, a spline interval, or for a long record as many
// points as keep its run to the ticks of a 65,535-point run.
TEST(PortraitTicks, PointsATickAndTheRunsLength)
{
    // p is the first point of a tick, and last is the index expected for its final point.
    const struct {
        int p;
        bool spline;
        int length, last;
    } cases[] = {
        {0, false, 65535, 0},       {65534, false, 65535, 65534}, {0, true, 65500, 49},   {65450, true, 65500, 65499},
        {0, false, 65536, 1},       {0, false, 1000000, 15},      {999990, false, 1000000, 999999},
        {0, false, 100000000, 1525}, {10, false, 5, 4},
    };
    // Up to 65535 points, a tick draws one. Above that it draws length / 65535 rounded up: 65536
    // gives 2 points, so the last is 1; 1000000 gives 16, so 15; 100000000 gives 1526, so 1525.
    // The spline draws 50, so 65450 leads to 65499. The result is held to length - 1: 999990 would
    // lead to 1000005 and gives 999999, and 10 in a run of 5 gives 4.
    for (const auto& c : cases) EXPECT_EQ(wb::lastPointOfTick(c.p, c.spline, c.length), c.last) << c.p << " " << c.length;
    // Ticks of a long run: at most those of a 65,535-point run.
    for (int length : {65536, 1000000, 99999999, 100000000}) {
        int ticks = 0;
        // The next tick starts one past the last point, so the loop ends as long as the result
        // does not fall behind p. For example, 1000000 points at 16 a tick make 62500 ticks.
        for (int p = 0; p < length; p = wb::lastPointOfTick(p, false, length) + 1) ++ticks;
        EXPECT_LE(ticks, 65535) << length;
    }
}
