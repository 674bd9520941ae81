// Reading a data base of 65,536 lines into the data table, against a bare
// line scan of the same bytes.
#include "core/database.h"
#include "core/datatable.h"
#include "core/textfile.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

namespace {

QByteArray makeDataBase(int lines)
{
    // Three columns with names, the rest values with a decimal comma.
    QByteArray b;
    // The two count lines at the top are part of `lines`.
    const int cells = lines - 2;
    const int perColumn = cells / 3;
    b += "3\r\n" + QByteArray::number(perColumn) + "\r\n";
    int written = 0;
    for (int c = 0; c < 3; ++c) {
        b += (c == 0 ? "Angle\r\n" : c == 1 ? "Velocity\r\n" : "Temp\r\n");
        ++written;
        // The last column takes what the integer division left over: 65,536 lines give 65,534
        // cells and 21,844 a column, so 65,534 - 43,689 = 21,845 numbers follow its name, against
        // 21,843 in the others, and the line total comes out exact.
        const int n = c == 2 ? cells - written : perColumn - 1;
        for (int r = 0; r < n; ++r, ++written) {
            b += QByteArray::number(r * 0.001 - 12.5, 'f', 6).replace('.', ',');
            b += "\r\n";
        }
    }
    return b;
}

const QByteArray& sample()
{
    static const QByteArray b = makeDataBase(65536);
    return b;
}

void BM_ReadDataBase65536(benchmark::State& state)
{
    // Fetched before the loop, so building the text on the first call is not timed.
    const QByteArray& bytes = sample();
    for (auto _ : state) {
        // A new table each pass, so no load meets an earlier one's cells; its construction and
        // destruction are timed too.
        kor::DataTable t;
        kor::loadDataBase(t, bytes);
        benchmark::DoNotOptimize(t.cell(0, 1));
    }
    state.counters["lines"] = double(kor::splitLines(kor::decodeText(bytes)).size());
}
BENCHMARK(BM_ReadDataBase65536)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareLineScan65536(benchmark::State& state)
{
    const QByteArray& bytes = sample();
    for (auto _ : state) {
        int n = 0;
        for (char c : bytes) n += c == '\n';
        // With n unused, the compiler could drop the scan.
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_BareLineScan65536)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
