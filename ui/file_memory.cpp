/*
 * Remembers the last folder, the filter chosen in each open dialog and the recent files, and shows
 * those files in a menu. The lists live in memory and are copied to the settings store by save()
 * after a change; load() fills folder and recent files at construction, while a dialog's filter is
 * read when that dialog first needs it. openFile() remembers folder and filter but does not add to
 * the recent files: that takes a call of opened(). RecentFilesMenu draws from the memory and must
 * be told by refresh() when the list has changed elsewhere.
 */
#include "ui/file_memory.h"

#include "ui/settings_store.h"
#include "core/error.h"
#include "core/textfile.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <utility>

namespace kor {

namespace {

// The same file however it was named.
QString canonical(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// A path shown in a menu: whole where it fits, else with its middle left out.
constexpr int kEntryWidth = 480;

}  // namespace

QString droppedFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls()) return QString();
    // URLs that are not local are passed over, so a web address followed by a file still gives the
    // file; further files are ignored.
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return QString();
}

void requireFile(const QString& path)
{
    // isFile() is false for a folder as well as for a path that does not exist, so both end in the
    // same message.
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("\"%1\" is not a file that can be opened.").arg(excerptPath(QDir::toNativeSeparators(path))));
}

FileMemory::FileMemory(QString prefix) : m_prefix(std::move(prefix)) { load(); }

// i counts from 0 and the stored name from 1: with the prefix "System", recentName(0) is
// "SystemRecentFile1".
QString FileMemory::recentName(int i) const { return m_prefix + QStringLiteral("RecentFile") + QString::number(i + 1); }
QString FileMemory::folderName() const { return m_prefix + QStringLiteral("LastFolder"); }
QString FileMemory::filterName(const QString& dialog) const { return m_prefix + QStringLiteral("LastFilter") + dialog; }

void FileMemory::load()
{
    if (!SettingsStore::present()) return;
    // What cannot be read is not remembered; the program works on.
    failureOf([this] {
        const SettingsStore store;
        for (int i = 0; i < kRecentFiles; ++i) {
            const QString p = store.readText(recentName(i));
            // Empty slots and repeated paths are skipped, so the list has no gaps even when the
            // store does. The paths are taken as stored, not made canonical.
            if (!p.isEmpty() && !m_recent.contains(p)) m_recent.append(p);
        }
        m_folder = store.readText(folderName());
    });
}

void FileMemory::save() const
{
    if (!SettingsStore::present()) return;
    // A store that cannot be written leaves the memory to this run alone.
    failureOf([this] {
        SettingsStore store;
        // Goes through all the slots, not just those in use: with three files, slots 1 to 3 are
        // written and 4 to 8 removed, or a forgotten file would return at the next start.
        for (int i = 0; i < kRecentFiles; ++i) {
            if (i < m_recent.size()) store.writeText(recentName(i), m_recent[i]);
            else store.remove(recentName(i));
        }
        // An empty folder is not written, so a folder already in the store stays there.
        if (!m_folder.isEmpty()) store.writeText(folderName(), m_folder);
        // Holds just the dialogs used in this run; the stored filters of others are left alone.
        for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it)
            store.writeText(filterName(it.key()), QString::number(it.value()));
        store.sync();
    });
}

FileAnswer FileMemory::openFile(QWidget* parent, FileRequest request, const QString& dialog)
{
    // Looks in the store while nothing is remembered for this dialog; afterwards the value in
    // memory counts.
    if (!m_filters.contains(dialog) && SettingsStore::present()) {
        failureOf([&] {
            bool ok = false;
            const int stored = SettingsStore().readText(filterName(dialog)).toInt(&ok);
            // Text that is not a whole number is ignored, and the request keeps its own filter.
            if (ok) m_filters.insert(dialog, stored);
        });
    }
    const int filters = int(nameFilters(request.filter).size());
    const int last = lastFilter(dialog, request.filterIndex);
    // The list of filters may have become shorter since the number was stored: a remembered 3 with
    // two filters is ignored.
    if (last >= 1 && last <= filters) request.filterIndex = last;
    // A folder set in the request wins, and a remembered one is used only while it still exists.
    if (request.folder.isEmpty() && !m_folder.isEmpty() && QFileInfo(m_folder).isDir()) request.folder = m_folder;
    const FileAnswer a = desktop().openFile(parent, request);
    // A cancelled dialog changes nothing in the memory.
    if (!a.accepted) return a;
    m_filters.insert(dialog, a.filterIndex);
    m_folder = QFileInfo(a.path).absolutePath();
    save();
    return a;
}

void FileMemory::opened(const QString& path)
{
    const QString p = canonical(path);
    // Removing before prepending moves a known file to the top instead of listing it twice. A
    // ninth file pushes out the oldest.
    m_recent.removeAll(p);
    m_recent.prepend(p);
    while (m_recent.size() > kRecentFiles) m_recent.removeLast();
    m_folder = QFileInfo(p).absolutePath();
    save();
}

void FileMemory::forget(const QString& path)
{
    // Entries loaded from the store may not be canonical, so both spellings are removed. The store
    // is written only if something was taken off.
    if (m_recent.removeAll(path) + m_recent.removeAll(canonical(path)) == 0) return;
    save();
}

// ------------------------------------------------------------------ the menu entries

RecentFilesMenu::RecentFilesMenu(QMenu* menu, FileMemory& memory, std::function<void(const QString&)> open)
    : QObject(menu), m_menu(menu), m_memory(memory), m_open(std::move(open))
{
    m_menu->setToolTipsVisible(true);
    refresh();
}

void RecentFilesMenu::refresh()
{
    for (QAction* a : std::as_const(m_entries)) {
        m_menu->removeAction(a);
        // refresh() can run inside the triggered signal of one of these actions, by way of
        // choose(). Deleting it at once would destroy the sender, and the path its handler holds,
        // while both are in use.
        a->deleteLater();
    }
    m_entries.clear();
    const QStringList& files = m_memory.recentFiles();
    // The separator stands only above entries.
    if (files.isEmpty() && m_separator) {
        m_menu->removeAction(m_separator);
        m_separator->deleteLater();
        m_separator = nullptr;
    } else if (!files.isEmpty() && !m_separator) {
        m_separator = m_menu->addSeparator();
    }
    const QFontMetrics fm(m_menu->font());
    for (int i = 0; i < files.size(); ++i) {
        // A path of any length is cut to its excerpt before it is measured.
        const QString quoted = excerptPath(QDir::toNativeSeparators(files[i]));
        // Shortened before the '&' signs are doubled, so the cut cannot split a pair. The path is
        // also put into the caption after the number, so a "%1" within it is not replaced.
        const QString shown = fm.elidedText(quoted, Qt::ElideMiddle, kEntryWidth);
        // A '&' of the path is shown, not taken for a mnemonic.
        QString caption = QStringLiteral("&%1 %2").arg(i + 1).arg(QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&")));
        auto* a = new QAction(caption, m_menu);
        a->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        a->setToolTip(quoted);
        a->setStatusTip(quoted);
        a->setData(files[i]);
        // Entries rebuilt while the menu is switched off stay off.
        a->setEnabled(m_enabled);
        // The handler keeps its own copy of the path, since the list it came from may change
        // before the click or during it.
        connect(a, &QAction::triggered, this, [this, path = files[i]] { choose(path); });
        m_menu->addAction(a);
        m_entries.append(a);
    }
}

void RecentFilesMenu::setEnabled(bool on)
{
    m_enabled = on;
    for (QAction* a : std::as_const(m_entries)) a->setEnabled(on);
}

void RecentFilesMenu::choose(const QString& path)
{
    if (!m_enabled) return;
    // What is there but no file (a folder, a pipe, a device) says what it is.
    const QString why = irregularFileReason(path);
    if (!why.isEmpty() || !QFileInfo(path).isFile()) {
        // The entry is taken off before the message appears, so list and menu are already right
        // while the box is open.
        m_memory.forget(path);
        refresh();
        const QString quoted = excerptPath(QDir::toNativeSeparators(path));
        desktop().message(m_menu->parentWidget() ? m_menu->parentWidget()->window() : nullptr,
                          why.isEmpty()
                              ? QStringLiteral("\"%1\" is no longer there; it is taken off the recent files.").arg(quoted)
                              : QStringLiteral("\"%1\" cannot be opened: %2; it is taken off the recent files.")
                                    .arg(quoted, why));
        return;
    }
    // The order of the list is not changed here; the file moves to the top when opened() is called
    // for it.
    m_open(path);
}

}  // namespace kor
