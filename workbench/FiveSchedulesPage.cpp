/*
 * Draws up to five table columns as animated curves, one chart per position, and keeps the page's
 * controls in step with the run. Construct reads and smooths the chosen columns one after another
 * through the shared analysis state and copies each result into the page's own curves. A single
 * timer then moves the shared point cursor along them: Timer5 for a spline run, Timer4 otherwise.
 * A run stops at its last point or on Abort, both of which go through endRun to give the controls
 * back. The position index k (0 to 4, top to bottom) ties together the column lists, charts,
 * labels, curves and extremes, so their orders must agree.
 */
#include "workbench/FiveSchedulesPage.h"

#include "workbench/FilterBox.h"

#include "workbench/CurveSources.h"
#include "workbench/PageParts.h"
#include "workbench/RunSeparation.h"
#include "workbench/PortraitParts.h"
#include "core/numbers.h"
#include "core/smoothing.h"
#include "ui/schedule_palette.h"

#include <kvn.h>

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace wb {

using kor::TArray;

namespace {
}  // namespace

// The widget pointers stay null until makeControls has run; the constructor only keeps the
// context.
FiveSchedulesPage::FiveSchedulesPage(PageContext& context, QWidget* parent) : TabPage("TabSheet5", parent), m_ctx(context) {}

void FiveSchedulesPage::makeControls()
{
    // build comes first because the smoothing choice below copies the widget pointers it creates.
    build();
    m_smoothingChoice = {{{RadioButton8, kor::SmoothingKind::None},
                          {RadioButton9, kor::SmoothingKind::LeastSquares},
                          {RadioButton10, kor::SmoothingKind::Spline}},
                         UpDown4,
                         Label19,
                         kor::SmoothingKind::LeastSquares, {}};
    // Below the time label, and Follow below it (see placeFollow).
    m_smoothingChoice.filter = new FilterBox(this, "FiveFilter", 4, 422, 131);
    // The page has no real height yet, so INT_MAX counts as tall enough and Follow starts on the
    // page. layoutFor later decides with the true height.
    placeFollow(INT_MAX);
    // Connected last, so the initial settings made in build do not run the handlers.
    wire();
}

QList<QComboBox*> FiveSchedulesPage::columnLists() const
{
    // The index in this list is the position k, the same as in fiveCharts and, doubled, in
    // positionLabels.
    return {ComboBox5, ComboBox6, ComboBox7, ComboBox8, ComboBox9};
}

QObject* FiveSchedulesPage::constructControl() const { return Button9; }

QList<kor::Chart*> FiveSchedulesPage::fiveCharts() const { return {Chart4, Chart5, Chart6, Chart7, Chart8}; }

QList<TClickLabel*> FiveSchedulesPage::positionLabels() const
{
    // Entry 2k is the name of position k and entry 2k + 1 its maximum; callers rely on this
    // pairing.
    return {Label6, Label7, Label24, Label25, Label26, Label27, Label28, Label29, Label30, Label31};
}

// Controls on the left, the name and maximum labels of each chart between
// x = 139 and 204, the five charts stacked from x = 204.
void FiveSchedulesPage::build()
{
    QWidget* p = this;
    const auto& colours = kor::kSchedulePalette;
    const char* combos[5] = {"ComboBox5", "ComboBox6", "ComboBox7", "ComboBox8", "ComboBox9"};
    // Addresses of the members, so that one loop can both create a widget and store it in its
    // named field. The labels and charts below are made the same way.
    QComboBox** comboMembers[5] = {&ComboBox5, &ComboBox6, &ComboBox7, &ComboBox8, &ComboBox9};
    for (int k = 0; k < 5; ++k) {
        // A stripe in the colour of the position's curve.
        auto* stripe = new QFrame(p);
        // Rows are 26 pixels apart: the stripe of position 4 sits at y = 112, beside its list at y
        // = 110.
        stripe->setGeometry(4, 8 + 26 * k, 5, 18);
        stripe->setAutoFillBackground(true);
        QPalette pal = stripe->palette();
        pal.setColor(QPalette::Window, colours[size_t(k)]);
        stripe->setPalette(pal);
        *comboMembers[k] = place<QComboBox>(p, combos[k], 12, 6 + 26 * k, 123, 22);
    }

    GroupBox8 = place<QGroupBox>(p, "GroupBox8", 4, 136, 131, 82, QStringLiteral("Smoothing"));
    RadioButton8 = place<QRadioButton>(GroupBox8, "RadioButton8", 8, 17, 110, 20, QStringLiteral("No"));
    RadioButton9 = place<QRadioButton>(GroupBox8, "RadioButton9", 8, 37, 110, 20, QStringLiteral("LSM"));
    RadioButton10 = place<QRadioButton>(GroupBox8, "RadioButton10", 8, 57, 110, 20, QStringLiteral("Spline"));
    RadioButton9->setChecked(true);

    GroupBox9 = place<QGroupBox>(p, "GroupBox9", 4, 222, 131, 162);
    Button9 = button(GroupBox9, "Button9", QStringLiteral("Construct"), 5, 12, 121, 25, false);
    Button10 = button(GroupBox9, "Button10", QStringLiteral("Stop"), 5, 40, 59, 25, false);
    Button11 = button(GroupBox9, "Button11", QStringLiteral("Abort"), 67, 40, 59, 25, false);
    Label17 = label(GroupBox9, "Label17", QStringLiteral("LSM degree"), 7, 69, 72, 20);
    Label19 = label(GroupBox9, "Label19", QStringLiteral("7"), 82, 69, 18, 20);
    Label19->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UpDown4 = upDown(GroupBox9, "UpDown4", 104, 68);
    Label18 = label(GroupBox9, "Label18", QStringLiteral("Animate"), 7, 94, 80, 18);
    TrackBar4 = trackBar(GroupBox9, "TrackBar4", 2, 112, 78, 24);
    Label21 = label(GroupBox9, "Label21", QStringLiteral("50 ms/p"), 80, 112, 48, 20);
    ProgressBar4 = progressBar(GroupBox9, "ProgressBar4", 6, 140, 119, 14);

    Label20 = label(p, "Label20", QStringLiteral("T= 0 s."), 8, 390, 128, 28);
    Label20->setFont(pixelFont(19));
    Follow = makeFollowControls(p, "FiveFollow", 8, 424);

    // Name and maximum labels: behind the charts, so that charts moved to
    // 139 lie over them.
    const char* names[10] = {"Label6", "Label7", "Label24", "Label25", "Label26",
                             "Label27", "Label28", "Label29", "Label30", "Label31"};
    TClickLabel** labelMembers[10] = {&Label6, &Label7, &Label24, &Label25, &Label26,
                                      &Label27, &Label28, &Label29, &Label30, &Label31};
    for (int i = 0; i < 10; ++i) {
        const int k = i / 2;
        // Two labels to a chart, 25 pixels apart. For i = 5, k is 2 and y is -1 + 228 + 25 = 252,
        // the maximum label of the third chart.
        auto* l = place<TClickLabel>(p, names[i], 141, -1 + 114 * k + (i % 2) * 25, 62, 24);
        l->setFont(pixelFont(17));
        setFontColor(l, colours[size_t(k)]);
        l->setCursor(Qt::PointingHandCursor);
        *labelMembers[i] = l;
    }

    const char* charts[5] = {"Chart4", "Chart5", "Chart6", "Chart7", "Chart8"};
    kor::Chart** chartMembers[5] = {&Chart4, &Chart5, &Chart6, &Chart7, &Chart8};
    int serial = 2;  // LineSeries2 .. LineSeries31, six to a chart
    for (int k = 0; k < 5; ++k) {
        kor::Chart* c = chart(p, charts[k], 204, -1 + 114 * k, 722, 113);
        // Each chart gets a series for every palette colour, though position k draws only into
        // series k. That gives the curve the same colour as its stripe and labels. With six to a
        // chart, position 3 draws into LineSeries23 (2 + 18 + 3).
        for (size_t s = 0; s < colours.size(); ++s)
            c->addSeries(QStringLiteral("LineSeries%1").arg(serial++), colours[s]);
        c->drawing().setLeftAxisRange(-1.02, 1.02);
        c->drawing().setBottomAxisRange(0, 24);
        c->drawing().setAxisLabelsVisible(false, false);
        c->drawing().setLeftGridDashed(true);
        c->drawing().setBottomGridDashed(false);
        c->drawing().setLegendVisible(false);
        c->interaction().setZoomEnabled(false);
        c->interaction().setPanEnabled(false);
        c->drawing().setView3D(false);
        *chartMembers[k] = c;
    }

    Timer4 = timer(this, "Timer4");
    Timer5 = timer(this, "Timer5");
    // Made after the widgets it is given. It holds Timer4 alone, which is why Timer5 is passed to
    // it explicitly wherever a spline run needs it.
    m_run = std::make_unique<RunControls>(
        m_ctx, RunControlSet{Button9, Button10, Button11, nullptr, TrackBar4, Label21, ProgressBar4, Timer4});
}

void FiveSchedulesPage::wire()
{
    onClick(Button9, this, &FiveSchedulesPage::Button9Click);
    onClick(Button10, this, &FiveSchedulesPage::Button10Click);
    onClick(Button11, this, &FiveSchedulesPage::Button11Click);
    onSelect(RadioButton8, this, &FiveSchedulesPage::RadioButton8Click);
    onSelect(RadioButton9, this, &FiveSchedulesPage::RadioButton9Click);
    onSelect(RadioButton10, this, &FiveSchedulesPage::RadioButton10Click);
    onUpDown(UpDown4, this, &FiveSchedulesPage::UpDown4MouseDown);
    onTrack(TrackBar4, this, &FiveSchedulesPage::TrackBar4Change);
    const QList<TClickLabel*> labels = positionLabels();
    // Both labels of a pair open the same message, since i / 2 gives their common position. The
    // lambda takes k by value because i changes as the loop goes on.
    for (int i = 0; i < labels.size(); ++i)
        connect(labels[i], &TClickLabel::clicked, this,
                [this, k = i / 2] { kor::guarded(this, [this, k] { showPositionMessage(k); }); });
    onTimer(Timer4, this, &FiveSchedulesPage::Timer4Timer);
    onTimer(Timer5, this, &FiveSchedulesPage::Timer5Timer);
}

// Shares the page height among five charts and gives them the width right of m_chartsLeft. The x
// of charts and labels is kept, so only setFiveChartsLeft moves the charts sideways.
void FiveSchedulesPage::layoutFor(int pw, int ph)
{
    // A window narrower than the charts' left edge would otherwise give a negative size.
    auto nonNeg = [](int v) { return v < 0 ? 0 : v; };
    const int h = ph / 5;
    const int w = pw - m_chartsLeft;
    const QList<kor::Chart*> charts = fiveCharts();
    const QList<TClickLabel*> labels = positionLabels();
    for (int k = 0; k < 5; ++k) {
        kor::Chart* c = charts[k];
        // The first chart keeps its own top; the others leave one pixel between neighbours. For a
        // height of 570, h is 114 and the later tops are 114, 229, 344 and 459.
        const int top = k == 0 ? Chart4->y() : k * h + (k - 1);
        c->setGeometry(c->x(), top, nonNeg(w), nonNeg(h));
        labels[2 * k]->move(labels[2 * k]->x(), top);
        labels[2 * k + 1]->move(labels[2 * k + 1]->x(), top + 25);
    }
    placeFollow(ph);
}

void FiveSchedulesPage::placeFollow(int pageHeight)
{
    // The filter box below the time label and Follow below the box while
    // the page shows both. A page too short for Follow there (an 800 x 600
    // window) shows it at the right of the tab row while this tab is shown.
    FilterBox* box = m_smoothingChoice.filter;
    // Nothing can be placed before makeControls has created both the filter box and Follow.
    if (!box || !Follow.on) return;
    // With the label as built, this is 390 + 28 + 4 = 422, the y at which the filter box is
    // created.
    const int top = Label20->y() + Label20->height() + 4;
    box->move(box->x(), top);
    // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the grandparent.
    // It is null while the page is not in a tab widget, and then Follow stays on the page.
    auto* tabs = qobject_cast<QTabWidget*>(parentWidget() ? parentWidget()->parentWidget() : nullptr);
    const bool onPage = !tabs || top + box->height() + 4 + Follow.on->height() <= pageHeight;
    if (onPage) {
        // Follow is coming back from the tab row. Qt hides a widget when its parent changes, so
        // both controls have to be shown again.
        if (Follow.on->parentWidget() != this) {
            Follow.on->setParent(this);
            Follow.seconds->setParent(this);
            Follow.on->show();
            Follow.seconds->show();
        }
        Follow.moveTo(8, top + box->height() + 4);
        // The emptied corner is taken off the tab row but kept, ready for the next time the page
        // becomes too short.
        if (m_followCorner && tabs->cornerWidget(Qt::TopRightCorner) == m_followCorner) {
            tabs->setCornerWidget(nullptr, Qt::TopRightCorner);
            m_followCorner->hide();
        }
        return;
    }
    if (!m_followCorner) {
        // Created once, on the first short page, and owned by the tab widget.
        m_followCorner = new QWidget(tabs);
        m_followCorner->setObjectName(QStringLiteral("FiveFollowCorner"));
        auto* row = new QHBoxLayout(m_followCorner);
        row->setContentsMargins(0, 0, 4, 0);
        row->setSpacing(0);
        // A corner widget belongs to the whole tab row, so without this Follow would also appear
        // over the other tabs.
        connect(tabs, &QTabWidget::currentChanged, m_followCorner,
                [this, tabs] { m_followCorner->setVisible(tabs->currentWidget() == this); });
    }
    // Adding the controls to the row makes the corner their parent, which hides them; hence the
    // calls to show. The test skips this when they are already there, as layoutFor comes here on
    // each layout.
    if (Follow.on->parentWidget() != m_followCorner) {
        auto* row = static_cast<QHBoxLayout*>(m_followCorner->layout());
        row->addWidget(Follow.on);
        row->addWidget(Follow.seconds);
        Follow.on->show();
        Follow.seconds->show();
    }
    if (tabs->cornerWidget(Qt::TopRightCorner) != m_followCorner) tabs->setCornerWidget(m_followCorner, Qt::TopRightCorner);
    // The signal above reports only changes of tab, so the state for the present tab is set here.
    m_followCorner->setVisible(tabs->currentWidget() == this);
}

void FiveSchedulesPage::setFiveChartsLeft(int left)
{
    // Both the stored edge and the charts' x must change: layoutFor takes the width from the first
    // and the place from the second. An edge of 139 on a page 926 wide gives charts 787 wide
    // instead of 722.
    m_chartsLeft = left;
    for (kor::Chart* c : fiveCharts()) c->move(left, c->y());
    m_ctx.layOutPages();
}

void FiveSchedulesPage::stopTimers()
{
    // Stops the ticks alone. The run is not ended and the controls are not given back; that is
    // endRun's work.
    Timer4->stop();
    Timer5->stop();
}

// ------------------------------------------------------------------ control handlers

void FiveSchedulesPage::RadioButton8Click()
{
    // The degree applies to least squares only, so its arrows and both its labels go inactive
    // together.
    UpDown4->setEnabled(false);
    showActive(Label17, false);
    showActive(Label19, false);
}

void FiveSchedulesPage::RadioButton9Click()
{
    UpDown4->setEnabled(true);
    showActive(Label17, true);
    showActive(Label19, true);
}

// A spline takes no degree either.
void FiveSchedulesPage::RadioButton10Click() { RadioButton8Click(); }

void FiveSchedulesPage::UpDown4MouseDown() { Label19->setText(QString::number(UpDown4->position())); }

void FiveSchedulesPage::TrackBar4Change()
{
    // Both timers get the speed, as either may be driving the run.
    Timer4->setInterval(TrackBar4->value());
    Timer5->setInterval(TrackBar4->value());
    m_run->showSpeed();
}

void FiveSchedulesPage::showPositionMessage(int k)
{
    const QList<TClickLabel*> labels = positionLabels();
    const QLabel* name = labels[2 * k];
    const QLabel* max = labels[2 * k + 1];
    // The maximum shown is the label's text, which Construct takes from the raw samples and not
    // from the smoothed curve.
    kor::desktop().message(this, name->text() + QStringLiteral("\n\r") + name->text() + QStringLiteral(" max = ") +
                                     max->text());
}

void FiveSchedulesPage::clearLabels()
{
    for (QLabel* l : positionLabels()) l->clear();
}

// ------------------------------------------------------------------ run

kor::ChartSeries* FiveSchedulesPage::positionSeries(int k) const { return fiveCharts()[k]->series(k); }

void FiveSchedulesPage::drawPoints(int i)
{
    const kor::AnalysisState& st = m_ctx.analysis();
    for (int k = 0; k < 5; ++k) {
        const TArray& c = m_curves[size_t(k)];
        // Curves may differ in length: a position whose curve is shorter than the run simply stops
        // drawing, while the others go on.
        if (!m_chosen[size_t(k)] || i < 0 || size_t(i) >= c.size()) continue;
        // The value is scaled with the position's own extremes. These lie in the shared analysis
        // state, where Construct put them, and must stay unchanged while the run draws.
        positionSeries(k)->add(kvn::NormirMM(c.data(), size_t(i), st.curveMax[size_t(k)], st.curveMin[size_t(k)]));
    }
}

void FiveSchedulesPage::clearSeries()
{
    for (int k = 0; k < 5; ++k) positionSeries(k)->clear();
}

void FiveSchedulesPage::Button9Click()
{
    // The context's runs are asked, not just this page's, because the analysis state and its
    // cursor are shared.
    if (m_ctx.runs().active()) return;
    kor::AnalysisState& st = m_ctx.analysis();
    m_run->begin();
    m_ctx.setLanguageChoiceAvailable(false);
    const QList<QComboBox*> lists = columnLists();
    for (QComboBox* c : lists) c->setEnabled(false);
    Button9->setEnabled(false);
    // The other tabs' Construct buttons stay off until endRun offers them again.
    for (ConstructTab tab : {ConstructTab::Schedule, ConstructTab::Phase, ConstructTab::PseudoPhase})
        m_ctx.setConstructAvailable(tab, false);
    for (QWidget* c : std::initializer_list<QWidget*>{RadioButton8, RadioButton9, RadioButton10}) c->setEnabled(false);
    clearSeries();
    clearLabels();

    const QList<TClickLabel*> labels = positionLabels();
    const kor::Smoothing smoothing = chosenSmoothing();
    const bool spline = smoothing.pointsPerSample() > 1;
    const QList<kor::Chart*> charts = fiveCharts();
    m_splineRun = spline;
    // Dropped before the new curves are read, so that no position counts as chosen until all of
    // them have been prepared.
    m_chosen = {};
    m_length = 0;
    bool any = false;
    try {
        for (int k = 0; k < 5; ++k) {
            TArray& curve = m_curves[size_t(k)];
            curve.clear();
            const int item = lists[k]->currentIndex();
            // Item 0 stands for no column, and -1 means an empty list. Item 3 therefore reads
            // table column 2.
            if (item <= 0) continue;
            // Cleared for each column, so a flag raised by one position is not carried over to the
            // next.
            st.noNumber = false;
            m_ctx.readColumn(item - 1);
            st.requireCurve();
            const kor::TimeBase time = m_ctx.timeBase(st.sampleCount);
            kor::smooth(st, smoothing, time);
            // The run's clock is that of the lowest chosen position, whose curve it runs along.
            m_time = sharedTime(time);
            const kor::SmoothedCurve smoothed = kor::smoothedCurve(st, smoothing, false);
            // Copied out because the next position is read and smoothed through the same state.
            copyCurve(curve, *smoothed.values, smoothed.points);
            rememberCurve(charts[k], k,
                          {kor::smoothedTitle(lists[k]->currentText(), smoothing, false), lists[k]->currentText(),
                           st.samples, curve, smoothing, false, m_time});
            // The extremes are those of the curve as drawn, which scale its points, while the
            // label below gives the maximum of the samples.
            st.curveMax[size_t(k)] = maxm(curve);
            st.curveMin[size_t(k)] = mina(curve);
            labels[2 * k]->setText(lists[k]->currentText());
            labels[2 * k + 1]->setText(kor::formatGeneral(maxm(st.samples)));
            charts[k]->drawing().setBottomAxisRange(0, spline ? smoothed.points : st.sampleCount - 1);
            scaleTimeAxis(charts[k], m_time.get(), smoothing.pointsPerSample());
            charts[k]->drawing().setBottomGridDashed(true);
            // The run is as long as the lowest chosen position's curve.
            m_length = int(curve.size());
            any = true;
        }
    } catch (...) {
        // A column that cannot be read or smoothed abandons the whole construction. The controls
        // are given back before the error goes on to the caller.
        m_chosen = {};
        endRun();
        throw;
    }
    // A position is chosen exactly when it has points. An unchosen one had its curve cleared in
    // the loop above.
    for (int k = 0; k < 5; ++k) m_chosen[size_t(k)] = !m_curves[size_t(k)].empty();
    m_made = {any, {}, smoothing};
    for (int k = 0; k < 5; ++k)
        if (m_chosen[size_t(k)]) m_made.columns[size_t(k)] = lists[k]->currentText();
    // No column was chosen, so no timer is started and the controls are released at once.
    if (!any) {
        endRun();
        return;
    }

    // No more than m_length points are drawn, so a longer curve needs room only for that many.
    for (int k = 0; k < 5; ++k)
        if (m_chosen[size_t(k)]) positionSeries(k)->reserve(std::min(int(m_curves[size_t(k)].size()), m_length));
    // Progress counts samples in both kinds of run; Timer5Timer converts its finer cursor to
    // match.
    ProgressBar4->setMaximum(st.sampleCount);
    st.pointCursor = 0;
    // Just one timer drives a run. m_splineRun, set above, must agree with this choice, since each
    // tick handler stops its timer when the flag names the other.
    QTimer* t = spline ? Timer5 : Timer4;
    t->setInterval(TrackBar4->value());
    t->start();
    Button10->setEnabled(true);
    Button11->setEnabled(true);
}

void FiveSchedulesPage::Timer4Timer()
{
    // A tick may still arrive after the run has ended, or from the timer that does not drive it.
    // The timer then stops itself.
    if (!m_run->running() || m_splineRun) {
        Timer4->stop();
        return;
    }
    kor::AnalysisState& st = m_ctx.analysis();
    ProgressBar4->setValue(st.pointCursor);
    m_run->takeInterval(Timer4);
    Label20->setText(timeLabel(m_time.get(), st.pointCursor));
    // A long record draws several points a tick (kor::pointsPerTick).
    const int from = st.pointCursor;
    // At least one point is taken, so the cursor always moves on. With a length of 10 and four
    // points a tick, the ticks draw 0 to 3, 4 to 7 and 8 to 9.
    const int to = std::max(from + 1, std::min(from + kor::pointsPerTick(m_length), m_length));
    for (int i = from; i < to; ++i) drawPoints(i);
    // The run ends in the same tick that draws the last point.
    if (to - 1 >= m_length - 1) endRun();
    st.pointCursor = to;
}

void FiveSchedulesPage::Timer5Timer()
{
    if (!m_run->running() || !m_splineRun) {
        Timer5->stop();
        return;
    }
    kor::AnalysisState& st = m_ctx.analysis();
    // The cursor counts spline points, several to a sample interval, and the bar counts samples.
    ProgressBar4->setValue(st.pointCursor / kor::kSplineStepsPerInterval);
    m_run->takeInterval(Timer5);
    Label20->setText(timeLabel(m_time.get(), st.pointCursor, kor::kSplineStepsPerInterval));
    // One tick covers one sample interval, or what is left of the curve.
    for (int j = 0; j < kor::kSplineStepsPerInterval && st.pointCursor < m_length; ++j) {
        drawPoints(st.pointCursor);
        ++st.pointCursor;
    }
    if (st.pointCursor >= m_length) endRun();
}

void FiveSchedulesPage::finishAtOnce()
{
    if (!running()) return;
    kor::AnalysisState& st = m_ctx.analysis();
    // Where the last tick starts: ticks of the spline run start at whole steps.
    const int steps = kor::kSplineStepsPerInterval;
    // Were there 50 steps to an interval, a spline run of 120 points would give 119 / 50 * 50 =
    // 100, leaving points 100 to 119 to the last tick. Without a spline just the last point is
    // left.
    const int last = m_splineRun ? std::max(m_length - 1, 0) / steps * steps : m_length - 1;
    for (int k = 0; k < 5; ++k)
        if (m_chosen[size_t(k)]) positionSeries(k)->reserve(std::min(int(m_curves[size_t(k)].size()), m_length));
    for (; st.pointCursor < last; ++st.pointCursor) drawPoints(st.pointCursor);
    // The remaining tick sets the time and progress and ends the run. The count bounds the loop
    // should the run fail to end.
    for (qint64 guard = 0; running() && guard <= qint64(m_length) + 2; ++guard) tick();
}

void FiveSchedulesPage::endRun()
{
    // Also reached when Construct fails or finds no column, so it must work with no timer started.
    // Timer5 is handed over because RunControls was given only Timer4.
    m_run->finish(Timer5);
    Button9->setEnabled(true);
    m_ctx.offerConstructs();
    for (QWidget* c : std::initializer_list<QWidget*>{RadioButton8, RadioButton9, RadioButton10}) c->setEnabled(true);
    for (QComboBox* c : columnLists()) c->setEnabled(true);
}

void FiveSchedulesPage::Button10Click()
{
    // The timer passed has to be the one driving the run, or the wrong one would be paused and
    // resumed.
    if (m_run->running()) m_run->pauseOrResume(m_splineRun ? Timer5 : Timer4);
}

void FiveSchedulesPage::Button11Click()
{
    if (!m_run->running()) return;
    // The run is ended before its curves are cleared, so no tick can draw into the emptied series.
    endRun();
    m_run->resetStop();
    forgetTable();
}

void FiveSchedulesPage::forgetTable()
{
    // With the record gone, a reload finds nothing to construct again.
    m_made = {};
    clearSeries();
    Label20->setText(timeLabel(nullptr, 0));
    clearLabels();
}

// ------------------------------------------------------------------ options

void FiveSchedulesPage::showTime(bool on) { Label20->setVisible(on); }

void FiveSchedulesPage::setLineWidth(int width)
{
    int k = 0;
    for (kor::Chart* c : fiveCharts()) {
        // Only series k of chart k carries a curve, so the others keep their width.
        if (k < c->seriesCount()) c->series(k)->setPenWidth(width);
        ++k;
    }
}

}  // namespace wb
