#include "workbench/ProgramFiles.h"

#include "ui/desktop.h"

#include <QFileInfo>
#include <QUrl>

namespace wb {

namespace {
QString besideProgram(const QString& relative) { return programFolder() + QLatin1Char('/') + relative; }
}  // namespace

QString programFolder() { return kor::desktop().programFolder(); }

QString helpPagePath(bool russian)
{
    return besideProgram(russian ? QStringLiteral("Help/Rus/KORVANE system help rus.htm")
                                 : QStringLiteral("Help/Eng/KORVANE system help eng.htm"));
}

void openHelpPage(bool russian)
{
    const QString path = helpPagePath(russian);
    if (QFileInfo(path).isFile()) kor::desktop().openUrl(QUrl::fromLocalFile(path));
}

void startSibling(const QString& fileName)
{
    const QString path = besideProgram(fileName);
    if (QFileInfo(path).isFile()) kor::desktop().startProgram(path);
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
