#pragma once
// What a program's open dialogs remember: the folder of the file opened
// last, the filter chosen last in each open dialog, and the files opened
// last (at most kRecentFiles, the latest first), with their entries in the
// program's File menu.
//
// Kept in the suite's settings store (ui/settings_store.h) under value names
// of the program's own, beginning with its prefix ("SystemRecentFile1",
// "ConverterLastFolder", ...), when the store is present; else for as long
// as the program runs. Every change is written at once, so a program ended
// without closing its window keeps what it opened.
#include "ui/desktop.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QMimeData;
class QWidget;

namespace kor {

// The first local file a drag or drop carries, or empty when it carries none.
QString droppedFile(const QMimeData* mime);
// Throws kor::Error unless `path` names a file (a file dropped or chosen from
// the recent files may be gone, or be a folder).
void requireFile(const QString& path);

class FileMemory {
public:
    static constexpr int kRecentFiles = 8;

    // `prefix` begins every value name of the program.
    explicit FileMemory(QString prefix);

    // The open dialog of `request`, in the folder opened last and with the
    // filter chosen last in the dialog named `dialog` (the request's own
    // filter the first time); the answer's folder and filter are remembered.
    FileAnswer openFile(QWidget* parent, FileRequest request, const QString& dialog);

    QString lastFolder() const { return m_folder; }
    // The filter entry chosen last in `dialog`, or `otherwise`.
    int lastFilter(const QString& dialog, int otherwise) const { return m_filters.value(dialog, otherwise); }
    // The files opened last, the latest first.
    const QStringList& recentFiles() const { return m_recent; }

    // `path` was opened: it heads the recent files, and its folder is the
    // one the next dialog starts in.
    void opened(const QString& path);
    // `path` is taken off the recent files.
    void forget(const QString& path);

    // The value names kept in the store (for the tests).
    QString recentName(int i) const;
    QString folderName() const;
    QString filterName(const QString& dialog) const;

private:
    void load();
    void save() const;

    QString m_prefix;
    QString m_folder;
    QMap<QString, int> m_filters;
    QStringList m_recent;
};

// The entries of the recent files at the end of a File menu, after a
// separator of their own: "&1 name", ... each with its full path as its tip
// and its objectName "RecentFile1", .... An entry of a file that is no
// longer there takes it off the list with a message; any other opens it
// through `open`. refresh() rebuilds them from the memory.
class RecentFilesMenu : public QObject {
public:
    RecentFilesMenu(QMenu* menu, FileMemory& memory, std::function<void(const QString&)> open);
    void refresh();
    // The entries as shown, top to bottom.
    QList<QAction*> entries() const { return m_entries; }
    // Whether the entries are offered (taken away while a run lasts).
    void setEnabled(bool on);

private:
    void choose(const QString& path);

    QMenu* m_menu;
    FileMemory& m_memory;
    std::function<void(const QString&)> m_open;
    QAction* m_separator = nullptr;
    QList<QAction*> m_entries;
    bool m_enabled = true;
};

}  // namespace kor
