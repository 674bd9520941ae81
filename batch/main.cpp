// korvane_batch: a QCoreApplication for the commands that need no window; a
// QApplication on the offscreen platform for render, which draws the
// workbench's charts without showing them.
#include "batch/Batch.h"
#include "core/startup.h"
#include "ui/settings_store.h"

#include <QApplication>
#include <QCoreApplication>

#include <memory>

int main(int argc, char** argv)
{
    // --help is the command list's own.
    if (kor::answerStandardOption(argc, argv, "korvane_batch", nullptr)) return 0;
    std::unique_ptr<QCoreApplication> app;
    if (kb::needsWidgets(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    kor::startProcess();
    // A batch run reads the user's settings and leaves them as they were.
    kor::SettingsStore::setReadOnly(true);
    QCoreApplication::setApplicationName(QStringLiteral("korvane_batch"));
    return kb::run(QCoreApplication::arguments().mid(1));
}
