// korvane-setup: the installer's step for one user. Makes the workbench's
// settings store with the options as designed and the English interface when
// the store is missing or holds no value; a store with values is left as it
// is. The programs never make the store themselves.
//
// "korvane-setup --start PROGRAM [FILE]" is how the workbench's menu entry
// starts it: the same step, quietly, then PROGRAM (one of the suite's window
// programs beside korvane-setup) in its place with FILE. A store that cannot
// be made is told on the standard error and the program starts all the same.
#include "workbench/Settings.h"
#include "core/error.h"
#include "core/startup.h"

#include <QCoreApplication>
#include <QDir>

#include <unistd.h>

#include <cstdio>
#include <cerrno>
#include <cstring>

namespace {

// Replaces this process by PROGRAM beside korvane-setup with the arguments
// that follow it; only the suite's window programs are started.
int startProgram(int argc, char** argv)
{
    static const char* const programs[] = {"KORVANE_system", "Curve_studio", "KORVANE_converter"};
    const char* name = argc > 2 ? argv[2] : "";
    bool known = false;
    for (const char* p : programs) known = known || std::strcmp(p, name) == 0;
    if (!known) {
        std::fprintf(stderr, "korvane-setup: --start takes KORVANE_system, Curve_studio or KORVANE_converter\n");
        return 2;
    }
    const QByteArray path = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name)).toLocal8Bit();
    argv[2] = const_cast<char*>(path.constData());
    ::execv(path.constData(), argv + 2);
    std::fprintf(stderr, "korvane-setup: cannot start %s: %s\n", path.constData(), std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (kor::answerStandardOption(argc, argv, "korvane-setup",
                                  "Usage: korvane-setup [--start PROGRAM [FILE]]\n"
                                  "Makes the KORVANE settings store of the user who runs it, with the options\n"
                                  "as designed and the English interface, when it is missing or empty. A store\n"
                                  "that holds values is never changed.\n"
                                  "  --start PROGRAM [FILE]  the same step, quietly, then start PROGRAM\n"
                                  "             (KORVANE_system, Curve_studio or KORVANE_converter) with FILE\n"
                                  "  --help     show this help and end\n"
                                  "  --version  show the version and end\n"))
        return 0;
    const bool start = argc > 1 && std::strcmp(argv[1], "--start") == 0;
    if (argc > 1 && !start) {
        std::fprintf(stderr, "korvane-setup: unknown argument '%s'\nTry 'korvane-setup --help'.\n", argv[1]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    kor::startProcess();
    const QByteArray path = wb::SettingsStore::filePath().toLocal8Bit();
    try {
        if (start) {
            wb::SettingsStore::installDesigned();
        } else if (wb::SettingsStore::installDesigned())
            std::printf("korvane-setup: made the settings store %s\n", path.constData());
        else
            std::printf("korvane-setup: the settings store %s holds values; left as it is\n", path.constData());
    } catch (const kor::Error& e) {
        std::fprintf(stderr, "korvane-setup: %s\n", e.message().toLocal8Bit().constData());
        if (!start) return 1;
    }
    return start ? startProgram(argc, argv) : 0;
}
