#pragma once
// The files beside the workbench it opens or starts: the help pages, the
// sibling programs, and the name a chart picture is written to. The desktop
// calls go through kor::desktop().
#include <QString>

namespace wb {

// The program's folder (kor::desktop().programFolder()).
QString programFolder();

// The help page beside the program, for Russian or English.
QString helpPagePath(bool russian);
// Opens the page when it exists; a missing page does nothing.
void openHelpPage(bool russian);
// Starts a program beside this one ("KORVANE_converter", "Curve_studio")
// when it exists; a missing one does nothing.
void startSibling(const QString& fileName);

// The name a chart picture is written to: name + the tab's suffix + the
// extension (".bmp", ".png", ".svg", ".pdf"). A bitmap's ".bmp" is always
// added; a name typed with the extension of another format loses it first
// (run1.svg on the Phase portrait tab: run1-Phase portait.svg).
QString pictureFileName(const QString& name, int tab, const QString& extension = QStringLiteral(".bmp"));

}  // namespace wb
