// Start-up of the workbench: splash, wait, main window, event loop.
#include "Main.h"
#include "splash.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KORVANE system"));
    auto* splash = new kor::TForm2(QStringLiteral("splash_system.svg"), QSize(831, 263));
    splash->showAndPaint();
    kor::blockingWait(kor::splashMilliseconds());
    splash->hide();
    delete splash;
    wb::TForm1 w;
    w.showMaximized();
    return app.exec();
}
