// Start-up of the workbench: splash, wait, main window, event loop.
#include "workbench/MainWindow.h"
#include "ui/splash.h"

#include "core/startup.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    if (kor::answerStandardOption(argc, argv, "KORVANE_system",
                                  "Usage: KORVANE_system [FILE]\n"
                                  "The signal workbench. FILE, a data base (.kvb), a text file (.txt), a\n"
                                  "spreadsheet (.xls, .xlsx) or a project (.kvp), is opened at start.\n"
                                  "  --help     show this help and end\n"
                                  "  --version  show the version and end\n"))
        return 0;
    // 1. The splash window, shown and painted at once.
    QApplication app(argc, argv);
    kor::startProcess();
    kor::useWindowStyle();
    auto* splash = new kor::TForm2(QStringLiteral("splash_system.svg"), QSize(831, 263));
    splash->showAndPaint();
    // 2. The application.
    QApplication::setApplicationName(QStringLiteral("KORVANE system"));
    QApplication::setDesktopFileName(QStringLiteral("korvane-system"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/wb_program_system.svg")));
    // 3. The wait: no input is handled, the splash only paints.
    kor::blockingWait(kor::splashMilliseconds());
    // 4. The splash is gone before the main window is made.
    splash->hide();
    delete splash;
    // 5. The main window, with the file named first on the command line; the
    // memory of its first paint made ready on a worker thread meanwhile.
    kor::prepareFirstPaint();
    wb::MainWindow w(QCoreApplication::arguments().mid(1));
    kor::fitToScreen(&w);
    w.showMaximized();
    // 6. The event loop until the main window closes.
    return app.exec();
}
