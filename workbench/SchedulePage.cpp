/*
 * Draws up to six schedules of table columns over an axis from 0 to 1, one chart series per slot;
 * slotCounter in the shared analysis state is the next free slot. consGraphClick() locks the
 * choices, reads and smooths the column and calls graph(), which draws the curve in one sweep or
 * starts a run that Timer1Timer() carries on tick by tick. The counter advances when a curve is
 * complete, so an aborted run has just its own slot to empty. Undo frees the last slot; Redo puts
 * the last construction's settings back on the controls and calls consGraphClick(). The buttons
 * for Stop, Abort and Clear follow shared actions, which the pop-up menu shows too.
 */
#include "workbench/SchedulePage.h"

#include "workbench/FilterBox.h"

#include "workbench/CurveSources.h"
#include "workbench/PageParts.h"
#include "workbench/RunSeparation.h"
#include "core/error.h"
#include "core/numbers.h"
#include "core/smoothing.h"
#include "ui/schedule_palette.h"

#include <kvn.h>

#include <QAction>
#include <QMenu>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace wb {

namespace {

constexpr int kSlots = kor::kProjectSlots;
// A free slot keeps its series and carries this blank title; freeSlot() sets it.
const QString kFreeTitle = QStringLiteral(" ");

}  // namespace

SchedulePage::SchedulePage(PageContext& context, QWidget* parent) : TabPage("TabSheet2", parent), m_ctx(context) {}

QObject* SchedulePage::constructControl() const { return consGraph; }

QList<QComboBox*> SchedulePage::columnLists() const { return {ComboBox1}; }

QString SchedulePage::constructCaption() const { return consGraph->text(); }

// showRecord() can check the "Derivative" box but does not uncheck it; this is the way to clear it
// from outside.
void SchedulePage::clearDerivative() { CheckBox5->setChecked(false); }

void SchedulePage::makeControls()
{
    // The choice and the filter box below need the widgets build() makes, and the filter's place
    // is measured from Follow.
    build();
    m_smoothingChoice = {{{RadioButton3, kor::SmoothingKind::None},
                          {RadioButton1, kor::SmoothingKind::LeastSquares},
                          {RadioButton2, kor::SmoothingKind::Spline}},
                         UpDown2,
                         Label11,
                         kor::SmoothingKind::None, {}};
    // Below Follow, which sits below "Schedule info".
    m_smoothingChoice.filter =
        new FilterBox(this, "ScheduleFilter", 4, Follow.on->y() + Follow.on->height() + 6, 130);
    // A filter has a derivative whatever the designed buttons show.
    connect(m_smoothingChoice.filter, &FilterBox::changed, this, [this] {
        // While a construction is under way "No" is disabled, and then the "Derivative" box must
        // stay locked; giveBackChoice() works out its state afterwards. With "LSM" or "Spline"
        // chosen the box is available anyway.
        if (RadioButton3->isEnabled() && RadioButton3->isChecked())
            CheckBox5->setEnabled(m_smoothingChoice.filter->isChecked());
    });
    wire();
}

// Controls on the left, Chart1 from x = 138 to the right edge.
void SchedulePage::build()
{
    QWidget* p = this;
    ComboBox1 = place<QComboBox>(p, "ComboBox1", 4, 6, 130, 22);

    GroupBox5 = place<QGroupBox>(p, "GroupBox5", 4, 32, 130, 106, QStringLiteral("Smoothing"));
    RadioButton3 = place<QRadioButton>(GroupBox5, "RadioButton3", 8, 18, 60, 20, QStringLiteral("No"));
    RadioButton1 = place<QRadioButton>(GroupBox5, "RadioButton1", 8, 39, 60, 20, QStringLiteral("LSM"));
    RadioButton2 = place<QRadioButton>(GroupBox5, "RadioButton2", 8, 60, 70, 20, QStringLiteral("Spline"));
    RadioButton1->setChecked(true);
    Label11 = label(GroupBox5, "Label11", QStringLiteral("7"), 72, 39, 20, 20);
    Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UpDown2 = upDown(GroupBox5, "UpDown2", 96, 38);
    CheckBox5 = place<QCheckBox>(GroupBox5, "CheckBox5", 8, 82, 116, 20, QStringLiteral("Derivative"));

    GroupBox2 = place<QGroupBox>(p, "GroupBox2", 4, 142, 130, 102);
    consGraph = button(GroupBox2, "consGraph", QStringLiteral("Construct"), 5, 14, 68, 25, false);
    BStartStop = button(GroupBox2, "BStartStop", m_ctx.action(ShellAction::StopResume)->text(), 76, 14, 49, 25, false);
    BClear = button(GroupBox2, "BClear", m_ctx.action(ShellAction::Clear)->text(), 5, 43, 68, 25, false);
    Button1 = button(GroupBox2, "Button1", m_ctx.action(ShellAction::Abort)->text(), 76, 43, 49, 25, false);
    CheckBox1 = place<QCheckBox>(GroupBox2, "CheckBox1", 7, 74, 116, 20, QStringLiteral("Animate:"));
    // The speed bar, its label and the progress bar start at y = 103 or lower, outside the group's
    // first height of 102, and come into view when CheckBox1Click() makes it 149.
    TrackBar1 = trackBar(GroupBox2, "TrackBar1", 2, 103, 78, 24);
    Label12 = label(GroupBox2, "Label12", QStringLiteral("50 ms/p"), 80, 104, 48, 20);
    ProgressBar1 = progressBar(GroupBox2, "ProgressBar1", 6, 130, 118, 14);

    GroupBox3 = place<QGroupBox>(p, "GroupBox3", 4, 248, 130, 82, QStringLiteral("Schedule info"));
    Label4 = label(GroupBox3, "Label4", QString(), 7, 17, 118, 34);
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label5 = label(GroupBox3, "Label5", QString(), 7, 55, 118, 20);
    Follow = makeFollowControls(p, "ScheduleFollow", 4, GroupBox3->y() + GroupBox3->height() + 6);

    Chart1 = chart(p, "Chart1", 138, 0, 786, 591);
    // The position in this list is the slot number, not the digit in the name: slot 1 is "Series7"
    // and slot 2 is "Series2". Reordering it would change the colour and name of each slot.
    const char* const series[kSlots] = {"Series1", "Series7", "Series2", "Series3", "Series4", "Series5"};
    for (int s = 0; s < kSlots; ++s) Chart1->addSeries(QLatin1String(series[s]), kor::kSchedulePalette[size_t(s)]);
    Chart1->drawing().setBottomAxisRange(0, 1);
    // The extra 0.01 leaves a little room beyond -1 and 1.
    Chart1->drawing().setLeftAxisRange(-1.01, 1.01);
    Chart1->drawing().setAxisLabelsVisible(true, false);
    Chart1->drawing().setAxesThroughMiddle(true, false);
    Chart1->drawing().setLeftGridDashed(true);
    Chart1->drawing().setLegendPlace(kor::Chart::LegendPlace::Right);
    Chart1->drawing().setLegendVisible(true);
    Chart1->drawing().setView3D(false);
    Chart1->interaction().setZoomEnabled(true, 100);
    Chart1->interaction().setPanEnabled(true);
    Chart1->setContextMenuPolicy(Qt::CustomContextMenu);
    Label36 = place<QLabel>(Chart1, "Label36", 686, 275, 24, 24, QStringLiteral("t"));
    Label36->setFont(pixelFont(17, true));
    // The label lies on the chart, so mouse presses on it are let through for zooming and panning.
    Label36->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label36->raise();
    // The captions over the chart follow its size, however it is sized.
    connect(Chart1, &kor::Chart::resized, this, &SchedulePage::placeChartLabels);

    Timer1 = timer(this, "Timer1");

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    // The menu holds the same actions as the buttons, so an action disabled in one place is
    // disabled in both.
    PopupMenu1->addAction(m_ctx.action(ShellAction::Clear));
    PopupMenu1->addAction(m_ctx.action(ShellAction::Abort));
    PopupMenu1->addAction(m_ctx.action(ShellAction::StopResume));
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(m_ctx.action(ShellAction::Undo));
    PopupMenu1->addAction(m_ctx.action(ShellAction::Redo));

    RunControlSet run;
    run.construct = consGraph;
    run.stop = BStartStop;
    run.abort = Button1;
    run.animate = CheckBox1;
    run.speed = TrackBar1;
    run.speedLabel = Label12;
    run.progress = ProgressBar1;
    run.timer = Timer1;
    // With these two set, RunControls changes the actions and leaves the buttons alone; bind() in
    // wire() carries caption and state over to them.
    run.stopAction = m_ctx.action(ShellAction::StopResume);
    run.abortAction = m_ctx.action(ShellAction::Abort);
    m_run = std::make_unique<RunControls>(m_ctx, run);
}

void SchedulePage::wire()
{
    const std::pair<QAction*, void (SchedulePage::*)()> actions[] = {
        {m_ctx.action(ShellAction::Undo), &SchedulePage::UndoActionExecute},   {m_ctx.action(ShellAction::Redo), &SchedulePage::RedoActionExecute},
        {m_ctx.action(ShellAction::Clear), &SchedulePage::ClearActionExecute}, {m_ctx.action(ShellAction::Abort), &SchedulePage::AbortActionExecute},
        {m_ctx.action(ShellAction::StopResume), &SchedulePage::SSActionExecute},
    };
    for (const auto& [action, handler] : actions) connect(action, &QAction::triggered, this, guardedCall(this, handler));
    // A button that shows an action: caption and enabled state follow it.
    auto bind = [this](QPushButton* b, QAction* a) {
        connect(b, &QPushButton::clicked, a, [a] { a->trigger(); });
        auto sync = [b, a] {
            b->setText(a->text());
            b->setEnabled(a->isEnabled());
        };
        connect(a, &QAction::changed, b, sync);
        // The signal reports later changes, so the button is brought into line once by hand.
        sync();
    };
    onClick(consGraph, this, &SchedulePage::consGraphClick);
    bind(BClear, m_ctx.action(ShellAction::Clear));
    bind(Button1, m_ctx.action(ShellAction::Abort));
    bind(BStartStop, m_ctx.action(ShellAction::StopResume));
    onSelect(RadioButton1, this, &SchedulePage::RadioButton1Click);
    onSelect(RadioButton2, this, &SchedulePage::RadioButton2Click);
    onSelect(RadioButton3, this, &SchedulePage::RadioButton3Click);
    onToggle(CheckBox1, this, &SchedulePage::CheckBox1Click);
    onUpDown(UpDown2, this, &SchedulePage::UpDown2MouseDown);
    onTrack(TrackBar1, this, &SchedulePage::TrackBar1Change);
    onZoom(Chart1, this, &SchedulePage::Chart1Zoom, &SchedulePage::Chart1UndoZoom);
    // The plot inside the chart keeps its mouse events (and so its context
    // menu requests) from its parents: the chart and every widget in it ask
    // for the pop-up menu themselves.
    QList<QWidget*> chart1Parts = Chart1->findChildren<QWidget*>();
    chart1Parts.prepend(Chart1);
    for (QWidget* part : chart1Parts) {
        part->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(part, &QWidget::customContextMenuRequested, this,
                [this, part](const QPoint& pos) { PopupMenu1->popup(part->mapToGlobal(pos)); });
    }
    onTimer(Timer1, this, &SchedulePage::Timer1Timer);
}

void SchedulePage::layoutFor(int pw, int ph)
{
    // The chart begins at x = 138 and stops 2 pixels before the page's right edge: a page 926 wide
    // gives 786, the built width. The lower bound of 0 covers a page smaller than the controls.
    Chart1->setGeometry(Chart1->x(), Chart1->y(), std::max(pw - 140, 0), std::max(ph, 0));
    placeChartLabels();
}

// A legend on the right takes room from the plot, so the label stands 100 pixels from the edge
// with it and 40 without. At 786 x 591 with a legend this is (686, 275), as built.
void SchedulePage::placeChartLabels()
{
    // The "t" label on Chart1.
    Label36->move(Chart1->drawing().legendVisible() ? Chart1->width() - 100 : Chart1->width() - 40,
                  Chart1->height() / 2 - 20);
}

void SchedulePage::stopTimers() { Timer1->stop(); }

// ------------------------------------------------------------------ control handlers

void SchedulePage::RadioButton1Click()
{
    CheckBox5->setEnabled(true);
    UpDown2->setEnabled(true);
    showActive(Label11, true);
}

void SchedulePage::RadioButton2Click()
{
    CheckBox5->setEnabled(true);
    UpDown2->setEnabled(false);
    showActive(Label11, false);
}

void SchedulePage::RadioButton3Click()
{
    // With a filter on, "No" still has a derivative, so the early return leaves the "Derivative"
    // box alone. Without one there is nothing smoothed to differentiate, and the box is cleared as
    // well as disabled.
    if (m_smoothingChoice.filter->isChecked()) {
        UpDown2->setEnabled(false);
        showActive(Label11, false);
        return;
    }
    CheckBox5->setChecked(false);
    CheckBox5->setEnabled(false);
    UpDown2->setEnabled(false);
    showActive(Label11, false);
}

void SchedulePage::CheckBox1Click()
{
    const bool on = CheckBox1->isChecked();
    // 149 takes in the progress bar, which ends at 130 + 14 = 144.
    GroupBox2->resize(GroupBox2->width(), on ? 149 : 102);
    // "Schedule info" sits 4 pixels below the group, 48 lower while animated.
    GroupBox3->move(GroupBox3->x(), GroupBox2->y() + 106 + (on ? 48 : 0));
    // Each part is placed from the one above it, so the order of these moves matters. Without
    // animation "Schedule info" is at 142 + 106 = 248 and Follow at 248 + 82 + 6 = 336; with it
    // they are at 296 and 384.
    Follow.moveTo(4, GroupBox3->y() + GroupBox3->height() + 6);
    if (m_smoothingChoice.filter) m_smoothingChoice.filter->move(4, Follow.on->y() + Follow.on->height() + 6);
}

void SchedulePage::UpDown2MouseDown() { Label11->setText(QString::number(UpDown2->position())); }

void SchedulePage::TrackBar1Change()
{
    // A running timer takes the new interval at once and starts its wait again, so the change does
    // not wait for the next tick.
    Timer1->setInterval(TrackBar1->value());
    m_run->showSpeed();
}

void SchedulePage::Chart1Zoom() { Chart1->drawing().setBottomAxisVisible(false); }

void SchedulePage::Chart1UndoZoom() { Chart1->drawing().setBottomAxisVisible(true); }

// ------------------------------------------------------------------ helpers

void SchedulePage::giveBackChoice()
{
    // Undoes the locking done at the start of consGraphClick(). It is called from the failed, the
    // drawn-at-once and the animated endings, so a control newly locked there needs its line here.
    m_ctx.setLanguageChoiceAvailable(true);
    RadioButton3->setEnabled(true);
    RadioButton1->setEnabled(true);
    RadioButton2->setEnabled(true);
    m_smoothingChoice.filter->setEnabled(true);
    // The arrows and the "Derivative" box are worked out from the choice rather than simply
    // enabled: the degree needs "LSM", the derivative needs a smoothing or a filter.
    UpDown2->setEnabled(RadioButton1->isChecked());
    CheckBox5->setEnabled(!RadioButton3->isChecked() || m_smoothingChoice.filter->isChecked());
}

void SchedulePage::freeSlot(int slot)
{
    // A slot outside 0 to 5 is ignored, so callers may pass a counter without checking it.
    if (slot < 0 || slot >= kSlots) return;
    kor::ChartSeries* s = Chart1->series(slot);
    s->clear();
    s->setTitle(kFreeTitle);
}

// Tells listeners how many schedules remain, counted from the first slot; a negative count is sent
// as 0.
void SchedulePage::keepRecordsOf(int schedules) { emit schedulesKept(std::max(schedules, 0)); }

QString SchedulePage::showRecord(const kor::ScheduleRecord& r, int slot)
{
    // The column is checked before anything is set and the list is moved last, so a refused record
    // leaves the list as it was. An empty result means the record is on the controls, ready for
    // Construct.
    QString bad = columnRefusal(ComboBox1, r.column, kor::scheduleColumnLine(slot));
    if (!bad.isEmpty()) return bad;
    // The degree is put back for every smoothing, so the slot's record comes
    // out as it was stored.
    bad = setDegree(UpDown2, Label11, r.smoothing.degree, kor::scheduleDegreeLine(slot),
                    r.known && r.smoothing.is(kor::SmoothingKind::LeastSquares));
    if (!bad.isEmpty()) return bad;
    // An unknown smoothing leaves the choice.
    if (r.known && checkKind(m_smoothingChoice, r.smoothing) && r.smoothing.smooths() && r.derivative)
        CheckBox5->setChecked(true);
    ComboBox1->setCurrentIndex(r.column);
    return QString();
}

// ------------------------------------------------------------------ Construct

void SchedulePage::consGraphClick()
{
    // Construct is refused while any animation runs (it would replace the
    // state the ticks read) and when all six slots are in use.
    kor::AnalysisState& st = m_ctx.analysis();
    if (m_ctx.runs().active() || st.slotCounter >= kSlots) return;

    // Cleared before the column is read, so an earlier column's mark does not carry over.
    st.noNumber = false;
    Chart1->interaction().undoZoom();
    Timer1->setInterval(TrackBar1->value());

    // Clear would empty the slots and reset the counter under a construction in progress, so it is
    // locked along with the choices.
    m_ctx.action(ShellAction::Clear)->setEnabled(false);
    UpDown2->setEnabled(false);
    RadioButton3->setEnabled(false);
    RadioButton1->setEnabled(false);
    RadioButton2->setEnabled(false);
    m_smoothingChoice.filter->setEnabled(false);
    CheckBox5->setEnabled(false);

    const kor::Smoothing smoothing = chosenSmoothing();
    const bool derivative = smoothing.smooths() && CheckBox5->isChecked();
    const int column = ComboBox1->currentIndex();
    try {
        m_ctx.readColumn(column);
        // A single number has no interval to draw, and a refused smoothing
        // draws nothing: both end here like a column without a number.
        st.requireCurve();
        const kor::TimeBase time = m_ctx.timeBase(st.sampleCount);
        kor::smooth(st, smoothing, time);
        // The clock is kept only after the smoothing has succeeded; a refused Construct leaves the
        // one of the schedule before it.
        m_time = sharedTime(time);
    } catch (...) {
        // Neither the counter nor st.last has changed yet, so a refused Construct costs no slot
        // and Redo still repeats the earlier one. Clear comes back only if there is a schedule to
        // clear.
        m_ctx.action(ShellAction::Clear)->setEnabled(st.slotCounter > 0);
        giveBackChoice();
        throw;
    }

    // Taken before graph(), which may change sampleCount to the number of curve points when it
    // starts an animation.
    const int n = st.sampleCount;
    ProgressBar1->setMaximum(n);
    // The last sample has index n - 1, so this is the time at the end of the curve. A run replaces
    // it with the time at its cursor.
    Label5->setText(timeLabel(m_time.get(), n - 1));
    Label4->setText(ComboBox1->currentText() + QStringLiteral(" max= ") +
                    kor::formatGeneral(kvn::Maxm(st.samples.data(), st.samples.size())));

    // These settings are what RedoActionExecute() puts back on the controls.
    st.last.made = true;
    st.last.column = column;
    st.last.smoothing = smoothing;
    st.last.derivative = derivative;

    // Saved first, because graph() advances the counter when it draws at once: the third schedule
    // is slot 2, while the counter already says 3 when the signal goes out.
    const int slot = st.slotCounter;
    graph();

    emit scheduleMade(slot, {column, smoothing, derivative});

    m_ctx.action(ShellAction::SaveProject)->setEnabled(true);
    // An animated schedule cannot be undone until it is complete; Timer1Timer() enables Undo after
    // the last tick.
    if (!m_run->running()) m_ctx.action(ShellAction::Undo)->setEnabled(true);
}

void SchedulePage::graph()
{
    kor::AnalysisState& st = m_ctx.analysis();
    const int slot = st.slotCounter;
    if (slot < 0 || slot >= kSlots) return;
    // The choices are still locked, so reading them again gives the same smoothing
    // consGraphClick() used.
    const kor::Smoothing smoothing = chosenSmoothing();
    const bool derivative = smoothing.smooths() && CheckBox5->isChecked();
    // Points between samples are drawn against their share of the curve.
    const bool between = smoothing.pointsPerSample() > 1;

    const QString title = kor::smoothedTitle(ComboBox1->currentText(), smoothing, derivative);
    kor::ChartSeries* series = Chart1->series(slot);
    series->setTitle(title);

    const kor::SmoothedCurve curve = kor::smoothedCurve(st, smoothing, derivative);
    // Stored before anything is drawn, with the samples, the smoothed values and the clock,
    // whichever way the drawing goes on.
    rememberCurve(Chart1, slot, {title, ComboBox1->currentText(), st.samples, *curve.values, smoothing, derivative, m_time});
    {
        // X runs from 0 to 1 over the curve: to its last point, or for points
        // between samples to the point after the last.
        const int points = std::min(between ? curve.points : st.sampleCount, int(curve.values->size()));
        // The length must match the divisor used for x below. Eleven samples span 10 steps, so the
        // last lies at 10 / 10 = 1; the lower bound of 1 keeps a single point from giving a length
        // of 0.
        scaleTimeAxis(Chart1, m_time.get(), smoothing.pointsPerSample(), between ? points : std::max(1, points - 1));
    }

    if (CheckBox1->isChecked()) {
        // The run takes away every action that would disturb the state its
        // ticks read; what it draws into and from is fixed now.
        if (between) st.sampleCount = curve.points;
        // The ticks work from this copy, so they do not depend on the controls or on slotCounter.
        m_scheduleRun.slot = slot;
        m_scheduleRun.smoothing = smoothing;
        m_scheduleRun.derivative = derivative;
        // Limited by the array as well, so a count larger than the curve cannot lead a tick past
        // its end.
        m_scheduleRun.count = std::min(st.sampleCount, int(curve.values->size()));
        st.pointCursor = 0;
        series->reserve(m_scheduleRun.count);
        // start() remembers the states of the controls it takes away, so it comes before Construct
        // is disabled below.
        m_ctx.runs().start();
        consGraph->setEnabled(false);
        m_ctx.action(ShellAction::StopResume)->setEnabled(true);
        m_ctx.action(ShellAction::Abort)->setEnabled(true);
        CheckBox1->setEnabled(false);
        m_run->start();
        // The slot is not counted yet. Timer1Timer() advances slotCounter at the last tick, which
        // lets Abort give the slot up without counting back.
        return;
    }

    const kor::TArray& points = *curve.values;
    st.pointCursor = 0;
    // The points postroenie() would add one by one, added in one sweep, their
    // heights normalised together first (into a buffer kept for the next).
    const int count = std::max(0, std::min(between ? curve.points : st.sampleCount, int(points.size())));
    // With samples alone the last point lies at 1: five samples give 0, 0.25, 0.5, 0.75 and 1.
    // With points between samples the last falls one step short, so 40 points end at 39 / 40 =
    // 0.975. One sample would make the divisor 0, and the loop then uses x = 0 without dividing.
    const double divisor = between ? double(count) : double(count - 1);
    m_normed.resize(size_t(count));
    kvn::NormirAll(points.data(), size_t(count), curve.norm, m_normed.data());
    series->reserve(count);
    // The state's cursor is the loop variable, so it ends at count, as after a complete run.
    for (; st.pointCursor < count; ++st.pointCursor)
        series->addXY(between || count > 1 ? double(st.pointCursor) / divisor : 0.0, m_normed[size_t(st.pointCursor)]);

    // Advanced once the curve is complete. With the sixth schedule the counter reaches 6, there is
    // no free slot, and Construct is disabled.
    ++st.slotCounter;
    if (st.slotCounter > kSlots - 1) consGraph->setEnabled(false);
    m_ctx.action(ShellAction::Clear)->setEnabled(true);
    giveBackChoice();
}

void SchedulePage::postroenie(const kor::TArray& mass, double obmax, int i, int n)
{
    // During a run the slot was fixed when it began; otherwise the next free one is meant.
    const int slot = m_run->running() ? m_scheduleRun.slot : m_ctx.analysis().slotCounter;
    if (slot < 0 || slot >= kSlots || i < 0 || size_t(i) >= mass.size()) return;
    // The last of n points falls on 1: with n = 7, point 3 is at 3 / 6 = 0.5. A single point is
    // put at 0 to avoid dividing by 0.
    const double x = n > 1 ? double(i) / (n - 1) : 0.0;
    Chart1->series(slot)->addXY(x, kvn::Normir(mass.data(), size_t(i), obmax));
}

// ------------------------------------------------------------------ animation

void SchedulePage::Timer1Timer()
{
    // A tick that arrives without a run stops the timer and leaves the state alone.
    if (!m_run->running()) {
        Timer1->stop();
        return;
    }
    kor::AnalysisState& st = m_ctx.analysis();
    Timer1->setInterval(TrackBar1->value());

    const ScheduleRun& run = m_scheduleRun;
    const int perSample = run.smoothing.pointsPerSample();
    const bool spline = perSample > 1;
    const int cursor = st.pointCursor;
    Label5->setText(timeLabel(m_time.get(), cursor, perSample));

    // The curve is taken from the shared state at each tick, which is why no other construction
    // may replace that state during a run.
    const kor::SmoothedCurve curve = kor::smoothedCurve(st, run.smoothing, run.derivative);
    const kor::TArray& points = *curve.values;
    // Never past the array, whatever the count said when the run began.
    const int count = std::min(run.count, int(points.size()));
    // If nothing is left to draw, last stays at the cursor, and the test below then ends the run
    // instead of letting it tick on.
    int last = cursor;
    if (spline) {
        kor::ChartSeries* series = Chart1->series(run.slot);
        const int end = std::min(cursor + kor::kSplineStepsPerInterval, count);
        for (int p = cursor; p < end; ++p) {
            // The divisor is count, not count - 1, to match the scale graph() set for points
            // between samples.
            series->addXY(double(p) / count, kvn::Normir(points.data(), size_t(p), curve.norm));
            last = p;
        }
        // The spline branch moves the cursor itself; the line at the end of this method does it
        // for the other curves.
        st.pointCursor = std::max(end, cursor);
    } else if (cursor < count) {
        // A long record draws several points a tick (kor::pointsPerTick).
        const int to = std::min(cursor + kor::pointsPerTick(count), count);
        for (int p = cursor; p < to; ++p) postroenie(points, curve.norm, p, count);
        last = to - 1;
    }

    // A progress bar that has no value yet can report -1, which counts as 0 here.
    ProgressBar1->setValue(std::max(ProgressBar1->value(), 0) + 1);

    if (last >= count - 1) {
        // The counter goes up before endRun(), which decides from it whether Redo has a free slot.
        st.slotCounter = std::min(st.slotCounter + 1, kSlots);
        endRun();
        // endRun() enables Construct whatever the count, so a full chart has to disable it again
        // afterwards.
        if (st.slotCounter == kSlots) consGraph->setEnabled(false);
        m_ctx.action(ShellAction::Undo)->setEnabled(true);
    }
    if (!spline) st.pointCursor = std::max(last, cursor) + 1;
}

void SchedulePage::endRun()
{
    // Does nothing without a run, so Abort must call it while the run still counts as running.
    if (!m_run->running()) return;
    // First, because it gives back the states remembered at the start; the lines below then set
    // what should hold now.
    m_run->finish();
    consGraph->setEnabled(true);
    m_ctx.setConstructAvailable(ConstructTab::Phase, true);
    m_ctx.action(ShellAction::Clear)->setEnabled(true);
    giveBackChoice();
    m_ctx.action(ShellAction::Redo)->setEnabled(m_ctx.analysis().slotCounter != kSlots);
}

// ------------------------------------------------------------------ run controls

void SchedulePage::SSActionExecute()
{
    if (m_run->running()) m_run->pauseOrResume();
}

void SchedulePage::AbortActionExecute()
{
    if (!m_run->running()) return;
    const int slot = m_scheduleRun.slot;
    // The run ends before its slot is emptied, so no further tick can add points to it.
    endRun();
    Label4->clear();
    Label5->clear();
    // The counter was never advanced for this run. Aborting the third schedule empties slot 2, the
    // counter stays 2, and two records are kept.
    freeSlot(slot);
    m_run->resetStop();
    if (m_ctx.analysis().slotCounter == 0) {
        // endRun() has just enabled Clear, which has nothing to clear if this was the first
        // schedule.
        m_ctx.action(ShellAction::Clear)->setEnabled(false);
        m_ctx.action(ShellAction::Undo)->setEnabled(false);
    } else {
        m_ctx.action(ShellAction::Undo)->setEnabled(true);
    }
    // The aborted schedule leaves the records with its curve.
    keepRecordsOf(m_ctx.analysis().slotCounter);
}

void SchedulePage::ClearActionExecute()
{
    // Run from code (opening a data base or a project) it does nothing while
    // the action is disabled, as during a schedule animation.
    if (!m_ctx.action(ShellAction::Clear)->isEnabled()) return;
    kor::AnalysisState& st = m_ctx.analysis();
    // The bound keeps the loop inside the six slots whatever the counter says.
    for (int s = std::min(st.slotCounter, kSlots) - 1; s >= 0; --s) freeSlot(s);
    st.slotCounter = 0;
    // While another tab's run is active, these come back when it ends.
    m_ctx.runs().setEnabledAfter(consGraph, true);
    // Clear is not among the controls a run takes away, so it is set directly, unlike Construct,
    // Undo and Redo.
    m_ctx.action(ShellAction::Clear)->setEnabled(false);
    keepRecordsOf(0);
    Label4->clear();
    Label5->clear();
    m_ctx.action(ShellAction::SaveProject)->setEnabled(false);
    m_ctx.runs().setEnabledAfter(m_ctx.action(ShellAction::Undo), false);
    m_ctx.runs().setEnabledAfter(m_ctx.action(ShellAction::Redo), false);
}

// ------------------------------------------------------------------ undo, redo

void SchedulePage::UndoActionExecute()
{
    kor::AnalysisState& st = m_ctx.analysis();
    if (m_ctx.runs().active() || st.slotCounter <= 0) return;
    // Lowered first, because the new value is the index of the last used slot: with three
    // schedules the counter becomes 2 and slot 2 is freed.
    st.slotCounter = std::min(st.slotCounter, kSlots) - 1;
    freeSlot(st.slotCounter);
    // A slot is free again, so Construct returns even if the chart was full.
    consGraph->setEnabled(true);
    if (st.slotCounter == 0) {
        m_ctx.action(ShellAction::Undo)->setEnabled(false);
        m_ctx.action(ShellAction::Clear)->setEnabled(false);
    }
    // Redo repeats st.last, the settings of the latest construction, and not a list of undone
    // schedules: after two Undos it draws that latest one.
    m_ctx.action(ShellAction::Redo)->setEnabled(true);
    keepRecordsOf(st.slotCounter);
}

void SchedulePage::RedoActionExecute()
{
    // Nothing to draw again before the first construction.
    const kor::AnalysisState& st = m_ctx.analysis();
    if (m_ctx.runs().active() || st.slotCounter >= kSlots || !st.last.made) return;
    // Drawn at once: clearing "Animate:" runs its handler, the group shrinks.
    CheckBox1->setChecked(false);
    // The kind is set before the derivative, because RadioButton3Click() can uncheck the
    // "Derivative" box.
    checkKind(m_smoothingChoice, st.last.smoothing);
    CheckBox5->setChecked(st.last.derivative);
    ComboBox1->setCurrentIndex(st.last.column);
    UpDown2->setPosition(st.last.smoothing.degree);
    Label11->setText(QString::number(st.last.smoothing.degree));
    // The button itself may be disabled; the press is its handler.
    consGraphClick();
    // One Redo uses up the offer until the next Undo or animated run. A construction that is
    // refused throws past this line, and Redo stays available.
    m_ctx.action(ShellAction::Redo)->setEnabled(false);
}

// ------------------------------------------------------------------ options

void SchedulePage::setView3D(bool on) { Chart1->drawing().setView3D(on); }

void SchedulePage::setLegendVisible(bool on) { Chart1->drawing().setLegendVisible(on); }

void SchedulePage::setLineWidth(int width)
{
    // Applies to all slots, free ones included, so a schedule drawn later gets the same width.
    for (int i = 0; i < kSlots && i < Chart1->seriesCount(); ++i) Chart1->series(i)->setPenWidth(width);
}

}  // namespace wb
