// Projects: Save project, Save project as, Open project and the replay of a
// project file (OpenProjPostr): the table filled again, then the records
// mapped onto the controls of the Schedule tab and of the two portraits and
// their Construct buttons pressed.
#include "workbench/MainWindow.h"

#include "workbench/DataBasePage.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "ui/desktop.h"
#include "core/database.h"
#include "core/error.h"
#include "core/project.h"
#include "core/textfile.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>

#include <functional>

namespace wb {

namespace {

const QString kProjectFilter = QStringLiteral("KORVANE system project(*.kvp)|*.kvp");

// A table that would not come back as it is (an empty cell inside a column)
// is saved only when the user says so; false when the answer is No.
bool saveAnyway(QWidget* parent, const kor::DataTable& table)
{
    const QString warning = kor::readBackWarning(table, table.colCount(), table.rowCount());
    if (warning.isEmpty()) return true;
    return kor::desktop().question(parent, warning + QStringLiteral("\n\nSave the project anyway?")) == kor::Answer::Yes;
}

}  // namespace

// ------------------------------------------------------------------ saving

void MainWindow::writeProject(const QString& path) const
{
    kor::writeFileSafely(path, kor::projectBytes(dataTable, records));
}

bool MainWindow::saveProjectAs()
{
    kor::FileRequest req;
    req.title = dialogTitle(QStringLiteral("SaveDialog2"));
    req.filter = kProjectFilter;
    req.defaultSuffix = QStringLiteral("kvp");
    const kor::FileAnswer a = kor::desktop().saveFile(this, req);
    if (!a.accepted) return false;
    // The name is taken before writing: a failed write keeps it.
    projectFileName = a.path;
    writeProject(projectFileName);
    return true;
}

void MainWindow::SaveProjectActionExecute()
{
    if (!saveAnyway(this, dataTable)) return;
    SaveProjectAction->setEnabled(false);
    // Nothing saved (the name dialog cancelled, the write failed): the work
    // is still unsaved, so Save project stays available.
    bool saved = false;
    try {
        if (projectFileName.isEmpty()) {
            saved = saveProjectAs();
        } else {
            writeProject(projectFileName);
            saved = true;
        }
    } catch (...) {
        SaveProjectAction->setEnabled(true);
        throw;
    }
    if (!saved) SaveProjectAction->setEnabled(true);
}

void MainWindow::SaveProjectasActionExecute()
{
    if (saveAnyway(this, dataTable)) saveProjectAs();
}

// ------------------------------------------------------------------ opening

void MainWindow::OpenProjectActionExecute()
{
    if (m_runs.active()) return;
    kor::FileRequest req;
    req.title = dialogTitle(QStringLiteral("OpenDialog2"));
    req.filter = kProjectFilter;
    const kor::FileAnswer a = m_files.openFile(this, req, QStringLiteral("OpenDialog2"));
    if (!a.accepted) return;
    openProject(a.path);
}

void MainWindow::openProject(const QString& path)
{
    // Read whole before anything is emptied: a file that cannot be read, or
    // is no whole project, leaves the window's work as it was.
    kor::DataTable incoming;
    const kor::Project project = readWholeProject(kor::readFileBytes(path), path, incoming);

    if (dataBaseLoaded) {
        emptyTable();
    } else {
        RedoAction->setEnabled(false);
        ClearAction->trigger();  // does nothing while Clear is disabled
    }
    dataBaseLoaded = true;
    forgetConstructions();

    try {
        replayProject(std::move(incoming), project, path);
    } catch (...) {
        // A construction stopped the replay half way (a cell that is no
        // number): the window shows the new table, under its name, but holds
        // no saved project, so Save project asks for a name.
        showLoaded(path);
        m_schedule->setConstructAvailable(st.slotCounter <= 5);
        throw;
    }

    projectFileName = path;
    showLoaded(path);
    SaveProjectAction->setEnabled(false);
    m_schedule->setConstructAvailable(st.slotCounter <= 5);
    fileOpened(path, std::nullopt);
}

// ------------------------------------------------------------------ replay

kor::Project MainWindow::readWholeProject(const QByteArray& bytes, const QString& path, kor::DataTable& table)
{
    kor::Project project = kor::readingFile(path, [&] { return kor::readProject(bytes, table); });
    if (!project.failure.isEmpty())
        throw kor::inFile(path, kor::Error(project.failure, project.failureLine, project.failureLineMissing));
    return project;
}

void MainWindow::OpenProjPostr(QByteArray bytes, const QString& path)
{
    kor::DataTable incoming;
    const kor::Project project = readWholeProject(bytes, path, incoming);
    bytes = QByteArray();  // the table holds the cells now; the replay needs no bytes
    replayProject(std::move(incoming), project, path);
}

void MainWindow::replayProject(kor::DataTable&& table, const kor::Project& project, const QString& path)
{
    dataTable = std::move(table);
    refreshDataGrid();
    fillColumnLists();

    // Every replayed construction is drawn at once.
    m_schedule->drawAtOnce();
    phasePage()->drawAtOnce();
    pseudoPhasePage()->drawAtOnce();

    // A construction that cannot be made (a column without a number, one the
    // analysis refuses, a setting the controls cannot take) is reported, and
    // the replay goes on with the next one.
    auto replay = [this, &path](const std::function<QString()>& prepare, const std::function<void()>& construct) {
        const QString refusal = prepare();
        if (!refusal.isEmpty()) {
            // "<file>, line <n>: ...", as the reader's errors name them.
            kor::desktop().error(this, QFileInfo(path).fileName() + QStringLiteral(", ") + refusal);
            return;
        }
        try {
            construct();
        } catch (const kor::NoNumberError& e) {
            kor::desktop().error(this, e.message());
        } catch (const kor::RefusalError& e) {
            kor::desktop().error(this, e.message());
        }
    };

    for (int s = 0; s < kor::kProjectSlots; ++s) {
        m_schedule->clearDerivative();
        if (!project.slotUsed[size_t(s)]) continue;
        const kor::ScheduleRecord& r = project.scheduleSlots[size_t(s)];
        replay([&] { return m_schedule->showRecord(r, s); }, [this] { m_schedule->consGraphClick(); });
    }

    if (!project.phase.present) {
        phasePage()->offerSecondColumn();
    } else {
        replay([&] { return phasePage()->showRecord(project.phase); }, [this] { phasePage()->Button5Click(); });
    }

    if (project.pseudoPhase.present) {
        replay([&] { return pseudoPhasePage()->showRecord(project.pseudoPhase); },
               [this] { pseudoPhasePage()->Button6Click(); });
    } else {
        pseudoPhasePage()->offerSecondColumn();
    }
}

}  // namespace wb
