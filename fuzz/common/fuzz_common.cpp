/*
 * Gives the fuzz targets one scratch file per process, whose path is kept here from one input to
 * the next, and sets the default locale at start-up.
 */
#include "fuzz/common/fuzz_common.h"

#include <QFile>
#include <QLocale>

#include <unistd.h>

#include <string>

namespace korfuzz {

namespace {
std::string g_scratch;
void removeScratch()
{
    if (!g_scratch.empty()) ::unlink(g_scratch.c_str());
}
}  // namespace

bool readerOnly()
{
    // Read once and kept, so the variable must be set before the first call.
    static const bool on = qEnvironmentVariableIsSet("KORFUZZ_READER_ONLY");
    return on;
}

QString scratchFile(const char* suffix, const uint8_t* data, size_t size)
{
    const std::string path = "/dev/shm/korvane-fuzz-" + std::to_string(::getpid()) + suffix;
    // A new suffix means a new path: the old file is unlinked first, and the exit handler is
    // registered only the first time.
    if (g_scratch != path) {
        removeScratch();
        if (g_scratch.empty()) std::atexit(removeScratch);
        g_scratch = path;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fail("cannot write the scratch file in /dev/shm");
    if (size && std::fwrite(data, 1, size, f) != size) fail("cannot write the scratch file in /dev/shm");
    std::fclose(f);
    return QFile::decodeName(path.c_str());
}

}  // namespace korfuzz

// The suite works in a locale whose decimal separator is the comma.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    return 0;
}
