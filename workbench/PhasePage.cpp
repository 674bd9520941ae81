/*
 * Runs the phase portrait tab, which plots a smoothed column against its derivative and can show
 * both as schedules in a second chart. Construct reads and smooths the column into the shared
 * analysis state, prepares captions and bounds, then either draws the points in one loop or leaves
 * them to timer ticks. Both ways go through drawPoint, which reads the curves back from the shared
 * state, so that state must stay unchanged while a run goes. The shared point cursor tells a tick
 * where to go on, and endRun gives the controls back after the last tick or an abort.
 */
#include "workbench/PhasePage.h"

#include "workbench/FilterBox.h"

#include "workbench/CurveSources.h"
#include "workbench/PageParts.h"
#include "workbench/RunSeparation.h"
#include "workbench/PortraitParts.h"
#include "ui/schedule_palette.h"

#include <kvn.h>

#include <QAction>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace wb {

using kor::TArray;

// Creates no controls: the widget pointers stay null until makeControls has run.
PhasePage::PhasePage(PageContext& context, QWidget* parent) : TabPage("TabSheet3", parent), m_ctx(context) {}

QObject* PhasePage::constructControl() const { return Button5; }

QList<QComboBox*> PhasePage::columnLists() const { return {ComboBox2}; }

// The order matters: the smoothing choice holds pointers that build() creates, and buildTail()
// comes last because it places the filter box and reads the height of the Construct group.
void PhasePage::makeControls()
{
    build();
    m_smoothingChoice = {{{RadioButton4, kor::SmoothingKind::LeastSquares}, {RadioButton5, kor::SmoothingKind::Spline}},
                         UpDown3,
                         Label13,
                         kor::SmoothingKind::LeastSquares, {}};
    m_smoothingChoice.filter = new FilterBox(this, "PhaseFilter", 4, 0, 131);  // placed under the tail
    wire();
    buildTail();
}

// Controls on the left, Chart2 from x = 139; Chart9 (hidden) along the
// bottom of the page, the two legend labels and GroupBox10 to the right of
// Chart2.
void PhasePage::build()
{
    QWidget* p = this;
    // Created first so that the charts lie over them while Chart9 is hidden.
    Label32 = label(p, "Label32", QString(), 620, 8, 300, 26);
    Label33 = label(p, "Label33", QString(), 620, 36, 300, 26);
    Label32->setFont(pixelFont(19));
    Label33->setFont(pixelFont(19));
    setFontColor(Label32, Qt::red);
    setFontColor(Label33, Qt::blue);
    GroupBox10 = place<QGroupBox>(p, "GroupBox10", 610, 72, 188, 90, QStringLiteral("Properties"));
    CheckBox4 = place<QCheckBox>(GroupBox10, "CheckBox4", 8, 18, 176, 20, QStringLiteral("Fat portait"));
    CheckBox6 = place<QCheckBox>(GroupBox10, "CheckBox6", 8, 41, 176, 20, QStringLiteral("Fat red schedule"));
    CheckBox7 = place<QCheckBox>(GroupBox10, "CheckBox7", 8, 64, 176, 20, QStringLiteral("Fat blue schedule"));
    // Hidden together with Chart9 below; showSecondChart later switches the two as one.
    GroupBox10->hide();

    ComboBox2 = place<QComboBox>(p, "ComboBox2", 4, 6, 131, 22);
    GroupBox6 = place<QGroupBox>(p, "GroupBox6", 4, 32, 131, 62, QStringLiteral("Smoothing"));
    RadioButton4 = place<QRadioButton>(GroupBox6, "RadioButton4", 8, 17, 110, 20, QStringLiteral("LSM"));
    RadioButton5 = place<QRadioButton>(GroupBox6, "RadioButton5", 8, 38, 110, 20, QStringLiteral("Spline"));
    RadioButton4->setChecked(true);

    GroupBox1 = place<QGroupBox>(p, "GroupBox1", 4, 98, 131, 94);
    Button5 = button(GroupBox1, "Button5", QStringLiteral("Construct"), 5, 12, 70, 25, false);
    Button3 = button(GroupBox1, "Button3", QStringLiteral("Stop"), 78, 12, 48, 25, false);
    CheckBox2 = place<QCheckBox>(GroupBox1, "CheckBox2", 6, 41, 71, 22, QStringLiteral("Animate:"));
    Button4 = button(GroupBox1, "Button4", QStringLiteral("Abort"), 78, 40, 48, 25, false);
    Label3 = label(GroupBox1, "Label3", QStringLiteral("LSM degree"), 7, 68, 72, 20);
    Label13 = label(GroupBox1, "Label13", QStringLiteral("7"), 82, 68, 18, 20);
    Label13->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UpDown3 = upDown(GroupBox1, "UpDown3", 104, 67);
    // The slider, its label and the progress bar lie at y = 94 and lower, outside the group's
    // closed height of 94. They come into view when CheckBox2Click makes the group 142 high.
    TrackBar2 = trackBar(GroupBox1, "TrackBar2", 2, 94, 78, 24);
    Label14 = label(GroupBox1, "Label14", QStringLiteral("50 ms/p"), 80, 94, 48, 20);
    ProgressBar2 = progressBar(GroupBox1, "ProgressBar2", 6, 122, 119, 14);

    Chart2 = chart(p, "Chart2", 139, 0, 787, 591);
    Chart2->addSeries(QStringLiteral("Series6"), QColor(128, 0, 0));  // maroon
    setUpPortrait(Chart2);
    Label1 = chartLabel(Chart2, "Label1", 413, 2);
    Label2 = chartLabel(Chart2, "Label2", 6, 265);

    Chart9 = chart(p, "Chart9", 0, 394, 926, 197);
    Chart9->addSeries(QStringLiteral("LineSeries32"), Qt::red);
    Chart9->addSeries(QStringLiteral("LineSeries36"), Qt::blue);
    setUpTwoSchedules(Chart9);
    Chart9->hide();

    Timer2 = timer(this, "Timer2");
    // RunControls is handed the widgets themselves, so it is made after the buttons, the slider
    // and the timer exist.
    m_run = std::make_unique<RunControls>(
        m_ctx, RunControlSet{Button5, Button3, Button4, CheckBox2, TrackBar2, Label14, ProgressBar2, Timer2});
}

void PhasePage::wire()
{
    onClick(Button5, this, &PhasePage::Button5Click);
    onClick(Button3, this, &PhasePage::Button3Click);
    onClick(Button4, this, &PhasePage::Button4Click);
    onToggle(CheckBox2, this, &PhasePage::CheckBox2Click);
    onSelect(RadioButton4, this, &PhasePage::RadioButton4Click);
    onSelect(RadioButton5, this, &PhasePage::RadioButton5Click);
    onUpDown(UpDown3, this, &PhasePage::UpDown3MouseDown);
    onTrack(TrackBar2, this, &PhasePage::TrackBar2Change);
    onToggle(CheckBox4, this, &PhasePage::CheckBox4Click);
    onToggle(CheckBox6, this, &PhasePage::CheckBox6Click);
    onToggle(CheckBox7, this, &PhasePage::CheckBox7Click);
    onZoom(Chart2, this, &PhasePage::Chart2Zoom, &PhasePage::Chart2UndoZoom);
    // The captions over the chart follow its size, however it is sized.
    connect(Chart2, &kor::Chart::resized, this, &PhasePage::placeChartLabels);
    onTimer(Timer2, this, &PhasePage::Timer2Timer);
}

void PhasePage::layoutFor(int pw, int ph)
{
    layoutPortrait(Chart2, Chart9, Label32, Label33, GroupBox10, pw, ph);
    placeChartLabels();
}

void PhasePage::placeChartLabels()
{
    // The offsets reproduce the positions given in build(): for a chart of 787 by 591, Label1 goes
    // to x = 393 + 20 = 413 and Label2 to y = 295 - 30 = 265.
    Label1->move(Chart2->width() / 2 + 20, Label1->y());
    Label2->move(Label2->x(), Chart2->height() / 2 - 30);
}

void PhasePage::stopTimers() { Timer2->stop(); }

// ------------------------------------------------------------------ control handlers

void PhasePage::CheckBox2Click() { GroupBox1->resize(GroupBox1->width(), CheckBox2->isChecked() ? 142 : 94); }

void PhasePage::RadioButton4Click()
{
    showActive(Label13, true);
    showActive(Label3, true);
    UpDown3->setEnabled(true);
}

// The degree belongs to least squares, so choosing the spline turns its label, value and arrows
// off. endRun checks the same choice before it enables the arrows again.
void PhasePage::RadioButton5Click()
{
    showActive(Label13, false);
    showActive(Label3, false);
    UpDown3->setEnabled(false);
}

void PhasePage::UpDown3MouseDown() { Label13->setText(QString::number(UpDown3->position())); }

void PhasePage::TrackBar2Change()
{
    Timer2->setInterval(TrackBar2->value());
    m_run->showSpeed();
}

// "Fat portait" chooses Fat or Thin in the options; a choice already made is
// not made again, so box and choice never chase each other.
void PhasePage::CheckBox4Click()
{
    emit portraitLinesChosen(CheckBox4->isChecked());
}

void PhasePage::CheckBox6Click() { Chart9->series(0)->setPenWidth(CheckBox6->isChecked() ? 2 : 1); }

void PhasePage::CheckBox7Click() { Chart9->series(1)->setPenWidth(CheckBox7->isChecked() ? 2 : 1); }

void PhasePage::Chart2Zoom()
{
    // The two captions name the axes, so they disappear and return together with them.
    Chart2->drawing().setLeftAxisVisible(false);
    Chart2->drawing().setBottomAxisVisible(false);
    Label1->hide();
    Label2->hide();
}

void PhasePage::Chart2UndoZoom()
{
    Chart2->drawing().setLeftAxisVisible(true);
    Chart2->drawing().setBottomAxisVisible(true);
    Label1->show();
    Label2->show();
}

// ------------------------------------------------------------------ project

QString PhasePage::showRecord(const kor::PhaseRecord& r)
{
    // Column and degree are checked first, and a refusal is returned at once. The smoothing kind
    // and the column selection are therefore changed only when both were accepted.
    QString bad = columnRefusal(ComboBox2, r.column, kor::kProjectPhaseColumnLine);
    if (!bad.isEmpty()) return bad;
    bad = setDegree(UpDown3, Label13, r.smoothing.degree, kor::kProjectPhaseDegreeLine,
                    r.known && r.smoothing.is(kor::SmoothingKind::LeastSquares));
    if (!bad.isEmpty()) return bad;
    if (r.known) checkKind(m_smoothingChoice, r.smoothing);
    ComboBox2->setCurrentIndex(r.column);
    return QString();
}

void PhasePage::offerSecondColumn()
{
    // Index 1 is the second column. With an empty list or a single column the selection stays as
    // it is.
    if (ComboBox2->count() > 1) ComboBox2->setCurrentIndex(1);
}

void PhasePage::forgetTable()
{
    clearPortrait();
    Chart9->series(0)->clear();
    Chart9->series(1)->clear();
    Label32->clear();
    Label33->clear();
}

void PhasePage::clearPortrait()
{
    kor::ChartSeries* s = Chart2->series(0);
    s->clear();
    s->setTitle(QStringLiteral(" "));
    Label1->clear();
    Label2->clear();
}

// ------------------------------------------------------------------ run

void PhasePage::drawPoint(int i)
{
    // The curves are fetched again for each point with the smoothing stored at Construct, so a
    // radio button changed later does not alter what is drawn.
    const kor::AnalysisState& s = m_ctx.analysis();
    const kor::SmoothedCurve values = kor::smoothedCurve(s, m_smoothing, false);
    const kor::SmoothedCurve derivative = kor::smoothedCurve(s, m_smoothing, true);
    const TArray& sig = *values.values;
    const TArray& der = *derivative.values;
    // An index outside either curve is skipped, because the normalizing calls below get bare data
    // pointers without a length.
    if (i < 0 || size_t(i) >= sig.size() || size_t(i) >= der.size()) return;
    const double sigNorm = values.norm;
    const double derNorm = derivative.norm;
    const size_t k = size_t(i);
    Chart2->series(0)->addXY(kvn::Normir(sig.data(), k, sigNorm), kvn::Normir(der.data(), k, derNorm));
    // isHidden() tells whether the chart itself was hidden, so the schedules also fill while
    // another tab is in front. Points drawn while it is hidden are not added to them afterwards.
    if (!Chart9->isHidden()) {
        // Button5Click must have stored the bounds of both curves before the first point: index 0
        // is the signal, index 1 the derivative.
        Chart9->series(0)->addXY(i, kvn::NormirMM(sig.data(), k, s.curveMax[0], s.curveMin[0]));
        Chart9->series(1)->addXY(i, kvn::NormirMM(der.data(), k, s.curveMax[1], s.curveMin[1]));
    }
}

void PhasePage::endRun()
{
    endTail();
    m_run->finish();
    m_ctx.offerConstructs();
    // With the spline chosen the degree arrows stay off, as RadioButton5Click left them.
    if (RadioButton4->isChecked()) UpDown3->setEnabled(true);
    RadioButton4->setEnabled(true);
    RadioButton5->setEnabled(true);
    m_smoothingChoice.filter->setEnabled(true);
}

// Work that can fail comes first, inside the try block; the chart, the captions and the run's
// members are changed after it has succeeded.
void PhasePage::Button5Click()
{
    // The check asks the shared run register, so a run on another tab blocks Construct here too.
    if (m_ctx.runs().active()) return;
    const int column = ComboBox2->currentIndex();
    if (column < 0) return;
    kor::AnalysisState& st = m_ctx.analysis();

    Chart2->interaction().undoZoom();
    Timer2->setInterval(TrackBar2->value());
    const kor::Smoothing smoothing = chosenSmoothing();
    // More than one point per sample is what marks the spline; the ticks use this flag to choose
    // their step.
    const bool spline = smoothing.pointsPerSample() > 1;
    st.noNumber = false;
    std::shared_ptr<const kor::TimeBase> clock;
    try {
        m_ctx.readColumn(column);
        st.requireCurve();
        RadioButton4->setEnabled(false);
        RadioButton5->setEnabled(false);
        m_smoothingChoice.filter->setEnabled(false);
        const kor::TimeBase time = m_ctx.timeBase(st.sampleCount);
        kor::smooth(st, smoothing, time);
        // The local time base ends with the try block. The shared pointer carries it out to the
        // axis scaling and to both remembered curves.
        clock = sharedTime(time);
    } catch (...) {
        // Nothing is drawn: the tab keeps what it showed.
        RadioButton4->setEnabled(true);
        RadioButton5->setEnabled(true);
        m_smoothingChoice.filter->setEnabled(true);
        m_ctx.setLanguageChoiceAvailable(true);
        // The exception goes on to the caller once the controls are usable again.
        throw;
    }

    const kor::SmoothedCurve values = kor::smoothedCurve(st, smoothing, false);
    const TArray& sig = *values.values;
    const TArray& der = *kor::smoothedCurve(st, smoothing, true).values;
    const int points = values.points;
    ProgressBar2->setMaximum(points);

    const QString name = ComboBox2->currentText();
    kor::ChartSeries* portrait = Chart2->series(0);
    portrait->clear();
    Label32->setText(withMaximum(name, st.samples));
    Label33->setText(QStringLiteral("d(") + name + QStringLiteral(")"));
    const QString title = name + smoothing.portraitSuffix();
    portrait->setTitle(title);
    Chart9->drawing().setBottomAxisRange(0, points);
    scaleTimeAxis(Chart9, clock.get(), smoothing.pointsPerSample());
    // These bounds scale the schedules in drawPoint, so they are set before either way of drawing
    // begins.
    st.curveMax[0] = maxm(sig);
    st.curveMax[1] = maxm(der);
    st.curveMin[0] = mina(sig);
    st.curveMin[1] = mina(der);
    Label1->setText(QStringLiteral("d(") + title + QStringLiteral(")"));
    Label2->setText(title);
    // The second record takes its title from Label1, which therefore has to be set before this
    // call.
    rememberPortrait(Chart2, Chart9, {title, name, st.samples, sig, smoothing, false, clock},
                     {Label1->text(), name, st.samples, der, smoothing, true, clock});
    Chart9->series(0)->clear();
    Chart9->series(1)->clear();

    m_spline = spline;
    m_smoothing = smoothing;
    // The shortest of the three lengths bounds the run, so each index exists in both curves: 500
    // points with a derivative of 499 values give 499.
    m_length = std::min({points, int(sig.size()), int(der.size())});
    st.pointCursor = 0;
    reservePoints({portrait, Chart9->series(0), Chart9->series(1)}, !Chart9->isHidden(), m_length);
    if (CheckBox2->isChecked()) {
        m_ctx.runs().start();
        m_ctx.setLanguageChoiceAvailable(false);
        UpDown3->setEnabled(false);
        CheckBox2->setEnabled(false);
        Button3->setEnabled(true);
        Button4->setEnabled(true);
        if (spline) st.sampleCount = st.splinePointCount;
        // The tail length is set before the first tick can draw.
        startTail();
        m_run->start();
    } else {
        // Without animation the whole curve is drawn here, and the cursor ends one past the last
        // point, as it does after a full run.
        for (int i = 0; i < m_length; ++i) drawPoint(i);
        st.pointCursor = m_length;
        m_ctx.setLanguageChoiceAvailable(true);
        RadioButton4->setEnabled(true);
        RadioButton5->setEnabled(true);
        m_smoothingChoice.filter->setEnabled(true);
    }

    // The record is sent as soon as Construct has succeeded, for a run already at its start and
    // not at its end.
    kor::PhaseRecord record;
    record.present = true;
    record.column = column;
    record.smoothing = smoothing;
    emit phaseMade(record);
    m_ctx.action(ShellAction::SaveProject)->setEnabled(true);
}

void PhasePage::Timer2Timer()
{
    // A tick that arrives without a run stops the timer and leaves the cursor alone.
    if (!m_run->running()) {
        Timer2->stop();
        return;
    }
    m_run->takeInterval(Timer2);
    kor::AnalysisState& st = m_ctx.analysis();
    const int p = st.pointCursor;
    // The range is inclusive. A spline tick from 100 draws 100 to 149 and the next begins at 150.
    // With a length of 0 the last point is -1, so nothing is drawn and the run ends at once.
    const int last = lastPointOfTick(p, m_spline, m_length);
    for (int i = p; i <= last; ++i) drawPoint(i);
    ProgressBar2->setValue(last);
    if (last >= m_length - 1) endRun();
    st.pointCursor = last + 1;
}

void PhasePage::Button3Click()
{
    if (m_run->running()) m_run->pauseOrResume();
}

// Abort keeps none of the points drawn so far: the timer is stopped, both charts and their
// captions are emptied, and then the controls are given back.
void PhasePage::Button4Click()
{
    if (!m_run->running()) return;
    Timer2->stop();
    forgetTable();
    m_run->resetStop();
    endRun();
}

// ------------------------------------------------------------------ values and tail

void PhasePage::buildTail()
{
    Tail = makeTailControls(this, "PhaseTail", 8, 0);
    placeTail();
    // This connection must be made after those in wire(). Qt calls slots in the order they were
    // connected, and placeTail has to read the group's height after CheckBox2Click has changed it.
    connect(CheckBox2, &QCheckBox::toggled, this, [this] { placeTail(); });
}

void PhasePage::placeTail()
{
    // With the group at y = 98 and 94 high, the tail goes to 198 and the filters to 224; opened to
    // 142, they go to 246 and 272.
    const int y = GroupBox1->y() + GroupBox1->height() + 6;
    Tail.on->move(8, y);
    Tail.length->move(68, y);
    // The filters under the tail.
    if (m_smoothingChoice.filter) m_smoothingChoice.filter->move(4, y + 26);
}

// The choice is read once at the start, so changing it during a run takes effect with the next
// one. An unticked box gives 0, the same value endTail sets.
void PhasePage::startTail() { Chart2->series(0)->setTail(Tail.points()); }

void PhasePage::endTail() { Chart2->series(0)->setTail(0); }

// ------------------------------------------------------------------ options

void PhasePage::setLegendVisible(bool on) { Chart2->drawing().setLegendVisible(on); }

// Only visibility changes here. layoutFor has to run afterwards, since it decides from the hidden
// state how the charts share the page.
void PhasePage::showSecondChart(bool on)
{
    Chart9->setVisible(on);
    GroupBox10->setVisible(on);
}

void PhasePage::setFatLines(bool fat)
{
    // The width is applied here because CheckBox4Click merely reports the choice and does not
    // touch the series.
    if (Chart2->seriesCount() > 0) Chart2->series(0)->setPenWidth(fat ? 2 : 1);
    if (CheckBox4->isChecked() != fat) CheckBox4->setChecked(fat);
}

}  // namespace wb
