// The line readers against a memchr + fast_float reader of the same bytes,
// measured in interleaved pairs in the same run (medians, ratio = ours /
// reference):
//  - a data base of 65,536 lines into the table, from memory and from disk
//    (the workbench's Open data base);
//  - a project of 65,536 lines into the table (Open project, the replay's
//    table);
//  - smooth's reading: the data base into the table, then column 0 as the
//    column samples (CM);
//  - render's reading: a project of six columns of 65,535 numbers into the
//    table, then all six as column samples.
// And render's peak memory and time against a plain QCustomPlot program that
// reads and draws the same (bench/plain_render.cpp: the file read whole with
// memchr and fast_float, and read a line at a time with strtod), each a child
// process, its peak resident memory from wait4().
#include "core/analysis.h"
#include "core/database.h"
#include "core/datatable.h"
#include "core/project.h"
#include "core/textfile.h"
#include "bench/child_run.h"

#include "bench/child_run.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <fast_float/fast_float.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Three columns with names, the rest values with a decimal comma.
QByteArray makeDataBase(int lines)
{
    QByteArray b;
    const int cells = lines - 2;
    const int perColumn = cells / 3;
    b += "3\r\n" + QByteArray::number(perColumn) + "\r\n";
    int written = 0;
    for (int c = 0; c < 3; ++c) {
        b += (c == 0 ? "Angle\r\n" : c == 1 ? "Velocity\r\n" : "Temp\r\n");
        ++written;
        const int n = c == 2 ? cells - written : perColumn - 1;
        for (int r = 0; r < n; ++r, ++written) {
            b += QByteArray::number(r * 0.001 - 12.5, 'f', 6).replace('.', ',');
            b += "\r\n";
        }
    }
    return b;
}

// A project: the counts, `schedules` raw schedules of columns 0.., the portraits
// unused, then the cells.
QByteArray makeProject(const QByteArray& dataBase, int schedules)
{
    const qsizetype counts = dataBase.indexOf("\r\n", dataBase.indexOf("\r\n") + 2) + 2;
    QByteArray b = dataBase.left(counts);
    for (int s = 0; s < 6; ++s)
        b += s < schedules ? QByteArray::number(s) + "\r\n1\r\n0\r\n7\r\n" : QByteArray("-1\r\n-1\r\n-1\r\n-1\r\n");
    for (int i = 0; i < 7; ++i) b += "-1\r\n";
    return b + dataBase.mid(counts);
}

// Six columns of 65,535 numbers each, as a project with six raw schedules.
QByteArray makeSixColumnProject()
{
    QByteArray cells;
    for (int c = 0; c < 6; ++c) {
        cells += "Col" + QByteArray::number(c) + "\r\n";
        for (int r = 0; r < 65535; ++r)
            cells += QByteArray::number(std::sin(r * 0.001 * (c + 1)) * 100 + c, 'f', 6).replace('.', ',') + "\r\n";
    }
    return makeProject("6\r\n65536\r\n" + cells, 6);
}

struct Samples {
    QByteArray dataBase = makeDataBase(65536);
    QByteArray project = makeProject(dataBase, 1);
    QByteArray sixColumns = makeSixColumnProject();
    QTemporaryDir dir;
    QString dataBasePath = write("d.kvb", dataBase);
    QString projectPath = write("p.kvp", project);
    QString sixColumnsPath = write("six.kvp", sixColumns);

    QString write(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
        return path;
    }
};

const Samples& samples()
{
    static const Samples s;
    return s;
}

// ------------------------------------------------------------ the reference

// The floor: lines found with memchr, each converted with fast_float (the
// decimal comma); a line that is no number opens the next column. Numbers
// only, no table of texts.
std::vector<std::vector<double>> referenceRead(const char* p, size_t n, int skipLines)
{
    std::vector<std::vector<double>> columns;
    const char* end = p + n;
    const fast_float::parse_options comma(fast_float::chars_format::general, ',');
    int line = 0;
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* e = nl ? nl : end;
        const char* le = e > p && e[-1] == '\r' ? e - 1 : e;
        if (line++ >= skipLines) {
            double v = 0;
            const auto r = fast_float::from_chars_advanced(p, le, v, comma);
            if (r.ec != std::errc() || r.ptr != le || columns.empty()) columns.emplace_back();
            else columns.back().push_back(v);
        }
        p = nl ? nl + 1 : end;
    }
    return columns;
}

std::vector<std::vector<double>> referenceReadFile(const QString& path, int skipLines)
{
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f) std::abort();
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::vector<char> bytes(size_t(std::max(size, 0L)));
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
    return referenceRead(bytes.data(), bytes.size(), skipLines);
}

// ------------------------------------------------------------ pairs

using korbench::median;

double msOf(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Ours and the reference in turn, 31 pairs: the medians and their ratio.
void pairs(benchmark::State& state, const std::function<void()>& ours, const std::function<void()>& reference)
{
    std::vector<double> a, b;
    for (auto _ : state) {
        for (int i = 0; i < 31; ++i) {
            a.push_back(msOf(ours));
            b.push_back(msOf(reference));
        }
    }
    const double ms = median(a), ref = median(b);
    state.counters["ms"] = ms;
    state.counters["reference_ms"] = ref;
    state.counters["ratio"] = ref > 0 ? ms / ref : 0;
}

void BM_DataBase65536_FromMemory(benchmark::State& state)
{
    const QByteArray& bytes = samples().dataBase;
    pairs(
        state,
        [&] {
            kor::DataTable t;
            kor::loadDataBase(t, bytes);
            benchmark::DoNotOptimize(t.cellView(0, 1));
        },
        [&] { benchmark::DoNotOptimize(referenceRead(bytes.constData(), size_t(bytes.size()), 2)); });
}
BENCHMARK(BM_DataBase65536_FromMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DataBase65536_OpenDataBase(benchmark::State& state)
{
    const QString& path = samples().dataBasePath;
    pairs(
        state,
        [&] {
            kor::DataTable t;
            kor::loadDataBase(t, path);
            benchmark::DoNotOptimize(t.cellView(0, 1));
        },
        [&] { benchmark::DoNotOptimize(referenceReadFile(path, 2)); });
}
BENCHMARK(BM_DataBase65536_OpenDataBase)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Project65536_OpenProject(benchmark::State& state)
{
    const QString& path = samples().projectPath;
    pairs(
        state,
        [&] {
            kor::DataTable t;
            benchmark::DoNotOptimize(kor::readProjectFile(path, t));
        },
        [&] { benchmark::DoNotOptimize(referenceReadFile(path, kor::kProjectHeaderLines)); });
}
BENCHMARK(BM_Project65536_OpenProject)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Smooth65536_ReadToSamples(benchmark::State& state)
{
    const QString& path = samples().dataBasePath;
    pairs(
        state,
        [&] {
            kor::DataTable t;
            kor::loadDataBase(t, path);
            kor::AnalysisState st;
            st.readColumn(t, 0);
            benchmark::DoNotOptimize(st.samples.data());
        },
        [&] { benchmark::DoNotOptimize(referenceReadFile(path, 2)); });
}
BENCHMARK(BM_Smooth65536_ReadToSamples)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Render65536x6_ReadToSamples(benchmark::State& state)
{
    const QString& path = samples().sixColumnsPath;
    pairs(
        state,
        [&] {
            kor::DataTable t;
            kor::readProjectFile(path, t);
            for (int c = 0; c < 6; ++c) benchmark::DoNotOptimize(kor::columnSamples(t, c).data());
        },
        [&] { benchmark::DoNotOptimize(referenceReadFile(path, kor::kProjectHeaderLines)); });
}
BENCHMARK(BM_Render65536x6_ReadToSamples)->Iterations(1)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ render's memory

using korbench::Run;
using korbench::runChild;

void BM_Render65536x6_PeakMemory(benchmark::State& state)
{
    const QByteArray project = QFile::encodeName(samples().sixColumnsPath);
    const QByteArray out = QFile::encodeName(samples().dir.filePath(QStringLiteral("out.png")));
    const QByteArray batch = KORVANE_BINARY_DIR "/bin/korvane_batch";
    const QByteArray plain = KORVANE_BINARY_DIR "/bench/plain_render";
    // The comma locale for the numbers (Qt takes the separator from its name).
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<double> ourMiB, plainMiB, ourS, plainS, strtodMiB, strtodS;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            const Run a = runChild({batch, "render", project, "--tab", "schedule", "-o", out});
            const Run b = runChild({plain, project, out});
            const Run c = runChild({plain, "--strtod", project, out});
            if (a.status != 0 || b.status != 0 || c.status != 0) {
                state.SkipWithError("a render failed");
                return;
            }
            ourMiB.push_back(a.peakMiB);
            plainMiB.push_back(b.peakMiB);
            strtodMiB.push_back(c.peakMiB);
            ourS.push_back(a.seconds);
            plainS.push_back(b.seconds);
            strtodS.push_back(c.seconds);
        }
    }
    // The plain program reading one line at a time with strtod.
    state.counters["strtod_peak_MiB"] = median(strtodMiB);
    state.counters["memory_ratio_vs_strtod"] = median(ourMiB) / median(strtodMiB);
    state.counters["strtod_s"] = median(strtodS);
    state.counters["peak_MiB"] = median(ourMiB);
    state.counters["plain_peak_MiB"] = median(plainMiB);
    state.counters["memory_ratio"] = median(ourMiB) / median(plainMiB);
    state.counters["s"] = median(ourS);
    state.counters["plain_s"] = median(plainS);
    state.counters["time_ratio"] = median(ourS) / median(plainS);
}
BENCHMARK(BM_Render65536x6_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
