// Files reaching the main window other than through its open dialogs: files
// dropped on it, the recent files of the File menu, File > Reload and the
// watch that reloads a file a running logger writes. Every one of them opens
// as the command line opens a file (openByExtension) and follows the run
// separation as Open data base does.
#include "workbench/MainWindow.h"
#include "workbench/ChartCommands.h"

#include "workbench/DataBasePage.h"
#include "workbench/Languages.h"
#include "workbench/OptionsDialog.h"
#include "workbench/OwnTexts.h"
#include "workbench/PageParts.h"
#include "workbench/SchedulePage.h"
#include "core/error.h"
#include "ui/desktop.h"
#include "ui/settings_store.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace wb {

namespace {
// The store's value of "Reload when the file changes"; off unless stored.
const QString kReloadOnChange = QStringLiteral("ReloadOnChange");
constexpr int kReloadDelayMs = 500;
}  // namespace

// ------------------------------------------------------------------ the File menu's own entries

void MainWindow::buildFileEntries(QMenu* file)
{
    ReloadAction = new QAction(this);
    ReloadAction->setObjectName(QStringLiteral("ReloadAction"));
    ReloadAction->setShortcut(QKeySequence(Qt::Key_F5));
    ReloadAction->setShortcutContext(Qt::WindowShortcut);
    ReloadAction->setEnabled(false);
    addAction(ReloadAction);

    ReloadOnChangeAction = new QAction(this);
    ReloadOnChangeAction->setObjectName(QStringLiteral("ReloadOnChangeAction"));
    ReloadOnChangeAction->setCheckable(true);
    QList<QObject*> roots{this};
    if (Form4) roots.append(Form4);
    showOwnTexts(roots, QStringLiteral("Eng"));
    if (kor::SettingsStore::present())
        kor::failureOf([this] {
            const kor::SettingsStore store;
            if (store.contains(kReloadOnChange)) ReloadOnChangeAction->setChecked(store.readBool(kReloadOnChange));
        });

    file->addSeparator();
    file->addAction(ReloadAction);
    file->addAction(ReloadOnChangeAction);

    m_recentGuard = new QAction(this);
    m_recentGuard->setObjectName(QStringLiteral("RecentFilesGuard"));
    m_recentMenu = new kor::RecentFilesMenu(file, m_files, [this](const QString& path) {
        kor::guarded(this, [&] { openByExtension(path); });
    });
    connect(m_recentGuard, &QAction::changed, this, [this] { m_recentMenu->setEnabled(m_recentGuard->isEnabled()); });

    m_watcher = new QFileSystemWatcher(this);
    m_reloadTimer = new QTimer(this);
    m_reloadTimer->setSingleShot(true);
    m_reloadTimer->setInterval(kReloadDelayMs);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &MainWindow::openFileChanged);
    // A file replaced by renaming another over it leaves the watch; it shows
    // in its folder, and is watched again.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!m_openPath.isEmpty() && !m_watcher->files().contains(m_openPath) && QFileInfo(m_openPath).isFile())
            openFileChanged();
    });
    connect(m_reloadTimer, &QTimer::timeout, this, &MainWindow::reloadAfterChange);
    connect(ReloadAction, &QAction::triggered, this, guardedCall(this, &MainWindow::ReloadActionExecute));
    connect(ReloadOnChangeAction, &QAction::toggled, this, &MainWindow::ReloadOnChangeActionClick);
}

void MainWindow::setReloadDelay(int ms) { m_reloadTimer->setInterval(ms); }

void MainWindow::ReloadOnChangeActionClick(bool on)
{
    if (kor::SettingsStore::present())
        kor::guarded(this, [on] {
            kor::SettingsStore store;
            store.writeBool(kReloadOnChange, on);
            store.sync();
        });
    watchOpenFile();
}

// ------------------------------------------------------------------ opening by extension

void MainWindow::fileOpened(const QString& path, std::optional<TableReader> reader)
{
    m_openPath = QFileInfo(path).absoluteFilePath();
    m_openReader = reader;
    m_files.opened(m_openPath);
    m_recentMenu->refresh();
    m_runs.setEnabledAfter(ReloadAction, true);
    watchOpenFile();
}

// ------------------------------------------------------------------ drag and drop

bool MainWindow::dropAllowed(const QMimeData* mime) const
{
    // While a run lasts a drop is refused, as Open data base is.
    return !m_runs.active() && !kor::droppedFile(mime).isEmpty();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e)
{
    if (dropAllowed(e->mimeData())) e->acceptProposedAction();
    else e->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* e)
{
    if (dropAllowed(e->mimeData())) e->acceptProposedAction();
    else e->ignore();
}

void MainWindow::dropEvent(QDropEvent* e)
{
    if (!dropAllowed(e->mimeData())) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    openDropped(e->mimeData());
}

void MainWindow::openDropped(const QMimeData* mime)
{
    // Opened once the drop is over, so that a message does not hold the
    // program that the file came from.
    QTimer::singleShot(0, this, [this, path = kor::droppedFile(mime)] {
        kor::guarded(this, [&] { openByExtension(path); });
    });
}

// ------------------------------------------------------------------ reload

void MainWindow::ReloadActionExecute()
{
    if (m_runs.active() || m_openPath.isEmpty()) return;
    if (!m_openReader) {
        // A project is opened again: its replay chooses its columns itself.
        openProject(m_openPath);
        return;
    }
    // Read into a table of its own first: a file that cannot be read now (a
    // logger half way through a line) leaves the window as it was.
    kor::DataTable incoming;
    readTable(incoming, *m_openReader, m_openPath);

    const QList<QComboBox*> lists = columnLists();
    QStringList chosen;
    for (QComboBox* l : lists) chosen.append(l->currentText());
    const QString project = projectFileName;

    emptyTable();
    dataTable = std::move(incoming);
    refreshDataGrid();
    fillColumnLists();
    m_schedule->setConstructAvailable(true);
    setLanguageGroupEnabled(true);
    forgetConstructions();
    projectFileName = project;  // the same work, read again
    // The columns chosen before are chosen again where the table still has
    // them (by name; the five schedules' empty item stays "no column").
    for (int i = 0; i < lists.size(); ++i) {
        if (chosen[i].isEmpty()) continue;
        const int at = lists[i]->findText(chosen[i], Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at >= 0) lists[i]->setCurrentIndex(at);
    }
    showLoaded(m_openPath);
    watchOpenFile();
}

// ------------------------------------------------------------------ the watch on the open file

void MainWindow::watchOpenFile()
{
    if (!m_watcher) return;
    if (!m_watcher->files().isEmpty()) m_watcher->removePaths(m_watcher->files());
    if (!m_watcher->directories().isEmpty()) m_watcher->removePaths(m_watcher->directories());
    if (!ReloadOnChangeAction->isChecked() || m_openPath.isEmpty()) {
        m_reloadTimer->stop();
        return;
    }
    m_watcher->addPath(m_openPath);
    m_watcher->addPath(QFileInfo(m_openPath).absolutePath());
}

void MainWindow::openFileChanged()
{
    // A burst of writes gives one reload, a moment after the last of them.
    if (ReloadOnChangeAction->isChecked()) m_reloadTimer->start();
}

void MainWindow::reloadAfterChange()
{
    if (!ReloadOnChangeAction->isChecked() || m_openPath.isEmpty()) return;
    // Never under a run, nor under a message or dialog (a reload that
    // fails while its own message is up): tried again once they are over.
    if (m_runs.active() || QApplication::activeModalWidget()) {
        m_reloadTimer->start();
        return;
    }
    // Gone for now (being replaced): the folder's watch tells when it is back.
    if (!QFileInfo(m_openPath).isFile()) return;
    kor::guarded(this, [this] { ReloadActionExecute(); });
    // Watched again whatever the reload gave (a file replaced by renaming
    // left the watch).
    watchOpenFile();
}

}  // namespace wb
