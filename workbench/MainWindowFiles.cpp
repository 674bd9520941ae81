// Files reaching the main window other than through its open dialogs: files
// dropped on it, the recent files of the File menu, File > Reload and the
// watch on a file a running logger writes (its work in LiveFollow.*). Every one of them opens
// as the command line opens a file (openByExtension) and follows the run
// separation as Open data base does.
#include "workbench/MainWindow.h"
#include "workbench/ChartCommands.h"
#include "workbench/LiveFollow.h"

#include "workbench/DataBasePage.h"
#include "workbench/FiveSchedulesPage.h"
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
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace wb {

namespace {
// The store's value of "Reload when the file changes"; off unless stored.
const QString kReloadOnChange = QStringLiteral("ReloadOnChange");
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

    liveFollow();
    connect(ReloadAction, &QAction::triggered, this, guardedCall(this, &MainWindow::ReloadActionExecute));
    connect(ReloadOnChangeAction, &QAction::toggled, this, &MainWindow::ReloadOnChangeActionClick);
}

void MainWindow::setReloadDelay(int ms) { liveFollow().setInterval(ms); }

LiveFollow& MainWindow::liveFollow()
{
    if (!m_live) m_live = new LiveFollow(*this);
    return *m_live;
}

void MainWindow::followPage(TabPage& page)
{
    if (FollowControls* follow = page.followControls()) liveFollow().followOn(&page, *follow);
}

bool MainWindow::liveColumn(int column) { return m_live && m_live->readColumn(column); }

void MainWindow::keepLiveColumn(int column)
{
    if (m_live) m_live->keepColumn(column);
}

void MainWindow::ReloadOnChangeActionClick(bool on)
{
    if (kor::SettingsStore::present())
        kor::guarded(this, [on] {
            kor::SettingsStore store;
            store.writeBool(kReloadOnChange, on);
            store.sync();
        });
    liveFollow().watch();
}

// ------------------------------------------------------------------ opening by extension

void MainWindow::fileOpened(const QString& path, std::optional<TableReader> reader)
{
    m_openPath = QFileInfo(path).absoluteFilePath();
    m_openReader = reader;
    m_files.opened(m_openPath);
    m_recentMenu->refresh();
    m_runs.setEnabledAfter(ReloadAction, true);
    liveFollow().opened();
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
    // Every construction is made again on the new table.
    liveFollow().reload();
}

}  // namespace wb
