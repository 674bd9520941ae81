// Start-up of the converter: splash, main window, wait, event loop.
#include "converter/ConverterWindow.h"
#include "ui/splash.h"

#include "core/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kor::startProcess();
    QApplication::setApplicationName(QStringLiteral("KORVANE converter"));
    auto* splash = new kor::TForm2(QStringLiteral("splash_converter.svg"), QSize(837, 269), true);
    splash->showAndPaint();
    cv::ConverterWindow w;
    kor::blockingWait(kor::splashMilliseconds());
    splash->hide();
    delete splash;
    w.show();
    return app.exec();
}
