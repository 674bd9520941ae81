// The filters, spectra and statistics against scipy.signal and numpy on the
// recorded examples and a synthetic capture, to 1e-9 of each result's range.
// Skipped where python3 has no scipy.
#include "core/analysis.h"
#include "core/database.h"
#include "core/datatable.h"
#include "core/filters.h"
#include "core/fourier.h"
#include "core/statistics.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <functional>
#include <random>

using namespace kor;

namespace {

// Runs the same series through the library and through a Python script, then compares the two sets
// of numbers. The series go out as one JSON array; the script writes back an object keyed by
// series name, then by result name, and the test looks up each result under the name it builds
// here. These names are therefore a contract with signal_oracle.py: renaming a case or a window
// breaks the lookup. Samples and interval travel together, so both sides work on the same input.
struct Series {
    QString name;
    double interval;
    TArray values;
};

TArray exampleColumn(const QString& file, int column)
{
    DataTable t;
    loadDataBase(t, QStringLiteral(KORVANE_SOURCE_DIR "/examples/") + file);
    return columnSamples(t, column);
}

// A capture at 1 kHz: two tones, a drift, noise and a few spikes.
TArray synthetic()
{
    // The seed is fixed, but normal_distribution may give other numbers under another standard
    // library. That does no harm, because the script receives the samples themselves and not the
    // recipe.
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0, 0.2);
    TArray y(5000);
    for (size_t i = 0; i < y.size(); ++i) {
        // The 0.001 step has to match the interval given to the "capture" series, or the tones
        // would no longer lie at 7.5 and 120 Hz.
        const double t = double(i) * 0.001;
        y[i] = 2 + 0.3 * t + std::sin(2 * M_PI * 7.5 * t) + 0.4 * std::sin(2 * M_PI * 120 * t) + noise(rng);
        // Hits samples 0, 997, 1994, 2991, 3988 and 4985, so the first sample carries a spike and
        // the filters' edge handling is tried too.
        if (i % 997 == 0) y[i] += 5;
    }
    return y;
}

QJsonArray toJson(const TArray& v)
{
    QJsonArray a;
    for (double x : v) a.append(x);
    return a;
}

// A value that is not an array, such as that of a missing key, gives an empty result and no error.
TArray fromJson(const QJsonValue& v)
{
    TArray out;
    for (const QJsonValue& e : v.toArray()) out.push_back(e.toDouble());
    return out;
}

// Takes the larger of the spread and the size of the maximum, so a nearly flat series far from
// zero keeps a usable scale: values from 10 to 10.5 give 10.5, not 0.5. The array must not be
// empty, since both iterators are dereferenced.
double rangeOf(const TArray& v)
{
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return std::max(*hi - *lo, std::abs(*hi));
}

}  // namespace

TEST(SignalOracle, FiltersSpectraAndStatisticsAgreeWithScipy)
{
    const auto [python, ready] = test::pythonWith(QStringLiteral("import numpy, scipy.signal"));
    if (!ready) GTEST_SKIP() << "python3 with numpy and scipy is not installed (python3-numpy, python3-scipy)";

    const std::vector<Series> series{
        {QStringLiteral("pendulum"), 0.05, exampleColumn(QStringLiteral("pendulum.kvb"), 0)},
        {QStringLiteral("pulse"), 0.004, exampleColumn(QStringLiteral("pulse.kvb"), 0)},
        {QStringLiteral("capture"), 0.001, synthetic()}};
    QJsonArray input;
    for (const Series& s : series)
        input.append(QJsonObject{{QStringLiteral("name"), s.name},
                                 {QStringLiteral("interval"), s.interval},
                                 {QStringLiteral("values"), toJson(s.values)}});
    // The directory is deleted with this object, so it has to live until the results have been
    // read.
    QTemporaryDir dir;
    const QString in = test::writeTemp(dir, QStringLiteral("series.json"), QJsonDocument(input).toJson());
    const QString out = dir.filePath(QStringLiteral("results.json"));
    QProcess p;
    p.start(python, {QStringLiteral(KORVANE_SOURCE_DIR "/tests/core/signal_oracle.py"), in, out});
    // Also false when the process never started. The exit code means something only after this has
    // succeeded.
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonObject results = QJsonDocument::fromJson(test::readAll(out)).object();

    using Computed = std::function<TArray(const Series&)>;
    // In the names, "savgol 15.4 d1" is window 15, order 4, first derivative. A low-pass name
    // gives the cut-off as a fraction of the Nyquist frequency, while the function takes Hz: 0.3
    // at an interval of 0.001 s is 0.3 * 500 = 150 Hz.
    const std::vector<std::pair<QString, Computed>> cases{
        {QStringLiteral("average 9"), [](const Series& s) { return movingAverage(s.values, 9); }},
        {QStringLiteral("average 31"), [](const Series& s) { return movingAverage(s.values, 31); }},
        {QStringLiteral("median 7"), [](const Series& s) { return runningMedian(s.values, 7); }},
        {QStringLiteral("median 21"), [](const Series& s) { return runningMedian(s.values, 21); }},
        {QStringLiteral("savgol 11.3"), [](const Series& s) { return savitzkyGolay(s.values, 11, 3); }},
        {QStringLiteral("savgol 21.5"), [](const Series& s) { return savitzkyGolay(s.values, 21, 5); }},
        {QStringLiteral("savgol 15.4 d1"),
         [](const Series& s) { return savitzkyGolay(s.values, 15, 4, 1, s.interval); }},
        {QStringLiteral("savgol 9.2 d2"), [](const Series& s) { return savitzkyGolay(s.values, 9, 2, 2, s.interval); }},
        {QStringLiteral("lowpass 1 0.1"),
         [](const Series& s) { return butterworthFiltFilt(s.values, 1, 0.1 * 0.5 / s.interval, s.interval); }},
        {QStringLiteral("lowpass 2 0.3"),
         [](const Series& s) { return butterworthFiltFilt(s.values, 2, 0.3 * 0.5 / s.interval, s.interval); }},
        {QStringLiteral("lowpass 4 0.2"),
         [](const Series& s) { return butterworthFiltFilt(s.values, 4, 0.2 * 0.5 / s.interval, s.interval); }},
        {QStringLiteral("lowpass 5 0.15"),
         [](const Series& s) { return butterworthFiltFilt(s.values, 5, 0.15 * 0.5 / s.interval, s.interval); }},
        {QStringLiteral("lowpass 8 0.25"),
         [](const Series& s) { return butterworthFiltFilt(s.values, 8, 0.25 * 0.5 / s.interval, s.interval); }},
    };
    for (const Series& s : series) {
        const QJsonObject r = results.value(s.name).toObject();
        const double range = rangeOf(s.values);
        // An ASSERT inside the lambda leaves only the lambda, so a wrong length in one result does
        // not stop the others from being compared.
        auto compare = [&](const QString& name, const TArray& got, double scale) {
            const TArray want = fromJson(r.value(name));
            ASSERT_EQ(got.size(), want.size()) << s.name.toStdString() << ' ' << name.toStdString();
            double worst = 0;
            for (size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::abs(got[i] - want[i]));
            EXPECT_LE(worst, 1e-9 * scale) << s.name.toStdString() << ' ' << name.toStdString();
            // Prints the error already divided by its scale, so the figure can be read directly
            // against the 1e-9 limit.
            if (qEnvironmentVariableIsSet("KORVANE_ORACLE_REPORT"))
                std::printf("%-10s %-28s %.3g\n", qPrintable(s.name), qPrintable(name), worst / scale);
        };
        for (const auto& [name, computed] : cases) {
            const TArray want = fromJson(r.value(name));
            // A derivative has units of its own: its own range is the measure.
            compare(name, computed(s), name.contains(QLatin1String(" d")) ? rangeOf(want) : range);
        }
        for (auto w : {SpectrumWindow::Rectangular, SpectrumWindow::Hann, SpectrumWindow::Hamming,
                       SpectrumWindow::BlackmanHarris}) {
            const QString name = QStringLiteral("amplitude ") + spectrumWindowName(w);
            compare(name, amplitudeSpectrum(s.values, s.interval, w).value, range);
        }
        // The segment length is part of the result name, so the script has to choose 128 or 512 by
        // the same rule.
        const int segment = s.values.size() < 2000 ? 128 : 512;
        for (auto w : {SpectrumWindow::Hann, SpectrumWindow::Hamming, SpectrumWindow::Rectangular}) {
            const QString name = QStringLiteral("welch %1 %2").arg(segment).arg(spectrumWindowName(w));
            const Spectrum d = welchDensity(s.values, s.interval, segment, w);
            compare(name, d.value, rangeOf(fromJson(r.value(name))));
            // The frequencies depend on segment and interval but not on the window, so one key
            // serves all three passes. Their scale is the Nyquist frequency.
            compare(QStringLiteral("welch frequency"), d.frequency, 0.5 / s.interval);
        }
        const TArray st = fromJson(r.value(QStringLiteral("statistics")));
        // Guards the fixed positions read below; unlike the one in compare, this ASSERT ends the
        // whole test.
        ASSERT_EQ(st.size(), 9u);
        const SampleStatistics got = sampleStatistics(s.values, 0, int(s.values.size()) - 1, TimeBase(s.interval));
        EXPECT_EQ(got.count, int(st[0]));
        const double tol = 1e-9 * range;
        EXPECT_NEAR(got.mean, st[1], tol) << s.name.toStdString();
        EXPECT_NEAR(got.rms, st[2], tol) << s.name.toStdString();
        EXPECT_NEAR(got.deviation, st[3], tol) << s.name.toStdString();
        EXPECT_EQ(got.minimum, st[4]);
        EXPECT_EQ(got.maximum, st[5]);
        EXPECT_NEAR(got.peakToPeak, st[6], tol);
        // The small absolute term keeps a slope near zero from demanding an almost exact match.
        EXPECT_NEAR(got.slope, st[7], 1e-9 * std::abs(st[7]) + 1e-12) << s.name.toStdString();
        EXPECT_DOUBLE_EQ(got.dominantFrequency, st[8]) << s.name.toStdString();
    }
}
