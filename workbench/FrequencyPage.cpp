/*
 * Computes the spectrum of one table column and shows it as a chart, a peak and a table of
 * statistics. Construct takes the column's samples and a time base, smooths them if asked,
 * transforms the curve and converts it to decibels when chosen. The finished spectrum, the values
 * drawn and the statistics text are kept in members, which the Copy button and the CSV export read
 * without computing again. The list boxes are used by index, so the order of their items must
 * match the enumerations. Their texts are filled in apart from the controls, so a change of
 * language leaves the choices alone.
 */
#include "workbench/FrequencyPage.h"
#include "core/smoothing.h"

#include "core/datatable.h"
#include "core/error.h"
#include "core/filters.h"
#include "core/numbers.h"
#include "ui/chart.h"
#include "ui/desktop.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace wb {

namespace {

// The smoothing list, in its order.
enum Choice {
    // These values are the indexes of the smoothing list, so the names in retranslate must keep
    // this order. The last one sizes both the list and that array.
    kChoiceNone,
    kChoiceLsm,
    kChoiceSpline,
    kChoiceMovingAverage,
    kChoiceMedian,
    kChoiceSavitzkyGolay,
    kChoiceLowPass,
    kChoiceCount
};

}  // namespace

namespace {

// The frequency axis drawn as log10 of the frequency: labels of the
// frequencies themselves, at the decades (and 2 and 5 between them where
// there is room).
class LogFrequencyTicker : public QCPAxisTicker {
protected:
    // The range is in decades. createTickVector places the ticks itself and ignores this step.
    double getTickStep(const QCPRange& range) override { return range.size() > 3 ? 1 : 1.0 / 3; }
    QVector<double> createTickVector(double, const QCPRange& range) override
    {
        QVector<double> ticks;
        static const double kMantissas[] = {1, 2, 5};
        // Up to three decades there is room for 1, 2 and 5. A range of 0 to 2 gives ticks at 1, 2,
        // 5, 10, 20, 50 and 100 Hz, and a range of 0 to 4 the decades alone.
        const int mantissas = range.size() <= 3 ? 3 : 1;
        for (int d = int(std::floor(range.lower)); d <= int(std::ceil(range.upper)); ++d)
            for (int j = 0; j < mantissas; ++j) {
                const double t = d + std::log10(kMantissas[j]);
                // The loop runs from the decade below the range to the one above it, so ticks
                // outside must be dropped.
                if (t >= range.lower && t <= range.upper) ticks.append(t);
            }
        return ticks;
    }
    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        // The tick is a logarithm and is raised back for its label: about 2.30103 reads as 200.
        return kor::formatGeneral(static_cast<long double>(std::pow(10.0, tick)), kor::decimalSeparator(), 6);
    }
};

}  // namespace

// Puts the values into the chart's first series, creating it on first use, and fits both axes to
// them. values runs parallel to s.frequency, in decibels or not as the flag says.
void drawSpectrum(kor::Chart& chart, const kor::Spectrum& s, const kor::TArray& values, const QString& title,
                  bool decibels, bool logFrequency)
{
    kor::ChartSeries* series =
        chart.seriesCount() > 0 ? chart.series(0) : chart.addSeries(QStringLiteral("Series1"), QColor(Qt::red));
    chart.drawing().setLegendVisible(true);
    chart.drawing().setLeftGridDashed(true);
    chart.drawing().setBottomGridDashed(true);
    series->clear();
    series->setTitle(title);
    series->reserve(int(values.size()));
    // On the logarithmic axis the bins above 0 Hz, at log10 of their frequency.
    const size_t first = logFrequency && s.frequency.size() > 1 ? 1 : 0;
    // Bin 0 is left out on the logarithmic axis, since the logarithm of 0 Hz is not finite.
    for (size_t k = first; k < values.size(); ++k)
        series->addXY(logFrequency ? std::log10(s.frequency[k]) : s.frequency[k], values[k]);
    if (logFrequency) {
        // The ticker and the conversion of shown x values change together, so the axis labels and
        // the readings both give hertz while the points lie at logarithms.
        chart.plot()->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new LogFrequencyTicker));
        chart.interaction().setShownX([](double x) { return std::pow(10.0, x); });
    } else if (!chart.plot()->xAxis->ticker().dynamicCast<LogFrequencyTicker>().isNull()) {
        // Reached only when the previous spectrum was logarithmic; a plain axis keeps the ticker
        // it has.
        chart.plot()->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
        chart.interaction().setShownX(nullptr);
    }
    // With no bin drawn there are no extremes, and the iterators found below could not be read.
    if (values.size() <= first) return;
    const auto [lo, hi] = std::minmax_element(values.begin() + std::ptrdiff_t(first), values.end());
    // Without decibels the axis takes in 0. In decibels, a lowest value of -400 and a peak of -20
    // give a bottom of -220 instead.
    double bottom = std::min(0.0, *lo), top = *hi;
    // Decibels: the 200 dB below the peak (a bin of 0 would reach -400 dB).
    if (decibels) bottom = std::max(*lo, top - 200);
    // A flat spectrum would give an axis of no height. If all values are 0, the axis runs from 0
    // to 1 before the margin is added.
    if (top <= bottom) top = bottom + 1;
    const double margin = (top - bottom) * 0.05;
    // The lower margin is added only below zero, so amplitudes stand on the zero line: values up
    // to 4 give 0 to 4.2, and -220 to -20 gives -230 to -10.
    chart.drawing().setLeftAxisRange(bottom - (bottom < 0 ? margin : 0), top + margin);
    // A spectrum holding only the 0 Hz bin still gets an axis of some width.
    const double last = s.frequency.back() > 0 ? s.frequency.back() : 1;
    // The axis starts at the first bin above 0 Hz. If that is also the last, it spans one decade:
    // a single bin at 0.5 Hz gives 0.5 to 5 Hz.
    if (logFrequency && s.frequency.size() > 1)
        chart.drawing().setBottomAxisRange(std::log10(s.frequency[1]), std::log10(last) > std::log10(s.frequency[1]) ? std::log10(last) : std::log10(s.frequency[1]) + 1);
    else
        chart.drawing().setBottomAxisRange(0, last);
    chart.replotNow(true);
}

namespace {

// A figure in the table: six significant digits (the copied text has them all).
QString shortNumber(double v) { return kor::formatGeneral(static_cast<long double>(v), kor::decimalSeparator(), 6); }

}  // namespace

// One header line and one row per bin, ending in CR LF, with the numbers written at the
// formatter's default precision and not the table's six digits.
QByteArray spectrumCsv(const kor::Spectrum& s, const kor::TArray& values, bool decibels, QChar separator)
{
    // A decimal comma would clash with a comma between fields, so the delimiter becomes a
    // semicolon: 0,5;1,25 as against 0.5,1.25.
    const QChar delimiter = separator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
    QString name = s.power ? QStringLiteral("Density (units^2/Hz)") : QStringLiteral("Amplitude");
    if (decibels) name = s.power ? QStringLiteral("Density (dB)") : QStringLiteral("Amplitude (dB)");
    QByteArray out = (QStringLiteral("Frequency (Hz)") + delimiter + name).toUtf8() + "\r\n";
    // Room for about 40 bytes a row, to avoid repeated growth; longer rows still fit, as the array
    // grows.
    out.reserve(out.size() + qsizetype(values.size()) * 40);
    for (size_t k = 0; k < values.size(); ++k) {
        out += kor::formatGeneral(s.frequency[k], separator).toUtf8();
        out += char(delimiter.unicode());
        out += kor::formatGeneral(values[k], separator).toUtf8();
        out += "\r\n";
    }
    return out;
}

// Null for no page, and for a page whose controls have not been made.
kor::Chart* spectrumChart(const FrequencyPage* p) { return p && p->made() ? p->SpectrumChart : nullptr; }

QByteArray drawnSpectrumCsv(const FrequencyPage* p)
{
    // Empty until a spectrum has been constructed, so callers can tell that there is nothing to
    // export.
    if (!p || p->shown().empty()) return {};
    return spectrumCsv(p->spectrum(), p->shown(), p->decibels(), kor::decimalSeparator());
}

FrequencyPage::FrequencyPage(SpectrumSources sources, QWidget* parent)
    : TabPage("TabSheet6", parent), m_sources(std::move(sources))
{
}

bool FrequencyPage::russian() const { return m_sources.language() == QLatin1String("Rus"); }


void FrequencyPage::makeControls()
{
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    SpectrumColumn = named(new QComboBox(this), "SpectrumColumn");
    SpectrumSmoothing = named(new QComboBox(this), "SpectrumSmoothing");
    // Blank items fix the number and order of the choices; retranslate gives them their texts. The
    // window list below is filled the same way.
    for (int i = 0; i < kChoiceCount; ++i) SpectrumSmoothing->addItem(QString());
    SpectrumParameter = named(new QSpinBox(this), "SpectrumParameter");
    SpectrumSecond = named(new QDoubleSpinBox(this), "SpectrumSecond");
    SpectrumSecond->setDecimals(3);
    SpectrumWindow = named(new QComboBox(this), "SpectrumWindow");
    for (int i = 0; i < 4; ++i) SpectrumWindow->addItem(QString());
    SpectrumWelch = named(new QCheckBox(this), "SpectrumWelch");
    SpectrumSegment = named(new QSpinBox(this), "SpectrumSegment");
    SpectrumSegment->setRange(2, kor::kMaxSamples);
    SpectrumSegment->setValue(256);
    SpectrumDecibels = named(new QCheckBox(this), "SpectrumDecibels");
    SpectrumLogFrequency = named(new QCheckBox(this), "SpectrumLogFrequency");
    SpectrumInterval = named(new QDoubleSpinBox(this), "SpectrumInterval");
    SpectrumInterval->setDecimals(6);
    // The lower limit keeps the interval above zero, as the frequencies are derived from it.
    SpectrumInterval->setRange(1e-6, 1e6);
    SpectrumInterval->setValue(kor::kStandardInterval);
    SpectrumTimeColumn = named(new QComboBox(this), "SpectrumTimeColumn");
    SpectrumConstruct = named(new QPushButton(this), "SpectrumConstruct");
    SpectrumChart = named(new kor::Chart(this), "SpectrumChart");
    SpectrumChart->interaction().setZoomEnabled(true);
    SpectrumPeak = named(new QLabel(this), "SpectrumPeak");
    SpectrumStatistics = named(new QTableWidget(kor::kStatisticsFigures, 2, this), "SpectrumStatistics");
    SpectrumStatistics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SpectrumStatistics->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    SpectrumCopy = named(new QPushButton(this), "SpectrumCopy");
    for (QLabel*& l : m_labels) l = new QLabel(this);

    auto* controls = new QGridLayout;
    const std::pair<QLabel*, QWidget*> rows[] = {
        {m_labels[0], SpectrumColumn},   {m_labels[1], SpectrumSmoothing},  {m_labels[2], SpectrumParameter},
        {m_labels[3], SpectrumSecond},   {m_labels[4], SpectrumWindow},     {m_labels[5], SpectrumSegment},
        {m_labels[6], SpectrumInterval}, {m_labels[7], SpectrumTimeColumn},
    };
    // Four fields to a row, each label above its field. Entry 5, the segment, has its label at row
    // 2, column 1 and its field at row 3, column 1.
    for (int i = 0; i < int(std::size(rows)); ++i) {
        rows[i].first->setBuddy(rows[i].second);  // the label names its field for assistive tools
        controls->addWidget(rows[i].first, i / 4 * 2, i % 4);
        controls->addWidget(rows[i].second, i / 4 * 2 + 1, i % 4);
    }
    auto* checks = new QHBoxLayout;
    checks->addWidget(SpectrumWelch);
    checks->addWidget(SpectrumDecibels);
    checks->addWidget(SpectrumLogFrequency);
    checks->addStretch();
    checks->addWidget(SpectrumPeak);
    checks->addStretch();
    checks->addWidget(SpectrumConstruct);
    auto* side = new QVBoxLayout;
    side->addWidget(SpectrumStatistics);
    side->addWidget(SpectrumCopy);
    auto* body = new QHBoxLayout;
    body->addWidget(SpectrumChart, 2);
    body->addLayout(side, 1);
    SpectrumStatistics->setMinimumWidth(380);
    auto* page = new QVBoxLayout(this);
    page->addLayout(controls);
    page->addLayout(checks);
    page->addLayout(body, 1);

    connect(SpectrumConstruct, &QPushButton::clicked, this, &FrequencyPage::SpectrumConstructClick);
    connect(SpectrumCopy, &QPushButton::clicked, this, &FrequencyPage::SpectrumCopyClick);
    connect(SpectrumSmoothing, qOverload<int>(&QComboBox::currentIndexChanged), this, &FrequencyPage::smoothingChanged);
    // The segment length matters only for the Welch density. The signal comes only on a change, so
    // the initial state is set by hand below.
    connect(SpectrumWelch, &QCheckBox::toggled, SpectrumSegment, &QWidget::setEnabled);
    // The typed interval counts only while the time list is at its first item or empty; otherwise
    // the chosen column gives the times.
    connect(SpectrumTimeColumn, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { SpectrumInterval->setEnabled(i <= 0); });
    SpectrumSegment->setEnabled(false);
    smoothingChanged();
    // Comes before retranslate, which names the first item of the time list filled here.
    refreshColumns();
    retranslate();
}

void FrequencyPage::setVisible(bool visible)
{
    TabPage::setVisible(visible);
    // The table or the language may have changed while the tab was hidden, so both are caught up
    // with on showing. Qt can call this before the controls exist, hence the test.
    if (visible && made()) {
        refreshColumns();
        retranslate();
    }
}

void FrequencyPage::refreshColumns()
{
    QStringList names;
    const kor::DataTable& table = m_sources.table();
    // Row 0 of the table holds the column names.
    for (int c = 0; c < table.colCount(); ++c) names.append(table.cell(c, 0));
    // Unchanged names leave the lists alone, so the user's chosen columns survive each showing of
    // the tab.
    if (names == m_columns && SpectrumColumn->count() == names.size()) return;
    m_columns = names;
    SpectrumColumn->clear();
    SpectrumColumn->addItems(names);
    SpectrumTimeColumn->clear();
    SpectrumTimeColumn->addItem(tr("(interval)"));
    SpectrumTimeColumn->addItems(names);
    // Clearing the time list lost its selection, so the stored choice of clock is applied again.
    showTimeChoice();
}

void FrequencyPage::retranslate()
{
    // The page's parent is the tab widget's inner stack, so the tab widget is one level further
    // up. The tab's title is set even before the controls are made.
    if (auto* tabs = qobject_cast<QTabWidget*>(parentWidget() ? parentWidget()->parentWidget() : nullptr)) {
        const int i = tabs->indexOf(this);
        if (i >= 0) tabs->setTabText(i, QCoreApplication::translate("wb::OwnTexts", "Spectrum"));
    }
    if (!made()) return;
    m_labels[0]->setText(tr("Column"));
    m_labels[1]->setText(tr("Smoothing"));
    m_labels[4]->setText(tr("Spectral window"));
    m_labels[5]->setText(tr("Segment"));
    m_labels[6]->setText(tr("Interval, s"));
    m_labels[7]->setText(tr("Time"));
    const QString smoothings[kChoiceCount] = {tr("No"),     tr("LSM"),            tr("Spline"),  tr("Moving average"),
                                              tr("Median"), tr("Savitzky-Golay"), tr("Low-pass")};
    for (int i = 0; i < kChoiceCount; ++i) SpectrumSmoothing->setItemText(i, smoothings[i]);
    const QString windows[] = {tr("Rectangular"), tr("Hann"), tr("Hamming"), tr("Blackman-Harris")};
    for (int i = 0; i < 4; ++i) SpectrumWindow->setItemText(i, windows[i]);
    // The list is still empty if the table has had no columns so far.
    if (SpectrumTimeColumn->count() > 0) SpectrumTimeColumn->setItemText(0, tr("(interval)"));
    SpectrumWelch->setText(tr("Welch density"));
    SpectrumDecibels->setText(tr("dB"));
    SpectrumLogFrequency->setText(tr("Logarithmic frequency"));
    SpectrumConstruct->setText(tr("Construct"));
    SpectrumCopy->setText(tr("Copy"));
    SpectrumStatistics->setHorizontalHeaderLabels({tr("Column"), tr("Curve")});
    SpectrumStatistics->setVerticalHeaderLabels(kor::statisticsNames(russian()));
    // The two parameter labels depend on the kind of smoothing, so they are translated there.
    smoothingChanged();
}

void FrequencyPage::smoothingChanged()
{
    // The parameters each kind takes, with their ranges and first values.
    const int choice = SpectrumSmoothing->currentIndex();
    // No smoothing and the spline take no parameters; only Savitzky-Golay and low-pass take a
    // second one.
    const bool first = choice != kChoiceNone && choice != kChoiceSpline;
    const bool second = choice == kChoiceSavitzkyGolay || choice == kChoiceLowPass;
    SpectrumParameter->setEnabled(first);
    SpectrumSecond->setEnabled(second);
    // A new range can clamp the present value, and that would otherwise be signalled as if the
    // user had changed it.
    const QSignalBlocker b1(SpectrumParameter), b2(SpectrumSecond);
    switch (choice) {
    case kChoiceLsm:
        m_labels[2]->setText(tr("Degree"));
        // The value is carried over between kinds and clamped: a window of 25 becomes degree 10.
        SpectrumParameter->setRange(1, 10);
        break;
    case kChoiceMovingAverage:
    case kChoiceMedian:
    case kChoiceSavitzkyGolay:
        m_labels[2]->setText(tr("Window, samples"));
        SpectrumParameter->setRange(1, kor::kMaxFilterWindow);
        // From 1 the arrows go through the odd lengths 1, 3, 5, which have a middle sample.
        SpectrumParameter->setSingleStep(2);
        break;
    case kChoiceLowPass:
        m_labels[2]->setText(tr("Order"));
        SpectrumParameter->setRange(1, kor::kMaxButterworthOrder);
        SpectrumParameter->setSingleStep(1);
        break;
    default: m_labels[2]->setText(QString());
    }
    if (choice == kChoiceSavitzkyGolay) {
        m_labels[3]->setText(tr("Polynomial order"));
        SpectrumSecond->setDecimals(0);
        SpectrumSecond->setRange(0, kor::kMaxSavgolOrder);
    } else if (choice == kChoiceLowPass) {
        m_labels[3]->setText(tr("Cut-off, Hz"));
        // The decimals must be set before the range. With the 0 decimals of Savitzky-Golay still
        // in force, the spin box would round the lower limit of 0.001 to 0.
        SpectrumSecond->setDecimals(3);
        SpectrumSecond->setRange(0.001, 1e6);
    } else {
        m_labels[3]->setText(QString());
    }
}

kor::TimeBase FrequencyPage::timeBase(int samples) const
{
    // Item 0 is the fixed interval, so table columns start at item 1. An empty list, at -1, also
    // falls back to the interval.
    const int column = SpectrumTimeColumn->currentIndex() - 1;
    if (column < 0) return kor::TimeBase(SpectrumInterval->value());
    return kor::timeBaseOfColumn(m_sources.table(), column, samples);
}

void FrequencyPage::followTime(const kor::TimeChoice& time)
{
    // Kept even when the controls do not exist yet; refreshColumns applies it once it fills the
    // lists.
    m_time = time;
    if (made()) showTimeChoice();
}

void FrequencyPage::showTimeChoice()
{
    // The options' clock as the tab's starting choice; the tab's controls may
    // then differ from it for its own spectra.
    SpectrumInterval->setValue(m_time.interval);
    const int column = kor::columnNamed(m_sources.table(), m_time.column);
    // A result of -1 selects item 0, the interval. The test guards against a table that has gained
    // columns since the list was filled.
    if (column + 1 < SpectrumTimeColumn->count()) SpectrumTimeColumn->setCurrentIndex(column + 1);
}

// Returns the curve to transform and, through perSample, how many of its points make up one sample
// interval. The suffix is left as it was when there is no smoothing.
kor::TArray FrequencyPage::curveOf(const kor::TArray& samples, const kor::TimeBase& time, QString* suffix, int* perSample)
{
    const int choice = SpectrumSmoothing->currentIndex();
    const int p = SpectrumParameter->value();
    *perSample = 1;
    if (choice == kChoiceNone) return samples;
    const double second = SpectrumSecond->value();
    const kor::Smoothing smoothing = choice == kChoiceLsm      ? kor::Smoothing::leastSquares(p)
                                     : choice == kChoiceSpline ? kor::Smoothing::spline()
                                     : choice == kChoiceMedian ? kor::Smoothing::median(p)
                                     : choice == kChoiceSavitzkyGolay
                                         ? kor::Smoothing::savitzkyGolay(p, int(second))
                                     : choice == kChoiceLowPass ? kor::Smoothing::lowPass(p, second)
                                                                : kor::Smoothing::movingAverage(p);
    *suffix = smoothing.titleSuffix();
    *perSample = smoothing.pointsPerSample();
    // A state of its own, so neither the shared analysis state nor a run on another tab is
    // disturbed.
    kor::AnalysisState st;
    st.samples = samples;
    st.sampleCount = int(samples.size());
    kor::smooth(st, smoothing, time);
    // The values are copied into the result, so nothing returned refers to the local state.
    return *kor::smoothedCurve(st, smoothing, false).values;
}

void FrequencyPage::SpectrumConstructClick()
{
    kor::guarded(this, [&] {
        const int column = SpectrumColumn->currentIndex();
        if (column < 0)
            throw kor::Error(tr("There is no column to take the spectrum of: open a data base."));
        kor::AnalysisState st;
        st.readColumn(m_sources.table(), column);
        st.requireCurve();
        const kor::TimeBase time = timeBase(st.sampleCount);
        // The transform is given a single interval for all samples, so unevenly spaced times are
        // refused before any work is done.
        time.requireEven();
        QString suffix;
        int perSample = 1;
        const kor::TArray curve = curveOf(st.samples, time, &suffix, &perSample);
        // The spline's points lie a fiftieth of a sample interval apart.
        const kor::TimeBase curveTime(time.interval() / perSample);
        const auto window = static_cast<kor::SpectrumWindow>(SpectrumWindow->currentIndex());
        // The interval passed is that of the curve's points. For samples 0.02 s apart and 50
        // points to each, it is 0.0004 s.
        kor::Spectrum s = SpectrumWelch->isChecked()
                              ? kor::welchDensity(curve, curveTime.interval(), SpectrumSegment->value(), window)
                              : kor::amplitudeSpectrum(curve, curveTime.interval(), window);
        const bool db = SpectrumDecibels->isChecked();
        const kor::TArray shown = db ? kor::spectrumDecibels(s) : s.value;
        // The cursors were set on the previous spectrum, so they go before the new one is drawn.
        SpectrumChart->interaction().removeCursors();
        drawSpectrum(*SpectrumChart, s, shown, SpectrumColumn->currentText() + suffix, db, SpectrumLogFrequency->isChecked());
        const kor::SpectrumPeak peak = kor::spectrumPeak(s);
        // The peak is found in the spectrum itself, but its height is read from the drawn values,
        // so it is in decibels whenever the chart is.
        SpectrumPeak->setText(tr("Peak: %1 Hz, %2").arg(shortNumber(peak.frequency), shortNumber(shown[size_t(peak.index)])));
        const int last = st.sampleCount - 1;
        const kor::SampleStatistics original = kor::sampleStatistics(st.samples, 0, last, time);
        // A spline curve has more points than the column, so it gets its own last index and clock;
        // other curves share those of the samples.
        const kor::SampleStatistics drawn =
            perSample > 1 ? kor::sampleStatistics(curve, 0, int(curve.size()) - 1, curveTime)
                          : kor::sampleStatistics(curve, 0, last, time);
        m_statistics = kor::statisticsText(original, drawn, russian());
        const auto a = kor::statisticsFigures(original), b = kor::statisticsFigures(drawn);
        for (int r = 0; r < int(a.size()); ++r) {
            // The table takes ownership of the new item and deletes the one it replaces, so
            // repeated constructions do not pile up items.
            SpectrumStatistics->setItem(r, 0, new QTableWidgetItem(shortNumber(a[size_t(r)])));
            SpectrumStatistics->setItem(r, 1, new QTableWidgetItem(shortNumber(b[size_t(r)])));
        }
        // Moved only now, since the drawing and the peak above still read it. These three members
        // are what the CSV export uses, so they must describe the same spectrum.
        m_spectrum = std::move(s);
        m_shown = shown;
        m_decibels = db;
    });
}

// Copies the text built by the last Construct and not the shortened figures in the table.
void FrequencyPage::SpectrumCopyClick() { QGuiApplication::clipboard()->setText(m_statistics); }

}  // namespace wb
