// Start-up of the curve tool: splash, wait, main window and about box, event loop.
#include "curve_studio/CurveStudioWindow.h"
#include "ui/splash.h"

#include "core/startup.h"
#include "ui/translations.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    if (kor::answerStandardOption(argc, argv, "Curve_studio",
                                  "Usage: Curve_studio\n"
                                  "The curve tool: a column of numbers from a formula, a picture or a drawing.\n"
                                  "  --help     show this help and end\n"
                                  "  --version  show the version and end\n"))
        return 0;
    QApplication app(argc, argv);
    kor::startProcess();
    kor::useWindowStyle();
    // The language the workbench keeps, read and never written.
    kor::useTranslations(kor::storedLanguage(), kor::translationsFolder(),
                         {QStringLiteral("korvane_ui"), QStringLiteral("curve_studio")});
    QApplication::setApplicationName(QStringLiteral("Curve studio"));
    QApplication::setDesktopFileName(QStringLiteral("korvane-curve-studio"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/desktop/korvane-curve-studio.svg")));
    auto* splash = new kor::TForm2(QStringLiteral("splash_studio.svg"), QSize(840, 270));
    splash->showAndPaint();
    kor::blockingWait(kor::splashMilliseconds());
    // Here the main window and the about box are made while the splash is
    // still on screen.
    cs::CurveStudioWindow w;
    w.CreateAboutBox();
    splash->hide();
    delete splash;
    kor::fitToScreen(&w);
    w.show();
    return app.exec();
}
