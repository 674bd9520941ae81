#pragma once
// Work shared out in bands, each on a thread of its own: the reader's bands
// of a sheet's rows, the writer's copy of its deflated pieces; kMostBands
// also bounds the writer's threads.
#include <QtGlobal>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace kor {

// The most bands one piece of work is shared out in.
constexpr unsigned kMostBands = 4;

// How many bands `units` of work make, each of `perBand` units at the least:
// one at the least, and no more than kMostBands or the cores.
inline int bandCount(qint64 units, qint64 perBand)
{
    const unsigned cores = std::max(1u, std::min(kMostBands, std::thread::hardware_concurrency()));
    return int(std::max<qint64>(1, std::min<qint64>(cores, perBand > 0 ? units / perBand : 1)));
}

// Runs work(k) for every band k from 0 to bands - 1, band 0 on this thread and
// each other on a thread of its own (on this thread when none can be had),
// and returns once all are done. work must not throw.
template <class Work>
void runBands(int bands, const Work& work)
{
    std::vector<std::thread> threads;
    threads.reserve(size_t(std::max(bands, 1)));  // nothing but a thread's start may fail once one runs
    for (int k = 1; k < bands; ++k) {
        try {
            threads.emplace_back([&work, k] { work(k); });
        } catch (const std::system_error&) {
            work(k);
        }
    }
    if (bands > 0) work(0);
    for (std::thread& t : threads) t.join();
}

}  // namespace kor
