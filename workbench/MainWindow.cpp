#include "workbench/MainWindow.h"
#include "workbench/PageValues.h"

#include "workbench/DataBasePage.h"
#include "workbench/PageParts.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "core/database.h"
#include "ui/desktop.h"
#include "core/error.h"
#include "ui/splash.h"
#include "core/spreadsheet.h"
#include "core/textfile.h"
#include "ui/window_look.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace wb {

namespace {
const QString kCaption = QStringLiteral("\"KORVANE\" system");
}

MainWindow::MainWindow(const QStringList& args, QWidget* parent) : QMainWindow(parent), m_commandLine(args)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    setMinimumSize(800, 500);
    resize(934, 657);
    // Restored, the window stands in the middle of the desktop.
    kor::centreOnScreen(this);
    setFont(kor::windowFont());
    kor::forceLightLook(this, Qt::white);

    buildActions();
    buildMenus();
    buildToolBar();
    buildPages();
    kor::lightenStyledParts(this);
    m_runs.setGuarded({m_schedule->consGraph, m_phase->Button5, m_pseudoPhase->Button6, m_five->Button9, UndoAction,
                       RedoAction, OpenAction, OpenProjectAction});
    wire();
    showChartValues(*this);
    FormCreate();
}

MainWindow::~MainWindow()
{
    // Handlers must not run on a half-destroyed window.
    m_schedule->stopTimers();
    m_phase->stopTimers();
    m_pseudoPhase->stopTimers();
    m_five->stopTimers();
    if (m_pages) m_pages->removeEventFilter(this);
    freeDialogs();
}

QList<QComboBox*> MainWindow::columnLists() const
{
    QList<QComboBox*> lists{m_schedule->ComboBox1, m_phase->ComboBox2, m_pseudoPhase->ComboBox3,
                            m_pseudoPhase->ComboBox4};
    lists.append(m_five->columnLists());
    return lists;
}

// ------------------------------------------------------------------ wiring

void MainWindow::wire()
{
    const std::pair<QAction*, void (MainWindow::*)()> commands[] = {
        {OpenAction, &MainWindow::OpenActionExecute},
        {OpenProjectAction, &MainWindow::OpenProjectActionExecute},
        {SaveProjectAction, &MainWindow::SaveProjectActionExecute},
        {SaveProjectasAction, &MainWindow::SaveProjectasActionExecute},
        {SaveToBitmapAction, &MainWindow::SaveToBitmapActionExecute},
        {PrintAction, &MainWindow::PrintActionExecute},
        {ExitAction, &MainWindow::ExitActionExecute},
        {OptionsAction, &MainWindow::OptionsActionExecute},
        {mwaction, &MainWindow::mwactionExecute},
        {HelpAction, &MainWindow::HelpActionExecute},
        {AboutAction, &MainWindow::AboutActionExecute},
        {findChild<QAction*>(QStringLiteral("Converter1")), &MainWindow::Converter1Click},
        {findChild<QAction*>(QStringLiteral("Curvestudio1")), &MainWindow::Curvestudio1Click},
    };
    for (const auto& [action, handler] : commands) connect(action, &QAction::triggered, this, guardedCall(this, handler));
    // The schedule's actions (Undo, Redo, Clear, Abort, Stop) are wired by its page.
}

// ------------------------------------------------------------------ start-up

void MainWindow::FormCreate()
{
    createOptionsDialog();
    AboutBox = new kor::TAboutBox(QStringLiteral("about_system.svg"), QSize(800, 270), this);

    const QString arg = m_commandLine.value(0);
    if (arg.isEmpty() || !QFileInfo(arg).isFile()) return;
    // The window is not on screen yet: the error waits for it (FormShow).
    m_commandLineFailure = kor::failureOf([this, &arg] { readCommandLineFile(arg); });
}

void MainWindow::readCommandLineFile(const QString& path)
{
    dataBaseLoaded = true;
    records.schedules.clear();

    const QString name = QFileInfo(path).fileName();
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    // Extensions are compared case-sensitively, as listed.
    const std::pair<QStringList, TableReader> readers[] = {
        {{QStringLiteral(".XLS"), QStringLiteral(".xls"), QStringLiteral(".xlsx"), QStringLiteral(".XLSx")},
         TableReader::Spreadsheet},
        {{QStringLiteral(".kvb"), QStringLiteral(".KVB")}, TableReader::DataBase},
        {{QStringLiteral(".txt"), QStringLiteral(".TXT")}, TableReader::Text},
    };
    if (ext == QLatin1String(".kvp") || ext == QLatin1String(".KVP")) {
        OpenProjPostr(kor::readFileBytes(path), path);
        projectFileName = path;
        m_schedule->consGraph->setEnabled(st.slotCounter < 6);
    } else {
        for (const auto& [extensions, reader] : readers) {
            if (!extensions.contains(ext)) continue;
            readDataFile(reader, path);
            fillColumnLists();
            m_schedule->consGraph->setEnabled(true);
        }
    }
    showLoaded(path);
    SaveProjectAction->setEnabled(false);
}

void MainWindow::FormShow()
{
    // An error of the first show is shown once the window is on screen, over
    // it, rather than over an unpainted window; the remaining steps are
    // skipped either way.
    QString failure;
    if (!m_commandLineFailure.isEmpty()) {
        QTimer::singleShot(0, this, [this, message = m_commandLineFailure] { kor::desktop().error(this, message); });
        m_commandLineFailure.clear();
    }
    try {
        createManagementWindow();
        readSettings();
        if (languageCode == QLatin1String("Rus")) applyLanguage(languageCode);
        if (m_commandLine.isEmpty() && managementWindowAtStart()) showManagementWindow();
    } catch (const kor::Error& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    if (!failure.isEmpty())
        QTimer::singleShot(0, this, [this, failure] { kor::desktop().error(this, failure); });
}

void MainWindow::FormClose()
{
    kor::guarded(this, [this] { writeSettings(); });
    freeDialogs();
}

void MainWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    FormResize();
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    FormClose();
    e->accept();
}

// ------------------------------------------------------------------ layout

void MainWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The page area changes size also when the tool bar is shown or hidden.
    if (watched == m_pages && event->type() == QEvent::Resize) FormResize();
    return QMainWindow::eventFilter(watched, event);
}

QSize MainWindow::pageSize() const
{
    if (m_pages) return m_pages->size();
    return PageControl1->currentWidget() ? PageControl1->currentWidget()->size() : QSize();
}

void MainWindow::FormResize()
{
    if (m_inLayout) return;
    m_inLayout = true;
    // Geometry changes still waiting (a tool bar hidden a moment ago) are
    // carried out first, so the rules below see the final page size.
    if (layout()) layout()->activate();
    const QSize s = pageSize();
    layoutPages(s.width(), s.height());
    m_inLayout = false;
}

void MainWindow::layoutPages(int pw, int ph)
{
    m_schedule->layoutFor(pw, ph);
    m_phase->layoutFor(pw, ph);
    m_pseudoPhase->layoutFor(pw, ph);
    m_five->layoutFor(pw, ph);
}

// ------------------------------------------------------------------ data base

void MainWindow::readDataFile(TableReader reader, const QString& path)
{
    try {
        switch (reader) {
        case TableReader::Spreadsheet:
            kor::importSpreadsheet(dataTable, path, 65535);
            break;
        case TableReader::DataBase:
            kor::loadDataBase(dataTable, path);
            break;
        case TableReader::Text:
            kor::loadTextFile(dataTable, path);
            break;
        }
    } catch (...) {
        m_dataBase->refreshDataGrid();  // the table as the failing reader left it
        throw;
    }
    m_dataBase->refreshDataGrid();
}

void MainWindow::showLoaded(const QString& path)
{
    m_phase->Button5->setEnabled(true);
    m_pseudoPhase->Button6->setEnabled(true);
    m_five->Button9->setEnabled(true);
    setWindowTitle(kCaption + QStringLiteral(" - ") + QFileInfo(path).fileName());
    SaveProjectasAction->setEnabled(true);
}

void MainWindow::emptyTable()
{
    ClearAction->trigger();  // does nothing while Clear is disabled
    dataTable.reset();
    for (QComboBox* c : columnLists()) c->clear();
    RedoAction->setEnabled(false);
}

void MainWindow::forgetConstructions()
{
    m_phase->clearPortrait();
    m_pseudoPhase->clearPortrait();
    // A new table: no schedule records and no portrait of the old table.
    records.schedules.clear();
    records.phase.present = false;
    records.pseudoPhase.present = false;
    projectFileName.clear();
}

void MainWindow::OpenActionExecute()
{
    if (m_runs.active()) return;
    kor::FileRequest req;
    req.title = dialogTitle(QStringLiteral("OpenDialog1"));
    req.filter = QStringLiteral("Excel files|*.xls;*.xlsx|KORVANE system data base|*.kvb|TXT|*.txt");
    req.filterIndex = 1;
    const kor::FileAnswer a = kor::desktop().openFile(this, req);
    if (!a.accepted) return;

    if (dataBaseLoaded) emptyTable();

    // The filter chosen in the dialog names the reader, whatever the name.
    if (a.filterIndex < 1 || a.filterIndex > 3) throw kor::Error(QStringLiteral("Unknown file type."));
    readDataFile(TableReader(a.filterIndex), a.path);

    fillColumnLists();
    m_schedule->consGraph->setEnabled(true);
    dataBaseLoaded = true;
    showLoaded(a.path);
    setLanguageGroupEnabled(true);
    forgetConstructions();
}

void MainWindow::fillColumnLists()
{
    const QList<QComboBox*> lists = columnLists();
    for (int i = 4; i < 9; ++i) lists[i]->addItem(QString());
    QStringList names;
    names.reserve(dataTable.colCount());
    for (int c = 0; c < dataTable.colCount(); ++c) names.append(dataTable.cell(c, 0));
    for (QComboBox* l : lists) l->addItems(names);
    for (QComboBox* l : lists) l->setCurrentIndex(0);
}

// ------------------------------------------------------------------ shell

void MainWindow::ExitActionExecute() { close(); }

void MainWindow::AboutActionExecute() { kor::desktop().runModal(AboutBox); }

// ---------------------------------------------------------------- analysis

void MainWindow::CM(int combo)
{
    setLanguageGroupEnabled(false);
    st.readColumn(dataTable, combo);
}

void MainWindow::offerConstructs()
{
    m_schedule->consGraph->setEnabled(st.slotCounter < 6);
    m_phase->Button5->setEnabled(true);
    m_pseudoPhase->Button6->setEnabled(true);
}

}  // namespace wb
