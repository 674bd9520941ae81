// Following a file a logger writes (6 signals and the time at 1 kHz in 10 ms
// bursts, ';' and the decimal comma).
//
// Append: 100 records appended to a followed file read and joined to its
// table: a table of 10^6 rows beside an empty one (the reference: the same
// 100 lines read with nothing before them). Target: at most 2 ms, about as
// long as the reference.
// Follow: the workbench on screen (offscreen platform) follows the growing
// file with a raw schedule, a least-squares schedule and the five schedules
// drawn, Follow on: from a burst written to the replot of the schedule chart
// that shows it (p50, p99, max; target: p99 at most 50 ms), the main thread's
// processor time over the wall time (target: at most 10 % of one core), and
// the memory the process grows by per sample in the first and the second
// half of the run (target: the same, a few hundred bytes a sample).
// KORVANE_LIVE_SECONDS sets the run (10 s unless set). KORVANE_LIVE_HOUR=1
// adds a run of an hour's samples (3.6 million) written 20 times faster than
// real time, with long records on.
#include "workbench/MainWindow.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/LiveFollow.h"
#include "workbench/OptionsDialog.h"
#include "workbench/SchedulePage.h"
#include "core/delimited.h"
#include "core/follow.h"
#include "tests/common/test_logger.h"
#include "tests/workbench/live_constructions.h"
#include "bench/no_modal_desktop.h"
#include "ui/desktop.h"

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

using kor::test::LoggerStyle;

// No message box waits for a user: an error is kept for the run's verdict.
class Quiet : public kor::bench::NoModalWindows {
public:
    Quiet() { kor::setDesktop(this); }
    ~Quiet() override { kor::setDesktop(nullptr); }
    void error(QWidget*, const QString& t) override { errors.append(t); }
    QStringList errors;
};

void appendBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(bytes);
}

void BM_AppendHundredRows(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    const LoggerStyle style;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    const QByteArray start = kor::test::loggerFile(rows, style);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) state.SkipWithError("no file");
        f.write(start);
    }
    kor::DataTable table;
    const kor::DelimitedFormat format = kor::readDelimited(table, start);
    kor::FileFollow follow;
    follow.start(path, start);
    std::int64_t next = rows;
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray burst;
        for (int i = 0; i < 100; ++i) burst += kor::test::loggerRecord(next++, style);
        appendBytes(path, burst);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const kor::FileFollow::Result r = follow.poll();
        if (r.change != kor::FileFollow::Change::Appended) state.SkipWithError("not an append");
        kor::appendDelimitedRows(table, r.bytes, format, r.replacesLastRow);
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (table.rowCount() != next + 1) state.SkipWithError("rows lost");
    state.counters["worst_ms"] = worst;
    state.counters["table_rows"] = double(rows);
}
BENCHMARK(BM_AppendHundredRows)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(200);

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void follow(benchmark::State& state, int rateHz, double seconds, bool longRecords = false)
{
    Quiet quiet;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    LoggerStyle style;
    style.rateHz = rateHz;
    kor::test::TestLogger logger(path, style);

    using clock = std::chrono::steady_clock;
    std::mutex lock;
    std::vector<std::pair<std::int64_t, clock::time_point>> bursts;  // written, not yet drawn
    logger.onBurst = [&](std::int64_t written) {
        const std::lock_guard<std::mutex> g(lock);
        bursts.emplace_back(written, clock::now());
    };
    std::vector<double> latencies;

    wb::MainWindow w;
    w.menuAction("ReloadOnChangeAction")->setChecked(true);
    if (longRecords) w.optionsDialog()->LongRecordsCheck->setChecked(true);
    logger.start();
    while (logger.written() < 1000) QThread::msleep(1);
    // Opened before the window shows: its layout detected, no dialog.
    w.openByExtension(path);
    w.resize(1280, 900);
    w.show();
    QApplication::processEvents();
    kor::test::constructSchedules(w);
    kor::test::constructFive(w);
    wb::SchedulePage* s = w.schedulePage();
    s->Follow.seconds->setValue(10);
    s->Follow.on->setChecked(true);
    w.tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    {
        const std::lock_guard<std::mutex> g(lock);
        bursts.clear();
    }

    kor::Chart* chart = s->Chart1;
    QObject::connect(chart->plot(), &QCustomPlot::afterReplot, chart, [&] {
        const auto now = clock::now();
        const std::int64_t shown = chart->series(0)->count();
        const std::lock_guard<std::mutex> g(lock);
        auto it = bursts.begin();
        for (; it != bursts.end() && it->first <= shown; ++it)
            latencies.push_back(std::chrono::duration<double, std::milli>(now - it->second).count());
        bursts.erase(bursts.begin(), it);
    });

    const double rss0 = residentBytes();
    const std::int64_t n0 = logger.written();
    double rssMid = 0;
    std::int64_t nMid = 0;
    const double cpu0 = threadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    for (auto _ : state) {
        // The event loop as the program runs it: asleep until something comes.
        QEventLoop loop;
        QTimer::singleShot(int(seconds * 500), &loop, [&] {
            rssMid = residentBytes();
            nMid = logger.written();
        });
        QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double cpu = threadCpuSeconds() - cpu0;
    const double elapsed = double(wall.elapsed()) / 1000.0;
    logger.stop();
    const double rss1 = residentBytes();
    const std::int64_t n1 = logger.written();
    // The rest drawn, then the table checked against the file.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000 && w.table().rowCount() != n1 + 1)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (w.table().rowCount() != n1 + 1) state.SkipWithError("the table is not the file");
    if (!quiet.errors.isEmpty()) state.SkipWithError(quiet.errors.first().toStdString().c_str());

    state.counters["latency_p50_ms"] = percentile(latencies, 0.5);
    state.counters["latency_p99_ms"] = percentile(latencies, 0.99);
    state.counters["latency_max_ms"] = percentile(latencies, 1.0);
    state.counters["bursts_drawn"] = double(latencies.size());
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / elapsed;
    state.counters["samples"] = double(n1);
    state.counters["bytes_per_sample_first_half"] = nMid > n0 ? (rssMid - rss0) / double(nMid - n0) : 0;
    state.counters["bytes_per_sample_second_half"] = n1 > nMid ? (rss1 - rssMid) / double(n1 - nMid) : 0;
    state.counters["appends"] = w.liveFollow().appends();
    state.counters["remakes"] = w.liveFollow().remakes();
    state.counters["whole_reads"] = w.liveFollow().wholeReads();
}

void BM_FollowALogger(benchmark::State& state)
{
    const double seconds = qEnvironmentVariableIsSet("KORVANE_LIVE_SECONDS")
                               ? qEnvironmentVariable("KORVANE_LIVE_SECONDS").toDouble()
                               : 10.0;
    follow(state, 1000, seconds);
}
BENCHMARK(BM_FollowALogger)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FollowAnHourOfSamples(benchmark::State& state)
{
    if (qEnvironmentVariable("KORVANE_LIVE_HOUR") != QLatin1String("1")) {
        state.SkipWithError("opt-in: KORVANE_LIVE_HOUR=1");
        for (auto _ : state) {}
        return;
    }
    follow(state, 20000, 3600.0 / 20, true);
}
BENCHMARK(BM_FollowAnHourOfSamples)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
