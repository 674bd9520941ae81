#pragma once
// Interface languages of the workbench: the language files beside the
// program (Languages/Eng.ln, Languages/Rus.ln; line N holds the text of entry
// N, 55 entries) and the table that says which window texts each entry sets.
#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

namespace wb {

constexpr int kLanguageEntries = 55;

// The file of a language code ("Rus" or "Eng").
QString languageFilePath(const QString& code);

class LanguageFile {
public:
    // Reads the whole file; throws kor::Error when it cannot be read.
    static LanguageFile load(const QString& code);
    static LanguageFile fromLines(const QString& path, const QStringList& lines);

    // Entry n; throws kor::Error when the file is shorter.
    const QString& line(int n) const;
    int count() const { return int(m_lines.size()); }
    const QString& path() const { return m_path; }

private:
    QString m_path;
    QStringList m_lines;
};

// The windows whose texts a language sets. A window left null is skipped.
struct LanguageWindows {
    QWidget* main = nullptr;
    QWidget* options = nullptr;
    QWidget* management = nullptr;
    QWidget* about = nullptr;
    // Titles of the main window's file dialogs ("OpenDialog1", "SaveDialog2", ...).
    std::function<void(const QString& dialog, const QString& title)> setDialogTitle;
    // When set, only the targets inside it (a page made later) are set.
    QObject* within = nullptr;
};

// Sets the texts of every entry in the order of the entry table: the main
// window's entries and their copies, the about box, then the options dialog's
// entries and their copies. Each copy is set after its source. A file that is
// too short stops the applying with kor::Error at its first missing line,
// after the entries before it have been set. Returns the targets that were not
// found in their window (none in a complete interface).
QStringList applyLanguage(const LanguageFile& file, const LanguageWindows& windows);

// The entry table: each entry's line and its targets in the order they are
// set, as "<window>:<name>[.<part>]" (window m main, o options, g management
// window, a about box; part "hint" or "title").
QList<QPair<int, QString>> languageTargets();

// Finds a named object of a window: its widgets, actions and menus, not those
// of other windows it owns (dialogs).
QObject* findInWindow(QWidget* window, const QString& name);

// For "Rus", Qt's own translation of its dialogs and the catalogues of the
// suite's own texts (korvane_ui, workbench) from Languages beside the
// program are installed; for any other language they are removed. Returns
// whether all of them are in use; a missing one leaves its texts English.
bool useQtTranslation(const QString& code);

// A caption without its mnemonic marks ("&Open" -> "Open", "&&" -> "&").
QString withoutMnemonic(const QString& caption);

}  // namespace wb
