// The Schedule tab of the main window: Construct (consGraphClick, graph,
// postroenie), the animation of a schedule (Timer1Timer, timerend), its run
// controls Stop, Abort and Clear, and Undo and Redo.
//
// The chart's six series are filled in slot order; the slot counter is the
// index of the next free one. The project record follows the chart: it holds
// the four lines of every schedule on the chart (and of the one being
// animated), never more, so it never has more than six schedules.
#include "Main.h"

#include "error.h"
#include "numbers.h"

#include <kvn.h>

#include <QAction>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace wb {

namespace {

constexpr int kSlots = 6;
constexpr int kLinesPerSchedule = 4;

const QString kFreeTitle = QStringLiteral(" ");
const QString kStop = QStringLiteral("Stop");
const QString kStart = QStringLiteral("Start");
const QString kStopRus = QStringLiteral("Пауза");
const QString kStartRus = QStringLiteral("Возобн.");

// The smoothing chosen on the tab, as the code of the last construction.
int chosenSmoothing(const TForm1& w)
{
    if (w.RadioButton1->isChecked()) return kor::kSmoothLsm;
    if (w.RadioButton2->isChecked()) return kor::kSmoothSpline;
    return kor::kSmoothNone;
}

// The smoothing code as the project file writes it: 1 "No", 2 "LSM", 3 "Spline".
int projectSmoothingCode(int smoothing)
{
    switch (smoothing) {
    case kor::kSmoothLsm:
        return 2;
    case kor::kSmoothSpline:
        return 3;
    default:
        return 1;
    }
}

// The curve a schedule draws and its normaliser. The derivative exists only
// for a smoothed curve.
struct Curve {
    const kor::TArray* points;
    double norm;
};

Curve curveOf(const kor::AnalysisState& st, int smoothing, bool derivative)
{
    switch (smoothing) {
    case kor::kSmoothLsm:
        return derivative ? Curve{&st.lsmDerivative, st.lsmDerivativeNorm} : Curve{&st.lsmValues, st.lsmNorm};
    case kor::kSmoothSpline:
        return derivative ? Curve{&st.splineDerivative, st.splineDerivativeNorm}
                          : Curve{&st.splineValues, st.splineNorm};
    default:
        return Curve{&st.samples, st.sampleNorm};
    }
}

// Gives back the smoothing choice, the degree, "Derivative" and the Language
// group, as they stand after a construction or a failed one.
void giveBackChoice(TForm1& w)
{
    w.setLanguageGroupEnabled(true);
    w.RadioButton3->setEnabled(true);
    w.RadioButton1->setEnabled(true);
    w.RadioButton2->setEnabled(true);
    w.UpDown2->setEnabled(w.RadioButton1->isChecked());
    w.CheckBox5->setEnabled(!w.RadioButton3->isChecked());
}

// Empties the series of a slot.
void freeSlot(kor::Chart* chart, int slot)
{
    if (slot < 0 || slot >= kSlots) return;
    kor::ChartSeries* s = chart->series(slot);
    s->clear();
    s->setTitle(kFreeTitle);
}

// The record keeps the lines of the first `schedules` schedules only.
void keepRecordOf(QStringList& record, int schedules)
{
    const int keep = std::max(schedules, 0) * kLinesPerSchedule;
    if (record.size() > keep) record.erase(record.begin() + keep, record.end());
}

}  // namespace

// ------------------------------------------------------------------ Construct

void TForm1::consGraphClick()
{
    // Construct is refused while any animation runs (it would replace the
    // state the ticks read) and when all six slots are in use.
    if (runActive() || st.slotCounter >= kSlots) return;

    st.noNumber = false;
    Chart1->undoZoom();
    Timer1->setInterval(TrackBar1->value());

    ClearAction->setEnabled(false);
    UpDown2->setEnabled(false);
    RadioButton3->setEnabled(false);
    RadioButton1->setEnabled(false);
    RadioButton2->setEnabled(false);
    CheckBox5->setEnabled(false);

    const int smoothing = chosenSmoothing(*this);
    const bool derivative = smoothing != kor::kSmoothNone && CheckBox5->isChecked();
    const int column = ComboBox1->currentIndex();
    try {
        CM(column);
        // A single number has no interval to draw, and a refused smoothing
        // draws nothing: both end here like a column without a number.
        st.requireCurve();
        if (smoothing == kor::kSmoothLsm) st.smoothLeastSquares(UpDown2->position());
        else if (smoothing == kor::kSmoothSpline) st.smoothSpline();
    } catch (...) {
        ClearAction->setEnabled(st.slotCounter > 0);
        giveBackChoice(*this);
        throw;
    }

    const int n = st.sampleCount;
    ProgressBar1->setMaximum(n);
    Label5->setText(QStringLiteral("T= ") + QString::number((n - 1) / 2) + QStringLiteral(" s."));
    Label4->setText(ComboBox1->currentText() + QStringLiteral(" max= ") +
                    kor::formatGeneral(kvn::Maxm(st.samples.data(), st.samples.size())));

    st.last.column = column;
    st.last.degree = UpDown2->position();
    st.last.smoothing = smoothing;
    st.last.derivative = derivative;

    const int slot = st.slotCounter;
    graph();

    if (dataBaseLoaded) {
        keepRecordOf(st.project, slot);
        st.project << QString::number(column) << QString::number(projectSmoothingCode(smoothing))
                   << (derivative ? QStringLiteral("1") : QStringLiteral("0")) << Label11->text();
    }

    SaveProjectAction->setEnabled(true);
    if (!m_scheduleRun.active) UndoAction->setEnabled(true);
}

void TForm1::graph()
{
    const int slot = st.slotCounter;
    if (slot < 0 || slot >= kSlots) return;
    const int smoothing = chosenSmoothing(*this);
    const bool derivative = smoothing != kor::kSmoothNone && CheckBox5->isChecked();

    QString title = ComboBox1->currentText();
    if (smoothing == kor::kSmoothLsm) title += QStringLiteral("-L") + Label11->text();
    else if (smoothing == kor::kSmoothSpline) title += QStringLiteral("-S");
    if (derivative) title = QStringLiteral("d(") + title + QStringLiteral(")");
    kor::ChartSeries* series = Chart1->series(slot);
    series->setTitle(title);

    const Curve curve = curveOf(st, smoothing, derivative);

    if (CheckBox1->isChecked()) {
        // The run takes away every action that would disturb the state its
        // ticks read; what it draws into and from is fixed now.
        runStarted();
        if (smoothing == kor::kSmoothSpline) st.sampleCount = st.splinePointCount;
        m_scheduleRun.active = true;
        m_scheduleRun.slot = slot;
        m_scheduleRun.smoothing = smoothing;
        m_scheduleRun.derivative = derivative;
        m_scheduleRun.count = std::min(st.sampleCount, int(curve.points->size()));
        st.pointCursor = 0;
        consGraph->setEnabled(false);
        SSAction->setEnabled(true);
        AbortAction->setEnabled(true);
        CheckBox1->setEnabled(false);
        series->reserve(m_scheduleRun.count);
        Timer1->start();
        return;
    }

    const kor::TArray& points = *curve.points;
    st.pointCursor = 0;
    if (smoothing == kor::kSmoothSpline) {
        const int count = std::min(st.splinePointCount, int(points.size()));
        series->reserve(count);
        for (; st.pointCursor < count; ++st.pointCursor)
            series->addXY(double(st.pointCursor) / count, kvn::Normir(points.data(), size_t(st.pointCursor), curve.norm));
    } else {
        const int count = std::min(st.sampleCount, int(points.size()));
        series->reserve(count);
        for (; st.pointCursor < count; ++st.pointCursor) postroenie(points, curve.norm, st.pointCursor, count);
    }

    ++st.slotCounter;
    if (st.slotCounter > kSlots - 1) consGraph->setEnabled(false);
    ClearAction->setEnabled(true);
    giveBackChoice(*this);
}

void TForm1::postroenie(const kor::TArray& mass, double obmax, int i, int n)
{
    const int slot = m_scheduleRun.active ? m_scheduleRun.slot : st.slotCounter;
    if (slot < 0 || slot >= kSlots || i < 0 || size_t(i) >= mass.size()) return;
    const double x = n > 1 ? double(i) / (n - 1) : 0.0;
    Chart1->series(slot)->addXY(x, kvn::Normir(mass.data(), size_t(i), obmax));
}

// ------------------------------------------------------------------ animation

void TForm1::Timer1Timer()
{
    if (!m_scheduleRun.active) {
        Timer1->stop();
        return;
    }
    Timer1->setInterval(TrackBar1->value());

    const ScheduleRun& run = m_scheduleRun;
    const bool spline = run.smoothing == kor::kSmoothSpline;
    const int cursor = st.pointCursor;
    Label5->setText(QStringLiteral("T= ") + QString::number(spline ? cursor / 100 : cursor / 2) +
                    QStringLiteral(" s."));

    const Curve curve = curveOf(st, run.smoothing, run.derivative);
    const kor::TArray& points = *curve.points;
    // Never past the array, whatever the count said when the run began.
    const int count = std::min(run.count, int(points.size()));
    int last = cursor;
    if (spline) {
        kor::ChartSeries* series = Chart1->series(run.slot);
        const int end = std::min(cursor + kor::kSplineStepsPerInterval, count);
        for (int p = cursor; p < end; ++p) {
            series->addXY(double(p) / count, kvn::Normir(points.data(), size_t(p), curve.norm));
            last = p;
        }
        st.pointCursor = std::max(end, cursor);
    } else if (cursor < count) {
        postroenie(points, curve.norm, cursor, count);
    }

    ProgressBar1->setValue(std::max(ProgressBar1->value(), 0) + 1);

    if (last >= count - 1) {
        st.slotCounter = std::min(st.slotCounter + 1, kSlots);
        timerend();
        if (st.slotCounter == kSlots) consGraph->setEnabled(false);
        UndoAction->setEnabled(true);
    }
    if (!spline) st.pointCursor = cursor + 1;
}

void TForm1::timerend()
{
    if (!m_scheduleRun.active) return;
    runEnded();
    m_scheduleRun.active = false;
    Timer1->stop();
    ProgressBar1->setValue(0);
    CheckBox1->setEnabled(true);
    SSAction->setEnabled(false);
    consGraph->setEnabled(true);
    Button5->setEnabled(true);
    ClearAction->setEnabled(true);
    AbortAction->setEnabled(false);
    giveBackChoice(*this);
    RedoAction->setEnabled(st.slotCounter != kSlots);
}

// ------------------------------------------------------------------ run controls

void TForm1::SSActionExecute()
{
    if (!m_scheduleRun.active) return;
    if (Timer1->isActive()) Timer1->stop();
    else Timer1->start();
    const QString caption = SSAction->text();
    if (caption == kStop) SSAction->setText(kStart);
    else if (caption == kStart) SSAction->setText(kStop);
    else if (caption == kStopRus) SSAction->setText(kStartRus);
    else if (caption == kStartRus) SSAction->setText(kStopRus);
}

void TForm1::AbortActionExecute()
{
    if (!m_scheduleRun.active) return;
    const int slot = m_scheduleRun.slot;
    timerend();
    Label4->clear();
    Label5->clear();
    freeSlot(Chart1, slot);
    const QString caption = SSAction->text();
    if (caption == kStop || caption == kStart) SSAction->setText(kStop);
    else if (caption == kStopRus || caption == kStartRus) SSAction->setText(kStopRus);
    if (st.slotCounter == 0) {
        ClearAction->setEnabled(false);
        UndoAction->setEnabled(false);
    } else {
        UndoAction->setEnabled(true);
    }
    // The aborted schedule leaves the record with its curve.
    keepRecordOf(st.project, st.slotCounter);
}

void TForm1::ClearActionExecute()
{
    // Run from code (opening a data base or a project) it does nothing while
    // the action is disabled, as during a schedule animation.
    if (!ClearAction->isEnabled()) return;
    for (int s = std::min(st.slotCounter, kSlots) - 1; s >= 0; --s) freeSlot(Chart1, s);
    st.slotCounter = 0;
    // While another tab's run is active, these come back when it ends.
    setEnabledAfterRun(consGraph, true);
    ClearAction->setEnabled(false);
    st.project.clear();
    Label4->clear();
    Label5->clear();
    SaveProjectAction->setEnabled(false);
    setEnabledAfterRun(UndoAction, false);
    setEnabledAfterRun(RedoAction, false);
}

// ------------------------------------------------------------------ undo, redo

void TForm1::UndoActionExecute()
{
    if (runActive() || st.slotCounter <= 0) return;
    st.slotCounter = std::min(st.slotCounter, kSlots) - 1;
    freeSlot(Chart1, st.slotCounter);
    consGraph->setEnabled(true);
    if (st.slotCounter == 0) {
        UndoAction->setEnabled(false);
        ClearAction->setEnabled(false);
    }
    RedoAction->setEnabled(true);
    keepRecordOf(st.project, st.slotCounter);
}

void TForm1::RedoActionExecute()
{
    // Nothing to draw again before the first construction.
    if (runActive() || st.slotCounter >= kSlots || st.last.smoothing == 0) return;
    // Drawn at once: clearing "Animate:" runs its handler, the group shrinks.
    CheckBox1->setChecked(false);
    switch (st.last.smoothing) {
    case kor::kSmoothLsm:
        RadioButton1->setChecked(true);
        break;
    case kor::kSmoothSpline:
        RadioButton2->setChecked(true);
        break;
    case kor::kSmoothNone:
        RadioButton3->setChecked(true);
        break;
    default:
        break;
    }
    CheckBox5->setChecked(st.last.derivative);
    ComboBox1->setCurrentIndex(st.last.column);
    UpDown2->setPosition(st.last.degree);
    Label11->setText(QString::number(st.last.degree));
    // The button itself may be disabled; the press is its handler.
    consGraphClick();
    RedoAction->setEnabled(false);
}

}  // namespace wb
