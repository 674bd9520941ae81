#include "workbench/MainWindow.h"
#include "workbench/PageValues.h"

#include "workbench/ChartCommands.h"
#include "workbench/DataBasePage.h"
#include "workbench/PageParts.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "workbench/OptionsDialog.h"
#include "workbench/ManagementWindow.h"
#include "core/analysis.h"
#include "core/database.h"
#include "core/delimited.h"
#include "ui/delimited_dialog.h"
#include "ui/desktop.h"
#include "core/error.h"
#include "ui/splash.h"
#include "core/spreadsheet.h"
#include "core/xlsx_sheet.h"
#include "core/textfile.h"
#include "ui/keyboard.h"
#include "workbench/AccessibleNames.h"
#include "ui/window_look.h"

#include <QCoreApplication>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <optional>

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
    // Files dropped on the window open as the command line opens them.
    setAcceptDrops(true);
    setFont(kor::windowFont());
    kor::forceLightLook(this, Qt::white);

    buildActions();
    buildMenus();
    buildToolBar();
    // The pages' Construct buttons join the guard as the pages are made.
    m_runs.setGuarded({UndoAction, RedoAction, OpenAction, OpenProjectAction, ReloadAction, m_recentGuard});
    wire();
    addChartCommands(*this);
    addValuesBar(*this);
    buildPages();
    // Alt and a letter opens each menu; the tab keys work wherever the focus is.
    kor::keepMnemonics(menuBar());
    kor::addTabKeys(this, PageControl1);
    kor::lightenStyledParts(this);
    FormCreate();
}

MainWindow::~MainWindow()
{
    // Handlers must not run on a half-destroyed window.
    if (m_schedule->made()) m_schedule->stopTimers();
    if (m_phase->made()) m_phase->stopTimers();
    if (m_pseudoPhase->made()) m_pseudoPhase->stopTimers();
    if (m_five->made()) m_five->stopTimers();
    if (m_pages) m_pages->removeEventFilter(this);
    freeDialogs();
}

namespace {
template <class Page>
Page* madeNow(Page* page)
{
    page->make();
    return page;
}

template <class Page>
Page* ifMade(Page* page)
{
    return page->made() ? page : nullptr;
}
}  // namespace

DataBasePage* MainWindow::dataBasePage() const { return madeNow(m_dataBase); }
void MainWindow::refreshDataGrid() { m_dataBase->refreshDataGrid(); }
PhasePage* MainWindow::phasePage() const { return madeNow(m_phase); }
PseudoPhasePage* MainWindow::pseudoPhasePage() const { return madeNow(m_pseudoPhase); }
FiveSchedulesPage* MainWindow::fiveSchedulesPage() const { return madeNow(m_five); }
PhasePage* MainWindow::madePhasePage() const { return ifMade(m_phase); }
PseudoPhasePage* MainWindow::madePseudoPhasePage() const { return ifMade(m_pseudoPhase); }
FiveSchedulesPage* MainWindow::madeFiveSchedulesPage() const { return ifMade(m_five); }

void MainWindow::makeAllPages()
{
    for (TabPage* page : std::initializer_list<TabPage*>{m_dataBase, m_schedule, m_phase, m_pseudoPhase, m_five})
        page->make();
}

void MainWindow::pageMade(TabPage& page)
{
    kor::lightenStyledParts(&page);
    nameControls(&page);
    if (&page == m_schedule) {
        // After the chart's designed pop-up menu: the chart commands, then
        // the cursors' entries.
        addChartCommandsTo(*this, m_schedule->chartMenu());
        m_schedule->mainChart()->interaction().addCursorEntries(m_schedule->chartMenu());
    }
    showChartValues(*this, page);
    followPage(page);
    if (QObject* construct = page.constructControl()) m_runs.addGuarded(construct);
    // The options and the language shown, then the pages' last layout: the
    // options lay out nothing themselves here, so the other pages keep theirs.
    if (Form4) {
        const bool inLayout = m_inLayout;
        m_inLayout = true;
        Form4->showOn(page);
        m_inLayout = inLayout;
    }
    if (m_laidOutFor.isValid()) page.layoutFor(m_laidOutFor.width(), m_laidOutFor.height());
}

QList<QComboBox*> MainWindow::columnLists() const
{
    QList<QComboBox*> lists = m_schedule->columnLists();
    lists.append(phasePage()->columnLists());
    lists.append(pseudoPhasePage()->columnLists());
    lists.append(fiveSchedulesPage()->columnLists());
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
    // A project replays as File > Open project replays it later: with the
    // user's options ("Show 2 schedules" among them) already applied. The
    // first show reads them again and reports what cannot be read.
    kor::failureOf([this] { readSettings(); });
    // The window is not on screen yet: the error waits for it (FormShow).
    m_commandLineFailure = kor::failureOf([this, &arg] { readCommandLineFile(arg); });
}

using kor::extensionOf;

std::optional<MainWindow::TableReader> MainWindow::readerForExtension(const QString& ext)
{
    return kor::readerForExtension(ext, false);
}

bool MainWindow::isProjectExtension(const QString& ext)
{
    return ext == QLatin1String(".kvp") || ext == QLatin1String(".KVP");
}

void MainWindow::readCommandLineFile(const QString& path)
{
    const QString ext = extensionOf(path);
    if (isProjectExtension(ext)) {
        openProject(path);
        return;
    }
    // On screen, a delimited text file's layout is asked for first (a
    // cancel changes nothing); before the window shows, it is detected.
    const std::optional<TableReader> reader = readerForExtension(ext);
    kor::DelimitedFormat format;
    const bool ask = reader && isVisible();
    if (ask && !chooseDelimited(*reader, path, &format)) return;
    // A table is read as Open data base reads it, with the reader its
    // extension names (the old table, when there is one, stays until the
    // new one is read).
    if (reader) {
        openDataBase(*reader, path, ask ? &format : nullptr);
    } else {
        records.schedules.clear();
        showLoaded(path);
    }
    dataBaseLoaded = true;
    SaveProjectAction->setEnabled(false);
}

void MainWindow::openByExtension(const QString& path)
{
    if (m_runs.active()) return;
    const QString ext = extensionOf(path);
    kor::requireFile(path);
    if (!isProjectExtension(ext) && !readerForExtension(ext))
        throw kor::Error(QCoreApplication::translate("wb::Messages", "\"%1\" cannot be opened here: the workbench opens data bases (.kvb), "
                                                     "text files (.txt), spreadsheets (.xls, .xlsx), delimited text "
                                                     "(.csv, .tsv) and projects (.kvp).")
                             .arg(QFileInfo(path).fileName()));
    readCommandLineFile(path);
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
    m_laidOutFor = QSize(pw, ph);
    for (TabPage* page : std::initializer_list<TabPage*>{m_schedule, m_phase, m_pseudoPhase, m_five})
        if (page->made()) page->layoutFor(pw, ph);
}

// ------------------------------------------------------------------ data base

bool MainWindow::chooseDelimited(TableReader reader, const QString& path, kor::DelimitedFormat* format)
{
    const bool text = reader == TableReader::Delimited || (reader == TableReader::Spreadsheet && kor::isTextFile(path));
    return !text || kor::askDelimitedFormat(this, path, format);
}

QString MainWindow::readTable(kor::DataTable& table, TableReader reader, const QString& path,
                              const kor::DelimitedFormat* format) const
{
    switch (reader) {
    case TableReader::Spreadsheet: {
        kor::DelimitedFormat used;
        bool text = false;
        // A sheet's rows as the columns may be long: all of them with long records.
        kor::importSheetOrText(table, path, st.sampleLimit > kor::kMaxSamples ? kor::kSheetMaxRows : 65535, format,
                               &used, &text);
        return text ? kor::describeDelimited(used) : QString();
    }
    case TableReader::Delimited:
        return kor::describeDelimited(kor::loadDelimited(table, path, format));
    case TableReader::DataBase:
        kor::loadDataBase(table, path);
        break;
    case TableReader::Text:
        kor::loadTextFile(table, path);
        break;
    }
    return QString();
}

MainWindow::TableReader MainWindow::readerForTypedName(TableReader filter, const QString& path)
{
    const std::optional<TableReader> named = readerForExtension(extensionOf(path));
    if (!named || *named == TableReader::Text) return filter;
    // A text file named .csv under "Excel files" is read as delimited text
    // by the spreadsheet reader too.
    if (*named == TableReader::Delimited && filter == TableReader::Spreadsheet) return filter;
    return *named;
}

void MainWindow::tellLongColumns()
{
    // With long records on, every column is drawn whole: nothing to tell.
    const int limit = st.sampleLimit;
    QStringList longOnes;
    for (int c = 0; c < dataTable.colCount(); ++c) {
        const int end = dataTable.storedRows(c);
        if (end - 1 <= limit) continue;
        int filled = 0;
        for (int row = 1; row < end && filled <= limit; ++row)
            if (!dataTable.cellView(c, row).isEmpty()) ++filled;
        if (filled > limit) longOnes.append(QStringLiteral("\"%1\"").arg(dataTable.cell(c, 0)));
    }
    if (longOnes.isEmpty()) {
        // The warning of a table opened before no longer holds.
        if (!m_longColumnsText.isEmpty() && statusBar()->currentMessage() == m_longColumnsText) statusBar()->clearMessage();
        return;
    }
    const bool one = longOnes.size() == 1;
    const QString text =
        one ? QCoreApplication::translate("wb::Messages", "The column %1 holds more than %2 numbers: it cannot be "
                                                          "constructed (at most %2 numbers are drawn).")
            : QCoreApplication::translate("wb::Messages", "The columns %1 hold more than %2 numbers: they cannot be "
                                                          "constructed (at most %2 numbers are drawn).");
    m_longColumnsText = text.arg(longOnes.join(QStringLiteral(", "))).arg(limit);
    statusBar()->showMessage(m_longColumnsText);
}

void MainWindow::showLoaded(const QString& path)
{
    phasePage()->setConstructAvailable(true);
    pseudoPhasePage()->setConstructAvailable(true);
    fiveSchedulesPage()->setConstructAvailable(true);
    // The layout of a delimited text file read is shown after its name.
    const QString layout = m_delimitedShown.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m_delimitedShown);
    m_delimitedShown.clear();
    setWindowTitle(kCaption + QStringLiteral(" - ") + QFileInfo(path).fileName() + layout);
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
    // No curve or name of the old table stays on any chart.
    phasePage()->forgetTable();
    pseudoPhasePage()->forgetTable();
    fiveSchedulesPage()->forgetTable();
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
    // The designed entries keep their words; the one added after them follows the language.
    req.filter = QStringLiteral("Excel files|*.xls;*.xlsx|KORVANE system data base|*.kvb|TXT|*.txt|") +
                 QCoreApplication::translate("wb::Messages", "CSV files") + QStringLiteral("|*.csv;*.tsv");
    req.filterIndex = 1;
    const kor::FileAnswer a = m_files.openFile(this, req, QStringLiteral("OpenDialog1"));
    if (!a.accepted) return;
    // The filter chosen in the dialog names the reader, whatever the name.
    if (a.filterIndex < 1 || a.filterIndex > 4) {
        if (dataBaseLoaded) emptyTable();
        throw kor::Error(QCoreApplication::translate("wb::Messages", "Unknown file type."));
    }
    // A name typed with a known extension of another kind is read as that kind.
    const TableReader reader = readerForTypedName(TableReader(a.filterIndex), a.path);
    // A delimited text file's layout is chosen before anything changes:
    // cancelling the import dialog leaves the table as it was.
    kor::DelimitedFormat format;
    if (!chooseDelimited(reader, a.path, &format)) return;
    openDataBase(reader, a.path, &format);
}

void MainWindow::openDataBase(TableReader reader, const QString& path, const kor::DelimitedFormat* format)
{
    // Read into a table of its own first: a file that cannot be read leaves
    // the table, its lists and the curves as they were.
    kor::DataTable incoming;
    const QString layout = readTable(incoming, reader, path, format);
    if (dataBaseLoaded) emptyTable();
    dataTable = std::move(incoming);
    m_delimitedShown = layout;
    refreshDataGrid();

    fillColumnLists();
    m_schedule->setConstructAvailable(true);
    dataBaseLoaded = true;
    showLoaded(path);
    setLanguageGroupEnabled(true);
    forgetConstructions();
    m_openFormat = format ? std::optional<kor::DelimitedFormat>(*format) : std::nullopt;
    fileOpened(path, reader);
    tellLongColumns();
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
    if (liveColumn(combo)) return;
    st.readColumn(dataTable, combo);
    keepLiveColumn(combo);
}

kor::TimeBase MainWindow::timeBase(int samples)
{
    QString fallback;
    kor::TimeBase t = kor::timeBaseOf(time, dataTable, samples, &fallback);
    if (!fallback.isEmpty() && refuseTimeFallback) throw kor::Error(fallback);
    if (!fallback.isEmpty()) statusBar()->showMessage(fallback);
    return t;
}

void MainWindow::showTimeAxisNumbers(bool on)
{
    QList<kor::Chart*> charts{m_schedule->Chart1};
    if (PhasePage* p = madePhasePage()) charts << p->Chart9;
    if (PseudoPhasePage* p = madePseudoPhasePage()) charts << p->Chart10;
    if (FiveSchedulesPage* p = madeFiveSchedulesPage()) charts << p->fiveCharts();
    for (kor::Chart* c : charts)
        if (c) c->drawing().setBottomTimeNumbers(on);
}

int MainWindow::currentTab() const { return PageControl1->currentIndex(); }

QDialog* MainWindow::managementWindow() const { return Form5; }

QDialog* MainWindow::aboutBox() const { return AboutBox; }

QAction* MainWindow::menuAction(const char* objectName) const
{
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

QAction* MainWindow::action(ShellAction a) const
{
    switch (a) {
    case ShellAction::Clear: return ClearAction;
    case ShellAction::Undo: return UndoAction;
    case ShellAction::Redo: return RedoAction;
    case ShellAction::StopResume: return SSAction;
    case ShellAction::Abort: return AbortAction;
    case ShellAction::SaveProject: return SaveProjectAction;
    }
    return nullptr;
}

void MainWindow::setConstructAvailable(ConstructTab tab, bool on)
{
    switch (tab) {
    case ConstructTab::Schedule: m_schedule->setConstructAvailable(on); break;
    case ConstructTab::Phase: phasePage()->setConstructAvailable(on); break;
    case ConstructTab::PseudoPhase: pseudoPhasePage()->setConstructAvailable(on); break;
    case ConstructTab::Five: fiveSchedulesPage()->setConstructAvailable(on); break;
    }
}

void MainWindow::hearPage(TabPage& page)
{
    connect(&page, &TabPage::scheduleMade, this, [this](int slot, const kor::ScheduleRecord& r) {
        if (!dataBaseLoaded) return;
        keepSchedules(slot);
        records.schedules.append(r);
    });
    connect(&page, &TabPage::schedulesKept, this, &MainWindow::keepSchedules);
    connect(&page, &TabPage::phaseMade, this, [this](const kor::PhaseRecord& r) { records.phase = r; });
    connect(&page, &TabPage::pseudoPhaseMade, this, [this](const kor::PseudoPhaseRecord& r) { records.pseudoPhase = r; });
    connect(&page, &TabPage::portraitLinesChosen, this, [this, &page](bool fat) {
        if (Form4) Form4->choosePortraitLines(&page == m_phase, fat);
    });
}

void MainWindow::keepSchedules(int count)
{
    QList<kor::ScheduleRecord>& r = records.schedules;
    if (r.size() > count) r.erase(r.begin() + count, r.end());
}

void MainWindow::offerConstructs()
{
    m_schedule->setConstructAvailable(st.slotCounter < 6);
    phasePage()->setConstructAvailable(true);
    pseudoPhasePage()->setConstructAvailable(true);
}

}  // namespace wb
