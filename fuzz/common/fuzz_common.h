#pragma once
// Shared by every fuzz target: the suite's locale, a scratch file for the
// readers that read by path, and the one rule that all targets check: a
// reader either returns or throws kor::Error; anything else is a fault.
#include "core/error.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace korfuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    // A copy, as a file read whole gives: the reader may rely on the
    // terminating zero of a QByteArray but on nothing beyond it.
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// True when the input is replayed to measure the reader's own time and
// memory (the replay's --fork mode): a target then calls its reader as the
// program does and leaves out its cross-checks, which read a second time.
bool readerOnly();

// A file of this process in /dev/shm (memory), rewritten for every input and
// removed at exit. `suffix` gives it an extension.
QString scratchFile(const char* suffix, const uint8_t* data, size_t size);

// Runs f; a kor::Error is the reader's refusal and ends the input quietly.
template <typename F>
void refusalsAllowed(F&& f)
{
    try {
        f();
    } catch (const kor::Error&) {
    }
}

// A broken invariant: print it and stop with a crash that the fuzzer keeps.
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace korfuzz

#define KORFUZZ_CHECK(cond) \
    do { \
        if (!(cond)) ::korfuzz::fail(#cond); \
    } while (0)
