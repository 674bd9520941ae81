// Start-up: the time from starting a process to its painted main window, the
// workbench's (splash wait aside) against a bare main window with one
// QCustomPlot, in interleaved pairs of fresh processes (startup_child and
// startup_bare, the latter linked with Qt Widgets and QCustomPlot alone), each
// with its own empty settings folder. Run pinned to two processors, as a small
// machine has them (taskset -c 0,1 bench_startup). Target: at most 1.2 times
// the bare one.
// Wall time is what the user waits; the processor time (user + system) of
// the same starts is given beside it, as it varies less on a loaded machine.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

struct Start {
    double wallMs = -1;
    double cpuMs = -1;
};

Start start(const char* program, const QByteArray& home)
{
    const QByteArray path = QByteArray(KORVANE_BENCH_BIN "/") + program;
    std::vector<QByteArray> env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                   "QT_QPA_PLATFORM=" + qgetenv("QT_QPA_PLATFORM")};
    if (env.back() == "QT_QPA_PLATFORM=") env.back() = "QT_QPA_PLATFORM=offscreen";
    for (char** e = environ; *e; ++e) {
        const QByteArray kv(*e);
        if (!kv.startsWith("HOME=") && !kv.startsWith("XDG_CONFIG_HOME=") && !kv.startsWith("QT_QPA_PLATFORM=")) env.push_back(kv);
    }
    std::vector<char*> envp;
    for (QByteArray& kv : env) envp.push_back(kv.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, envp.data()) != 0) return {};
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    const auto t1 = std::chrono::steady_clock::now();
    Start s;
    s.wallMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    s.cpuMs = (double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartUpToPaintedMainWindow(benchmark::State& state)
{
    QTemporaryDir home;
    const QByteArray folder = home.path().toLocal8Bit();
    std::vector<double> ours, bare, ratios, oursCpu, bareCpu, cpuRatios;
    for (auto _ : state) {
        for (int i = 0; i < 25; ++i) {
            const Start b = start("startup_bare", folder);
            const Start o = start("startup_child", folder);
            if (b.wallMs <= 0 || o.wallMs <= 0) {
                state.SkipWithError("a start failed");
                return;
            }
            bare.push_back(b.wallMs);
            ours.push_back(o.wallMs);
            ratios.push_back(o.wallMs / b.wallMs);
            bareCpu.push_back(b.cpuMs);
            oursCpu.push_back(o.cpuMs);
            if (b.cpuMs > 0) cpuRatios.push_back(o.cpuMs / b.cpuMs);
        }
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["bare_qcp_ms"] = median(bare);
    state.counters["ratio"] = median(ratios);
    state.counters["ours_cpu_ms"] = median(oursCpu);
    state.counters["bare_cpu_ms"] = median(bareCpu);
    state.counters["cpu_ratio"] = median(cpuRatios);
}
BENCHMARK(BM_StartUpToPaintedMainWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
