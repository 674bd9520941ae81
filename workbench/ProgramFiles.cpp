/*
 * Builds paths beside the program and opens help pages or starts sibling programs from them, and
 * forms the file name under which a tab's picture is saved. Files are looked up through the folder
 * the desktop object reports, not the working directory.
 */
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
    // A missing page is passed over silently; the caller gets no result to test.
    if (QFileInfo(path).isFile()) kor::desktop().openUrl(QUrl::fromLocalFile(path));
}

void startSibling(const QString& fileName)
{
    const QString path = besideProgram(fileName);
    if (QFileInfo(path).isFile()) kor::desktop().startProgram(path);
}

QString pictureFileName(const QString& name, int tab, const QString& extension)
{
    QString base = name;
    // An ending already typed is removed so the tab's suffix goes before it: "run.png" on tab 5
    // becomes "run-Spectrum.png". The .bmp extension is exempt from this.
    if (extension.compare(QLatin1String(".bmp"), Qt::CaseInsensitive) != 0 &&
        base.endsWith(extension, Qt::CaseInsensitive))
        base.chop(extension.size());
    switch (tab) {
    case 1: return base + extension;
    case 2: return base + QStringLiteral("-Phase portait") + extension;
    case 3: return base + QStringLiteral("-Pseudo-phase portait") + extension;
    case 4: return base + QStringLiteral("-5 Schedules") + extension;
    case 5: return base + QStringLiteral("-Spectrum") + extension;
    // A tab outside 1 to 5 has no picture name and gives a null string.
    default: return QString();
    }
}

}  // namespace wb
