// Start-up of the curve tool: splash, wait, main window and about box, event loop.
#include "curve_studio/CurveStudioWindow.h"
#include "ui/splash.h"

#include "core/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kor::startProcess();
    QApplication::setApplicationName(QStringLiteral("Curve studio"));
    auto* splash = new kor::TForm2(QStringLiteral("splash_studio.svg"), QSize(840, 270));
    splash->showAndPaint();
    kor::blockingWait(kor::splashMilliseconds());
    // Here the main window and the about box are made while the splash is
    // still on screen.
    cs::CurveStudioWindow w;
    w.CreateAboutBox();
    splash->hide();
    delete splash;
    w.show();
    return app.exec();
}
