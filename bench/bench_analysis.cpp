// The two smoothings at their largest: least squares of degree 10 over the
// longest column (65,535 numbers) and the spline over the longest column it
// accepts (1,311 numbers, 65,500 points); and reading a column of 65,535
// numbers from the data table.
#include "core/analysis.h"
#include "core/datatable.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cmath>

namespace {

kor::TArray signal(int n)
{
    kor::TArray y(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) y[size_t(i)] = 3.0 * std::sin(0.013 * i) + 0.5 * std::cos(0.17 * i);
    return y;
}

void BM_LeastSquaresDegree10Over65535(benchmark::State& state)
{
    const kor::TArray y = signal(kor::kMaxSamples);
    for (auto _ : state) {
        kor::LeastSquaresFit f = kor::mnk(y, 10);
        benchmark::DoNotOptimize(f.values.data());
    }
}
BENCHMARK(BM_LeastSquaresDegree10Over65535)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_SplineOver1311(benchmark::State& state)
{
    const kor::TArray y = signal(kor::kMaxSplineSamples);
    for (auto _ : state) {
        kor::SplineFit f = kor::spline(y);
        benchmark::DoNotOptimize(f.values.data());
    }
    state.counters["points"] = double(kor::spline(y).pointCount);
}
BENCHMARK(BM_SplineOver1311)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_ColumnSamples65535(benchmark::State& state)
{
    kor::DataTable t;
    t.setCell(0, 0, QStringLiteral("Signal"));
    const kor::TArray y = signal(kor::kMaxSamples);
    for (int r = 0; r < kor::kMaxSamples; ++r)
        t.setCell(0, r + 1, QString::number(y[size_t(r)], 'f', 6).replace(QLatin1Char('.'), QLatin1Char(',')));
    for (auto _ : state) {
        kor::TArray s = kor::columnSamples(t, 0);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_ColumnSamples65535)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
