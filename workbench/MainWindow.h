#pragma once
// The workbench's main window (TForm1).
//
// The shell: the actions, the menu, the tool bar, the five tab pages (one
// class each: DataBasePage, SchedulePage, PhasePage, PseudoPhasePage,
// FiveSchedulesPage), start-up, layout and closing, opening a data base or a
// project and its replay, the options dialog and the management window, and
// the run separation. The data table and the analysis state every
// construction shares live here; the pages reach them through the window.
//
//   MainWindow.cpp         creation, start-up, layout, data base, run separation
//   MainWindowBuild.cpp    the actions, the menus and the tool bar
//   MainWindowCommands.cpp help, tools, picture, printing, options, management
//   MainWindowProject.cpp  Save project, Open project and the replay
//   MainWindowFiles.cpp    files dropped on the window, the recent files,
//                          Reload and the watch on the open file
// Every action, menu item and tool button carries its component's name as
// its objectName, so tests and the language files find it.
#include "core/analysis.h"
#include "core/datatable.h"
#include "core/delimited.h"
#include "core/project.h"
#include "core/table_readers.h"
#include "core/timebase.h"
#include "workbench/PageContext.h"
#include "workbench/Shell.h"
#include "workbench/RunSeparation.h"
#include "ui/file_memory.h"

#include <QMainWindow>
#include <QMap>
#include <QStringList>

#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QFileSystemWatcher;
class QMenu;
class QMenuBar;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QTimer;
class QToolButton;

namespace kor {
class TAboutBox;
}

namespace wb {

class DataBasePage;
class SchedulePage;
class PhasePage;
class PseudoPhasePage;
class FiveSchedulesPage;
class FrequencyPage;
class TabPage;
class OptionsDialog;
class ManagementWindow;
class LiveFollow;

class MainWindow : public QMainWindow, public PageContext, public Shell {
    Q_OBJECT
public:
    // args: the command-line arguments after the program's name; the first,
    // when present, names a file to open.
    explicit MainWindow(const QStringList& args = QStringList(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // ---------------------------------------------------------------- state, for the helpers and tests
    // The data base shown by StringGrid1 is table(), the analysis state every
    // construction shares is analysis() (what the pages get, below).
    // What a saved project records: the schedules on the chart, the portraits.
    kor::ProjectRecords& projectRecords() { return records; }
    const kor::ProjectRecords& projectRecords() const { return records; }
    // Where "Save project" writes.
    QString& projectPath() { return projectFileName; }
    const QString& projectPath() const { return projectFileName; }
    // A table or project has been loaded.
    bool isDataBaseLoaded() const { return dataBaseLoaded; }
    void setDataBaseLoaded(bool on) { dataBaseLoaded = on; }
    // The window's actions by their objectNames ("OpenAction", "SSAction",
    // ...), the tabs (PageControl1), the management window and the about box.
    QAction* menuAction(const char* objectName) const;
    QTabWidget* tabs() const { return PageControl1; }
    ManagementWindow* management() const { return Form5; }
    kor::TAboutBox* about() const { return AboutBox; }

    // The tab pages, TabSheet1 .. TabSheet5. The schedule's page, shown
    // first, is made with the window; every other page makes its controls
    // when it is first shown or first asked for here. The made...() forms
    // ask without making them: null while the page's controls are not made.
    DataBasePage* dataBasePage() const;
    // The data base page's grid shown anew after the table changed (made
    // from the table when the page is, if it is not yet).
    void refreshDataGrid();
    SchedulePage* schedulePage() const override { return m_schedule; }
    PhasePage* phasePage() const override;
    PseudoPhasePage* pseudoPhasePage() const override;
    FiveSchedulesPage* fiveSchedulesPage() const override;
    PhasePage* madePhasePage() const override;
    PseudoPhasePage* madePseudoPhasePage() const override;
    FiveSchedulesPage* madeFiveSchedulesPage() const override;
    FrequencyPage* spectrumPage() const override { return m_spectrum; }  // made when first shown
    // Every page's controls made, as for a look over the whole window.
    void makeAllPages();

    // Titles of the file dialogs by name ("OpenDialog1", "SaveDialog1",
    // "OpenDialog2", "SaveDialog2"), as the interface language sets them.
    QString dialogTitle(const QString& dialog) const override;
    void setDialogTitle(const QString& dialog, const QString& title) override;

    // ---------------------------------------------------------------- what the helpers get
    QMainWindow& window() override { return *this; }
    const QMainWindow& window() const override { return *this; }
    int currentTab() const override;
    QString& language() override { return languageCode; }
    QToolBar* toolBar() const override { return ToolBar1; }
    OptionsDialog* optionsDialog() const override { return Form4; }
    QDialog* managementWindow() const override;
    QDialog* aboutBox() const override;

    // The nine column lists in order (ComboBox1..ComboBox9).
    QList<QComboBox*> columnLists() const;

    // ---------------------------------------------------------------- events
    void FormResize();
    // The layout rules for pages of the given size (FormResize uses the
    // size of the tab pages).
    void layoutPages(int pageWidth, int pageHeight);
    QSize pageSize() const;

    // ---------------------------------------------------------------- data base and projects
    // Fills the nine column lists with the table's column names, the five
    // schedules' lists after an empty item. (ZapolnenieComboboxov)
    void fillColumnLists();
    // The replay of a project file's bytes; also used at start-up for a
    // project named on the command line and by the command line's render.
    // `path` names the file in the messages about its lines.
    void OpenProjPostr(QByteArray bytes, const QString& path);  // the bytes are let go once read
    void OpenActionExecute();
    void OpenProjectActionExecute();
    // Opens a file as the command line does, told by its extension: a
    // project as File > Open project opens it, a table as Open data base
    // reads it, with the reader its extension names. Throws kor::Error for a
    // kind it does not open; does nothing while a run lasts. Files dropped on
    // the window and the recent files open this way.
    void openByExtension(const QString& path);
    // Reads the open file again (File > Reload): the columns chosen in the
    // nine lists stay chosen where the new table still has them.
    void ReloadActionExecute();
    // The file open now (a table or a project), empty when none.
    QString openFilePath() const { return m_openPath; }
    // What the open dialogs remember and the recent files of the File menu.
    kor::FileMemory& fileMemory() { return m_files; }
    kor::RecentFilesMenu* recentFilesMenu() const { return m_recentMenu; }
    // The shortest time between two reads of the whole open file while the
    // watch sees it change (milliseconds, 250 unless set).
    void setReloadDelay(int ms);
    // The follow of the open file: reloads keep the work, appends are read
    // as appends, Follow keeps the end in view (workbench/LiveFollow.*).
    LiveFollow& liveFollow();

    // ---------------------------------------------------------------- options
    void createManagementWindow();
    // The options dialog's "Language" group: disabled while a column is taken
    // for a construction.
    void setLanguageGroupEnabled(bool on);

    // ---------------------------------------------------------------- analysis
    // Turns column `combo` of the data table into the column samples of st:
    // disables the options' Language group, then reads the column. Throws
    // kor::NoNumberError ("There is no number in column!", st.noNumber set)
    // or the conversion error; the calling Construct restores its controls
    // and lets the error reach kor::guarded, which shows it.
    void CM(int combo);
    // Construct of the schedule (unless its six slots are used), of the two
    // portraits, given back at the end of a portrait or five-schedules run.
    void offerConstructs() override;

    // ---------------------------------------------------------------- run separation
    RunSeparation& runs() override { return m_runs; }
    const RunSeparation& runs() const { return m_runs; }

    // ---------------------------------------------------------------- what the pages get
    kor::DataTable& table() override { return dataTable; }
    const kor::DataTable& table() const { return dataTable; }
    kor::AnalysisState& analysis() override { return st; }
    const kor::AnalysisState& analysis() const { return st; }
    void readColumn(int column) override { CM(column); }
    kor::TimeBase timeBase(int samples) override;
    kor::TimeChoice& timeChoice() override { return time; }
    // korvane_batch: a time column that cannot give the time refuses the
    // construction in place of falling back to the interval.
    void setRefuseTimeFallback(bool on) { refuseTimeFallback = on; }
    void showTimeAxisNumbers(bool on) override;
    QAction* action(ShellAction a) const override;
    void setLanguageChoiceAvailable(bool on) override { setLanguageGroupEnabled(on); }
    void setConstructAvailable(ConstructTab tab, bool on) override;
    void layOutPages() override { FormResize(); }
    QWidget* shortcutHost() override { return this; }
    // The pages' signals: what they made goes into the records, the lines a
    // portrait chose into the options.
    void hearPage(TabPage& page);
    // The records keep their first `count` schedules.
    void keepSchedules(int count);
    // ---------------------------------------------------------------- dropped files
    // Whether a drop of `mime` is taken (a file, no run); the management
    // window asks it for the drops on itself.
    bool dropAllowed(const QMimeData* mime) const;
    // Opens the dropped file as File > Open would, once the drop is over.
    void openDropped(const QMimeData* mime);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // MainWindowBuild.cpp
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildPages();
    // A page's controls were made: they take the window's options, language,
    // layout, chart values and run guard.
    void pageMade(TabPage& page);
    // MainWindow.cpp
    void wire();
    void FormCreate();
    void FormShow();
    void FormClose();
    // Opens a file as the command line names it, told by its extension;
    // files dropped on the window and recent files open the same way. A
    // delimited text file's layout is asked for in the import dialog while
    // the window is on screen, and detected before.
    void readCommandLineFile(const QString& path);
    // The readers of a data base, numbered as the open dialog's filters.
    using TableReader = kor::TableReader;
    // The reader the command line takes for a file's extension (the part
    // from the last dot), compared case-sensitively (.csv and .tsv in any
    // case); none for a project or a kind it does not read.
    static std::optional<TableReader> readerForExtension(const QString& ext);
    static bool isProjectExtension(const QString& ext);
    // Open data base after its dialog: the old table emptied, `path` read
    // with `reader` (a delimited text file with `format`, or its layout
    // detected when it is null), the lists filled, the old constructions
    // forgotten.
    void openDataBase(TableReader reader, const QString& path, const kor::DelimitedFormat* format = nullptr);
    // Open project after its dialog (and a project on the command line): the
    // file read whole first, so one that cannot be read or is no whole
    // project changes nothing; then the old work emptied and the replay.
    void openProject(const QString& path);
    // The project's bytes read into `table`; throws kor::Error naming the
    // file for a project that cannot be read whole.
    static kor::Project readWholeProject(const QByteArray& bytes, const QString& path, kor::DataTable& table);
    // The replay of a project read whole: its table becomes the data table,
    // then its constructions are made.
    // The refusals of a construction name the file `path` and the line.
    void replayProject(kor::DataTable&& table, const kor::Project& project, const QString& path);
    // `path` was opened with `reader` (none: a project): it is the file that
    // Reload reads and the watch follows, and heads the recent files.
    void fileOpened(const QString& path, std::optional<TableReader> reader);
    // The reader a name typed in Open data base asks for by its extension,
    // when it differs from the chosen filter's: a .csv or .tsv is read as
    // delimited text, a .xls or .xlsx as a spreadsheet, a .kvb as a data
    // base, whatever the filter. A .txt name keeps the filter's reader (a
    // data base, a text file or delimited text may be meant).
    static TableReader readerForTypedName(TableReader filter, const QString& path);
    // Tells in the status bar, once per table, the columns the charts cannot
    // take whole (more numbers than a construction uses).
    void tellLongColumns();
    // Reads the file into `table` with `reader`; throws kor::Error. Gives the
    // layout of a delimited text file as the caption shows it, else nothing.
    // A spreadsheet of more than 65535 rows is read with long records only.
    QString readTable(kor::DataTable& table, TableReader reader, const QString& path,
                      const kor::DelimitedFormat* format = nullptr) const;
    // Whether the reader reads `path` as delimited text, and then its layout
    // from the import dialog (false: cancelled, nothing to read).
    bool chooseDelimited(TableReader reader, const QString& path, kor::DelimitedFormat* format);
    // Before another table is read: the schedules cleared, the table and the
    // column lists emptied, Redo taken away.
    void emptyTable();
    // After another table is read: the portraits and records of the old one
    // forgotten.
    void forgetConstructions();
    // A table or project was loaded from `path`: the Construct buttons of the
    // portraits and the five schedules, the caption, Save project as.
    void showLoaded(const QString& path);
    void ExitActionExecute();
    void AboutActionExecute();
    // MainWindowCommands.cpp
    void OptionsActionExecute();
    void mwactionExecute();
    void HelpActionExecute();
    void Converter1Click();
    void Curvestudio1Click();
    void SaveToBitmapActionExecute();
    void PrintActionExecute();
    void createOptionsDialog();
    // The persisted settings read into the options dialog (the first show),
    // written when the window closes.
    void readSettings();
    void writeSettings();
    void freeDialogs();
    void applyLanguage(const QString& code);
    bool managementWindowAtStart() const;
    void showManagementWindow();
    // MainWindowProject.cpp
    void SaveProjectActionExecute();
    void SaveProjectasActionExecute();
    bool saveProjectAs();
    void writeProject(const QString& path) const;
    // MainWindowFiles.cpp
    void buildFileEntries(QMenu* file);
    // The live view's hooks: a page with Follow made; a column's samples
    // while the constructions are made again (false: read it), and kept.
    void followPage(TabPage& page);
    bool liveColumn(int column);
    void keepLiveColumn(int column);
    void ReloadOnChangeActionClick(bool on);

    DataBasePage* m_dataBase = nullptr;
    SchedulePage* m_schedule = nullptr;
    PhasePage* m_phase = nullptr;
    PseudoPhasePage* m_pseudoPhase = nullptr;
    FiveSchedulesPage* m_five = nullptr;
    FrequencyPage* m_spectrum = nullptr;  // after the designed tabs
    QStringList m_commandLine;  // arguments after the program's name
    // The error of reading the command line's file, shown once the window is
    // on screen.
    QString m_commandLineFailure;
    // The layout of the delimited text file last read, shown in the caption;
    // empty for any other file.
    QString m_delimitedShown;
    QMap<QString, QString> m_dialogTitles;
    QStackedWidget* m_pages = nullptr;  // the page area of PageControl1
    bool m_shown = false;
    QSize m_laidOutFor;  // the page size of the last layout
    bool m_inLayout = false;
    RunSeparation m_runs;

    kor::FileMemory m_files{QStringLiteral("System")};
    kor::RecentFilesMenu* m_recentMenu = nullptr;
    QAction* m_recentGuard = nullptr;  // taken away by a run with the Open commands
    QString m_openPath;                // what Reload reads
    std::optional<TableReader> m_openReader;  // its reader; none: a project
    std::optional<kor::DelimitedFormat> m_openFormat;  // the layout chosen for it, when one was
    LiveFollow* m_live = nullptr;

    // ---------------------------------------------------------------- shared state
    kor::DataTable dataTable;      // the data base shown by StringGrid1
    bool dataBaseLoaded = false;   // a table or project has been loaded
    // The analysis state every construction shares: column samples,
    // smoothing results, normalisers, point cursor, slot counter, the last
    // construction and the curve maxima and minima.
    kor::AnalysisState st;
    // The clock of the constructions, as the options choose it.
    kor::TimeChoice time;
    // A time column that cannot give the time refuses the construction
    // (korvane_batch) in place of falling back to the interval.
    bool refuseTimeFallback = false;
    // The status bar's last warning of columns too long to construct.
    QString m_longColumnsText;
    // What a saved project records: the schedules on the chart, the portraits.
    kor::ProjectRecords records;
    QString projectFileName;       // where "Save project" writes
    QString languageCode;          // "Rus", "Eng" or empty

    // ---------------------------------------------------------------- actions
    QAction* OpenAction = nullptr;
    QAction* OpenProjectAction = nullptr;
    QAction* SaveProjectAction = nullptr;
    QAction* SaveProjectasAction = nullptr;
    QAction* SaveToBitmapAction = nullptr;
    QAction* PrintAction = nullptr;
    QAction* ExitAction = nullptr;
    QAction* UndoAction = nullptr;
    QAction* RedoAction = nullptr;
    QAction* ClearAction = nullptr;
    QAction* AbortAction = nullptr;
    QAction* SSAction = nullptr;
    QAction* OptionsAction = nullptr;
    QAction* mwaction = nullptr;
    QAction* HelpAction = nullptr;
    QAction* AboutAction = nullptr;
    // File > Reload (F5): the open file read again; "Reload when the file
    // changes" (checkable, kept in the store as "ReloadOnChange").
    QAction* ReloadAction = nullptr;
    QAction* ReloadOnChangeAction = nullptr;

    QToolBar* ToolBar1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // The options dialog (created with the window), the management window
    // (created at the first show) and the about box; the two dialogs are
    // freed when the window closes.
    OptionsDialog* Form4 = nullptr;
    ManagementWindow* Form5 = nullptr;
    kor::TAboutBox* AboutBox = nullptr;
    friend class LiveFollow;
};

}  // namespace wb
