// The phase portrait, the pseudo-phase portrait and the five schedules:
// Construct (drawn at once or as a run), the ticks, Stop, Abort and the end
// of a run.
//
// A run of any of these tabs takes the Construct buttons of every tab, Undo,
// Redo and the two Open commands away for as long as it goes (runStarted /
// runEnded), so nothing recomputes the shared curves or moves the point
// cursor under it. Its ticks read only the curves and the length the run
// set up (PortraitState), and each draws into its own tab's series only.
#include "Main.h"

#include "numbers.h"

#include <kvn.h>

#include <QProgressBar>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace wb {

using kor::TArray;

// ------------------------------------------------------------------ shared helpers

void graphspostr(TArray& mas, const TArray& rarray, int n)
{
    // A negative n counts as 0 and n is capped at the source's size, so mas can end up shorter
    // than asked: n = 100 with 80 values in rarray copies 80. Callers therefore take a run's
    // length from the copied curve, not from the count they passed.
    const size_t count = std::min(size_t(std::max(n, 0)), rarray.size());
    mas.assign(rarray.begin(), rarray.begin() + std::ptrdiff_t(count));
}

namespace {

// The captions form two pairs, Stop/Start and Пауза/Возобн., one per interface language.
// toggledStopCaption and resetStopCaption compare a button's text with these literals, so a
// translation that sets another caption must be added here too, or the button keeps its text when
// clicked.
const QString kStop = QStringLiteral("Stop");
const QString kStart = QStringLiteral("Start");
const QString kPause = QStringLiteral("Пауза");
const QString kResume = QStringLiteral("Возобн.");

// maxm and mina supply the bounds kept in curveMax and curveMin, which NormirMM uses for the
// schedules; maxa supplies the normaliser that Normir uses for the pseudo-phase portrait. The two
// scalings are not interchangeable.
double maxm(const TArray& a) { return kvn::Maxm(a.data(), a.size()); }
double mina(const TArray& a) { return kvn::Mina(a.data(), a.size()); }
double maxa(const TArray& a) { return kvn::Maxa(a.data(), a.size()); }

// " max= " followed by the largest raw sample of the column just read.
QString withMaximum(const QString& name, const TArray& samples)
{
    return name + QStringLiteral(" max= ") + kor::formatGeneral(maxm(samples));
}

// A tick takes the track bar's speed for the next interval. Setting the
// interval restarts a running timer, so it is set only when it changes: a
// restart at every tick would add the tick's own time to every period.
void takeInterval(QTimer* t, const QSlider* speed)
{
    if (t->interval() != speed->value()) t->setInterval(speed->value());
}

// Room for a run's points, so a growing series is never copied mid-run: the
// portrait always, its two schedules while they are shown.
void reservePoints(std::initializer_list<kor::ChartSeries*> portraitAndSchedules, bool schedulesShown, int n)
{
    // The position in the list decides: the portrait must come first, because only the series at i
    // == 0 is reserved regardless of schedulesShown.
    int i = 0;
    for (kor::ChartSeries* s : portraitAndSchedules)
        if (i++ == 0 || schedulesShown) s->reserve(n);
}

// The last point a portrait tick starting at point p draws: p itself, or the
// end of its 50-point spline interval; never past the run.
int lastPointOfTick(int p, bool spline, int length)
{
    // With 50 steps per interval, p = 100 and length = 120 give min(149, 119) = 119, a shortened
    // last tick. A length of 0 gives -1, so the caller's drawing loop does not execute and its end
    // test, last >= length - 1, holds at once.
    return std::min(spline ? p + kor::kSplineStepsPerInterval - 1 : p, length - 1);
}

// Restarting uses the interval already set and leaves the point cursor alone, so the run goes on
// with the next undrawn point after a full interval.
void toggleTimer(QTimer* t)
{
    if (t->isActive())
        t->stop();
    else
        t->start();
}

}  // namespace

// Swaps a caption for its partner within the same language; a caption outside the two pairs comes
// back unchanged.
QString toggledStopCaption(const QString& caption)
{
    if (caption == kStop) return kStart;
    if (caption == kStart) return kStop;
    if (caption == kPause) return kResume;
    if (caption == kResume) return kPause;
    return caption;
}

// Abort can come while a run is halted and the button reads Start or Возобн.; this returns it to
// the caption a running animation needs, in the same language, so that the next run does not begin
// with the wrong one.
QString resetStopCaption(const QString& caption)
{
    if (caption == kStop || caption == kStart) return kStop;
    if (caption == kPause || caption == kResume) return kPause;
    return caption;
}

// ------------------------------------------------------------------ phase portrait

namespace {

// Point i of the phase portrait: (signal, derivative) into Series6 and, while
// Chart9 is shown, both curves scaled between their bounds into its two
// schedules, at X = i.
void drawPhasePoint(TForm1& w, bool spline, int i)
{
    const kor::AnalysisState& s = w.st;
    const TArray& sig = spline ? s.splineValues : s.lsmValues;
    const TArray& der = spline ? s.splineDerivative : s.lsmDerivative;
    // Both curves must have the index, since one point needs a value from each; otherwise nothing
    // is added to the portrait or to the schedules.
    if (i < 0 || size_t(i) >= sig.size() || size_t(i) >= der.size()) return;
    const double sigNorm = spline ? s.splineNorm : s.lsmNorm;
    const double derNorm = spline ? s.splineDerivativeNorm : s.lsmDerivativeNorm;
    const size_t k = size_t(i);
    w.Chart2->series(0)->addXY(kvn::Normir(sig.data(), k, sigNorm), kvn::Normir(der.data(), k, derNorm));
    // isHidden() reports only that the chart itself was hidden. A visibility test would also fail
    // while another tab is in front, and the schedules would then miss the points of a run going
    // on in the background.
    if (!w.Chart9->isHidden()) {
        w.Chart9->series(0)->addXY(i, kvn::NormirMM(sig.data(), k, s.curveMax[0], s.curveMin[0]));
        w.Chart9->series(1)->addXY(i, kvn::NormirMM(der.data(), k, s.curveMax[1], s.curveMin[1]));
    }
}

// The end of a phase-portrait run (last tick or Abort): the controls back.
void phaseRunEnd(TForm1& w)
{
    // Reached from the last tick and from Abort. runEnded() puts back the states remembered at the
    // start, so it has to precede the enabling below, which would otherwise be overwritten. The
    // running flag is cleared first and keeps runEnded() paired with a single runStarted().
    w.Timer2->stop();
    if (w.portraits.phase.running) {
        w.portraits.phase.running = false;
        w.runEnded();
    }
    // At six or more used slots the schedule's Construct button is not enabled here; it keeps the
    // state runEnded() gave back.
    if (w.st.slotCounter < 6) w.consGraph->setEnabled(true);
    w.Button3->setEnabled(false);
    w.Button4->setEnabled(false);
    // The degree control matters only to least squares, so with Spline chosen it stays disabled.
    if (w.RadioButton4->isChecked()) w.UpDown3->setEnabled(true);
    w.Button5->setEnabled(true);
    w.Button6->setEnabled(true);
    w.ProgressBar2->setValue(0);
    w.CheckBox2->setEnabled(true);
    w.setLanguageGroupEnabled(true);
    w.RadioButton4->setEnabled(true);
    w.RadioButton5->setEnabled(true);
}

}  // namespace

void TForm1::Button5Click()
{
    if (runActive()) return;
    const int column = ComboBox2->currentIndex();
    // A combo box without a selection has index -1, and there is then no column to read.
    if (column < 0) return;

    Chart2->undoZoom();
    Timer2->setInterval(TrackBar2->value());
    const bool spline = RadioButton5->isChecked();
    st.noNumber = false;
    try {
        // CM must come first: it fills the column samples that requireCurve and the smoothing work
        // on. Each step may throw, and the charts, labels and bounds are changed only after all of
        // them have succeeded.
        CM(column);
        st.requireCurve();
        RadioButton4->setEnabled(false);
        RadioButton5->setEnabled(false);
        if (spline)
            st.smoothSpline();
        else
            st.smoothLeastSquares(UpDown3->position());
    } catch (...) {
        // Nothing is drawn: the tab keeps what it showed.
        RadioButton4->setEnabled(true);
        RadioButton5->setEnabled(true);
        // CM disables the Language group before it reads the column, so a failure has to undo that
        // here although this method has not touched the group itself.
        setLanguageGroupEnabled(true);
        throw;
    }

    const TArray& sig = spline ? st.splineValues : st.lsmValues;
    const TArray& der = spline ? st.splineDerivative : st.lsmDerivative;
    const int points = spline ? st.splinePointCount : st.sampleCount;
    ProgressBar2->setMaximum(points);

    const QString name = ComboBox2->currentText();
    kor::ChartSeries* portrait = Chart2->series(0);
    portrait->clear();
    Label32->setText(withMaximum(name, st.samples));
    Label33->setText(QStringLiteral("d(") + name + QStringLiteral(")"));
    const QString title = name + (spline ? QStringLiteral("-Spline") : QStringLiteral("-LSM"));
    portrait->setTitle(title);
    Chart9->setBottomAxisRange(0, points);
    // drawPhasePoint reads these bounds for the two schedules, slot 0 for the signal and slot 1
    // for the derivative, so they must be set before the first point is drawn. The other tabs'
    // constructions write the same slots, which is one reason why runs exclude each other.
    st.curveMax[0] = maxm(sig);
    st.curveMax[1] = maxm(der);
    st.curveMin[0] = mina(sig);
    st.curveMin[1] = mina(der);
    Label1->setText(QStringLiteral("d(") + title + QStringLiteral(")"));
    Label2->setText(title);
    Chart9->series(0)->clear();
    Chart9->series(1)->clear();

    PhaseRun& run = portraits.phase;
    run.spline = spline;
    // The run ends with the shortest of the three: 100 points with a derivative of 99 values give
    // a length of 99, so each drawn index exists in both curves.
    run.length = std::min({points, int(sig.size()), int(der.size())});
    st.pointCursor = 0;
    if (CheckBox2->isChecked()) {
        // runStarted() remembers the current states of the controls it takes away, so it is called
        // before the buttons below are disabled; otherwise it would remember them as disabled.
        runStarted();
        run.running = true;
        setLanguageGroupEnabled(false);
        consGraph->setEnabled(false);
        UpDown3->setEnabled(false);
        Button5->setEnabled(false);
        Button6->setEnabled(false);
        CheckBox2->setEnabled(false);
        Button3->setEnabled(true);
        Button4->setEnabled(true);
        // Only an animated spline run puts the spline's point count into the shared sampleCount.
        // The ticks do not depend on it, as they go by run.length.
        if (spline) st.sampleCount = st.splinePointCount;
        reservePoints({portrait, Chart9->series(0), Chart9->series(1)}, !Chart9->isHidden(), run.length);
        Timer2->start();
    } else {
        reservePoints({portrait, Chart9->series(0), Chart9->series(1)}, !Chart9->isHidden(), run.length);
        for (int i = 0; i < run.length; ++i) drawPhasePoint(*this, spline, i);
        // The cursor ends where an animated run would leave it, one past the last point.
        st.pointCursor = run.length;
        setLanguageGroupEnabled(true);
        RadioButton4->setEnabled(true);
        RadioButton5->setEnabled(true);
    }

    // The record is written once the construction is set up, so for an animation it exists while
    // the points are still being drawn. A construction that threw never gets here and leaves the
    // previous record in place.
    st.phase.present = true;
    st.phase.column = column;
    st.phase.smoothing = spline ? kor::kSmoothSpline : kor::kSmoothLsm;
    st.phase.degree = Label13->text().toInt();
    SaveProjectAction->setEnabled(true);
}

void TForm1::Timer2Timer()
{
    const PhaseRun& run = portraits.phase;
    // A tick that arrives with no run under way only stops the timer and draws nothing.
    if (!run.running) {
        Timer2->stop();
        return;
    }
    takeInterval(Timer2, TrackBar2);
    const int p = st.pointCursor;
    // A least-squares run draws one point per tick, a spline run up to 50. With 120 spline points
    // the ticks draw 0 to 49, 50 to 99 and 100 to 119; the third reaches length - 1 and ends the
    // run, and the cursor is left at 120.
    const int last = lastPointOfTick(p, run.spline, run.length);
    for (int i = p; i <= last; ++i) drawPhasePoint(*this, run.spline, i);
    ProgressBar2->setValue(last);
    if (last >= run.length - 1) phaseRunEnd(*this);
    st.pointCursor = last + 1;
}

void TForm1::Button3Click()
{
    // Stopping only halts the timer. The running flag stays set, so the controls taken away by
    // runStarted() remain unavailable until the run finishes or is aborted.
    if (!portraits.phase.running) return;
    toggleTimer(Timer2);
    Button3->setText(toggledStopCaption(Button3->text()));
}

void TForm1::Button4Click()
{
    if (!portraits.phase.running) return;
    Timer2->stop();
    Chart9->series(0)->clear();
    Chart9->series(1)->clear();
    Chart2->series(0)->clear();
    Chart2->series(0)->setTitle(QStringLiteral(" "));
    for (QLabel* l : {Label1, Label2, Label32, Label33}) l->clear();
    // phaseRunEnd does not touch the caption, so it is reset here for the case that the run was
    // halted when Abort was pressed.
    Button3->setText(resetStopCaption(Button3->text()));
    phaseRunEnd(*this);
}


// ------------------------------------------------------------------ pseudo-phase portrait

namespace {

// Point i of the pseudo-phase portrait: (X, Y) into LineSeries1 and, while
// Chart10 is shown, both curves scaled between their bounds into its two
// schedules, at X = i.
void drawPseudoPoint(TForm1& w, int i)
{
    const PseudoRun& r = w.portraits.pseudo;
    // The points come from the run's own copies of the two curves, and an index missing from
    // either one draws nothing.
    if (i < 0 || size_t(i) >= r.x.size() || size_t(i) >= r.y.size()) return;
    const size_t k = size_t(i);
    w.Chart3->series(0)->addXY(kvn::Normir(r.x.data(), k, r.xNorm), kvn::Normir(r.y.data(), k, r.yNorm));
    if (!w.Chart10->isHidden()) {
        w.Chart10->series(0)->addXY(i, kvn::NormirMM(r.x.data(), k, w.st.curveMax[0], w.st.curveMin[0]));
        w.Chart10->series(1)->addXY(i, kvn::NormirMM(r.y.data(), k, w.st.curveMax[1], w.st.curveMin[1]));
    }
}

}  // namespace

void TForm1::Button6Click()
{
    if (runActive()) return;
    const int xColumn = ComboBox3->currentIndex();
    const int yColumn = ComboBox4->currentIndex();
    if (xColumn < 0 || yColumn < 0) return;
    const QString xName = ComboBox3->currentText();
    const QString yName = ComboBox4->currentText();
    const bool spline = RadioButton7->isChecked();

    kor::ChartSeries* portrait = Chart3->series(0);
    portrait->setTitle(yName + QStringLiteral(" (") + xName + QStringLiteral(")"));
    // Disabled before any column is read, whether or not the run will be animated. Each way out
    // goes through timerend2(), which enables them again.
    for (QWidget* c : std::initializer_list<QWidget*>{RadioButton6, RadioButton7, UpDown1, Button5, Button6,
                                                       consGraph, CheckBox3})
        c->setEnabled(false);
    Chart10->series(0)->clear();
    Chart10->series(1)->clear();
    portrait->clear();
    Chart3->undoZoom();

    // Both columns pass through the same smoothing results in st, so the second would overwrite
    // the first. Each curve is therefore copied into the run before the next column is taken.
    PseudoRun& run = portraits.pseudo;
    // One column smoothed into its own curve: its normaliser, curve maximum
    // and minimum slot, and its legend label.
    auto take = [&](int column, const QString& name, QLabel* legend, TArray& curve, double& norm, int slot) {
        st.noNumber = false;
        CM(column);
        st.requireCurve();
        // The legend shows the maximum of the raw samples, not of the smoothed curve, and must be
        // made while st.samples still holds this column.
        legend->setText(withMaximum(name, st.samples));
        if (spline) {
            st.smoothSpline();
            graphspostr(curve, st.splineValues, st.splinePointCount);
        } else {
            st.smoothLeastSquares(UpDown1->position());
            graphspostr(curve, st.lsmValues, st.sampleCount);
        }
        norm = maxa(curve);
        st.curveMax[size_t(slot)] = maxm(curve);
        st.curveMin[size_t(slot)] = mina(curve);
    };
    try {
        take(xColumn, xName, Label34, run.x, run.xNorm, 0);
        take(yColumn, yName, Label35, run.y, run.yNorm, 1);
    } catch (...) {
        // No run has started yet, so timerend2() skips its timer and runEnded() part and only
        // gives the controls back. The series were already cleared above, so the tab stays without
        // a portrait.
        timerend2();
        throw;
    }

    const QString suffix = spline ? QStringLiteral("-Spline") : QStringLiteral("-LSM");
    Label23->setText(xName + suffix);
    Label22->setText(yName + suffix);
    Chart10->setBottomAxisRange(0, spline ? st.splinePointCount : st.sampleCount);
    // Points are paired by index: an X curve shorter than the Y curve ends
    // the portrait at its last value.
    run.spline = spline;
    run.length = int(std::min(run.x.size(), run.y.size()));
    // The bar counts ticks rather than points for a spline: 120 points give 120 / 50 + 1 = 3, one
    // for each tick. Without a spline a tick draws one point, so the length itself serves.
    ProgressBar3->setMaximum(spline ? run.length / kor::kSplineStepsPerInterval + 1 : run.length);

    st.pointCursor = 0;
    if (CheckBox3->isChecked()) {
        if (spline) st.sampleCount = st.splinePointCount;
        Button7->setEnabled(true);
        Button8->setEnabled(true);
        Timer3->setInterval(TrackBar3->value());
        reservePoints({portrait, Chart10->series(0), Chart10->series(1)}, !Chart10->isHidden(), run.length);
        // The Construct buttons are already disabled at this point, so the states remembered for
        // them are the disabled ones. timerend2() must therefore enable them explicitly after
        // runEnded().
        runStarted();
        run.running = true;
        Timer3->start();
    } else {
        reservePoints({portrait, Chart10->series(0), Chart10->series(1)}, !Chart10->isHidden(), run.length);
        for (int i = 0; i < run.length; ++i) drawPseudoPoint(*this, i);
        st.pointCursor = run.length;
        // Nothing is running in this branch, so this call only restores the controls disabled at
        // the top.
        timerend2();
    }

    st.pseudoPhase.present = true;
    st.pseudoPhase.xColumn = xColumn;
    st.pseudoPhase.yColumn = yColumn;
    st.pseudoPhase.smoothing = spline ? kor::kSmoothSpline : kor::kSmoothLsm;
    st.pseudoPhase.degree = Label15->text().toInt();
    SaveProjectAction->setEnabled(true);
}

void TForm1::Timer3Timer()
{
    const PseudoRun& run = portraits.pseudo;
    if (!run.running) {
        Timer3->stop();
        return;
    }
    takeInterval(Timer3, TrackBar3);
    // Moves by one per tick, to match the maximum set in Button6Click.
    ProgressBar3->setValue(ProgressBar3->value() + 1);
    const int p = st.pointCursor;
    const int last = lastPointOfTick(p, run.spline, run.length);
    for (int i = p; i <= last; ++i) drawPseudoPoint(*this, i);
    // Ending the run resets the progress bar, so this has to follow the step made above.
    if (last >= run.length - 1) timerend2();
    st.pointCursor = last + 1;
}

void TForm1::timerend2()
{
    // Serves a failed construction, one drawn at once, the last tick and Abort. Only an actual run
    // has a timer to stop and remembered states to give back, and those states must come back
    // before the enabling below.
    if (portraits.pseudo.running) {
        portraits.pseudo.running = false;
        Timer3->stop();
        runEnded();
    }
    if (RadioButton6->isChecked()) UpDown1->setEnabled(true);
    setLanguageGroupEnabled(true);
    Button5->setEnabled(true);
    Button6->setEnabled(true);
    CheckBox3->setEnabled(true);
    Button7->setEnabled(false);
    Button8->setEnabled(false);
    ProgressBar3->setValue(0);
    RadioButton6->setEnabled(true);
    RadioButton7->setEnabled(true);
    consGraph->setEnabled(st.slotCounter < 6);
}

void TForm1::Button8Click()
{
    if (!portraits.pseudo.running) return;
    toggleTimer(Timer3);
    Button8->setText(toggledStopCaption(Button8->text()));
}

void TForm1::Button7Click()
{
    if (!portraits.pseudo.running) return;
    // The timer is stopped first, then the drawing is cleared and the controls are given back
    // through timerend2(). The Stop caption is reset separately because timerend2() leaves it
    // alone.
    Timer3->stop();
    Chart3->series(0)->clear();
    Chart3->series(0)->setTitle(QStringLiteral(" "));
    Label22->clear();
    Label23->clear();
    Button8->setText(resetStopCaption(Button8->text()));
    timerend2();
    Chart10->series(0)->clear();
    Chart10->series(1)->clear();
    Label34->clear();
    Label35->clear();
}


// ------------------------------------------------------------------ five schedules

namespace {

// The order defines position k used throughout this tab: ComboBox5 is position 0 and ComboBox9
// position 4, matching the label arrays, the curves and the curveMax and curveMin slots.
QList<QComboBox*> fiveColumnLists(const TForm1& w)
{
    return {w.ComboBox5, w.ComboBox6, w.ComboBox7, w.ComboBox8, w.ComboBox9};
}

// Position k (0 .. 4) draws into the k-th series of its own chart.
kor::ChartSeries* fiveSeries(const TForm1& w, int k) { return w.fiveCharts()[k]->series(k); }

// Every chosen position draws its value at index i; a position whose curve
// has run out adds nothing.
void drawFivePoints(TForm1& w, int i)
{
    const FiveRun& r = w.portraits.five;
    for (int k = 0; k < 5; ++k) {
        const TArray& c = r.curves[size_t(k)];
        // Positions may have curves of different lengths: with 100 and 80 values, index 85 draws
        // the first and skips the second.
        if (!r.chosen[size_t(k)] || i < 0 || size_t(i) >= c.size()) continue;
        fiveSeries(w, k)->add(kvn::NormirMM(c.data(), size_t(i), w.st.curveMax[size_t(k)], w.st.curveMin[size_t(k)]));
    }
}

void clearFiveSeries(TForm1& w)
{
    for (int k = 0; k < 5; ++k) fiveSeries(w, k)->clear();
}

QString timeText(int seconds) { return QStringLiteral("T= ") + QString::number(seconds) + QStringLiteral(" s."); }

}  // namespace

void TForm1::Button9Click()
{
    if (runActive()) return;
    FiveRun& run = portraits.five;
    // Started before anything is disabled or read, so the remembered states are the original ones.
    // From here each early exit must go through t45e(), or the controls would stay taken away.
    runStarted();
    run.running = true;
    setLanguageGroupEnabled(false);
    const QList<QComboBox*> lists = fiveColumnLists(*this);
    for (QComboBox* c : lists) c->setEnabled(false);
    for (QWidget* c : std::initializer_list<QWidget*>{Button9, consGraph, Button5, Button6, RadioButton8,
                                                       RadioButton9, RadioButton10})
        c->setEnabled(false);
    clearFiveSeries(*this);
    g5abort();

    QLabel* const names[5] = {Label6, Label24, Label26, Label28, Label30};
    QLabel* const maxima[5] = {Label7, Label25, Label27, Label29, Label31};
    const bool spline = RadioButton10->isChecked();
    const bool raw = RadioButton8->isChecked();
    const QList<kor::Chart*> charts = fiveCharts();
    run.splineRun = spline;
    run.chosen = {};
    run.length = 0;
    bool any = false;
    try {
        for (int k = 0; k < 5; ++k) {
            TArray& curve = run.curves[size_t(k)];
            // Emptied for unchosen positions too, because chosen is later worked out from which
            // curves are not empty; a curve left from an earlier run would otherwise be drawn
            // again.
            curve.clear();
            const int item = lists[k]->currentIndex();
            // Item 0 stands for no column and -1 for no selection, so both are skipped. The
            // columns begin at item 1, hence the item - 1 below: item 3 reads column 2.
            if (item <= 0) continue;
            st.noNumber = false;
            CM(item - 1);
            st.requireCurve();
            if (spline) {
                st.smoothSpline();
                graphspostr(curve, st.splineValues, st.splinePointCount);
            } else if (raw) {
                graphspostr(curve, st.samples, st.sampleCount);
            } else {
                st.smoothLeastSquares(UpDown4->position());
                graphspostr(curve, st.lsmValues, st.sampleCount);
            }
            st.curveMax[size_t(k)] = maxm(curve);
            st.curveMin[size_t(k)] = mina(curve);
            names[k]->setText(lists[k]->currentText());
            // The label gives the largest raw sample, while curveMax above holds the maximum of
            // the curve actually drawn, smoothed or not.
            maxima[k]->setText(kor::formatGeneral(maxm(st.samples)));
            charts[k]->setBottomAxisRange(0, spline ? st.splinePointCount : st.sampleCount - 1);
            charts[k]->setBottomGridDashed(true);
            // The run is as long as the lowest chosen position's curve.
            run.length = int(curve.size());
            any = true;
        }
    } catch (...) {
        // A failure part way through can leave some curves filled, so no position may count as
        // chosen.
        run.chosen = {};
        t45e(Timer4);
        throw;
    }
    for (int k = 0; k < 5; ++k) run.chosen[size_t(k)] = !run.curves[size_t(k)].empty();
    // With no column chosen there is nothing to animate, and the controls are given back at once.
    if (!any) {
        t45e(Timer4);
        return;
    }

    for (int k = 0; k < 5; ++k)
        if (run.chosen[size_t(k)])
            fiveSeries(*this, k)->reserve(std::min(int(run.curves[size_t(k)].size()), run.length));
    // Both timers report progress in samples, Timer4 as the point index and Timer5 as the index
    // divided by the steps per interval, so the sample count suits either.
    ProgressBar4->setMaximum(st.sampleCount);
    st.pointCursor = 0;
    // A spline run ticks on Timer5 and the others on Timer4. Each handler checks splineRun and
    // stops its own timer if the run is not its kind.
    QTimer* t = spline ? Timer5 : Timer4;
    t->setInterval(TrackBar4->value());
    t->start();
    Button10->setEnabled(true);
    Button11->setEnabled(true);
}

void TForm1::Timer4Timer()
{
    const FiveRun& run = portraits.five;
    if (!run.running || run.splineRun) {
        Timer4->stop();
        return;
    }
    ProgressBar4->setValue(st.pointCursor);
    takeInterval(Timer4, TrackBar4);
    // Two points make one displayed second, rounded down: cursor 7 shows T= 3 s.
    Label20->setText(timeText(st.pointCursor / 2));
    drawFivePoints(*this, st.pointCursor);
    if (st.pointCursor >= run.length - 1) {
        t45e(Timer4);
        // t45e() does not reset the progress bar, so its callers do.
        ProgressBar4->setValue(0);
    }
    ++st.pointCursor;
}

void TForm1::Timer5Timer()
{
    const FiveRun& run = portraits.five;
    if (!run.running || !run.splineRun) {
        Timer5->stop();
        return;
    }
    ProgressBar4->setValue(st.pointCursor / kor::kSplineStepsPerInterval);
    takeInterval(Timer5, TrackBar4);
    // Keeps the same time scale as Timer4, two samples a second with 50 spline points to a sample:
    // cursor 250 is sample 5 and shows T= 2 s.
    Label20->setText(timeText(st.pointCursor / (2 * kor::kSplineStepsPerInterval)));
    // The cursor moves inside the loop, so a tick draws up to 50 points and stops early at the
    // run's end. With 120 points the ticks draw 50, 50 and 20, and the third leaves the cursor at
    // 120 and ends the run.
    for (int j = 0; j < kor::kSplineStepsPerInterval && st.pointCursor < run.length; ++j) {
        drawFivePoints(*this, st.pointCursor);
        ++st.pointCursor;
    }
    if (st.pointCursor >= run.length) {
        t45e(Timer5);
        ProgressBar4->setValue(0);
    }
}

void TForm1::t45e(QTimer* timer)
{
    // The failure and nothing-chosen exits pass Timer4 although no timer was started; stopping an
    // idle timer has no effect. As in the other tabs, runEnded() comes before the enabling below.
    if (timer) timer->stop();
    if (portraits.five.running) {
        portraits.five.running = false;
        runEnded();
    }
    Button9->setEnabled(true);
    consGraph->setEnabled(st.slotCounter < 6);
    Button5->setEnabled(true);
    Button6->setEnabled(true);
    Button10->setEnabled(false);
    Button11->setEnabled(false);
    for (QWidget* c : std::initializer_list<QWidget*>{RadioButton8, RadioButton9, RadioButton10}) c->setEnabled(true);
    setLanguageGroupEnabled(true);
    for (QComboBox* c : fiveColumnLists(*this)) c->setEnabled(true);
}

void TForm1::Button10Click()
{
    if (!portraits.five.running) return;
    // Only the timer of the current kind of run may be toggled; starting the other would just make
    // its handler stop it again.
    toggleTimer(portraits.five.splineRun ? Timer5 : Timer4);
    Button10->setText(toggledStopCaption(Button10->text()));
}

void TForm1::Button11Click()
{
    if (!portraits.five.running) return;
    // splineRun still describes the current run, so the right timer is stopped before the series
    // are cleared and no later tick adds points to them.
    t45e(portraits.five.splineRun ? Timer5 : Timer4);
    Button10->setText(resetStopCaption(Button10->text()));
    ProgressBar4->setValue(0);
    clearFiveSeries(*this);
    Label20->setText(timeText(0));
    g5abort();
}

}  // namespace wb
