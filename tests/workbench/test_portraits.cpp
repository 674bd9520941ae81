// The phase portrait, the pseudo-phase portrait and the five schedules:
// drawing at once and as runs, the ticks, Stop and Abort, the records, the
// refusals of the analysis and the separation of runs. Ticks are called
// directly, one by one.
#include "Main.h"
#include "Options.h"
#include "fake_dialogs.h"
#include "test_util.h"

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
using wb::TForm1;

namespace {

// Columns of the test data base, in order.
enum Column { P1, A, B, Short, One, Empty, Long, Bad };

QStringList values(int n, const std::function<double(int)>& f)
{
    QStringList out;
    for (int i = 0; i < n; ++i) out.append(QString::number(f(i), 'g', 10).replace(QLatin1Char('.'), QLatin1Char(',')));
    return out;
}

class Portraits : public ::testing::Test {
protected:
    kor::FakeDialogs dialogs;
    QTemporaryDir dir;
    TForm1 w;

    void SetUp() override
    {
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
        QByteArray bytes = QByteArray::number(columns.size()) + "\r\n1313\r\n";
        for (const QStringList& c : columns)
            for (const QString& s : c) bytes += s.toUtf8() + "\r\n";
        dialogs.answerFile(writeTemp(dir, QStringLiteral("t.kvb"), bytes), 2);
        w.OpenAction->trigger();
        ASSERT_TRUE(dialogs.errors.isEmpty());
        ASSERT_EQ(w.ComboBox2->count(), 8);
        w.dataTable.setCell(Bad, 2, QStringLiteral("z"));
    }

    // Calls tick while timer runs; the number of ticks.
    int runToEnd(QTimer* timer, void (TForm1::*tick)(), int cap = 100000)
    {
        int ticks = 0;
        while (timer->isActive() && ticks < cap) {
            (w.*tick)();
            ++ticks;
        }
        return ticks;
    }

    static std::vector<std::pair<double, double>> points(const kor::ChartSeries* s)
    {
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < s->count(); ++i) out.emplace_back(s->x(i), s->y(i));
        return out;
    }

    // The two schedules under a portrait, shown or hidden by the option
    // "Show 2 schedules" of the options dialog.
    void showSchedules(kor::Chart* c, bool on)
    {
        (c == w.Chart9 ? w.Form4->CheckBox8 : w.Form4->CheckBox9)->setChecked(on);
        ASSERT_EQ(c->isHidden(), !on);
    }

    // The controls a run takes away from every tab.
    bool othersAvailable() const
    {
        return w.consGraph->isEnabled() && w.Button5->isEnabled() && w.Button6->isEnabled() &&
               w.Button9->isEnabled() && w.OpenAction->isEnabled() && w.OpenProjectAction->isEnabled() &&
               w.Form4->GroupBox3->isEnabled();
    }
    bool othersTakenAway() const
    {
        return !w.consGraph->isEnabled() && !w.Button5->isEnabled() && !w.Button6->isEnabled() &&
               !w.Button9->isEnabled() && !w.UndoAction->isEnabled() && !w.RedoAction->isEnabled() &&
               !w.OpenAction->isEnabled() && !w.OpenProjectAction->isEnabled() && w.runActive() &&
               !w.Form4->GroupBox3->isEnabled();
    }

    kor::ChartSeries* series6() const { return w.Chart2->series(0); }
    kor::ChartSeries* series1() const { return w.Chart3->series(0); }
};

// ------------------------------------------------------------------ phase portrait

TEST_F(Portraits, PhasePortraitDrawnAtOnce)
{
    struct Row {
        bool spline;
        int points;
        const char* title;
    };
    for (const Row& r : {Row{false, 11, "P1-LSM"}, Row{true, 500, "P1-Spline"}}) {
        SCOPED_TRACE(r.title);
        w.ComboBox2->setCurrentIndex(P1);
        (r.spline ? w.RadioButton5 : w.RadioButton4)->setChecked(true);
        w.Button5->click();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(';').toStdString();

        ASSERT_EQ(series6()->count(), r.points);
        EXPECT_EQ(series6()->title(), QString::fromUtf8(r.title));
        EXPECT_EQ(w.Label2->text(), QString::fromUtf8(r.title));
        EXPECT_EQ(w.Label1->text(), QStringLiteral("d(%1)").arg(QString::fromUtf8(r.title)));
        EXPECT_EQ(w.Label33->text(), QStringLiteral("d(P1)"));
        EXPECT_EQ(w.Label32->text(), QStringLiteral("P1 max= 12,5"));
        EXPECT_EQ(w.ProgressBar2->maximum(), r.points);
        EXPECT_EQ(w.Chart9->bottomMax(), r.points);

        // Each point: the smoothed signal and its derivative over their normalisers.
        const kor::TArray& sig = r.spline ? w.st.splineValues : w.st.lsmValues;
        const kor::TArray& der = r.spline ? w.st.splineDerivative : w.st.lsmDerivative;
        const double sn = r.spline ? w.st.splineNorm : w.st.lsmNorm;
        const double dn = r.spline ? w.st.splineDerivativeNorm : w.st.lsmDerivativeNorm;
        for (int i : {0, r.points / 2, r.points - 1}) {
            EXPECT_DOUBLE_EQ(series6()->x(i), sig[size_t(i)] / sn);
            EXPECT_DOUBLE_EQ(series6()->y(i), der[size_t(i)] / dn);
        }
        EXPECT_DOUBLE_EQ(w.st.curveMax[0], kvn::Maxm(sig.data(), sig.size()));
        EXPECT_DOUBLE_EQ(w.st.curveMin[1], kvn::Mina(der.data(), der.size()));
        // Chart9 is hidden: nothing goes there.
        EXPECT_EQ(w.Chart9->series(0)->count(), 0);

        EXPECT_TRUE(w.st.phase.present);
        EXPECT_EQ(w.st.phase.column, int(P1));
        EXPECT_EQ(w.st.phase.smoothing, r.spline ? kor::kSmoothSpline : kor::kSmoothLsm);
        EXPECT_EQ(w.st.phase.degree, 7);
        EXPECT_TRUE(w.SaveProjectAction->isEnabled());
        EXPECT_TRUE(w.RadioButton4->isEnabled());
        EXPECT_TRUE(w.RadioButton5->isEnabled());
        EXPECT_FALSE(w.runActive());
        EXPECT_FALSE(w.Timer2->isActive());
    }
}

TEST_F(Portraits, PhaseRunDrawsTheSamePointsTickByTick)
{
    struct Row {
        bool spline;
        int ticks;
        int step;  // progress bar step
        bool upDownAfter;
    };
    for (const Row& r : {Row{false, 11, 1, true}, Row{true, 10, 50, false}}) {
        SCOPED_TRACE(r.spline ? "spline" : "lsm");
        w.ComboBox2->setCurrentIndex(P1);
        (r.spline ? w.RadioButton5 : w.RadioButton4)->setChecked(true);
        w.CheckBox2->setChecked(false);
        w.Button5->click();
        const auto atOnce = points(series6());

        showSchedules(w.Chart9, true);
        w.CheckBox2->setChecked(true);
        w.TrackBar2->setValue(20);
        w.Button5->click();
        ASSERT_TRUE(w.Timer2->isActive());
        EXPECT_EQ(w.Timer2->interval(), 20);
        EXPECT_EQ(series6()->count(), 0);
        EXPECT_TRUE(othersTakenAway());
        EXPECT_FALSE(w.CheckBox2->isEnabled());
        EXPECT_FALSE(w.UpDown3->isEnabled());
        EXPECT_FALSE(w.RadioButton4->isEnabled());
        EXPECT_TRUE(w.Button3->isEnabled());
        EXPECT_TRUE(w.Button4->isEnabled());
        // The record is there before the first tick.
        EXPECT_TRUE(w.st.phase.present);
        EXPECT_EQ(w.st.phase.smoothing, r.spline ? kor::kSmoothSpline : kor::kSmoothLsm);

        QList<int> progress;
        int ticks = 0;
        while (w.Timer2->isActive() && ticks < 1000) {
            if (ticks == 3) w.TrackBar2->setValue(9);  // the next tick already uses it
            w.Timer2Timer();
            ++ticks;
            if (ticks == 4) { EXPECT_EQ(w.Timer2->interval(), 9); }
            progress.append(w.ProgressBar2->value());
        }
        EXPECT_EQ(ticks, r.ticks);
        EXPECT_EQ(points(series6()), atOnce);
        EXPECT_EQ(w.Chart9->series(0)->count(), int(atOnce.size()));
        EXPECT_EQ(w.Chart9->series(1)->count(), int(atOnce.size()));
        for (int i = 0; i + 1 < progress.size(); ++i) EXPECT_EQ(progress[i], r.step == 1 ? i : r.step * (i + 1) - 1);
        EXPECT_EQ(progress.last(), 0);
        EXPECT_TRUE(othersAvailable());
        EXPECT_FALSE(w.runActive());
        EXPECT_EQ(w.UpDown3->isEnabled(), r.upDownAfter);
        EXPECT_TRUE(w.CheckBox2->isEnabled());
        EXPECT_TRUE(w.RadioButton5->isEnabled());
        EXPECT_FALSE(w.Button3->isEnabled());
        EXPECT_FALSE(w.Button4->isEnabled());
        showSchedules(w.Chart9, false);
    }
}

TEST_F(Portraits, PhaseSchedulesFollowChart9Visibility)
{
    w.ComboBox2->setCurrentIndex(A);
    w.CheckBox2->setChecked(true);
    w.Button5->click();
    for (int i = 0; i < 4; ++i) w.Timer2Timer();
    EXPECT_EQ(w.Chart9->series(0)->count(), 0);
    // Shown in the middle of the run: the schedules begin where the run is.
    showSchedules(w.Chart9, true);
    runToEnd(w.Timer2, &TForm1::Timer2Timer);
    ASSERT_EQ(w.Chart9->series(0)->count(), 7);
    EXPECT_EQ(w.Chart9->series(0)->x(0), 4.0);
    EXPECT_EQ(w.Chart9->series(1)->x(6), 10.0);
    const kor::TArray& v = w.st.lsmValues;
    EXPECT_DOUBLE_EQ(w.Chart9->series(0)->y(0), kvn::NormirMM(v.data(), 4, w.st.curveMax[0], w.st.curveMin[0]));
    // Every schedule value lies in the chart's range.
    for (int i = 0; i < 7; ++i) EXPECT_LE(std::abs(w.Chart9->series(1)->y(i)), 1.0 + 1e-12);

    // Hidden during a construction drawn at once: the shown chart stays empty.
    showSchedules(w.Chart9, false);
    w.CheckBox2->setChecked(false);
    w.Button5->click();
    showSchedules(w.Chart9, true);
    EXPECT_EQ(w.Chart9->series(0)->count(), 0);
    EXPECT_EQ(w.Chart9->series(1)->count(), 0);
    EXPECT_EQ(series6()->count(), 11);
}

TEST_F(Portraits, StopPausesAndResumesAbortEmptiesTheTab)
{
    struct Row {
        QString caption, paused, reset;
    };
    for (const Row& r : {Row{"Stop", "Start", "Stop"}, Row{"Пауза", "Возобн.", "Пауза"}}) {
        SCOPED_TRACE(r.caption.toStdString());
        w.Button3->setText(r.caption);
        w.ComboBox2->setCurrentIndex(P1);
        w.CheckBox2->setChecked(true);
        w.Button5->click();
        w.Timer2Timer();
        w.Timer2Timer();
        w.Button3->click();
        EXPECT_FALSE(w.Timer2->isActive());
        EXPECT_EQ(w.Button3->text(), r.paused);
        w.Button3->click();
        EXPECT_TRUE(w.Timer2->isActive());
        EXPECT_EQ(w.Button3->text(), r.caption);
        w.Timer2Timer();
        EXPECT_EQ(series6()->count(), 3);  // resumed where it paused
        EXPECT_EQ(series6()->x(2), w.st.lsmValues[2] / w.st.lsmNorm);

        w.Button3->click();
        w.Button4->click();  // Abort while paused
        EXPECT_EQ(w.Button3->text(), r.reset);
        EXPECT_EQ(series6()->count(), 0);
        EXPECT_EQ(series6()->title(), QStringLiteral(" "));
        for (QLabel* l : {w.Label1, w.Label2, w.Label32, w.Label33}) EXPECT_TRUE(l->text().isEmpty());
        EXPECT_FALSE(w.Timer2->isActive());
        EXPECT_EQ(w.ProgressBar2->value(), 0);
        EXPECT_TRUE(othersAvailable());
        EXPECT_FALSE(w.runActive());
        EXPECT_FALSE(w.Button3->isEnabled());
        EXPECT_TRUE(w.UpDown3->isEnabled());
        // The record still describes the aborted construction.
        EXPECT_TRUE(w.st.phase.present);
        // A tick arriving late draws nothing.
        w.Timer2Timer();
        EXPECT_EQ(series6()->count(), 0);
    }
}

TEST_F(Portraits, FatPortraitBoxesChooseTheLineType)
{
    w.CheckBox4->setChecked(true);
    w.CheckBox8->setChecked(true);
    EXPECT_TRUE(w.Form4->RadioButton6->isChecked());
    EXPECT_TRUE(w.Form4->RadioButton8->isChecked());
    EXPECT_EQ(series6()->penWidth(), 2);
    EXPECT_EQ(series1()->penWidth(), 2);
    w.CheckBox4->setChecked(false);
    EXPECT_TRUE(w.Form4->RadioButton5->isChecked());
    EXPECT_EQ(series6()->penWidth(), 1);
    EXPECT_EQ(series1()->penWidth(), 2);
    // And back: the options' choice checks the box.
    w.Form4->RadioButton6->setChecked(true);
    EXPECT_TRUE(w.CheckBox4->isChecked());
    EXPECT_EQ(series6()->penWidth(), 2);
}

TEST_F(Portraits, ConstructUndoesTheZoom)
{
    w.Chart2->zoomTo(0, 0.5, 0, 0.5);
    w.Chart3->zoomTo(0, 0.5, 0, 0.5);
    ASSERT_TRUE(w.Label1->isHidden());
    w.Button5->click();
    w.Button6->click();
    EXPECT_FALSE(w.Chart2->isZoomed());
    EXPECT_FALSE(w.Chart3->isZoomed());
    EXPECT_TRUE(w.Chart2->leftAxisVisible());
    EXPECT_FALSE(w.Label1->isHidden());
    EXPECT_FALSE(w.Label22->isHidden());
}

// ------------------------------------------------------------------ refusals

TEST_F(Portraits, RefusedColumnsDrawNothingAndGiveTheControlsBack)
{
    struct Row {
        Column column;
        bool spline;
        const char* message;  // a part of the message
    };
    const Row rows[] = {
        {Empty, false, "There is no number in column!"},
        {One, false, "only one number"},
        {One, true, "only one number"},
        {Short, false, "degree 7 needs at least 8 numbers"},
        {Long, true, "at most 1311 numbers"},
        {Bad, false, "'z' is not a valid floating point value"},
    };
    for (bool animate : {false, true}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.message) + (animate ? " animated" : ""));
            // A portrait and a pseudo-phase portrait drawn before.
            for (QRadioButton* b : {w.RadioButton4, w.RadioButton6, w.RadioButton9}) b->setChecked(true);
            for (QCheckBox* c : {w.CheckBox2, w.CheckBox3}) c->setChecked(false);
            w.ComboBox2->setCurrentIndex(P1);
            w.ComboBox3->setCurrentIndex(A);
            w.ComboBox4->setCurrentIndex(B);
            w.Button5->click();
            w.Button6->click();
            ASSERT_EQ(series6()->count(), 11);
            ASSERT_TRUE(dialogs.errors.isEmpty());
            w.CheckBox2->setChecked(animate);
            w.CheckBox3->setChecked(animate);
            (r.spline ? w.RadioButton5 : w.RadioButton4)->setChecked(true);
            (r.spline ? w.RadioButton7 : w.RadioButton6)->setChecked(true);
            (r.spline ? w.RadioButton10 : w.RadioButton9)->setChecked(true);

            // Phase portrait: the previous portrait, labels and record stay.
            w.ComboBox2->setCurrentIndex(r.column);
            w.Button5->click();
            ASSERT_EQ(dialogs.errors.size(), 1);
            EXPECT_TRUE(dialogs.errors[0].contains(QLatin1String(r.message))) << dialogs.errors[0].toStdString();
            EXPECT_EQ(series6()->count(), 11);
            EXPECT_EQ(w.Label2->text(), QStringLiteral("P1-LSM"));
            EXPECT_EQ(w.st.phase.column, int(P1));
            EXPECT_FALSE(w.Timer2->isActive());
            EXPECT_TRUE(w.RadioButton4->isEnabled() && w.RadioButton5->isEnabled());

            // Pseudo-phase, as X and as Y: both charts stay empty.
            for (int asY = 0; asY < 2; ++asY) {
                w.ComboBox3->setCurrentIndex(asY ? A : r.column);
                w.ComboBox4->setCurrentIndex(asY ? r.column : B);
                w.Button6->click();
                EXPECT_EQ(dialogs.errors.size(), 2 + asY);
                EXPECT_EQ(series1()->count(), 0);
                EXPECT_EQ(w.st.pseudoPhase.xColumn, int(A));
                EXPECT_EQ(w.st.pseudoPhase.yColumn, int(B));
                EXPECT_FALSE(w.Timer3->isActive());
                EXPECT_TRUE(w.RadioButton6->isEnabled() && w.CheckBox3->isEnabled());
                EXPECT_FALSE(w.Button7->isEnabled());
            }

            // Five schedules, at position 4 below a good position 2.
            w.ComboBox6->setCurrentIndex(P1 + 1);
            w.ComboBox8->setCurrentIndex(r.column + 1);
            w.Button9->click();
            EXPECT_EQ(dialogs.errors.size(), 4);
            EXPECT_FALSE(w.Timer4->isActive());
            EXPECT_FALSE(w.Timer5->isActive());
            EXPECT_EQ(w.Chart5->series(1)->count(), 0);
            EXPECT_EQ(w.Label24->text(), QStringLiteral("P1"));  // prepared before the failing one
            EXPECT_TRUE(w.ComboBox5->isEnabled() && w.RadioButton8->isEnabled());
            EXPECT_FALSE(w.Button10->isEnabled());
            w.ComboBox6->setCurrentIndex(0);
            w.ComboBox8->setCurrentIndex(0);

            EXPECT_TRUE(othersAvailable());
            EXPECT_FALSE(w.runActive());
            dialogs.errors.clear();
        }
    }
}

// ------------------------------------------------------------------ pseudo-phase portrait

TEST_F(Portraits, PseudoPhaseDrawnAtOnce)
{
    w.ComboBox3->setCurrentIndex(A);
    w.ComboBox4->setCurrentIndex(B);
    w.UpDown1->setPosition(3);
    w.Button6->click();
    ASSERT_TRUE(dialogs.errors.isEmpty());
    ASSERT_EQ(series1()->count(), 11);
    EXPECT_EQ(series1()->title(), QStringLiteral("B (A)"));
    EXPECT_EQ(w.Label23->text(), QStringLiteral("A-LSM"));
    EXPECT_EQ(w.Label22->text(), QStringLiteral("B-LSM"));
    EXPECT_TRUE(w.Label34->text().startsWith(QStringLiteral("A max= 0,9")));
    EXPECT_EQ(w.Label35->text(), QStringLiteral("B max= 3"));
    EXPECT_EQ(w.Chart10->bottomMax(), 11);
    EXPECT_TRUE(w.st.pseudoPhase.present);
    EXPECT_EQ(w.st.pseudoPhase.xColumn, int(A));
    EXPECT_EQ(w.st.pseudoPhase.yColumn, int(B));
    EXPECT_EQ(w.st.pseudoPhase.smoothing, kor::kSmoothLsm);
    EXPECT_EQ(w.st.pseudoPhase.degree, 3);
    EXPECT_TRUE(w.SaveProjectAction->isEnabled());
    EXPECT_TRUE(othersAvailable());
    EXPECT_TRUE(w.UpDown1->isEnabled());

    // Its curves are its own: another tab's smoothing leaves them alone.
    const auto before = w.portraits.pseudo.y;
    w.ComboBox2->setCurrentIndex(P1);
    w.Button5->click();
    EXPECT_EQ(w.portraits.pseudo.y, before);
}

TEST_F(Portraits, PseudoPhaseOfOneColumnLiesOnTheDiagonal)
{
    showSchedules(w.Chart10, true);
    for (bool spline : {false, true}) {
        (spline ? w.RadioButton7 : w.RadioButton6)->setChecked(true);
        w.ComboBox3->setCurrentIndex(B);
        w.ComboBox4->setCurrentIndex(B);
        w.Button6->click();
        ASSERT_EQ(series1()->count(), spline ? 500 : 11);
        for (int i = 0; i < series1()->count(); ++i) EXPECT_EQ(series1()->x(i), series1()->y(i));
        EXPECT_EQ(points(w.Chart10->series(0)), points(w.Chart10->series(1)));
    }
}

TEST_F(Portraits, PseudoPhaseOfColumnsOfDifferentLengths)
{
    showSchedules(w.Chart10, true);
    struct Row {
        Column x, y;
        bool spline;
        int points;
    };
    const Row rows[] = {
        {A, Short, false, 5},   // X longer: as many points as Y
        {A, Short, true, 200},
        {Short, A, false, 5},   // X shorter: the portrait stops with X
        {Short, A, true, 200},
    };
    w.UpDown1->setPosition(2);
    for (const Row& r : rows) {
        for (bool animate : {false, true}) {
            SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y) + (r.spline ? " spline" : "") +
                         (animate ? " animated" : ""));
            (r.spline ? w.RadioButton7 : w.RadioButton6)->setChecked(true);
            w.CheckBox3->setChecked(animate);
            w.ComboBox3->setCurrentIndex(r.x);
            w.ComboBox4->setCurrentIndex(r.y);
            w.Button6->click();
            ASSERT_TRUE(dialogs.errors.isEmpty());
            const int ticks = runToEnd(w.Timer3, &TForm1::Timer3Timer);
            if (animate) { EXPECT_EQ(ticks, r.spline ? r.points / 50 : r.points); }
            EXPECT_EQ(series1()->count(), r.points);
            EXPECT_EQ(w.Chart10->series(0)->count(), r.points);
            // Normaliser and scaling of X use the whole X curve.
            const kor::TArray& x = w.portraits.pseudo.x;
            EXPECT_DOUBLE_EQ(w.portraits.pseudo.xNorm, kvn::Maxa(x.data(), x.size()));
            EXPECT_DOUBLE_EQ(w.st.curveMax[0], kvn::Maxm(x.data(), x.size()));
            EXPECT_FALSE(w.runActive());
        }
    }
}

TEST_F(Portraits, PseudoPhaseSplineRunCountsTicks)
{
    w.RadioButton7->setChecked(true);
    w.ComboBox3->setCurrentIndex(A);
    w.ComboBox4->setCurrentIndex(B);
    w.Button6->click();
    const auto atOnce = points(series1());
    ASSERT_EQ(atOnce.size(), 500u);

    w.CheckBox3->setChecked(true);
    w.TrackBar3->setValue(30);
    w.Button6->click();
    EXPECT_EQ(w.Timer3->interval(), 30);
    EXPECT_TRUE(othersTakenAway());
    EXPECT_FALSE(w.CheckBox3->isEnabled());
    EXPECT_FALSE(w.UpDown1->isEnabled());
    EXPECT_EQ(w.st.sampleCount, 500);  // the run counts spline points
    QList<int> progress;
    int ticks = 0;
    while (w.Timer3->isActive() && ticks < 100) {
        if (ticks == 2) {
            w.TrackBar3->setValue(12);  // the timer takes it at its next tick
            EXPECT_EQ(w.Timer3->interval(), 30);
        }
        w.Timer3Timer();
        if (ticks == 2) { EXPECT_EQ(w.Timer3->interval(), 12); }
        ++ticks;
        progress.append(w.ProgressBar3->value());
    }
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(progress, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(points(series1()), atOnce);
    EXPECT_TRUE(othersAvailable());
    EXPECT_FALSE(w.UpDown1->isEnabled());  // spline stays chosen
    EXPECT_FALSE(w.Button8->isEnabled());
    EXPECT_EQ(w.st.pseudoPhase.smoothing, kor::kSmoothSpline);
}

TEST_F(Portraits, PseudoPhaseAbortWhilePaused)
{
    showSchedules(w.Chart10, true);
    w.ComboBox3->setCurrentIndex(A);
    w.ComboBox4->setCurrentIndex(B);
    w.CheckBox3->setChecked(true);
    w.Button6->click();
    w.Timer3Timer();
    w.Button8->click();
    EXPECT_EQ(w.Button8->text(), QStringLiteral("Start"));
    EXPECT_FALSE(w.Timer3->isActive());
    w.Button8->click();
    EXPECT_TRUE(w.Timer3->isActive());
    w.Timer3Timer();
    EXPECT_EQ(series1()->count(), 2);
    w.Button8->click();
    w.Button7->click();
    EXPECT_EQ(w.Button8->text(), QStringLiteral("Stop"));
    EXPECT_EQ(series1()->count(), 0);
    EXPECT_EQ(series1()->title(), QStringLiteral(" "));
    EXPECT_EQ(w.Chart10->series(0)->count(), 0);
    EXPECT_EQ(w.Chart10->series(1)->count(), 0);
    for (QLabel* l : {w.Label22, w.Label23, w.Label34, w.Label35}) EXPECT_TRUE(l->text().isEmpty());
    EXPECT_TRUE(othersAvailable());
    EXPECT_FALSE(w.runActive());
    EXPECT_EQ(w.ProgressBar3->value(), 0);
}

// ------------------------------------------------------------------ five schedules

TEST_F(Portraits, FiveSchedulesOnlyPositionThree)
{
    w.RadioButton8->setChecked(true);
    w.ComboBox7->setCurrentIndex(P1 + 1);
    w.Button9->click();
    ASSERT_TRUE(w.Timer4->isActive());
    EXPECT_FALSE(w.Timer5->isActive());
    EXPECT_TRUE(othersTakenAway());
    for (QComboBox* c : {w.ComboBox5, w.ComboBox9}) EXPECT_FALSE(c->isEnabled());
    EXPECT_FALSE(w.RadioButton9->isEnabled());
    EXPECT_TRUE(w.Button10->isEnabled() && w.Button11->isEnabled());
    EXPECT_EQ(w.Label26->text(), QStringLiteral("P1"));
    EXPECT_EQ(w.Label27->text(), QStringLiteral("12,5"));
    EXPECT_EQ(w.Chart6->bottomMax(), 10);

    const int ticks = runToEnd(w.Timer4, &TForm1::Timer4Timer);
    EXPECT_EQ(ticks, 11);
    EXPECT_EQ(w.Label20->text(), QStringLiteral("T= 5 s."));
    const QList<kor::Chart*> charts = w.fiveCharts();
    for (int k = 0; k < 5; ++k)
        for (int s = 0; s < 6; ++s)
            EXPECT_EQ(charts[k]->series(s)->count(), k == 2 && s == 2 ? 11 : 0) << k << " " << s;
    // Raw values between their own bounds: the largest at the top.
    kor::ChartSeries* green = w.Chart6->series(2);
    EXPECT_EQ(green->objectName(), QStringLiteral("LineSeries16"));
    EXPECT_DOUBLE_EQ(green->y(4), 1.0);
    EXPECT_DOUBLE_EQ(green->y(10), -1.0);
    for (QLabel* l : {w.Label6, w.Label7, w.Label24, w.Label25, w.Label28, w.Label29, w.Label30, w.Label31})
        EXPECT_TRUE(l->text().isEmpty());
    EXPECT_TRUE(othersAvailable());
    EXPECT_FALSE(w.runActive());
    EXPECT_EQ(w.ProgressBar4->value(), 0);
    EXPECT_TRUE(w.ComboBox5->isEnabled() && w.RadioButton10->isEnabled());
}

TEST_F(Portraits, FiveSchedulesWithNoColumnGiveTheControlsBack)
{
    w.Chart4->series(0)->add(0.5);
    w.Label6->setText(QStringLiteral("old"));
    w.Button9->click();
    EXPECT_FALSE(w.Timer4->isActive());
    EXPECT_FALSE(w.Timer5->isActive());
    EXPECT_EQ(w.Chart4->series(0)->count(), 0);
    EXPECT_TRUE(w.Label6->text().isEmpty());
    EXPECT_TRUE(othersAvailable());
    EXPECT_FALSE(w.runActive());
    EXPECT_FALSE(w.Button10->isEnabled());
    EXPECT_TRUE(w.ComboBox7->isEnabled());
}

TEST_F(Portraits, FiveSchedulesSplineRun)
{
    w.RadioButton10->setChecked(true);
    w.ComboBox5->setCurrentIndex(A + 1);
    w.ComboBox9->setCurrentIndex(B + 1);
    w.Button9->click();
    ASSERT_TRUE(w.Timer5->isActive());
    EXPECT_FALSE(w.Timer4->isActive());
    EXPECT_EQ(w.Chart8->bottomMax(), 500);
    QStringList times;
    QList<int> progress;
    int ticks = 0;
    while (w.Timer5->isActive() && ticks < 100) {
        progress.append(w.st.pointCursor / 50);
        w.Timer5Timer();
        ++ticks;
        times.append(w.Label20->text().mid(3, 1));
        if (ticks == 4) {  // Stop pauses Timer5, Stop again resumes it
            w.Button10->click();
            EXPECT_FALSE(w.Timer5->isActive());
            EXPECT_EQ(w.Button10->text(), QStringLiteral("Start"));
            w.Button10->click();
            EXPECT_TRUE(w.Timer5->isActive());
        }
    }
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(times.join(QString()), QStringLiteral("0011223344"));
    EXPECT_EQ(progress, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(w.ProgressBar4->value(), 0);
    EXPECT_EQ(w.Chart4->series(0)->count(), 500);
    EXPECT_EQ(w.Chart8->series(4)->count(), 500);
    EXPECT_EQ(w.Chart8->series(4)->objectName(), QStringLiteral("LineSeries30"));
    EXPECT_TRUE(othersAvailable());
    EXPECT_EQ(w.Label20->text(), QStringLiteral("T= 4 s."));  // the end leaves the last time
}

TEST_F(Portraits, FiveSchedulesAbortDuringASplineRun)
{
    w.RadioButton10->setChecked(true);
    w.ComboBox6->setCurrentIndex(P1 + 1);
    w.Button9->click();
    for (int i = 0; i < 5; ++i) w.Timer5Timer();
    w.Button10->click();
    ASSERT_EQ(w.Label20->text(), QStringLiteral("T= 2 s."));
    w.Button11->click();
    EXPECT_FALSE(w.Timer5->isActive());
    EXPECT_EQ(w.Button10->text(), QStringLiteral("Stop"));
    EXPECT_EQ(w.Label20->text(), QStringLiteral("T= 0 s."));
    EXPECT_EQ(w.ProgressBar4->value(), 0);
    EXPECT_EQ(w.Chart5->series(1)->count(), 0);
    EXPECT_TRUE(w.Label24->text().isEmpty());
    EXPECT_TRUE(othersAvailable());
    EXPECT_FALSE(w.runActive());
}

TEST_F(Portraits, FiveSchedulesOfDifferentLengthsShareTheRun)
{
    struct Row {
        Column top, bottom;
        bool spline;
        int topPoints, bottomPoints;
    };
    const Row rows[] = {
        {A, Short, false, 5, 5},   // the lowest is shorter: the run ends with it
        {Short, A, false, 5, 11},  // the upper runs out and adds nothing more
        {A, Short, true, 200, 200},
        {Short, A, true, 200, 500},
    };
    w.UpDown4->setPosition(2);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.top) + "," + std::to_string(r.bottom) + (r.spline ? " spline" : ""));
        (r.spline ? w.RadioButton10 : w.RadioButton9)->setChecked(true);
        w.ComboBox5->setCurrentIndex(r.top + 1);
        w.ComboBox8->setCurrentIndex(r.bottom + 1);
        w.Button9->click();
        ASSERT_TRUE(dialogs.errors.isEmpty());
        runToEnd(r.spline ? w.Timer5 : w.Timer4, r.spline ? &TForm1::Timer5Timer : &TForm1::Timer4Timer);
        EXPECT_EQ(w.Chart4->series(0)->count(), r.topPoints);
        EXPECT_EQ(w.Chart7->series(3)->count(), r.bottomPoints);
        EXPECT_FALSE(w.runActive());
    }
}

TEST_F(Portraits, FiveScheduleLabelMessageAfterAConstruction)
{
    w.ComboBox5->setCurrentIndex(P1 + 1);
    w.Button9->click();
    runToEnd(w.Timer4, &TForm1::Timer4Timer);
    emit w.Label7->clicked();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("P1\n\rP1 max = 12,5"));
}

// ------------------------------------------------------------------ separation of runs

TEST_F(Portraits, NoConstructionRunsWhileARunGoes)
{
    w.ComboBox2->setCurrentIndex(P1);
    w.ComboBox3->setCurrentIndex(A);
    w.ComboBox4->setCurrentIndex(B);
    w.ComboBox5->setCurrentIndex(A + 1);
    w.CheckBox2->setChecked(true);
    w.CheckBox3->setChecked(true);
    struct Run {
        const char* name;
        std::function<void()> start;
        QTimer* timer;
        void (TForm1::*tick)();
    };
    const Run runs[] = {
        {"phase", [&] { w.Button5Click(); }, w.Timer2, &TForm1::Timer2Timer},
        {"pseudo", [&] { w.Button6Click(); }, w.Timer3, &TForm1::Timer3Timer},
        {"five", [&] { w.Button9Click(); }, w.Timer4, &TForm1::Timer4Timer},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        w.UndoAction->setEnabled(true);
        r.start();
        ASSERT_TRUE(r.timer->isActive());
        EXPECT_TRUE(othersTakenAway());
        (w.*r.tick)();
        const int cursor = w.st.pointCursor;
        const kor::TArray samples = w.st.samples;
        // Constructions called from code (as a project replay would) refuse.
        w.Button5Click();
        w.Button6Click();
        w.Button9Click();
        EXPECT_EQ(w.st.pointCursor, cursor);
        EXPECT_EQ(w.st.samples, samples);
        for (QTimer* t : {w.Timer2, w.Timer3, w.Timer4, w.Timer5}) EXPECT_EQ(t->isActive(), t == r.timer);
        // The other tabs' Stop and Abort do not touch this run.
        const std::function<void()> stopAbort[3] = {
            [&] { w.Button3Click(), w.Button4Click(); },
            [&] { w.Button8Click(), w.Button7Click(); },
            [&] { w.Button10Click(), w.Button11Click(); },
        };
        for (int other = 0; other < 3; ++other)
            if (other != int(&r - runs)) stopAbort[other]();
        EXPECT_TRUE(r.timer->isActive());
        EXPECT_TRUE(w.runActive());
        runToEnd(r.timer, r.tick);
        EXPECT_FALSE(w.runActive());
        EXPECT_TRUE(othersAvailable());
        EXPECT_TRUE(w.UndoAction->isEnabled());  // given back as it was
        EXPECT_EQ(dialogs.errors.size(), 0);
    }
}

TEST(PortraitHelpers, CopyAndStopCaptions)
{
    kor::TArray mas;
    wb::graphspostr(mas, {1, 2, 3, 4}, 3);
    EXPECT_EQ(mas, (kor::TArray{1, 2, 3}));
    wb::graphspostr(mas, {1, 2}, 5);  // never beyond the source
    EXPECT_EQ(mas, (kor::TArray{1, 2}));

    struct Row {
        const char *caption, *toggled, *reset;
    };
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
    const QImage img = chart->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 ink = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != 0xffffffffu) ++ink;
    return double(ink) / (qint64(img.width()) * img.height());
}

}  // namespace

TEST_F(Portraits, CurvesAreDrawnOverTheWhiteChart)
{
    w.resize(1000, 760);
    w.show();
    showSchedules(w.Chart9, true);
    w.RadioButton5->setChecked(true);
    w.ComboBox2->setCurrentIndex(A);
    w.PageControl1->setCurrentIndex(2);
    w.Button5->click();
    QApplication::processEvents();
    ASSERT_EQ(series6()->count(), 500);
    // Lines, axes and frame are a few per cent of the picture; the ground
    // between them stays white, also where the curve was just drawn.
    EXPECT_LT(inkShare(w.Chart2), 0.06);
    EXPECT_LT(inkShare(w.Chart9), 0.10);

    w.RadioButton10->setChecked(true);
    w.ComboBox5->setCurrentIndex(A + 1);
    w.PageControl1->setCurrentIndex(4);
    w.Button9->click();
    runToEnd(w.Timer5, &TForm1::Timer5Timer);
    QApplication::processEvents();
    EXPECT_LT(inkShare(w.Chart4), 0.10);
}
