// The filters, the time base, the spectra and the statistics on small cases
// worked out by hand, and their refusals.
#include "core/datatable.h"
#include "core/filters.h"
#include "core/fourier.h"
#include "core/statistics.h"
#include "core/timebase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <random>

using namespace kor;

namespace {

bool refuses(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RefusalError&) {
        return true;
    }
    return false;
}

void expectNear(const TArray& got, const TArray& want, double tol, const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " at " << i;
}

// |H(e^{i w})| of the cascade at w radians per sample.
double gainAt(const std::vector<Biquad>& sections, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
    std::complex<double> h = 1;
    for (const Biquad& q : sections) h *= (q.b0 + q.b1 * z1 + q.b2 * z2) / (1.0 + q.a1 * z1 + q.a2 * z2);
    return std::abs(h);
}

}  // namespace

// The window shrinks symmetrically at the edges: the ends keep their samples
// and no value is shifted.
TEST(MovingFilters, SmallCasesWithTheirEdges)
{
    const TArray y{1, 2, 3, 4, 10};
    expectNear(movingAverage(y, 1), y, 0, "average of 1");
    expectNear(movingAverage(y, 3), {1, 2, 3, 17.0 / 3, 10}, 1e-15, "average of 3");
    expectNear(movingAverage(y, 5), {1, 2, 4, 17.0 / 3, 10}, 1e-15, "average of 5");
    expectNear(movingAverage(y, 9), {1, 2, 4, 17.0 / 3, 10}, 1e-15, "average wider than the record");

    const TArray z{5, 1, 4, 2, 3, 9, 0};
    expectNear(runningMedian(z, 3), {5, 4, 2, 3, 3, 3, 0}, 0, "median of 3");
    expectNear(runningMedian(z, 5), {5, 4, 3, 3, 3, 3, 0}, 0, "median of 5");
    // Equal values leave the sorted window one at a time.
    expectNear(runningMedian({2, 2, 2, 1, 2, 2}, 3), {2, 2, 2, 2, 2, 2}, 0, "repeated values");
    // A spike is removed, a step is kept sharp.
    expectNear(runningMedian({0, 0, 100, 0, 0, 5, 5, 5}, 3), {0, 0, 0, 0, 0, 5, 5, 5}, 0, "spike and step");
    EXPECT_TRUE(movingAverage({}, 3).empty());
    EXPECT_TRUE(runningMedian({}, 3).empty());
}

// The running sum is summed afresh now and then, so a long record on a large
// offset keeps its small variations.
TEST(MovingFilters, LongRecordOnALargeOffsetAgreesWithDirectSums)
{
    const int n = 30000, w = 101;
    TArray y(n);
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0, 1e-3);
    for (int i = 0; i < n; ++i) y[size_t(i)] = 1e6 + std::sin(i * 0.01) * 1e-2 + noise(rng);
    const TArray got = movingAverage(y, w);
    double worst = 0;
    for (int i = w / 2; i < n - w / 2; i += 7) {
        double s = 0;
        for (int j = i - w / 2; j <= i + w / 2; ++j) s += y[size_t(j)] - 1e6;
        worst = std::max(worst, std::abs(got[size_t(i)] - 1e6 - s / w));
    }
    EXPECT_LT(worst, 1e-9);
}

TEST(MovingFilters, RefuseWindowsThatAreNotOddOrHoldNonNumbers)
{
    for (int w : {0, -1, 2, 4, kMaxFilterWindow + 2}) {
        EXPECT_TRUE(refuses([&] { movingAverage({1, 2, 3}, w); })) << w;
        EXPECT_TRUE(refuses([&] { runningMedian({1, 2, 3}, w); })) << w;
    }
    EXPECT_TRUE(refuses([] { runningMedian({1, NAN, 3}, 3); }));
    EXPECT_TRUE(refuses([] { movingAverage({1, INFINITY, 3}, 3); }));
}

// The classic weights, and a polynomial of the filter's order kept exactly,
// edges included, with its derivatives in units per second.
TEST(SavitzkyGolay, WeightsAndPolynomialsKept)
{
    expectNear(savitzkyGolayWeights(5, 2, 0, 2), {-3 / 35.0, 12 / 35.0, 17 / 35.0, 12 / 35.0, -3 / 35.0}, 1e-15,
               "smoothing weights 5.2");
    expectNear(savitzkyGolayWeights(5, 2, 1, 2), {-0.2, -0.1, 0, 0.1, 0.2}, 1e-15, "first derivative 5.2");
    expectNear(savitzkyGolayWeights(5, 1, 0, 0), {0.6, 0.4, 0.2, 0, -0.2}, 1e-15, "line at the first position");

    const double dt = 0.5;
    TArray y, dy, d2y;
    for (int i = 0; i < 40; ++i) {
        const double t = i * dt;
        y.push_back(2 + 3 * t - 0.5 * t * t + 0.1 * t * t * t);
        dy.push_back(3 - t + 0.3 * t * t);
        d2y.push_back(-1 + 0.6 * t);
    }
    expectNear(savitzkyGolay(y, 7, 3), y, 1e-11, "cubic kept");
    expectNear(savitzkyGolay(y, 7, 3, 1, dt), dy, 1e-10, "its derivative");
    expectNear(savitzkyGolay(y, 9, 4, 2, dt), d2y, 1e-9, "its second derivative");
    // Order 0 is the plain average in the middle.
    EXPECT_NEAR(savitzkyGolay({1, 2, 6, 2, 1}, 3, 0)[2], 10.0 / 3, 1e-15);
}

TEST(SavitzkyGolay, Refusals)
{
    const TArray y{1, 2, 3, 4, 5, 6, 7};
    EXPECT_TRUE(refuses([&] { savitzkyGolay(y, 5, 5); }));        // order not below the window
    EXPECT_TRUE(refuses([&] { savitzkyGolay(y, 9, 2); }));        // window longer than the column
    EXPECT_TRUE(refuses([&] { savitzkyGolay(y, 4, 2); }));        // even window
    EXPECT_TRUE(refuses([&] { savitzkyGolay(y, 5, 1, 2); }));     // derivative above the order
    EXPECT_TRUE(refuses([&] { savitzkyGolay(y, 5, 2, 1, 0); }));  // no interval
    EXPECT_TRUE(refuses([&] { savitzkyGolay(y, 5, -1); }));
}

// The designed sections: -3 dB at the cut-off and 1 at 0 Hz for every order,
// and the textbook coefficients at a quarter of the sampling rate.
TEST(Butterworth, SectionsAndGains)
{
    const auto first = butterworthLowPass(1, 0.25, 1.0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0].b0, 0.5, 1e-15);
    EXPECT_NEAR(first[0].b1, 0.5, 1e-15);
    EXPECT_NEAR(first[0].a1, 0.0, 1e-15);
    const auto second = butterworthLowPass(2, 25, 0.01);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(second[0].a1, 0, 1e-15);
    EXPECT_NEAR(second[0].a2, 3 - 2 * std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(second[0].b0, (4 - 2 * std::sqrt(2.0)) / 4, 1e-15);

    const double dt = 0.001, fc = 60;
    for (int order = 1; order <= kMaxButterworthOrder; ++order) {
        const auto s = butterworthLowPass(order, fc, dt);
        EXPECT_EQ(int(s.size()), (order + 1) / 2);
        EXPECT_NEAR(gainAt(s, 0), 1, 1e-13) << order;
        EXPECT_NEAR(gainAt(s, 2 * M_PI * fc * dt), std::sqrt(0.5), 1e-12) << order;
        EXPECT_LT(gainAt(s, 2 * M_PI * 4 * fc * dt), std::pow(0.25, order) * 1.2) << order;
    }
}

// Forward and backward: a constant stays exactly, a slow sine passes without
// a shift, a fast one is removed; short records are padded with what there is.
TEST(Butterworth, ZeroPhaseFiltering)
{
    expectNear(butterworthFiltFilt(TArray(50, 3.25), 4, 10, 0.01), TArray(50, 3.25), 1e-12, "constant");
    const double dt = 0.001;
    TArray y, slow;
    for (int i = 0; i < 4000; ++i) {
        const double t = i * dt;
        slow.push_back(std::sin(2 * M_PI * 5 * t));
        y.push_back(slow.back() + 0.5 * std::sin(2 * M_PI * 300 * t));
    }
    const TArray f = butterworthFiltFilt(y, 6, 50, dt);
    for (int i = 500; i < 3500; i += 13) EXPECT_NEAR(f[size_t(i)], slow[size_t(i)], 2e-4) << i;
    EXPECT_EQ(butterworthFiltFilt({1, 2, 3}, 8, 0.1, 1).size(), 3u);
    EXPECT_EQ(butterworthFiltFilt({4}, 2, 0.1, 1), TArray{4});
    EXPECT_TRUE(refuses([] { butterworthLowPass(0, 1, 0.01); }));
    EXPECT_TRUE(refuses([] { butterworthLowPass(9, 1, 0.01); }));
    EXPECT_TRUE(refuses([] { butterworthLowPass(2, 50, 0.01); }));  // at the Nyquist frequency
    EXPECT_TRUE(refuses([] { butterworthLowPass(2, 0, 0.01); }));
    EXPECT_TRUE(refuses([] { butterworthLowPass(2, 1, -1); }));
}

TEST(TimeBaseTest, IntervalOrRisingColumn)
{
    const TimeBase fixed;
    EXPECT_DOUBLE_EQ(fixed.interval(), 0.5);
    EXPECT_DOUBLE_EQ(fixed.at(3), 1.5);
    EXPECT_FALSE(fixed.fromColumn());

    const TimeBase col = TimeBase::fromTimes({10, 10.5, 11.5, 12});
    EXPECT_TRUE(col.fromColumn());
    EXPECT_DOUBLE_EQ(col.at(2), 11.5);
    EXPECT_DOUBLE_EQ(col.at(5), 13.0);  // past the end, the last step goes on
    EXPECT_NEAR(col.interval(), 2.0 / 3, 1e-15);
    EXPECT_TRUE(refuses([&] { col.requireEven(); }));
    EXPECT_NO_THROW(TimeBase::fromTimes({0, 0.001, 0.002, 0.003}).requireEven());

    EXPECT_TRUE(refuses([] { TimeBase::fromTimes({0, 1, 1}); }));
    EXPECT_TRUE(refuses([] { TimeBase::fromTimes({0, 2, 1}); }));
    EXPECT_TRUE(refuses([] { TimeBase::fromTimes({0}); }));
    EXPECT_TRUE(refuses([] { TimeBase(0); }));
    EXPECT_TRUE(refuses([] { TimeBase(NAN); }));
}

// The time of curve points between samples, the choice of a column by its
// name with its fallback, and the interval as typed.
TEST(TimeBaseTest, PointsBetweenSamplesAndTheChoice)
{
    // On the designed clock a spline's point i is at i / (2 * 50) s exactly.
    const TimeBase fixed;
    EXPECT_TRUE(fixed.standard());
    for (int i : {0, 1, 49, 50, 51, 3275}) EXPECT_EQ(fixed.atPoint(i, 50), i / (2.0 * 50)) << i;
    const TimeBase col = TimeBase::fromTimes({10, 10.5, 11.5, 12});
    EXPECT_FALSE(col.standard());
    EXPECT_DOUBLE_EQ(col.atPoint(100, 50), 11.5);
    EXPECT_DOUBLE_EQ(col.atPoint(75, 50), 11.0);  // half-way through the second step
    EXPECT_DOUBLE_EQ(col.atPoint(2, 1), 11.5);

    DataTable table;
    table.setColCount(2);
    table.setRowCount(5);
    const char* const cells[][5] = {{"T", "0", "1", "3", "4"}, {"Back", "3", "2", "1", "0"}};
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 5; ++r) table.setCell(c, r, QString::fromLatin1(cells[c][r]));
    QString fallback;
    EXPECT_DOUBLE_EQ(timeBaseOf({0.25, QString()}, table, 4, &fallback).at(3), 0.75);
    EXPECT_TRUE(fallback.isEmpty());
    EXPECT_DOUBLE_EQ(timeBaseOf({0.25, QStringLiteral("T")}, table, 4, &fallback).at(2), 3.0);
    EXPECT_TRUE(fallback.isEmpty());
    struct Case {
        const char* column;
        int samples;
        const char* why;
    } cases[] = {{"Back", 4, "must rise"}, {"None", 4, "no column"}, {"T", 5, "fewer than"}};
    for (const Case& c : cases) {
        const TimeBase t = timeBaseOf({0.25, QLatin1String(c.column)}, table, c.samples, &fallback);
        EXPECT_FALSE(t.fromColumn()) << c.column;
        EXPECT_DOUBLE_EQ(t.interval(), 0.25);
        EXPECT_TRUE(fallback.contains(QLatin1String(c.why))) << fallback.toStdString();
    }

    double v = 0;
    EXPECT_TRUE(readInterval(QStringLiteral(" 0,001 "), &v));
    EXPECT_EQ(v, 0.001);
    EXPECT_TRUE(readInterval(QStringLiteral("2.5"), &v));
    EXPECT_EQ(v, 2.5);
    for (const char* bad : {"0", "-1", "", "x", "1e999", "nan"}) EXPECT_FALSE(readInterval(QLatin1String(bad), &v)) << bad;
}

TEST(SpectrumTest, WindowsAndTheirNames)
{
    expectNear(spectrumWindowValues(SpectrumWindow::Hann, 4), {0, 0.5, 1, 0.5}, 1e-15, "hann");
    expectNear(spectrumWindowValues(SpectrumWindow::Hamming, 4), {0.08, 0.54, 1, 0.54}, 1e-15, "hamming");
    expectNear(spectrumWindowValues(SpectrumWindow::BlackmanHarris, 2), {6e-5, 1}, 1e-15, "blackman-harris");
    for (auto w :
         {SpectrumWindow::Rectangular, SpectrumWindow::Hann, SpectrumWindow::Hamming, SpectrumWindow::BlackmanHarris})
        EXPECT_EQ(spectrumWindowNamed(spectrumWindowName(w).toUpper()), w);
    EXPECT_FALSE(spectrumWindowNamed(QStringLiteral("kaiser")));
}

// A sine on a bin shows its amplitude and frequency exactly, the offset its
// value at 0 Hz; the Nyquist bin of an even length is counted once.
TEST(SpectrumTest, AmplitudeOfKnownSignals)
{
    const int n = 64;
    const double dt = 0.01;
    TArray y(n);
    for (int j = 0; j < n; ++j) y[size_t(j)] = 3 + 2 * std::sin(2 * M_PI * 8 * j / n + 0.3);
    const Spectrum rect = amplitudeSpectrum(y, dt);
    ASSERT_EQ(rect.value.size(), 33u);
    EXPECT_NEAR(rect.frequency[8], 12.5, 1e-12);
    EXPECT_NEAR(rect.value[0], 3, 1e-12);
    EXPECT_NEAR(rect.value[8], 2, 1e-12);
    EXPECT_NEAR(rect.value[7], 0, 1e-12);
    const SpectrumPeak peak = spectrumPeak(rect);
    EXPECT_EQ(peak.index, 8);
    EXPECT_NEAR(peak.value, 2, 1e-12);
    // Hann: the amplitude at the bin, half of it at each neighbour.
    const Spectrum hann = amplitudeSpectrum(y, dt, SpectrumWindow::Hann);
    EXPECT_NEAR(hann.value[8], 2, 1e-12);
    EXPECT_NEAR(hann.value[9], 1, 1e-12);
    EXPECT_NEAR(hann.value[10], 0, 1e-12);

    const Spectrum nyq = amplitudeSpectrum({1, -1, 1, -1}, 1);
    expectNear(nyq.value, {0, 0, 1}, 1e-15, "nyquist");
    const Spectrum odd = amplitudeSpectrum({1, 2, 3, 4, 5}, 0.5);
    expectNear(odd.frequency, {0, 0.4, 0.8}, 1e-15, "odd length");

    const TArray db = spectrumDecibels(rect);
    EXPECT_NEAR(db[8], 20 * std::log10(2.0), 1e-9);
    EXPECT_TRUE(refuses([] { amplitudeSpectrum({1}, 1); }));
    EXPECT_TRUE(refuses([] { amplitudeSpectrum({1, 2}, 0); }));
}

TEST(SpectrumTest, RealFftOfAPrimeLengthAgreesWithTheSum)
{
    const TArray x{0.3, -1.2, 2.5, 0.0, 4.1, -0.7, 1.9};
    const auto got = realFft(x);
    ASSERT_EQ(got.size(), 4u);
    for (size_t k = 0; k < got.size(); ++k) {
        std::complex<double> s = 0;
        for (size_t j = 0; j < x.size(); ++j) s += x[j] * std::polar(1.0, -2 * M_PI * double(j * k) / 7.0);
        EXPECT_NEAR(std::abs(got[k] - s), 0, 1e-12) << k;
    }
}

// One segment of a cosine on bin 2: 2 |X|^2 / (fs L) = 4 at 2/L Hz, and the
// density sums to the mean square; four segments of 8 in 20 samples.
TEST(SpectrumTest, WelchDensity)
{
    TArray y(8);
    for (int j = 0; j < 8; ++j) y[size_t(j)] = std::cos(2 * M_PI * 2 * j / 8);
    const Spectrum one = welchDensity(y, 1, 8, SpectrumWindow::Rectangular);
    EXPECT_TRUE(one.power);
    expectNear(one.value, {0, 0, 4, 0, 0}, 1e-14, "one segment");
    double area = 0;
    for (double v : one.value) area += v / 8;
    EXPECT_NEAR(area, 0.5, 1e-14);

    TArray z(20);
    for (int j = 0; j < 20; ++j) z[size_t(j)] = 5 + std::cos(2 * M_PI * j / 4);  // every segment the same
    const Spectrum four = welchDensity(z, 0.5, 8, SpectrumWindow::Rectangular);
    expectNear(four.value, {0, 0, 2, 0, 0}, 1e-13, "offset removed, averaged");
    EXPECT_TRUE(refuses([&] { welchDensity(z, 0.5, 21); }));
    EXPECT_TRUE(refuses([&] { welchDensity(z, 0.5, 1); }));
}

TEST(StatisticsTest, FiguresOfAStretch)
{
    const SampleStatistics s = sampleStatistics({9, 1, 2, 3, 4, 9}, 4, 1, TimeBase(0.5));
    EXPECT_EQ(s.count, 4);
    EXPECT_DOUBLE_EQ(s.mean, 2.5);
    EXPECT_DOUBLE_EQ(s.rms, std::sqrt(7.5));
    EXPECT_DOUBLE_EQ(s.deviation, std::sqrt(1.25));
    EXPECT_DOUBLE_EQ(s.minimum, 1);
    EXPECT_DOUBLE_EQ(s.maximum, 4);
    EXPECT_DOUBLE_EQ(s.peakToPeak, 3);
    EXPECT_DOUBLE_EQ(s.slope, 2);  // one per sample, two per second

    const SampleStatistics t = sampleStatistics({0, 1, 2, 10}, 0, 99, TimeBase::fromTimes({0, 1, 2, 10}));
    EXPECT_EQ(t.count, 4);
    EXPECT_NEAR(t.slope, 1, 1e-15);

    TArray sine(100);
    for (int j = 0; j < 100; ++j) sine[size_t(j)] = 7 + std::sin(2 * M_PI * 5 * j / 100.0);
    EXPECT_NEAR(sampleStatistics(sine, 0, 99, TimeBase(0.01)).dominantFrequency, 5, 1e-12);
    EXPECT_EQ(sampleStatistics({4}, 0, 0, TimeBase()).slope, 0);
    EXPECT_TRUE(refuses([] { sampleStatistics({1, 2}, 5, 7, TimeBase()); }));
}
