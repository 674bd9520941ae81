// The general number format (15 significant digits, the decimal comma, the
// "E" form): the formatter on std::to_chars and the exact long double fast
// path against the C library's "%.*Le" (the first formatter, kept as the
// tests' reference), over the same values in the same run; ratio = new / old.
#include "core/numbers.h"
#include "tests/common/reference_general_format.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kValues = 200000;

// Doubles as tables hold them: measured values with a few digits, integers,
// results of arithmetic with all 17, tiny and huge ones.
const std::vector<double>& doubles()
{
    static const std::vector<double> v = [] {
        std::mt19937_64 rng(42);
        std::vector<double> out;
        for (int i = 0; i < kValues; ++i) {
            switch (i % 4) {
            case 0: out.push_back(double(rng() % 1000000) / 1000.0); break;
            case 1: out.push_back(double(int64_t(rng() % 2000000) - 1000000)); break;
            case 2: out.push_back(std::ldexp(double(rng() >> 11), -53) * 200 - 100); break;
            default: out.push_back(std::ldexp(double(rng() >> 11), int(rng() % 200) - 153)); break;
            }
        }
        return out;
    }();
    return v;
}

// Long doubles as the curve tool computes them.
const std::vector<long double>& longDoubles()
{
    static const std::vector<long double> v = [] {
        std::vector<long double> out;
        for (int i = 0; i < kValues; ++i) {
            const long double x = i * 0.001L - 50;
            out.push_back(std::sin(x * x) + std::cos(2 * x) * x);
        }
        return out;
    }();
    return v;
}

template <typename T, typename F>
double nsPerValue(const std::vector<T>& values, F format)
{
    QElapsedTimer t;
    t.start();
    qsizetype total = 0;
    for (T v : values) total += format(static_cast<long double>(v)).size();
    benchmark::DoNotOptimize(total);
    return double(t.nsecsElapsed()) / double(values.size());
}

template <typename T>
void run(benchmark::State& state, const std::vector<T>& values)
{
    double fresh = 0, old = 0;
    for (auto _ : state) {
        fresh += nsPerValue(values, [](long double v) { return kor::formatGeneral(v, QLatin1Char(','), 15); });
        old += nsPerValue(values,
                          [](long double v) { return kor::test::referenceFormatGeneral(v, QLatin1Char(','), 15); });
    }
    const double n = double(state.iterations());
    state.counters["new_ns"] = fresh / n;
    state.counters["old_ns"] = old / n;
    state.counters["ratio"] = old > 0 ? fresh / old : 0;
}

void BM_GeneralFormatDoubles(benchmark::State& state) { run(state, doubles()); }
BENCHMARK(BM_GeneralFormatDoubles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GeneralFormatLongDoubles(benchmark::State& state) { run(state, longDoubles()); }
BENCHMARK(BM_GeneralFormatLongDoubles)->Unit(benchmark::kMillisecond)->Iterations(3);

// The 15 digits of a long double as one whole number, as the curve tool
// rounds every intermediate result: significantInteger15() beside its
// former path (the scaled long double product for values that are no
// double, the exact conversion for all others), and the C library's
// "%.14Le" (its reference), over the same values; ns a value.
void BM_SignificantInteger15(benchmark::State& state)
{
    const std::vector<long double>& values = longDoubles();
    auto time = [&](auto digits) {
        QElapsedTimer t;
        t.start();
        unsigned long long total = 0;
        for (long double v : values) total += digits(v);
        benchmark::DoNotOptimize(total);
        return double(t.nsecsElapsed()) / double(values.size());
    };
    double fresh = 1e300, scaled = 1e300, library = 1e300;
    for (auto _ : state) {
        fresh = std::min(fresh, time([](long double v) {
            kor::SignificantInteger d;
            kor::significantInteger15(v, &d);
            return d.digits;
        }));
        scaled = std::min(scaled, time([](long double v) {
            unsigned long long n = 0;
            int e = 0;
            if (!kor::detail::takenAsDouble(v) && kor::detail::fastInteger15(v, &n, &e)) return n;
            kor::SignificantInteger d;
            kor::detail::significantInteger15Slow(v, &d);
            return d.digits;
        }));
        library = std::min(library, time([](long double v) {
            kor::SignificantDigits d;
            kor::significantDigitsByCLibrary(v, 15, &d);
            return static_cast<unsigned long long>(d.count);
        }));
    }
    state.counters["new_ns"] = fresh;
    state.counters["scaled_ns"] = scaled;
    state.counters["clibrary_ns"] = library;
    state.counters["ratio_to_scaled"] = scaled > 0 ? fresh / scaled : 0;
}
BENCHMARK(BM_SignificantInteger15)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
