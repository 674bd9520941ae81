/*
 * Sets process-wide locale and signal state, and answers an option found in argv[1] on standard
 * output.
 */
#include "core/startup.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace kor {

void startProcess()
{
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_MESSAGES, "C");
    std::signal(SIGXFSZ, SIG_IGN);
}

bool answerStandardOption(int argc, char** argv, const char* program, const char* usage)
{
    if (argc < 2) return false;
    const char* a = argv[1];
    if (std::strcmp(a, "--version") == 0) {
        std::printf("%s %s\n", program, KORVANE_VERSION);
        return true;
    }
    // With a null usage, --help and -h fall through to false and stay for the caller to handle.
    if (usage && (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0)) {
        std::fputs(usage, stdout);
        return true;
    }
    return false;
}

}  // namespace kor
