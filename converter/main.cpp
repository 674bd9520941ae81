// Start-up of the converter: splash, main window, wait, event loop.
#include "converter/ConverterWindow.h"
#include "ui/splash.h"

#include "core/startup.h"
#include "ui/translations.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    // Runs before the QApplication exists, so an answered option ends the program with exit code 0
    // and opens no window.
    if (kor::answerStandardOption(argc, argv, "KORVANE_converter",
                                  "Usage: KORVANE_converter [FILE]\n"
                                  "The data base converter: spreadsheet tables to KORVANE data bases and back.\n"
                                  "FILE, when given, is opened by its extension (.xls, .xlsx, .kvb, .txt,\n"
                                  ".csv, .tsv).\n"
                                  "  --help     show this help and end\n"
                                  "  --version  show the version and end\n"))
        return 0;
    QApplication app(argc, argv);
    kor::startProcess();
    kor::useWindowStyle();
    // The language the workbench keeps, read and never written.
    kor::useTranslations(kor::storedLanguage(), kor::translationsFolder(),
                         {QStringLiteral("korvane_ui"), QStringLiteral("converter")});
    QApplication::setApplicationName(QStringLiteral("KORVANE converter"));
    QApplication::setDesktopFileName(QStringLiteral("korvane-converter"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/desktop/korvane-converter.svg")));
    // Shown before the main window is constructed, because that constructor also opens a file
    // given on the command line and the splash covers the time this takes.
    auto* splash = new kor::TForm2(QStringLiteral("splash_converter.svg"), QSize(837, 269), true);
    splash->showAndPaint();
    // A file named on the command line is opened by its extension.
    cv::ConverterWindow w(app.arguments().mid(1));
    // The wait starts once the window is built, so loading time adds to the splash time instead of
    // being taken from it.
    kor::blockingWait(kor::splashMilliseconds());
    splash->hide();
    delete splash;
    // Done while the window is still hidden, so that it first appears as adjusted.
    kor::fitToScreen(&w);
    w.show();
    // The window is declared after app and is therefore destroyed before it when main returns, the
    // order Qt widgets need.
    return app.exec();
}
