// The filters and spectra over a long record against scipy.signal and numpy
// in the same run: each filter over 10^6 samples, the real FFT of 2^20
// samples and Welch's density of 10^6 samples (segments of 1024). Rounds of
// ours and the reference in turn, the best time of each; the reference is
// bench/signal_reference.py under the system's python3 (skipped without
// scipy).
#include "core/filters.h"
#include "core/fourier.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

// The three sines have periods of about 483, 37 and 3.7 samples (2π divided by 0.013, 0.17 and
// 1.7), so a window of 21 holds several turns of the fastest and a small part of the slowest.
// Nothing is random: each run times the same values.
kor::TArray signal(int n)
{
    kor::TArray y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        y[size_t(i)] = 3.0 * std::sin(0.013 * i) + 0.5 * std::cos(0.17 * i) + 0.1 * std::sin(1.7 * i);
    return y;
}

// The reference's best of `repeats` calls in ms; < 0 with *why when it cannot run.
double referenceMs(const char* name, int samples, int repeats, QString* why)
{
    QString python = QStringLiteral("/usr/bin/python3");
    // The fixed path comes first, so another python3 earlier on PATH is not taken in its place.
    // findExecutable returns an empty string when it finds none, which the next test relies on.
    if (!QFile::exists(python)) python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        *why = QStringLiteral("python3 is not installed");
        return -1;
    }
    QProcess p;
    p.start(python, {QStringLiteral(KORVANE_SOURCE_DIR "/bench/signal_reference.py"), QString::fromLatin1(name),
                     QString::number(samples), QString::number(repeats)});
    // Stays false unless the process ends within ten minutes with exit code 0 and its whole
    // trimmed output parses as one number; any extra text printed to stdout makes the parse fail.
    bool ok = false;
    const double ms =
        p.waitForFinished(600000) && p.exitCode() == 0 ? p.readAllStandardOutput().trimmed().toDouble(&ok) : 0;
    // Past this point only the last 200 bytes of stderr are kept, since a Python traceback ends
    // with the exception itself.
    if (ok) return ms;
    *why = QStringLiteral("scipy failed (python3-scipy installed?): ") +
           QString::fromUtf8(p.readAllStandardError().right(200));
    return -1;
}

// Only times are compared, not results, so `name` must select in the script the same computation,
// with the same parameters, as `ours` performs.
void againstReference(benchmark::State& state, const char* name, int samples,
                      const std::function<void(const kor::TArray&)>& ours)
{
    constexpr int kRounds = 3, kRepeats = 7;
    // Built once, outside the timed part, and shared by all the calls of `ours`.
    const kor::TArray y = signal(samples);
    double best = 1e300, reference = 1e300;
    QString why;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < kRepeats; ++i) {
                QElapsedTimer t;
                t.start();
                ours(y);
                best = std::min(best, double(t.nsecsElapsed()) / 1e6);
            }
            // The figure the script prints is used, not the time this process waits, so starting
            // Python is not added here.
            const double r = referenceMs(name, samples, kRepeats, &why);
            // Zero is refused along with failures because `reference` becomes a divisor below.
            if (r <= 0) {
                // Static, so the text behind c_str() outlives the return; assigned separately,
                // since an initializer would run for the first failure only.
                static std::string message;
                message = why.toStdString();
                state.SkipWithError(message.c_str());
                return;
            }
            reference = std::min(reference, r);
        }
    }
    state.counters["ours_ms"] = best;
    state.counters["scipy_ms"] = reference;
    // Below 1 ours is faster: 12 ms against 24 ms gives 0.5.
    state.counters["ratio"] = best / reference;
}

constexpr int kMillion = 1000000;

void BM_MovingAverage21_Of1e6_VsScipy(benchmark::State& state)
{
    // The temporary lives until the end of the full expression, so data() is valid here, and
    // freeing the result falls inside the timed call.
    againstReference(state, "moving-average", kMillion,
                     [](const kor::TArray& y) { benchmark::DoNotOptimize(kor::movingAverage(y, 21).data()); });
}
void BM_Median21_Of1e6_VsScipy(benchmark::State& state)
{
    againstReference(state, "median", kMillion,
                     [](const kor::TArray& y) { benchmark::DoNotOptimize(kor::runningMedian(y, 21).data()); });
}
void BM_Median21_Of1e6_VsScipyNdimage(benchmark::State& state)
{
    // Ours is the same call as in the benchmark above; only the reference differs.
    againstReference(state, "median-ndimage", kMillion,
                     [](const kor::TArray& y) { benchmark::DoNotOptimize(kor::runningMedian(y, 21).data()); });
}
void BM_SavitzkyGolay21_3_Of1e6_VsScipy(benchmark::State& state)
{
    againstReference(state, "savgol", kMillion,
                     [](const kor::TArray& y) { benchmark::DoNotOptimize(kor::savitzkyGolay(y, 21, 3).data()); });
}
void BM_SavitzkyGolayDerivative21_3_Of1e6_VsScipy(benchmark::State& state)
{
    againstReference(state, "savgol-derivative", kMillion, [](const kor::TArray& y) {
        benchmark::DoNotOptimize(kor::savitzkyGolay(y, 21, 3, 1, 0.001).data());
    });
}
void BM_LowPass4_50Hz_Of1e6_VsScipy(benchmark::State& state)
{
    // The arguments 4, 50 and 0.001 are not passed to the script, so a change here needs the same
    // change there.
    againstReference(state, "lowpass", kMillion, [](const kor::TArray& y) {
        benchmark::DoNotOptimize(kor::butterworthFiltFilt(y, 4, 50, 0.001).data());
    });
}
void BM_RealFft2p20_VsNumpy(benchmark::State& state)
{
    againstReference(state, "fft", 1 << 20,
                     [](const kor::TArray& y) { benchmark::DoNotOptimize(kor::realFft(y).data()); });
}
void BM_Welch1024_Of1e6_VsScipy(benchmark::State& state)
{
    // 10^6 is no multiple of 1024: 976 segments end to end cover 999,424 samples and leave 576.
    againstReference(state, "welch", kMillion, [](const kor::TArray& y) {
        benchmark::DoNotOptimize(kor::welchDensity(y, 0.001, 1024).value.data());
    });
}

}  // namespace

// One iteration already makes 21 calls of ours and three reference runs. The library's own time
// column covers all of that, so the counters are the figures to read.
BENCHMARK(BM_MovingAverage21_Of1e6_VsScipy)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Median21_Of1e6_VsScipy)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Median21_Of1e6_VsScipyNdimage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavitzkyGolay21_3_Of1e6_VsScipy)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavitzkyGolayDerivative21_3_Of1e6_VsScipy)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LowPass4_50Hz_Of1e6_VsScipy)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealFft2p20_VsNumpy)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Welch1024_Of1e6_VsScipy)->Iterations(1)->Unit(benchmark::kMillisecond);
