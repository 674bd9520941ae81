// Runs a fuzz target's entry once over every file given (files or folders,
// folders read recursively), without libFuzzer: the corpus replay of the test
// run, and the resource check of the big hostile inputs.
//
//   replay [--fork] [--max-ms N] [--max-rss-mb N] PATH...
//
// --fork runs every input in a process of its own, so its peak memory is its
// own; an input that runs longer than --max-ms (default 10000) or whose
// process grows beyond --max-rss-mb (0: not checked) fails the replay, as does
// any crash or sanitizer report.
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void runOne(const std::string& path)
{
    std::vector<uint8_t> bytes = readFile(path);
    const size_t size = bytes.size();
    // An exact-size buffer, so that reading past the input is caught.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
    if (size) std::memcpy(copy, bytes.data(), size);
    // The swap frees the vector's memory, so only one copy of the input is held while the target
    // runs.
    std::vector<uint8_t>().swap(bytes);
    LLVMFuzzerTestOneInput(copy, size);
    std::free(copy);
}

// Linux gives ru_maxrss in kilobytes, so 204800 becomes 200 MB. It is a high-water mark and never
// falls during the life of a process.
long peakRssMb(int who)
{
    rusage u{};
    getrusage(who, &u);
    return u.ru_maxrss / 1024;
}

struct Outcome {
    bool ok = true;
    long ms = 0;
    long rssMb = 0;
    std::string why;
};

// Runs one input in a child and polls until it has ended, then turns its exit status into an
// Outcome. A run that is merely over maxMs still comes back as ok; main applies the limits.
Outcome runForked(const std::string& path, long maxMs)
{
    Outcome o;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        o.ok = false;
        o.why = "fork failed";
        return o;
    }
    if (pid == 0) {
        runOne(path);
        // _exit does not flush the stdio buffers, so this is done by hand.
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    rusage u{};
    bool killed = false;
    for (;;) {
        // WNOHANG returns 0 while the child still runs, which leaves room for the time check
        // below. wait4 also fills in the usage of this one child, which a later getrusage could
        // not separate from earlier children.
        const pid_t r = wait4(pid, &status, WNOHANG, &u);
        if (r == pid) break;
        const long ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
        // The 2 seconds of grace let a slow input end by itself and report its real time: with a
        // limit of 10000, one that ends after 11000 ms is measured and failed by main, and one
        // past 12000 is killed. After the kill the loop goes on until the child is reaped.
        if (!killed && ms > maxMs + 2000) {
            kill(pid, SIGKILL);
            killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    o.ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
    o.rssMb = u.ru_maxrss / 1024;
    // Tested before the signal case, since a killed child also counts as ended by a signal.
    if (killed) {
        o.ok = false;
        o.why = "killed after " + std::to_string(o.ms) + " ms";
    } else if (WIFSIGNALED(status)) {
        o.ok = false;
        o.why = std::string("ended by signal ") + strsignal(WTERMSIG(status));
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        o.ok = false;
        o.why = "exit code " + std::to_string(WEXITSTATUS(status));
    }
    return o;
}

}  // namespace

int main(int argc, char** argv)
{
    bool forked = false;
    long maxMs = 10000, maxRssMb = 0;
    std::vector<std::string> files;
    // A limit option given last, without its value, falls through to the path tests and normally
    // ends as an unknown path with exit code 2.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--fork") forked = true;
        else if (a == "--max-ms" && i + 1 < argc) maxMs = std::atol(argv[++i]);
        else if (a == "--max-rss-mb" && i + 1 < argc) maxRssMb = std::atol(argv[++i]);
        else if (fs::is_directory(a)) {
            for (const auto& e : fs::recursive_directory_iterator(a))
                if (e.is_regular_file()) files.push_back(e.path().string());
        } else if (fs::is_regular_file(a)) files.push_back(a);
        else {
            std::fprintf(stderr, "replay: no such file or folder: %s\n", a.c_str());
            return 2;
        }
    }
    // Folder iteration has no fixed order; sorting makes each replay run alike.
    std::sort(files.begin(), files.end());
    // Must come before the target first asks readerOnly(), which keeps its answer; the children
    // inherit the variable.
    if (forked) setenv("KORFUZZ_READER_ONLY", "1", 1);
    LLVMFuzzerInitialize(&argc, &argv);

    int failures = 0;
    long slowest = 0, biggest = 0;
    std::string slowestName, biggestName;
    for (const std::string& f : files) {
        Outcome o;
        if (forked) {
            o = runForked(f, maxMs);
        } else {
            // Without --fork a crash ends the whole replay at this file, and the memory figure is
            // the peak of the process so far, not of this input alone.
            const auto t0 = std::chrono::steady_clock::now();
            runOne(f);
            o.ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
            o.rssMb = peakRssMb(RUSAGE_SELF);
        }
        // Both limits are checked only while the outcome is ok, so the first reason found is the
        // one printed. A run of exactly maxMs passes.
        if (o.ok && o.ms > maxMs) {
            o.ok = false;
            o.why = "took " + std::to_string(o.ms) + " ms (limit " + std::to_string(maxMs) + ")";
        }
        if (o.ok && maxRssMb > 0 && o.rssMb > maxRssMb) {
            o.ok = false;
            o.why = "peak memory " + std::to_string(o.rssMb) + " MB (limit " + std::to_string(maxRssMb) + ")";
        }
        // Failed inputs count here too; on a tie the earlier file keeps its place.
        if (o.ms > slowest) slowest = o.ms, slowestName = f;
        if (o.rssMb > biggest) biggest = o.rssMb, biggestName = f;
        if (!o.ok) {
            ++failures;
            std::fprintf(stderr, "FAILED %s: %s\n", f.c_str(), o.why.c_str());
        }
    }
    std::printf("replay: %zu inputs, %d failed; slowest %ld ms (%s), peak memory %ld MB (%s)\n", files.size(), failures,
                slowest, slowestName.c_str(), biggest, biggestName.c_str());
    return failures ? 1 : 0;
}
