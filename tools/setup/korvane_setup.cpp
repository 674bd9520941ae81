// korvane-setup: the installer's step for one user. Makes the workbench's
// settings store with the options as designed and the English interface when
// the store is missing or holds no value; a store with values is left as it
// is. The programs never make the store themselves.
#include "workbench/Settings.h"
#include "core/error.h"
#include "core/startup.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (kor::answerStandardOption(argc, argv, "korvane-setup",
                                  "Usage: korvane-setup\n"
                                  "Makes the KORVANE settings store of the user who runs it, with the options\n"
                                  "as designed and the English interface, when it is missing or empty. A store\n"
                                  "that holds values is never changed.\n"
                                  "  --help     show this help and end\n"
                                  "  --version  show the version and end\n"))
        return 0;
    if (argc > 1) {
        std::fprintf(stderr, "korvane-setup: unknown argument '%s'\nTry 'korvane-setup --help'.\n", argv[1]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    kor::startProcess();
    const QByteArray path = wb::SettingsStore::filePath().toLocal8Bit();
    try {
        if (wb::SettingsStore::installDesigned())
            std::printf("korvane-setup: made the settings store %s\n", path.constData());
        else
            std::printf("korvane-setup: the settings store %s holds values; left as it is\n", path.constData());
    } catch (const kor::Error& e) {
        std::fprintf(stderr, "korvane-setup: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
