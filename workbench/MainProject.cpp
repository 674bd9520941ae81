// Projects: Save project, Save project as, Open project and the replay of a
// project file's lines (OpenProjPostr), which fills the table again and
// presses the Construct buttons of the Schedule tab and of the two portraits
// with the stored settings.
#include "Main.h"

#include "dialogs.h"
#include "error.h"
#include "project.h"
#include "textfile.h"

#include <QAction>

#include <functional>

namespace wb {

namespace {

const QString kProjectFilter = QStringLiteral("KORVANE system project(*.kvp)|*.kvp");

// Why a construction naming column `index` of `list` cannot be replayed, or
// nothing when the list has that item. `line` is the file's line (from 0)
// that names the column.
QString columnRefusal(const QComboBox* list, int index, int line)
{
    if (index < list->count()) return QString();
    return QStringLiteral("Line %1 of the project names column %2, but the table has only %3 "
                          "column(s), numbered from 0. That construction is skipped.")
        .arg(line)
        .arg(index)
        .arg(list->count());
}

// Puts a stored degree on an up-down and its label when the up-down can show
// it. A least-squares construction needs it there; the others only keep it
// for their record, so for them a degree out of range is left alone.
QString setDegree(TUpDown* upDown, QLabel* label, int degree, int line, bool needed)
{
    if (degree < upDown->minimum() || degree > upDown->maximum()) {
        if (!needed) return QString();
        return QStringLiteral("Line %1 of the project gives the least-squares degree %2, outside %3 to %4. "
                              "That construction is skipped.")
            .arg(line)
            .arg(degree)
            .arg(upDown->minimum())
            .arg(upDown->maximum());
    }
    upDown->setPosition(degree);
    label->setText(QString::number(degree));
    return QString();
}

// Writes the window's project to `path`; throws kor::Error when it cannot,
// the previous file then stays whole.
void writeProject(const TForm1& w, const QString& path)
{
    kor::writeTextLines(path, kor::projectLines(w.dataTable, w.st.project, w.st.phase, w.st.pseudoPhase));
}

// Save project as: asks for the name, takes it as the project file name and
// writes there. False when the dialog was cancelled.
bool saveProjectAs(TForm1& w)
{
    kor::FileRequest req;
    req.title = w.dialogTitle(QStringLiteral("SaveDialog2"));
    req.filter = kProjectFilter;
    req.defaultSuffix = QStringLiteral("kvp");
    const kor::FileAnswer a = kor::dialogs().saveFile(&w, req);
    if (!a.accepted) return false;
    // The name is taken before writing: a failed write keeps it.
    w.projectFileName = a.path;
    writeProject(w, w.projectFileName);
    return true;
}

}  // namespace

// ------------------------------------------------------------------ saving

void TForm1::SaveProjectActionExecute()
{
    SaveProjectAction->setEnabled(false);
    // Nothing saved (the name dialog cancelled, the write failed): the work
    // is still unsaved, so Save project stays available.
    bool saved = false;
    try {
        if (projectFileName.isEmpty()) {
            saved = saveProjectAs(*this);
        } else {
            writeProject(*this, projectFileName);
            saved = true;
        }
    } catch (...) {
        SaveProjectAction->setEnabled(true);
        throw;
    }
    if (!saved) SaveProjectAction->setEnabled(true);
}

void TForm1::SaveProjectasActionExecute() { saveProjectAs(*this); }

// ------------------------------------------------------------------ opening

void TForm1::OpenProjectActionExecute()
{
    if (runActive()) return;
    kor::FileRequest req;
    req.title = dialogTitle(QStringLiteral("OpenDialog2"));
    req.filter = kProjectFilter;
    const kor::FileAnswer a = kor::dialogs().openFile(this, req);
    if (!a.accepted) return;
    // Read before anything is emptied: a file that cannot be read leaves the
    // window's work as it was.
    const QStringList lines = kor::readTextLines(a.path);

    RedoAction->setEnabled(false);
    if (dataBaseLoaded) {
        dataTable.reset();
        for (QComboBox* c : columnLists()) c->clear();
    }
    dataBaseLoaded = true;
    ClearC2C3();
    ClearAction->trigger();  // does nothing while Clear is disabled
    // A new project: no schedule lines and no portrait of the old table.
    st.project.clear();
    st.phase.present = false;
    st.pseudoPhase.present = false;
    // Until the replay is through, the window holds no saved project: a
    // replay that stops half way must not be saved over the old file.
    projectFileName.clear();
    refreshDataGrid();

    OpenProjPostr(lines);

    projectFileName = a.path;
    setCaptionForFile(a.path);
    Button5->setEnabled(true);
    Button6->setEnabled(true);
    Button9->setEnabled(true);
    SaveProjectasAction->setEnabled(true);
    SaveProjectAction->setEnabled(false);
    consGraph->setEnabled(st.slotCounter <= 5);
}

// ------------------------------------------------------------------ replay

void TForm1::OpenProjPostr(const QStringList& lines)
{
    try {
        kor::readProjectTable(dataTable, lines);
    } catch (...) {
        refreshDataGrid();  // what was placed before the failing line
        throw;
    }
    refreshDataGrid();
    ZapolnenieComboboxov();

    // Every replayed construction is drawn at once.
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    CheckBox3->setChecked(false);

    // A construction that cannot be made (a column without a number, one the
    // analysis refuses, a setting the controls cannot take) is reported, and the replay goes on
    // with the next one. Any other error ends the opening here.
    auto replay = [this](const std::function<QString()>& prepare, void (TForm1::*construct)()) {
        const QString refusal = prepare();
        if (!refusal.isEmpty()) {
            kor::dialogs().error(this, refusal);
            return;
        }
        try {
            (this->*construct)();
        } catch (const kor::NoNumberError& e) {
            kor::dialogs().error(this, e.message());
        } catch (const kor::RefusalError& e) {
            kor::dialogs().error(this, e.message());
        }
    };

    // The six schedule slots, in the order they were made.
    for (int s = 0; s < kor::kProjectSlots; ++s) {
        const int a = 2 + kor::kProjectSlotLines * s;
        CheckBox5->setChecked(false);
        const int column = kor::projectInt(lines, a);
        if (column < 0) continue;
        const int code = kor::projectInt(lines, a + 1);
        const bool derivative = kor::projectInt(lines, a + 2) == 1;
        const int degree = kor::projectInt(lines, a + 3);
        replay(
            [&]() -> QString {
                QString bad = columnRefusal(ComboBox1, column, a);
                if (!bad.isEmpty()) return bad;
                // The degree is put back for every smoothing, so the slot's
                // record line comes out as it was stored.
                bad = setDegree(UpDown2, Label11, degree, a + 3, code == 2);
                if (!bad.isEmpty()) return bad;
                switch (code) {
                case 1:
                    RadioButton3->setChecked(true);
                    break;
                case 2:
                    RadioButton1->setChecked(true);
                    if (derivative) CheckBox5->setChecked(true);
                    break;
                case 3:
                    RadioButton2->setChecked(true);
                    if (derivative) CheckBox5->setChecked(true);
                    break;
                default:  // an unknown code leaves the smoothing choice
                    break;
                }
                ComboBox1->setCurrentIndex(column);
                return QString();
            },
            &TForm1::consGraphClick);
    }

    // The phase portrait; without one, the second column is offered.
    const int phaseColumn = kor::projectInt(lines, 26);
    if (phaseColumn < 0) {
        if (ComboBox2->count() > 1) ComboBox2->setCurrentIndex(1);
    } else {
        const int code = kor::projectInt(lines, 27);
        const int degree = kor::projectInt(lines, 28);
        replay(
            [&]() -> QString {
                QString bad = columnRefusal(ComboBox2, phaseColumn, 26);
                if (!bad.isEmpty()) return bad;
                bad = setDegree(UpDown3, Label13, degree, 28, code == 1);
                if (!bad.isEmpty()) return bad;
                if (code == 1) RadioButton4->setChecked(true);
                else if (code == 2) RadioButton5->setChecked(true);
                ComboBox2->setCurrentIndex(phaseColumn);
                return QString();
            },
            &TForm1::Button5Click);
    }

    // The pseudo-phase portrait; without one, the second column on both axes.
    const int xColumn = kor::projectInt(lines, 29);
    const int yColumn = kor::projectInt(lines, 30);
    if (xColumn >= 0 && yColumn >= 0) {
        const int code = kor::projectInt(lines, 31);
        const int degree = kor::projectInt(lines, 32);
        replay(
            [&]() -> QString {
                QString bad = columnRefusal(ComboBox3, xColumn, 29);
                if (bad.isEmpty()) bad = columnRefusal(ComboBox4, yColumn, 30);
                if (!bad.isEmpty()) return bad;
                bad = setDegree(UpDown1, Label15, degree, 32, code == 1);
                if (!bad.isEmpty()) return bad;
                if (code == 1) RadioButton6->setChecked(true);
                else if (code == 2) RadioButton7->setChecked(true);
                ComboBox3->setCurrentIndex(xColumn);
                ComboBox4->setCurrentIndex(yColumn);
                return QString();
            },
            &TForm1::Button6Click);
    } else {
        for (QComboBox* c : {ComboBox3, ComboBox4})
            if (c->count() > 1) c->setCurrentIndex(1);
    }
}

}  // namespace wb
