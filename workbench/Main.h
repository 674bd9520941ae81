#pragma once
// The workbench's main window (TForm1): tool bar, menu, actions, the five tab
// pages with their controls and charts, the data table, start-up, layout and
// closing.
//
// Files of the unit:
//   Main.cpp       creation, wiring of every control, FormCreate / FormShow /
//                  FormResize / FormClose, Open data base, column lists,
//                  about box, exit, the handlers that only change controls;
//   MainUi.cpp     building the actions, menus, tool bar and the five pages;
//   MainStubs.cpp  handlers and start-up hooks still waiting for their work
//                  (constructions, runs, projects, options, management
//                  window); each moves to its own file when it is written.
// Every control is a public member named as the component it is, and carries
// the same objectName, so tests and the other windows find it.
#include "DataGrid.h"
#include "Portraits.h"
#include "analysis.h"
#include "Widgets.h"
#include "chart.h"
#include "datatable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;
class QProgressBar;
class QSlider;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;

namespace kor {
class TAboutBox;
}

namespace wb {

class TForm4;
class TForm5;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // args: the command-line arguments after the program's name; the first,
    // when present, names a file to open.
    explicit TForm1(const QStringList& args = QStringList(), QWidget* parent = nullptr);
    ~TForm1() override;

    // ---------------------------------------------------------------- state
    kor::DataTable dataTable;          // the data base shown by StringGrid1
    bool dataBaseLoaded = false;       // a table or project has been loaded
    // The analysis state every construction shares: column samples,
    // smoothing results, normalisers, point cursor, slot counter, the last
    // construction, the portrait records, the project record (st.project) and
    // the curve maxima and minima.
    kor::AnalysisState st;
    // The curves, lengths and run flags of the phase portrait, pseudo-phase
    // portrait and five-schedules runs (MainPortraits.cpp).
    PortraitState portraits;
    QString projectFileName;           // where "Save project" writes
    QString languageCode;              // "Rus", "Eng" or empty
    int fiveChartsOffset = 204;        // left edge of Chart4..Chart8
    QStringList commandLine;           // arguments after the program's name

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

    // ---------------------------------------------------------------- menu
    // Menu items are items of their own that run their action, so a language
    // can give an item a caption other than its action's.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QMenu* Edit7 = nullptr;
    QMenu* ools1 = nullptr;     // "Tools"
    QMenu* Servise1 = nullptr;  // "Service"
    QMenu* Help2 = nullptr;     // "Help"
    QAction* Open1 = nullptr;
    QAction* Openproject1 = nullptr;
    QAction* Saveproject1 = nullptr;
    QAction* Saveprojectas1 = nullptr;
    QAction* Save1 = nullptr;  // "&Save as a picture", runs SaveToBitmapAction
    QAction* Print1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* Converter1 = nullptr;
    QAction* Curvestudio1 = nullptr;
    QAction* Managementwindow1 = nullptr;
    QAction* Options1 = nullptr;
    QAction* KORVANEsystemhelp1 = nullptr;
    QAction* Help1 = nullptr;  // "About"
    QMenu* PopupMenu1 = nullptr;  // pop-up menu of Chart1

    // ---------------------------------------------------------------- tool bar
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;  // Open data base
    QToolButton* ToolButton2 = nullptr;  // Open project
    QToolButton* ToolButton3 = nullptr;  // Save project
    QToolButton* ToolButton4 = nullptr;  // Save as a picture
    QToolButton* ToolButton5 = nullptr;  // Print
    QToolButton* ToolButton6 = nullptr;  // Options
    QToolButton* ToolButton7 = nullptr;  // Management window
    QToolButton* ToolButton8 = nullptr;  // Help

    // ---------------------------------------------------------------- pages
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;  // "Data Base"
    QWidget* TabSheet2 = nullptr;  // "Schedule"
    QWidget* TabSheet3 = nullptr;  // "Phase portrait"
    QWidget* TabSheet4 = nullptr;  // "Pseudo-phase portait"
    QWidget* TabSheet5 = nullptr;  // "5 Schedules"

    // Data Base
    QTableView* StringGrid1 = nullptr;
    DataTableModel* StringGrid1Model = nullptr;

    // Schedule
    QComboBox* ComboBox1 = nullptr;
    QGroupBox* GroupBox5 = nullptr;  // "Smoothing"
    QRadioButton* RadioButton3 = nullptr;  // "No"
    QRadioButton* RadioButton1 = nullptr;  // "LSM"
    QRadioButton* RadioButton2 = nullptr;  // "Spline"
    TUpDown* UpDown2 = nullptr;
    QLabel* Label11 = nullptr;
    QCheckBox* CheckBox5 = nullptr;  // "Derivative"
    QGroupBox* GroupBox2 = nullptr;  // the Construct group, 102 / 149 high
    QPushButton* consGraph = nullptr;
    QPushButton* BClear = nullptr;
    QPushButton* Button1 = nullptr;     // Abort
    QPushButton* BStartStop = nullptr;  // Stop
    QCheckBox* CheckBox1 = nullptr;     // "Animate:"
    QSlider* TrackBar1 = nullptr;
    QLabel* Label12 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QGroupBox* GroupBox3 = nullptr;  // "Schedule info"
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    kor::Chart* Chart1 = nullptr;
    QLabel* Label36 = nullptr;  // "t", on Chart1
    QTimer* Timer1 = nullptr;

    // Phase portrait
    QComboBox* ComboBox2 = nullptr;
    QGroupBox* GroupBox6 = nullptr;  // "Smoothing"
    QRadioButton* RadioButton4 = nullptr;  // "LSM"
    QRadioButton* RadioButton5 = nullptr;  // "Spline"
    QGroupBox* GroupBox1 = nullptr;  // the Construct group, 94 / 142 high
    QPushButton* Button5 = nullptr;  // Construct
    QPushButton* Button3 = nullptr;  // Stop
    QPushButton* Button4 = nullptr;  // Abort
    QLabel* Label3 = nullptr;        // "LSM degree"
    QLabel* Label13 = nullptr;
    TUpDown* UpDown3 = nullptr;
    QCheckBox* CheckBox2 = nullptr;  // "Animate:"
    QSlider* TrackBar2 = nullptr;
    QLabel* Label14 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QGroupBox* GroupBox10 = nullptr;  // "Properties"
    QCheckBox* CheckBox4 = nullptr;   // "Fat portait"
    QCheckBox* CheckBox6 = nullptr;   // "Fat red schedule"
    QCheckBox* CheckBox7 = nullptr;   // "Fat blue schedule"
    kor::Chart* Chart2 = nullptr;
    kor::Chart* Chart9 = nullptr;
    QLabel* Label1 = nullptr;  // on Chart2, names the vertical axis
    QLabel* Label2 = nullptr;  // on Chart2, names the horizontal axis
    QLabel* Label32 = nullptr;
    QLabel* Label33 = nullptr;
    QTimer* Timer2 = nullptr;

    // Pseudo-phase portrait
    QLabel* Label9 = nullptr;  // "X - "
    QComboBox* ComboBox3 = nullptr;
    QLabel* Label10 = nullptr;  // "Y - "
    QComboBox* ComboBox4 = nullptr;
    QGroupBox* GroupBox7 = nullptr;  // "Smoothing"
    QRadioButton* RadioButton6 = nullptr;  // "LSM"
    QRadioButton* RadioButton7 = nullptr;  // "Spline"
    QGroupBox* GroupBox4 = nullptr;  // the Construct group, 93 / 138 high
    QPushButton* Button6 = nullptr;  // Construct
    QPushButton* Button7 = nullptr;  // Abort
    QPushButton* Button8 = nullptr;  // Stop
    QLabel* Label8 = nullptr;        // "LSM degree"
    QLabel* Label15 = nullptr;
    TUpDown* UpDown1 = nullptr;
    QCheckBox* CheckBox3 = nullptr;  // "Animate"
    QSlider* TrackBar3 = nullptr;
    QLabel* Label16 = nullptr;
    QProgressBar* ProgressBar3 = nullptr;
    QGroupBox* GroupBox11 = nullptr;  // "Properties"
    QCheckBox* CheckBox8 = nullptr;   // "Fat portait"
    QCheckBox* CheckBox9 = nullptr;   // "Fat red schedule"
    QCheckBox* CheckBox10 = nullptr;  // "Fat blue schedule"
    kor::Chart* Chart3 = nullptr;
    kor::Chart* Chart10 = nullptr;
    QLabel* Label22 = nullptr;  // on Chart3, vertical axis
    QLabel* Label23 = nullptr;  // on Chart3, horizontal axis
    QLabel* Label34 = nullptr;
    QLabel* Label35 = nullptr;
    QTimer* Timer3 = nullptr;

    // 5 Schedules
    QComboBox* ComboBox5 = nullptr;
    QComboBox* ComboBox6 = nullptr;
    QComboBox* ComboBox7 = nullptr;
    QComboBox* ComboBox8 = nullptr;
    QComboBox* ComboBox9 = nullptr;
    QGroupBox* GroupBox8 = nullptr;  // "Smoothing"
    QRadioButton* RadioButton8 = nullptr;   // "No"
    QRadioButton* RadioButton9 = nullptr;   // "LSM"
    QRadioButton* RadioButton10 = nullptr;  // "Spline"
    QGroupBox* GroupBox9 = nullptr;  // the Construct group
    QPushButton* Button9 = nullptr;   // Construct
    QPushButton* Button10 = nullptr;  // Stop
    QPushButton* Button11 = nullptr;  // Abort
    QLabel* Label17 = nullptr;  // "LSM degree"
    QLabel* Label19 = nullptr;
    TUpDown* UpDown4 = nullptr;
    QLabel* Label18 = nullptr;  // "Animate"
    QSlider* TrackBar4 = nullptr;
    QLabel* Label21 = nullptr;
    QProgressBar* ProgressBar4 = nullptr;
    QLabel* Label20 = nullptr;  // "T= 0 s."
    TClickLabel* Label6 = nullptr;
    TClickLabel* Label7 = nullptr;
    TClickLabel* Label24 = nullptr;
    TClickLabel* Label25 = nullptr;
    TClickLabel* Label26 = nullptr;
    TClickLabel* Label27 = nullptr;
    TClickLabel* Label28 = nullptr;
    TClickLabel* Label29 = nullptr;
    TClickLabel* Label30 = nullptr;
    TClickLabel* Label31 = nullptr;
    kor::Chart* Chart4 = nullptr;
    kor::Chart* Chart5 = nullptr;
    kor::Chart* Chart6 = nullptr;
    kor::Chart* Chart7 = nullptr;
    kor::Chart* Chart8 = nullptr;
    QTimer* Timer4 = nullptr;
    QTimer* Timer5 = nullptr;

    // The options dialog (created with the window) and the management window
    // (created at the first show); both freed when the window closes.
    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;
    // Titles of the file dialogs by name ("OpenDialog1", "SaveDialog1",
    // "OpenDialog2", "SaveDialog2"), as the interface language sets them.
    QString dialogTitle(const QString& dialog) const;
    void setDialogTitle(const QString& dialog, const QString& title);
    QMap<QString, QString> dialogTitles;

    // The about box, created with the window.
    kor::TAboutBox* AboutBox = nullptr;

    // The nine column lists in order (ComboBox1..ComboBox9).
    QList<QComboBox*> columnLists() const;
    // The five-schedules charts top to bottom and their label pairs.
    QList<kor::Chart*> fiveCharts() const;

    // ---------------------------------------------------------------- events
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormClose();
    // The layout rules for pages of the given size (FormResize uses the
    // size of the tab pages).
    void layoutPages(int pageWidth, int pageHeight);
    QSize pageSize() const;

    // ---------------------------------------------------------------- data base
    void OpenActionExecute();
    void ZapolnenieComboboxov();
    void ClearC2C3();
    // Shows the table's shown size and cells anew after the table changed.
    void refreshDataGrid();
    // The three readers of a data base, numbered as the open dialog's filters.
    enum class TableReader { Spreadsheet = 1, DataBase = 2, Text = 3 };
    // Reads the file into the data table (a spreadsheet with at most 65535
    // rows and columns) and shows it; throws kor::Error, the grid then shows
    // what the reader left.
    void readDataFile(TableReader reader, const QString& path);
    // "\"KORVANE\" system - " + the file's name without its folder.
    void setCaptionForFile(const QString& path);

    // ---------------------------------------------------------------- shell
    void ExitActionExecute();
    void AboutActionExecute();
    void OptionsActionExecute();
    void mwactionExecute();
    void HelpActionExecute();
    void Converter1Click();
    void Curvestudio1Click();
    void SaveToBitmapActionExecute();
    void PrintActionExecute();

    // ---------------------------------------------------------------- projects
    void OpenProjectActionExecute();
    void SaveProjectActionExecute();
    void SaveProjectasActionExecute();
    // The replay of a project file's lines; also used at start-up for a
    // project named on the command line.
    void OpenProjPostr(const QStringList& lines);

    // ---------------------------------------------------------------- schedule
    void consGraphClick();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void CheckBox1Click();
    void UpDown2MouseDown();
    void TrackBar1Change();
    void Chart1Zoom();
    void Chart1UndoZoom();
    void Timer1Timer();
    void SSActionExecute();
    void AbortActionExecute();
    void ClearActionExecute();
    void UndoActionExecute();
    void RedoActionExecute();
    // Ends a schedule animation and gives the controls back.
    void timerend();
    // Draws the construction Construct has prepared into the current slot, or
    // starts its animation.
    void graph();
    // Adds point i of mass to the series of the current slot (of the running
    // animation while one runs) at X = i / (n - 1), Y = Normir(mass, i, obmax).
    void postroenie(const kor::TArray& mass, double obmax, int i, int n);

    // ---------------------------------------------------------------- phase portrait
    void Button5Click();
    void Button3Click();
    void Button4Click();
    void CheckBox2Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void UpDown3MouseDown();
    void TrackBar2Change();
    void CheckBox4Click();
    void CheckBox6Click();
    void CheckBox7Click();
    void Chart2Zoom();
    void Chart2UndoZoom();
    void Timer2Timer();

    // ---------------------------------------------------------------- pseudo-phase portrait
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void CheckBox3Click();
    void RadioButton6Click();
    void RadioButton7Click();
    void UpDown1MouseDown();
    void TrackBar3Change();
    void CheckBox8Click();
    void CheckBox9Click();
    void CheckBox10Click();
    void Chart3Zoom();
    void Chart3UndoZoom();
    void Timer3Timer();
    // Ends a pseudo-phase run and gives the controls back.
    void timerend2();

    // ---------------------------------------------------------------- five schedules
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void RadioButton8Click();
    void RadioButton9Click();
    void RadioButton10Click();
    void UpDown4MouseDown();
    void TrackBar4Change();
    void Label7Click();
    void Label25Click();
    void Label27Click();
    void Label29Click();
    void Label30Click();
    void g5abort();
    // End of a five-schedules run: stops `timer` and gives the controls back.
    void t45e(QTimer* timer);
    void Timer4Timer();
    void Timer5Timer();
    // Sets the left edge of Chart4..Chart8 and the offset the layout uses,
    // then lays the pages out again.
    void setFiveChartsLeft(int left);

    // ---------------------------------------------------------------- start-up hooks
    // FormCreate, step 1: the options dialog (the about box is made here).
    void createOptionsDialog();
    // FormShow, step 1: the management window.
    void createManagementWindow();
    // FormShow, step 2: the persisted settings read into the options dialog.
    void readSettings();
    // FormShow, step 3: a language applied by its code ("Rus").
    void applyLanguage(const QString& code);
    // FormShow, step 4: whether the management window opens at start, and
    // showing it modally.
    bool managementWindowAtStart() const;
    void showManagementWindow();
    // FormClose: settings written, the options dialog and the management
    // window freed.
    void writeSettings();
    void freeDialogs();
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

    // ---------------------------------------------------------------- run separation
    // While any animation runs (schedule, portraits, five schedules), every
    // action that would replace or disturb the state its ticks read is
    // unavailable: the Construct buttons of all tabs, Undo, Redo, Open data
    // base and Open project. runStarted() takes them away (remembering their
    // states); runEnded() gives the remembered states back, before the ending
    // run applies its own enabling.
    void runStarted();
    void runEnded();
    bool runActive() const { return m_runActive; }
    // Enables or disables one of the controls runStarted() takes away: at
    // once when no run is active, else the state runEnded() gives back.
    void setEnabledAfterRun(QObject* control, bool on);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // MainUi.cpp
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildPages();
    void buildDataBasePage();
    void buildSchedulePage();
    void buildPhasePage();
    void buildPseudoPhasePage();
    void buildFiveSchedulesPage();
    // Main.cpp
    void wire();
    void readCommandLineFile(const QString& path);
    void showFiveLabelMessage(QLabel* name, QLabel* max);

    QStackedWidget* m_pages = nullptr;  // the page area of PageControl1
    bool m_shown = false;
    bool m_inLayout = false;
    bool m_runActive = false;
    QList<QPair<QObject*, bool>> m_runSaved;  // controls taken away by runStarted()
    // The schedule animation under way, fixed when it starts: the slot it
    // draws into, its smoothing code and derivative choice, its point count.
    struct ScheduleRun {
        bool active = false;
        int slot = 0;
        int smoothing = 0;
        bool derivative = false;
        int count = 0;
    };
    ScheduleRun m_scheduleRun;
};

// Font colour of a label (black for active degree controls, grey for inactive).
void setFontColor(QLabel* label, const QColor& color);
QColor fontColor(const QLabel* label);
// The grey of inactive degree labels (colour value 8421504).
inline QColor inactiveGrey() { return QColor(128, 128, 128); }

}  // namespace wb
