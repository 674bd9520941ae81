// Long records on the chart component, offscreen, each figure beside the
// bound it is held to in the same run (a ratio below 1 meets it):
//   - a zoom step of a schedule of 10^7 points (the view set, the full
//     replot and its paint), against 30 ms;
//   - the full replot of a phase portrait of 10^7 points, against 300 ms;
//   - one readout move (the nearest drawn point under the pointer) over
//     the schedule and over the portrait, against 1 ms;
//   - the curves CSV of a schedule of 10^6 points (four numbers a row),
//     against the same numbers written with std::to_chars at the same 15
//     significant digits;
//   - a project of a 10^7 x 2 table saved (the check that it reads back, its
//     bytes, the safe save) and opened again, against 2 s;
//   - a 10^7 x 2 .kvb from the command line to its first picture
//     (korvane_batch render --long) against plain_long, a plain QCustomPlot
//     program reading with strtod and drawing one graph once: time and peak
//     memory;
//   - a 10^7 x 2 CSV read into the table, against pandas' read_csv of the
//     same file (its own timing, in a python3 that has pandas);
//   - a 10^6 x 10 CSV and a 10^7 x 2 CSV converted to a .kvb by
//     korvane_batch convert, the peak memory against the file's size + 12
//     bytes a number + 100 MB;
//   - a 64 MB .kvb whose every line is no number (each opens a column),
//     refused by korvane_batch convert: its peak memory against the file's
//     size + 100 MB, and its time.
#include "ui/chart.h"
#include "ui/curves_csv.h"

#include "bench/child_run.h"
#include "core/database.h"
#include "core/delimited.h"
#include "core/project.h"
#include "core/textfile.h"

#include "tests/ui/chart_setups.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

using namespace kor;
using namespace kor::test;

constexpr int kLong = 10000000;

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct LongChart {
    Chart chart;
    explicit LongChart(bool portrait)
    {
        chart.resize(1130, 850);  // the schedule chart on a 1280 x 1024 screen
        if (portrait) {
            setUpPortrait(chart);
            chart.series(0)->reserve(kLong);
            fillPortrait(chart.series(0), kLong);
        } else {
            setUpSchedule(chart);
            chart.series(0)->reserve(kLong);
            fillSchedule(chart.series(0), 0, kLong);
        }
        chart.show();
        chart.replotNow(true);
        QCoreApplication::processEvents();
    }
};

LongChart& schedule()
{
    static LongChart c(false);
    return c;
}

LongChart& portrait()
{
    static LongChart c(true);
    return c;
}

// The process figures come first: a child's peak memory counts the pages
// of the benchmark it is started from, which the charts below make large.
// The files of the process figures, made once: numbers as a logger writes
// them, the decimal comma in the data base, the point in the CSVs.
struct LongFiles {
    QTemporaryDir dir;
    QByteArray kvb, csv, wide, names, out;
    LongFiles()
    {
        kvb = QFile::encodeName(dir.filePath(QStringLiteral("long.kvb")));
        csv = QFile::encodeName(dir.filePath(QStringLiteral("long.csv")));
        wide = QFile::encodeName(dir.filePath(QStringLiteral("wide.csv")));
        names = QFile::encodeName(dir.filePath(QStringLiteral("names.kvb")));
        out = QFile::encodeName(dir.filePath(QStringLiteral("out")));
        write(kvb, [](QByteArray& b) {
            b += "2\r\n" + QByteArray::number(kLong + 1) + "\r\nTime\r\n";
            for (int i = 0; i < kLong; ++i) b += QByteArray::number(i) + "\r\n";
            b += "Pulse\r\n";
            for (int i = 0; i < kLong; ++i) b += QByteArray::number(signalValue(0, i, kLong), 'f', 5).replace('.', ',') + "\r\n";
        });
        write(csv, [](QByteArray& b) {
            b += "Time;Pulse\r\n";
            for (int i = 0; i < kLong; ++i)
                b += QByteArray::number(i) + ";" + QByteArray::number(signalValue(0, i, kLong), 'f', 5) + "\r\n";
        });
        write(names, [](QByteArray& b) {
            b += "2\r\n65536\r\n";
            b += QByteArray("a\n").repeated(32 << 20);
        });
        write(wide, [](QByteArray& b) {
            b += "A;B;C;D;E;F;G;H;I;J\r\n";
            for (int i = 0; i < 1000000; ++i) {
                for (int k = 0; k < 10; ++k)
                    b += QByteArray::number(signalValue(k, i, 1000000) * 1000, 'f', 4) + (k < 9 ? ";" : "\r\n");
            }
        });
    }
    template <typename F>
    static void write(const QByteArray& path, F&& make)
    {
        QByteArray bytes;
        bytes.reserve(qsizetype(200) << 20);
        make(bytes);
        QFile f(QFile::decodeName(path));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
};

LongFiles& files()
{
    static LongFiles f;
    return f;
}

void BM_LongKvbFirstPictureAgainstPlainQCustomPlot(benchmark::State& state)
{
    const QByteArray batch = KORVANE_BINARY_DIR "/bin/korvane_batch";
    const QByteArray plain = KORVANE_BINARY_DIR "/bench/plain_long";
    const QByteArray png = files().out + ".png";
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<double> ourS, plainS, ourMiB, plainMiB;
    for (auto _ : state) {
        const korbench::Run a = korbench::runChild(
            {batch, "render", files().kvb, "--tab", "schedule", "--column", "Pulse", "--none", "--long", "-o", png});
        const korbench::Run b = korbench::runChild({plain, files().kvb, png});
        if (a.status != 0 || b.status != 0) {
            state.SkipWithError("a render failed");
            return;
        }
        ourS.push_back(a.seconds), plainS.push_back(b.seconds);
        ourMiB.push_back(a.peakMiB), plainMiB.push_back(b.peakMiB);
    }
    state.counters["ours_s"] = median(ourS);
    state.counters["plain_s"] = median(plainS);
    state.counters["ours_MiB"] = median(ourMiB);
    state.counters["plain_MiB"] = median(plainMiB);
    state.counters["time_vs_plain"] = median(ourS) / median(plainS);
    state.counters["memory_vs_plain"] = median(ourMiB) / median(plainMiB);
}
BENCHMARK(BM_LongKvbFirstPictureAgainstPlainQCustomPlot)->Iterations(3)->Unit(benchmark::kMillisecond);

// korvane_batch convert of `in` into `out`, which ends with `status`: its
// peak memory against the file's size + 12 bytes a number + 100 MB.
void convertAgainstMemoryRule(benchmark::State& state, const QByteArray& in, const QByteArray& out, double numbers,
                              int status)
{
    const QByteArray batch = KORVANE_BINARY_DIR "/bin/korvane_batch";
    const double fileMiB = double(QFile(QFile::decodeName(in)).size()) / 1048576.0;
    const double ruleMiB = fileMiB + 12.0 * numbers / 1048576.0 + 100.0;
    std::vector<double> peak, seconds;
    for (auto _ : state) {
        const korbench::Run r = korbench::runChild({batch, "convert", in, out});
        if (r.status != status) {
            state.SkipWithError("the conversion did not end as it should");
            return;
        }
        peak.push_back(r.peakMiB);
        seconds.push_back(r.seconds);
    }
    state.counters["peak_MiB"] = median(peak);
    state.counters["rule_MiB"] = ruleMiB;
    state.counters["seconds"] = median(seconds);
    state.counters["memory_over_rule_ratio"] = median(peak) / ruleMiB;
}

// The 10^6 x 10 CSV (argument 0) and the 10^7 x 2 one (1) into a .kvb.
void BM_CsvToKvbMemoryRule(benchmark::State& state)
{
    const bool wide = state.range(0) == 0;
    convertAgainstMemoryRule(state, wide ? files().wide : files().csv, files().out + ".kvb", wide ? 1e7 : 2e7, 0);
}
BENCHMARK(BM_CsvToKvbMemoryRule)->ArgName("long")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);

// A .kvb of names only, refused (exit status 1).
void BM_NameLinesKvbRefusedWithinRule(benchmark::State& state)
{
    convertAgainstMemoryRule(state, files().names, files().out + ".txt", 0, 1);
}
BENCHMARK(BM_NameLinesKvbRefusedWithinRule)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_LongCsvIntoTableAgainstPandas(benchmark::State& state)
{
    // pandas' own time of read_csv, from a python3 that has it.
    double pandasS = 0;
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        QProcess p;
        p.start(QString::fromLatin1(python),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, time, pandas\nt = time.perf_counter()\npandas.read_csv(sys.argv[1], sep=';')\n"
                                "print(time.perf_counter() - t)"),
                 QFile::decodeName(files().csv)});
        if (p.waitForFinished(120000) && p.exitCode() == 0) {
            pandasS = p.readAllStandardOutput().trimmed().toDouble();
            break;
        }
    }
    if (pandasS <= 0) {
        state.SkipWithError("no python3 with pandas");
        return;
    }
    std::vector<double> ours;
    QElapsedTimer t;
    const DelimitedFormat f{u';', u'.', true, false, 0};
    for (auto _ : state) {
        t.start();
        DataTable table;
        loadDelimited(table, QFile::decodeName(files().csv), &f);
        ours.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    state.counters["ours_s"] = median(ours);
    state.counters["pandas_s"] = pandasS;
    state.counters["csv_vs_pandas"] = median(ours) / pandasS;
}
BENCHMARK(BM_LongCsvIntoTableAgainstPandas)->Iterations(3)->Unit(benchmark::kMillisecond);


// Zoom steps in and out around the middle, as the wheel and the zoom
// animation set the view.
void BM_LongScheduleZoomStep(benchmark::State& state)
{
    Chart& c = schedule().chart;
    std::vector<double> ms;
    QElapsedTimer t;
    int step = 0;
    for (auto _ : state) {
        const double half = 0.5 * std::pow(0.8, step % 12);
        ++step;
        t.start();
        c.interaction().zoomTo(0.5 - half, 0.5 + half, -1.01, 1.01);
        c.replotNow(true);
        QCoreApplication::processEvents();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = median(ms);
    state.counters["zoom_over_30ms_ratio"] = median(ms) / 30.0;
    c.interaction().undoZoom();
}
BENCHMARK(BM_LongScheduleZoomStep)->Iterations(24)->Unit(benchmark::kMillisecond);

void BM_LongPortraitReplot(benchmark::State& state)
{
    Chart& c = portrait().chart;
    std::vector<double> ms;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        c.replotNow(true);
        QCoreApplication::processEvents();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = median(ms);
    state.counters["portrait_over_300ms_ratio"] = median(ms) / 300.0;
}
BENCHMARK(BM_LongPortraitReplot)->Iterations(5)->Unit(benchmark::kMillisecond);

// arg 0: the schedule, 1: the portrait.
void BM_LongReadoutMove(benchmark::State& state)
{
    Chart& c = (state.range(0) ? portrait() : schedule()).chart;
    c.interaction().nearestPoint(QPoint(500, 400));  // the portrait's buckets are made at the first move
    std::vector<double> ms;
    QElapsedTimer t;
    int x = 100;
    for (auto _ : state) {
        x = 100 + (x + 37) % 900;
        t.start();
        benchmark::DoNotOptimize(c.interaction().nearestPoint(QPoint(x, 200 + x % 400)));
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = median(ms);
    state.counters["readout_over_1ms_ratio"] = median(ms) / 1.0;
}
BENCHMARK(BM_LongReadoutMove)->ArgName("portrait")->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_CurvesCsvAgainstToChars(benchmark::State& state)
{
    const int n = 1000000;
    CurveColumns c;
    c.intermediateName = QStringLiteral("smoothed");
    c.record.title = QStringLiteral("Pulse-L7");
    for (int i = 0; i < n; ++i) {
        c.record.time.append(double(i) / 2);
        c.record.sample.append(i);
        c.record.original.append(signalValue(1, i, n) * 37.5);
        c.record.intermediate.append(signalValue(2, i, n) * 37.5);
        c.record.drawn.append(signalValue(2, i, n));
    }
    const QVector<CurveColumns> curves{c};
    std::vector<double> ours, plain;
    QElapsedTimer t;
    std::vector<char> buf(size_t(n) * 100);
    for (auto _ : state) {
        qsizetype bytes = 0;
        t.start();
        curvesCsvTo(curves, QLatin1Char(','), [&](const char*, qsizetype k) { bytes += k; });
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(bytes);
        t.start();
        char* p = buf.data();
        char* const end = buf.data() + buf.size();
        const SeriesRecord& r = curves[0].record;
        for (int i = 0; i < n; ++i) {
            for (const double v : {r.time[i], r.original[i], r.intermediate[i], r.drawn[i]}) {
                p = std::to_chars(p, end, v, std::chars_format::general, 15).ptr;
                *p++ = ';';
            }
            *p++ = '\r';
            *p++ = '\n';
        }
        plain.push_back(double(t.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(p);
    }
    state.counters["csv_ms"] = median(ours);
    state.counters["to_chars_ms"] = median(plain);
    state.counters["csv_vs_to_chars"] = median(ours) / median(plain);
}
BENCHMARK(BM_CurvesCsvAgainstToChars)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LongProjectSaveAndOpen(benchmark::State& state)
{
    DataTable table;
    table.setColCount(2);
    table.setRowCount(kLong + 1);
    table.setCell(0, 0, QStringLiteral("Time"));
    table.setCell(1, 0, QStringLiteral("Pulse"));
    for (int r = 1; r <= kLong; ++r) {
        table.setCell(0, r, QString::number(r - 1));
        table.setCell(1, r, QString::number(signalValue(0, r, kLong), 'f', 5));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.kvp"));
    std::vector<double> save, open;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        benchmark::DoNotOptimize(readBackWarning(table, table.colCount(), table.rowCount()));
        writeFileSafely(path, projectBytes(table, {}));
        save.push_back(double(t.nsecsElapsed()) / 1e6);
        t.start();
        DataTable back;
        readProjectFile(path, back);
        open.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["save_ms"] = median(save);
    state.counters["open_ms"] = median(open);
    state.counters["save_over_2s_ratio"] = median(save) / 2000.0;
    state.counters["open_over_2s_ratio"] = median(open) / 2000.0;
}
BENCHMARK(BM_LongProjectSaveAndOpen)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
