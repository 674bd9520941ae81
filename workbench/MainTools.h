#pragma once
// The main window's commands around the analysis: help pages, the sibling
// programs, saving a chart as a picture, printing. The calls to the desktop
// (opening a page, starting a program, the default printer, ending the
// program) go through platform(), which tests replace.
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QPrinter;

namespace wb {

struct Platform {
    // The folder of the program file, where Languages/, Help/ and the
    // sibling programs lie.
    std::function<QString()> programFolder;
    // Opens a document with the desktop's default application.
    std::function<void(const QUrl&)> openUrl;
    // Starts a program without arguments and without waiting for it.
    std::function<void(const QString& program)> startProgram;
    // The default printer, or null when no printer is installed.
    std::function<std::unique_ptr<QPrinter>()> defaultPrinter;
    // Ends the program at once, without closing the main window.
    std::function<void()> endProgram;
};

Platform& platform();
// Back to the real desktop calls.
void resetPlatform();

// The program's folder (platform().programFolder()).
QString programFolder();

// The help page beside the program, for Russian or English.
QString helpPagePath(bool russian);
// Opens the page when it exists; a missing page does nothing.
void openHelpPage(bool russian);
// Starts a program beside this one ("KORVANE_converter", "Curve_studio")
// when it exists; a missing one does nothing.
void startSibling(const QString& fileName);

// The name a chart picture is written to: name + suffix + ".bmp", always.
QString pictureFileName(const QString& name, int tab);

}  // namespace wb
