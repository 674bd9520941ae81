#include "core/startup.h"

#include <clocale>
#include <csignal>

namespace kor {

void startProcess()
{
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_MESSAGES, "C");
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace kor
