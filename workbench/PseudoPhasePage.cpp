/*
 * Plots one table column against another, point by point, after smoothing both the same way.
 * Construct (Button6Click) reads each column through the shared analysis state, copies the results
 * into m_curves, and then either draws the points in one loop or leaves them to Timer3, whose
 * ticks go on from the state's pointCursor. Both paths draw through drawPoint() and finish in
 * endRun(), which gives the controls back. RunControls works the timer, the Stop caption and the
 * progress bar, while m_ctx.runs() tells whether a run is active on any tab. The widget pointers
 * are null until makeControls() has run.
 */
#include "workbench/PseudoPhasePage.h"

#include "workbench/FilterBox.h"

#include "workbench/CurveSources.h"
#include "workbench/PageParts.h"
#include "workbench/RunSeparation.h"
#include "workbench/PortraitParts.h"

#include <kvn.h>

#include <QAction>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace wb {

using kor::TArray;

PseudoPhasePage::PseudoPhasePage(PageContext& context, QWidget* parent) : TabPage("TabSheet4", parent), m_ctx(context) {}

QObject* PseudoPhasePage::constructControl() const { return Button6; }

QList<QComboBox*> PseudoPhasePage::columnLists() const { return {ComboBox3, ComboBox4}; }

void PseudoPhasePage::makeControls()
{
    // build() comes first because the smoothing choice below stores the pointers it creates.
    // buildTail() comes last: it places the filter box too, and its reaction to "Animate" has to
    // follow the one wire() connects.
    build();
    m_smoothingChoice = {{{RadioButton6, kor::SmoothingKind::LeastSquares}, {RadioButton7, kor::SmoothingKind::Spline}},
                         UpDown1,
                         Label15,
                         kor::SmoothingKind::LeastSquares, {}};
    m_smoothingChoice.filter = new FilterBox(this, "PseudoPhaseFilter", 4, 0, 131);  // placed under the tail
    wire();
    buildTail();
}

// As the phase portrait, with two column lists.
void PseudoPhasePage::build()
{
    QWidget* p = this;
    Label34 = label(p, "Label34", QString(), 620, 8, 300, 26);
    Label35 = label(p, "Label35", QString(), 620, 36, 300, 26);
    Label34->setFont(pixelFont(19));
    Label35->setFont(pixelFont(19));
    setFontColor(Label34, Qt::red);
    setFontColor(Label35, Qt::blue);
    GroupBox11 = place<QGroupBox>(p, "GroupBox11", 610, 72, 188, 90, QStringLiteral("Properties"));
    CheckBox8 = place<QCheckBox>(GroupBox11, "CheckBox8", 8, 18, 176, 20, QStringLiteral("Fat portait"));
    CheckBox9 = place<QCheckBox>(GroupBox11, "CheckBox9", 8, 41, 176, 20, QStringLiteral("Fat red schedule"));
    CheckBox10 = place<QCheckBox>(GroupBox11, "CheckBox10", 8, 64, 176, 20, QStringLiteral("Fat blue schedule"));
    // Hidden together with Chart10 until showSecondChart() shows both.
    GroupBox11->hide();

    Label9 = label(p, "Label9", QStringLiteral("X - "), 4, 6, 24, 22);
    ComboBox3 = place<QComboBox>(p, "ComboBox3", 28, 6, 107, 22);
    Label10 = label(p, "Label10", QStringLiteral("Y - "), 4, 32, 24, 22);
    ComboBox4 = place<QComboBox>(p, "ComboBox4", 28, 32, 107, 22);
    GroupBox7 = place<QGroupBox>(p, "GroupBox7", 4, 58, 131, 62, QStringLiteral("Smoothing"));
    RadioButton6 = place<QRadioButton>(GroupBox7, "RadioButton6", 8, 17, 110, 20, QStringLiteral("LSM"));
    RadioButton7 = place<QRadioButton>(GroupBox7, "RadioButton7", 8, 38, 110, 20, QStringLiteral("Spline"));
    RadioButton6->setChecked(true);

    GroupBox4 = place<QGroupBox>(p, "GroupBox4", 4, 124, 131, 93);
    Button6 = button(GroupBox4, "Button6", QStringLiteral("Construct"), 5, 12, 70, 25, false);
    Button8 = button(GroupBox4, "Button8", QStringLiteral("Stop"), 78, 12, 48, 25, false);
    CheckBox3 = place<QCheckBox>(GroupBox4, "CheckBox3", 6, 41, 71, 22, QStringLiteral("Animate"));
    Button7 = button(GroupBox4, "Button7", QStringLiteral("Abort"), 78, 40, 48, 25, false);
    Label8 = label(GroupBox4, "Label8", QStringLiteral("LSM degree"), 7, 68, 72, 20);
    Label15 = label(GroupBox4, "Label15", QStringLiteral("7"), 82, 68, 18, 20);
    Label15->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UpDown1 = upDown(GroupBox4, "UpDown1", 104, 67);
    // From y = 93 down, the speed bar, its label and the progress bar lie outside the group's
    // first height of 93. CheckBox3Click() raises it to 138, enough for the bar that ends at 119 +
    // 13 = 132.
    TrackBar3 = trackBar(GroupBox4, "TrackBar3", 2, 93, 78, 24);
    Label16 = label(GroupBox4, "Label16", QStringLiteral("50 ms/p"), 80, 93, 48, 20);
    ProgressBar3 = progressBar(GroupBox4, "ProgressBar3", 6, 119, 119, 13);

    Chart3 = chart(p, "Chart3", 139, 0, 787, 591);
    Chart3->addSeries(QStringLiteral("LineSeries1"), QColor(64, 0, 0));  // dark red, colour value 64
    setUpPortrait(Chart3);
    Label22 = chartLabel(Chart3, "Label22", 413, 2);
    Label23 = chartLabel(Chart3, "Label23", 6, 265);

    Chart10 = chart(p, "Chart10", 0, 394, 926, 197);
    Chart10->addSeries(QStringLiteral("LineSeries33"), Qt::red);
    Chart10->addSeries(QStringLiteral("LineSeries34"), Qt::blue);
    setUpTwoSchedules(Chart10);
    Chart10->hide();

    Timer3 = timer(this, "Timer3");
    m_run = std::make_unique<RunControls>(
        m_ctx, RunControlSet{Button6, Button8, Button7, CheckBox3, TrackBar3, Label16, ProgressBar3, Timer3});
}

void PseudoPhasePage::wire()
{
    onClick(Button6, this, &PseudoPhasePage::Button6Click);
    onClick(Button7, this, &PseudoPhasePage::Button7Click);
    onClick(Button8, this, &PseudoPhasePage::Button8Click);
    onToggle(CheckBox3, this, &PseudoPhasePage::CheckBox3Click);
    onSelect(RadioButton6, this, &PseudoPhasePage::RadioButton6Click);
    onSelect(RadioButton7, this, &PseudoPhasePage::RadioButton7Click);
    onUpDown(UpDown1, this, &PseudoPhasePage::UpDown1MouseDown);
    onTrack(TrackBar3, this, &PseudoPhasePage::TrackBar3Change);
    onToggle(CheckBox8, this, &PseudoPhasePage::CheckBox8Click);
    onToggle(CheckBox9, this, &PseudoPhasePage::CheckBox9Click);
    onToggle(CheckBox10, this, &PseudoPhasePage::CheckBox10Click);
    onZoom(Chart3, this, &PseudoPhasePage::Chart3Zoom, &PseudoPhasePage::Chart3UndoZoom);
    // The captions over the chart follow its size, however it is sized.
    connect(Chart3, &kor::Chart::resized, this, &PseudoPhasePage::placeChartLabels);
    onTimer(Timer3, this, &PseudoPhasePage::Timer3Timer);
}

void PseudoPhasePage::layoutFor(int pw, int ph)
{
    // The captions are placed after the chart has its new size, since placeChartLabels() reads its
    // width and height.
    layoutPortrait(Chart3, Chart10, Label34, Label35, GroupBox11, pw, ph);
    placeChartLabels();
}

void PseudoPhasePage::placeChartLabels()
{
    // Each caption moves along one axis and keeps its other coordinate. For the built size of 787
    // x 591 this gives x = 787 / 2 + 20 = 413 and y = 591 / 2 - 30 = 265 in whole numbers, the
    // places build() uses.
    Label22->move(Chart3->width() / 2 + 20, Label22->y());
    Label23->move(Label23->x(), Chart3->height() / 2 - 30);
}

void PseudoPhasePage::stopTimers() { Timer3->stop(); }

// ------------------------------------------------------------------ control handlers

void PseudoPhasePage::CheckBox3Click() { GroupBox4->resize(GroupBox4->width(), CheckBox3->isChecked() ? 138 : 93); }

void PseudoPhasePage::RadioButton6Click()
{
    // The degree belongs to least squares, so its label, number and arrows are live for "LSM" and
    // put out of use for "Spline". endRun() applies the same rule to the arrows.
    showActive(Label15, true);
    showActive(Label8, true);
    UpDown1->setEnabled(true);
}

void PseudoPhasePage::RadioButton7Click()
{
    showActive(Label15, false);
    showActive(Label8, false);
    UpDown1->setEnabled(false);
}

void PseudoPhasePage::UpDown1MouseDown() { Label15->setText(QString::number(UpDown1->position())); }

// The timer takes the new speed at its next tick.
void PseudoPhasePage::TrackBar3Change() { m_run->showSpeed(); }

// "Fat portait" chooses Fat or Thin in the options; a choice already made is
// not made again, so box and choice never chase each other.
void PseudoPhasePage::CheckBox8Click()
{
    emit portraitLinesChosen(CheckBox8->isChecked());
}

void PseudoPhasePage::CheckBox9Click() { Chart10->series(0)->setPenWidth(CheckBox9->isChecked() ? 2 : 1); }

void PseudoPhasePage::CheckBox10Click() { Chart10->series(1)->setPenWidth(CheckBox10->isChecked() ? 2 : 1); }

void PseudoPhasePage::Chart3Zoom()
{
    // The axes and their captions are taken away while zoomed; Chart3UndoZoom() brings back the
    // same four items, so the two handlers must change together.
    Chart3->drawing().setLeftAxisVisible(false);
    Chart3->drawing().setBottomAxisVisible(false);
    Label22->hide();
    Label23->hide();
}

void PseudoPhasePage::Chart3UndoZoom()
{
    Chart3->drawing().setLeftAxisVisible(true);
    Chart3->drawing().setBottomAxisVisible(true);
    Label22->show();
    Label23->show();
}

// ------------------------------------------------------------------ project

QString PseudoPhasePage::showRecord(const kor::PseudoPhaseRecord& r)
{
    // Both columns are checked before any control is touched, and the lists are set last, so a
    // refused column or degree leaves the lists as they were. The first reason found is returned,
    // and an empty string means the record was taken.
    QString bad = columnRefusal(ComboBox3, r.xColumn, kor::kProjectPseudoXLine);
    if (bad.isEmpty()) bad = columnRefusal(ComboBox4, r.yColumn, kor::kProjectPseudoYLine);
    if (!bad.isEmpty()) return bad;
    bad = setDegree(UpDown1, Label15, r.smoothing.degree, kor::kProjectPseudoDegreeLine,
                    r.known && r.smoothing.is(kor::SmoothingKind::LeastSquares));
    if (!bad.isEmpty()) return bad;
    // A record of an unknown smoothing leaves the current choice as it is, but its columns are
    // still shown.
    if (r.known) checkKind(m_smoothingChoice, r.smoothing);
    ComboBox3->setCurrentIndex(r.xColumn);
    ComboBox4->setCurrentIndex(r.yColumn);
    return QString();
}

void PseudoPhasePage::offerSecondColumn()
{
    // Index 1 is the second entry; a list with fewer than two entries keeps its selection.
    for (QComboBox* c : {ComboBox3, ComboBox4})
        if (c->count() > 1) c->setCurrentIndex(1);
}

void PseudoPhasePage::forgetTable()
{
    // Empties what is drawn and written, not m_curves, which keeps its values until the next
    // Construct replaces them. Abort uses this as well as the opening of another table.
    clearPortrait();
    Label22->clear();
    Label23->clear();
    Chart10->series(0)->clear();
    Chart10->series(1)->clear();
    Label34->clear();
    Label35->clear();
}

void PseudoPhasePage::clearPortrait()
{
    kor::ChartSeries* s = Chart3->series(0);
    s->clear();
    s->setTitle(QStringLiteral(" "));
}

// ------------------------------------------------------------------ run

void PseudoPhasePage::drawPoint(int i)
{
    const Curves& r = m_curves;
    // The index is checked against both curves, so a cursor outside either of them draws nothing
    // instead of reading past the end.
    if (i < 0 || size_t(i) >= r.x.size() || size_t(i) >= r.y.size()) return;
    const size_t k = size_t(i);
    const kor::AnalysisState& st = m_ctx.analysis();
    Chart3->series(0)->addXY(kvn::Normir(r.x.data(), k, r.xNorm), kvn::Normir(r.y.data(), k, r.yNorm));
    // isHidden() asks whether the chart itself was hidden, not whether it can be seen at the
    // moment, so the schedules still get their points while another tab covers this page. Points
    // passed while the chart is hidden are not added later by showSecondChart().
    if (!Chart10->isHidden()) {
        // Here the horizontal value is the index, so both curves run along the same axis. Heights
        // use the bounds that takeColumn() stored: slot 0 for X, slot 1 for Y.
        Chart10->series(0)->addXY(i, kvn::NormirMM(r.x.data(), k, st.curveMax[0], st.curveMin[0]));
        Chart10->series(1)->addXY(i, kvn::NormirMM(r.y.data(), k, st.curveMax[1], st.curveMin[1]));
    }
}

void PseudoPhasePage::takeColumn(int column, const QString& name, QLabel* legend, TArray& curve, double& norm,
                                 int slot, const kor::Smoothing& smoothing)
{
    kor::AnalysisState& st = m_ctx.analysis();
    // Reset before reading, so that a mark left by an earlier column does not count against this
    // one.
    st.noNumber = false;
    m_ctx.readColumn(column);
    // A column that gives no curve leaves by an exception here, before its smoothing;
    // Button6Click() catches it and gives the controls back.
    st.requireCurve();
    // The maximum in the legend is that of the samples as read, before smoothing.
    legend->setText(withMaximum(name, st.samples));
    const kor::TimeBase time = m_ctx.timeBase(st.sampleCount);
    kor::smooth(st, smoothing, time);
    m_clocks[size_t(slot)] = sharedTime(time);
    const kor::SmoothedCurve smoothed = kor::smoothedCurve(st, smoothing, false);
    // The curve is copied because the next call reads and smooths another column in the same
    // state. After both calls the state holds the Y column, while m_curves holds both.
    copyCurve(curve, *smoothed.values, smoothed.points);
    // The normaliser and the bounds come from the smoothed copy, so they fit the values
    // drawPoint() scales with them.
    norm = maxa(curve);
    st.curveMax[size_t(slot)] = maxm(curve);
    st.curveMin[size_t(slot)] = mina(curve);
}

void PseudoPhasePage::Button6Click()
{
    // A run on another tab also reads the shared state, which the lines below would replace, so an
    // active run anywhere refuses the press.
    if (m_ctx.runs().active()) return;
    const int xColumn = ComboBox3->currentIndex();
    const int yColumn = ComboBox4->currentIndex();
    if (xColumn < 0 || yColumn < 0) return;
    const QString xName = ComboBox3->currentText();
    const QString yName = ComboBox4->currentText();
    const kor::Smoothing smoothing = chosenSmoothing();
    const bool spline = smoothing.pointsPerSample() > 1;
    kor::AnalysisState& st = m_ctx.analysis();

    kor::ChartSeries* portrait = Chart3->series(0);
    portrait->setTitle(yName + QStringLiteral(" (") + xName + QStringLiteral(")"));
    // The choices are locked before the columns are read; endRun() is what unlocks them, so each
    // way out after this point has to pass through it.
    for (QWidget* c : std::initializer_list<QWidget*>{RadioButton6, RadioButton7, UpDown1}) c->setEnabled(false);
    m_ctx.setConstructAvailable(ConstructTab::Phase, false);
    Button6->setEnabled(false);
    m_ctx.setConstructAvailable(ConstructTab::Schedule, false);
    CheckBox3->setEnabled(false);
    Chart10->series(0)->clear();
    Chart10->series(1)->clear();
    portrait->clear();
    Chart3->interaction().undoZoom();

    TArray xSamples;  // the X column's; the Y column's stay in the state
    try {
        takeColumn(xColumn, xName, Label34, m_curves.x, m_curves.xNorm, 0, smoothing);
        // The second takeColumn() overwrites the state's samples, so the X column's are saved
        // between the two calls. Swapping these lines would store the Y samples under the X name.
        xSamples = st.samples;
        takeColumn(yColumn, yName, Label35, m_curves.y, m_curves.yNorm, 1, smoothing);
    } catch (...) {
        // No run has begun yet, but endRun() still fits: RunControls::finish() ends the run
        // separation only if it was started. The exception then goes on to the caller.
        endRun();
        throw;
    }

    const QString suffix = smoothing.portraitSuffix();
    Label23->setText(xName + suffix);
    Label22->setText(yName + suffix);
    rememberPortrait(Chart3, Chart10, {Label23->text(), xName, xSamples, m_curves.x, smoothing, false, m_clocks[0]},
                     {Label22->text(), yName, st.samples, m_curves.y, smoothing, false, m_clocks[1]});
    // The state still describes the Y column here. The count is read before the animated branch
    // below may change sampleCount to the number of spline points.
    Chart10->drawing().setBottomAxisRange(0, spline ? kor::smoothedCurve(st, smoothing, false).points : st.sampleCount);
    scaleTimeAxis(Chart10, m_clocks[1].get(), smoothing.pointsPerSample());
    // Points are paired by index: an X curve shorter than the Y curve ends
    // the portrait at its last value.
    m_spline = spline;
    m_length = int(std::min(m_curves.x.size(), m_curves.y.size()));
    // The bar's maximum is the Y column's sample count either way.
    const int yLength = int(m_curves.y.size());
    // Timer3Timer() adds one per tick. If kSplineStepsPerInterval were 10, a spline of 95 values
    // would give 95 / 10 + 1 = 10, the + 1 standing for the part the whole-number division drops.
    // A shorter X curve can end the run before the bar is full.
    ProgressBar3->setMaximum(spline ? yLength / kor::kSplineStepsPerInterval + 1 : yLength);

    // Both ways of drawing start from the first point; without this an animation would go on from
    // where the last one stopped.
    st.pointCursor = 0;
    reservePoints({portrait, Chart10->series(0), Chart10->series(1)}, !Chart10->isHidden(), m_length);
    if (CheckBox3->isChecked()) {
        if (spline) st.sampleCount = st.splinePointCount;
        Button7->setEnabled(true);
        Button8->setEnabled(true);
        Timer3->setInterval(TrackBar3->value());
        startTail();
        m_run->start();
    } else {
        for (int i = 0; i < m_length; ++i) drawPoint(i);
        // The cursor is left where a finished run leaves it, one past the last point.
        st.pointCursor = m_length;
        endRun();
    }

    kor::PseudoPhaseRecord record;
    record.present = true;
    record.xColumn = xColumn;
    record.yColumn = yColumn;
    record.smoothing = smoothing;
    // The record goes out as soon as drawing is done or the timer has started, so an animated
    // portrait is recorded before its first tick.
    emit pseudoPhaseMade(record);
    m_ctx.action(ShellAction::SaveProject)->setEnabled(true);
}

void PseudoPhasePage::Timer3Timer()
{
    // A tick that finds no run, for instance after the page has already ended it, stops the timer
    // and touches nothing.
    if (!m_run->running()) {
        Timer3->stop();
        return;
    }
    m_run->takeInterval(Timer3);
    ProgressBar3->setValue(ProgressBar3->value() + 1);
    kor::AnalysisState& st = m_ctx.analysis();
    const int p = st.pointCursor;
    // From p to last is the share of one tick. With p = 4 and last = 6, points 4, 5 and 6 are
    // drawn and the next tick starts at 7.
    const int last = lastPointOfTick(p, m_spline, m_length);
    for (int i = p; i <= last; ++i) drawPoint(i);
    // The run ends with the tick that reaches index m_length - 1, so no empty tick follows the
    // last point.
    if (last >= m_length - 1) endRun();
    st.pointCursor = last + 1;
}

void PseudoPhasePage::endRun()
{
    endTail();
    // finish() gives back the states remembered when the run began, so it must come before the
    // enabling below, which would otherwise be overwritten.
    m_run->finish();
    if (RadioButton6->isChecked()) UpDown1->setEnabled(true);
    m_ctx.offerConstructs();
    RadioButton6->setEnabled(true);
    RadioButton7->setEnabled(true);
    m_smoothingChoice.filter->setEnabled(true);
}

void PseudoPhasePage::Button8Click()
{
    // A paused run still counts as running, so the other tabs' Construct buttons stay away until
    // it ends or is aborted.
    if (m_run->running()) m_run->pauseOrResume();
}

void PseudoPhasePage::Button7Click()
{
    if (!m_run->running()) return;
    Timer3->stop();
    // A paused run shows "Start" on its Stop button; the caption is put back so that the next run
    // does not begin with it.
    m_run->resetStop();
    endRun();
    forgetTable();
}

// ------------------------------------------------------------------ values and tail

void PseudoPhasePage::buildTail()
{
    Tail = makeTailControls(this, "PseudoPhaseTail", 8, 0);
    placeTail();
    connect(CheckBox3, &QCheckBox::toggled, this, [this] { placeTail(); });
}

void PseudoPhasePage::placeTail()
{
    // Measured from the group's current height: 124 + 93 + 6 = 223 for the tail, and 268 when
    // "Animate" makes the group 138 high. The filter box sits 26 lower, at 249 or 294.
    const int y = GroupBox4->y() + GroupBox4->height() + 6;
    Tail.on->move(8, y);
    Tail.length->move(68, y);
    // The filters under the tail.
    if (m_smoothingChoice.filter) m_smoothingChoice.filter->move(4, y + 26);
}

// The tail length is read once, as the run starts; endTail() sets it to 0 when the run ends,
// however it ends.
void PseudoPhasePage::startTail() { Chart3->series(0)->setTail(Tail.points()); }

void PseudoPhasePage::endTail() { Chart3->series(0)->setTail(0); }

// ------------------------------------------------------------------ options

void PseudoPhasePage::setLegendVisible(bool on) { Chart3->drawing().setLegendVisible(on); }

void PseudoPhasePage::showSecondChart(bool on)
{
    Chart10->setVisible(on);
    GroupBox11->setVisible(on);
}

void PseudoPhasePage::setFatLines(bool fat)
{
    if (Chart3->seriesCount() > 0) Chart3->series(0)->setPenWidth(fat ? 2 : 1);
    // Checking the box runs CheckBox8Click(), which emits portraitLinesChosen; the comparison
    // keeps a box that already agrees from being set again.
    if (CheckBox8->isChecked() != fat) CheckBox8->setChecked(fat);
}

}  // namespace wb
