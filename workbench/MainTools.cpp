// The main window's help, tools, picture and printing commands, and the
// options and management window actions.
#include "MainTools.h"

#include "Main.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>

namespace wb {

namespace {
Platform realPlatform()
{
    Platform p;
    p.programFolder = [] { return QCoreApplication::applicationDirPath(); };
    p.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    p.startProgram = [](const QString& program) { QProcess::startDetached(program, QStringList()); };
    p.defaultPrinter = []() -> std::unique_ptr<QPrinter> {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return nullptr;
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    };
    // exit(), unlike quit(), leaves every event loop (a modal window's too)
    // without closing the windows first.
    p.endProgram = [] { QCoreApplication::exit(0); };
    return p;
}

QString besideProgram(const QString& relative)
{
    return programFolder() + QLatin1Char('/') + relative;
}
}  // namespace

QString programFolder() { return platform().programFolder(); }

Platform& platform()
{
    static Platform p = realPlatform();
    return p;
}

void resetPlatform() { platform() = realPlatform(); }

QString helpPagePath(bool russian)
{
    return besideProgram(russian ? QStringLiteral("Help/Rus/KORVANE system help rus.htm")
                                 : QStringLiteral("Help/Eng/KORVANE system help eng.htm"));
}

void openHelpPage(bool russian)
{
    const QString path = helpPagePath(russian);
    if (QFileInfo(path).isFile()) platform().openUrl(QUrl::fromLocalFile(path));
}

void startSibling(const QString& fileName)
{
    const QString path = besideProgram(fileName);
    if (QFileInfo(path).isFile()) platform().startProgram(path);
}

QString pictureFileName(const QString& name, int tab)
{
    switch (tab) {
    case 1: return name + QStringLiteral(".bmp");
    case 2: return name + QStringLiteral("-Phase portait.bmp");
    case 3: return name + QStringLiteral("-Pseudo-phase portait.bmp");
    default: return QString();
    }
}

}  // namespace wb
