// Reading a 65,536-row by 10-column numeric CSV (a name row, then decimals)
// into the data table, beside pandas' read_csv of the same file with the same
// delimiter and decimal mark, measured in the same run: the best of several
// reads each (pandas timed inside Python, its start-up left out). The
// counter "ratio" is our time over pandas'; the target is 0.5 or less.
// Two layouts: a European logger's (";" and the decimal comma) and a US
// export's ("," and the decimal point).
#include "core/datatable.h"
#include "core/delimited.h"
#include "bench/child_run.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kRows = 65536;
constexpr int kCols = 10;
constexpr int kReads = 5;

const char kPandas[] = R"(
import sys, time
import pandas
path, sep, dec, n = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
best = None
for _ in range(n):
    t = time.perf_counter()
    df = pandas.read_csv(path, sep=sep, decimal=dec)
    e = time.perf_counter() - t
    best = e if best is None else min(best, e)
assert df.shape == (%1, %2), df.shape
assert df.dtypes.map(lambda t: t.kind == "f").all()
print(best * 1000)
)";

struct Sample {
    QTemporaryDir dir;
    QString path;
    Sample(char delimiter, char decimal)
    {
        path = dir.filePath(QStringLiteral("bench.csv"));
        QByteArray text;
        text.reserve(kRows * kCols * 10);
        for (int c = 0; c < kCols; ++c) text += (c ? QByteArray(1, delimiter) : QByteArray()) + "Channel " + QByteArray::number(c + 1);
        text += "\r\n";
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                if (c) text += delimiter;
                QByteArray v = QByteArray::number(r * 0.001 * (c + 1) - 12.5 + c, 'f', 3 + c % 3);
                if (decimal != '.') v.replace('.', decimal);
                text += v;
            }
            text += "\r\n";
        }
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(text);
    }
};

const Sample& sample(char delimiter)
{
    static const Sample european(';', ',');
    static const Sample us(',', '.');
    return delimiter == ';' ? european : us;
}

// pandas' best of `reads` read_csv calls of the sample in ms; < 0 when it
// cannot be had (*why says why).
double pandasMs(char delimiter, int reads, QString* why)
{
    // Debian's own Python, where python3-pandas installs.
    QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python)) python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        *why = QStringLiteral("python3 is not installed");
        return -1;
    }
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromLatin1(kPandas).arg(kRows).arg(kCols), sample(delimiter).path,
                     QString(QChar::fromLatin1(delimiter)), delimiter == ';' ? QStringLiteral(",") : QStringLiteral("."),
                     QString::number(reads)});
    bool ok = false;
    const double ms = p.waitForFinished(600000) && p.exitCode() == 0 ? p.readAllStandardOutput().trimmed().toDouble(&ok) : 0;
    if (ok) return ms;
    *why = QStringLiteral("pandas failed (python3-pandas installed?): ") + QString::fromUtf8(p.readAllStandardError().right(200));
    return -1;
}

// Our best of `reads` reads in ms.
double oursMs(benchmark::State& state, char delimiter, int reads)
{
    const QString& path = sample(delimiter).path;
    double best = 1e300;
    for (int i = 0; i < reads; ++i) {
        auto* t = new kor::DataTable;
        QElapsedTimer timer;
        timer.start();
        const kor::DelimitedFormat f = kor::loadDelimited(*t, path);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
        if (t->colCount() != kCols || t->rowCount() != kRows + 1 || f.delimiter != char16_t(delimiter))
            state.SkipWithError("wrong table");
        // Freeing the table is the caller's business, not the reading.
        delete t;
    }
    return best;
}

// Rounds of our reads and pandas' in turn, so a machine loaded by others
// weighs on both alike; the best time of each.
void readVsPandas(benchmark::State& state, char delimiter)
{
    constexpr int kRounds = 5;
    double ours = 1e300, pandas = 1e300;
    QString why;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            ours = std::min(ours, oursMs(state, delimiter, kReads));
            const double p = pandasMs(delimiter, kReads, &why);
            if (p <= 0) {
                static std::string message;
                message = why.toStdString();
                state.SkipWithError(message.c_str());
                return;
            }
            pandas = std::min(pandas, p);
        }
    }
    state.counters["ours_ms"] = ours;
    state.counters["pandas_ms"] = pandas;
    state.counters["ratio"] = ours / pandas;
}

void BM_Csv65536x10_SemicolonComma_VsPandas(benchmark::State& state) { readVsPandas(state, ';'); }
void BM_Csv65536x10_CommaPoint_VsPandas(benchmark::State& state) { readVsPandas(state, ','); }
BENCHMARK(BM_Csv65536x10_SemicolonComma_VsPandas)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Csv65536x10_CommaPoint_VsPandas)->Iterations(1)->Unit(benchmark::kMillisecond);

// Our read alone, timed by the library.
void BM_Csv65536x10_Read(benchmark::State& state)
{
    const QString& path = sample(';').path;
    for (auto _ : state) {
        auto* t = new kor::DataTable;
        kor::loadDelimited(*t, path);
        benchmark::DoNotOptimize(t->rowCount());
        state.PauseTiming();
        delete t;
        state.ResumeTiming();
    }
    state.counters["cells"] = double(kRows) * kCols;
}
BENCHMARK(BM_Csv65536x10_Read)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// korvane_batch convert of a 65,536 x 10 CSV of full-precision numbers (","
// and the decimal point) into a .kvb, as a process, against a C program that
// reads the file and converts every field with strtod (bench/strtod_csv.cpp):
// interleaved runs, medians.
void BM_Csv65536x10_ConvertProcess_VsStrtod(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("full.csv"));
    {
        QByteArray text;
        for (int c = 0; c < kCols; ++c) text += (c ? "," : "") + QByteArray("c") + QByteArray::number(c);
        text += "\r\n";
        std::uint64_t x = 88172645463325252ULL;
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                x ^= x << 13;
                x ^= x >> 7;
                x ^= x << 17;
                if (c) text += ',';
                text += QByteArray::number(double(x >> 11) / double(1ULL << 53) * 2000 - 1000, 'g', 17);
            }
            text += "\r\n";
        }
        QFile f(csv);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) state.SkipWithError("cannot write the CSV");
    }
    const QByteArray in = QFile::encodeName(csv), out = QFile::encodeName(dir.filePath(QStringLiteral("out.kvb")));
    const QByteArray batch = KORVANE_BINARY_DIR "/bin/korvane_batch";
    const QByteArray floor = KORVANE_BINARY_DIR "/bench/strtod_csv";
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        for (int i = 0; i < 7; ++i) {
            const korbench::Run a = korbench::runChild({batch, "convert", in, out});
            const korbench::Run b = korbench::runChild({floor, in});
            if (a.status != 0 || b.status != 0) {
                state.SkipWithError("a process failed");
                return;
            }
            ours.push_back(a.seconds);
            theirs.push_back(b.seconds);
        }
    }
    state.counters["process_s"] = korbench::median(ours);
    state.counters["strtod_process_s"] = korbench::median(theirs);
    state.counters["ratio_to_strtod"] = korbench::median(ours) / korbench::median(theirs);
}
BENCHMARK(BM_Csv65536x10_ConvertProcess_VsStrtod)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
