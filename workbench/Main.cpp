/*
 * Sets up the main window, ties its controls to their handlers, lays out its pages and reads the
 * data behind the charts. A table comes in from the command line or the open action; readDataFile
 * puts it into dataTable, and its first row then fills the column lists. The constructor must
 * create the controls before wire() connects them, and the command-line file is read after that;
 * settings and language wait for the first show. The functions at the end lock some controls
 * during a run through m_runActive and m_runSaved, which they share, and put their states back
 * afterwards.
 */
#include "Main.h"

#include "Modal.h"
#include "database.h"
#include "dialogs.h"
#include "error.h"
#include "splash.h"
#include "spreadsheet.h"
#include "textfile.h"
#include "window_look.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLayout>
#include <QMenu>
#include <QProgressBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace wb {

// The label's own palette is copied and one role replaced, so its other colours stay as they were.
void setFontColor(QLabel* label, const QColor& color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

QColor fontColor(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

namespace {
// Titles are built anew from this text, not from the current title, so file names do not pile up
// when one file is opened after another.
const QString kCaption = QStringLiteral("\"KORVANE\" system");
}

TForm1::TForm1(const QStringList& args, QWidget* parent) : QMainWindow(parent), commandLine(args)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    setMinimumSize(800, 500);
    resize(934, 657);
    // Restored, the window stands in the middle of the desktop.
    kor::centreOnScreen(this);
    setFont(kor::windowFont());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    buildActions();
    buildMenus();
    buildToolBar();
    buildPages();
    wire();
    // Comes last because a file on the command line fills lists and enables buttons: these must
    // exist, and the signals they send must already find their handlers.
    FormCreate();
}

TForm1::~TForm1()
{
    // Handlers must not run on a half-destroyed window.
    for (QTimer* t : {Timer1, Timer2, Timer3, Timer4, Timer5}) t->stop();
    // From here on a resize of the page area must not start FormResize, which moves charts and
    // labels of a window being torn down.
    if (m_pages) m_pages->removeEventFilter(this);
    // FormClose has already called this when the window was closed in the normal way, so
    // freeDialogs must bear a second call.
    freeDialogs();
}

QList<QComboBox*> TForm1::columnLists() const
{
    // The order counts: ZapolnenieComboboxov gives the lists at index 4 to 8, ComboBox5 to
    // ComboBox9, an extra empty entry.
    return {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7, ComboBox8, ComboBox9};
}

// Listed from top to bottom; layoutPages places chart k by its index here and pairs it with labels
// 2k and 2k + 1.
QList<kor::Chart*> TForm1::fiveCharts() const { return {Chart4, Chart5, Chart6, Chart7, Chart8}; }

// ------------------------------------------------------------------ wiring

void TForm1::wire()
{
    // Every handler runs inside kor::guarded: an error it throws is shown in
    // the error box and the window stays usable.
    auto run = [this](void (TForm1::*h)()) {
        // The handler pointer is captured by value because run() has long returned when the signal
        // arrives.
        return [this, h] { kor::guarded(this, [this, h] { (this->*h)(); }); };
    };
    // Check boxes: the handler runs on every change of state, by the user or
    // by code. Radio buttons: only when the button becomes selected.
    auto onToggle = [this, run](QAbstractButton* b, void (TForm1::*h)()) {
        // The new state that the signal carries is dropped, so a handler has to ask the box itself
        // with isChecked().
        connect(b, &QAbstractButton::toggled, this, run(h));
    };
    auto onSelect = [this](QRadioButton* b, void (TForm1::*h)()) {
        // Going from RadioButton1 to RadioButton2 toggles both buttons, one off and one on; the
        // test lets only RadioButton2Click run. Such a handler must therefore also undo what the
        // button chosen before had set.
        connect(b, &QRadioButton::toggled, this, [this, h](bool on) {
            if (on) kor::guarded(this, [this, h] { (this->*h)(); });
        });
    };
    auto onClick = [this, run](QPushButton* b, void (TForm1::*h)()) { connect(b, &QPushButton::clicked, this, run(h)); };
    auto onAction = [this, run](QAction* a, void (TForm1::*h)()) { connect(a, &QAction::triggered, this, run(h)); };
    auto onUpDown = [this, run](TUpDown* u, void (TForm1::*h)()) {
        // One action of the user may send both signals and run the handler twice. The handlers
        // only copy the position to a label, so a repeat changes nothing.
        connect(u, &TUpDown::positionChanged, this, run(h));
        connect(u, &TUpDown::pressed, this, run(h));
    };
    // Qt sends valueChanged only for a real change: setting the slider to the value it already has
    // refreshes neither the interval nor the label.
    auto onTrack = [this, run](QSlider* s, void (TForm1::*h)()) { connect(s, &QSlider::valueChanged, this, run(h)); };
    auto onTimer = [this, run](QTimer* t, void (TForm1::*h)()) { connect(t, &QTimer::timeout, this, run(h)); };
    // A button that shows an action: caption and enabled state follow it.
    auto bind = [this](QPushButton* b, QAction* a) {
        // The click goes through the action, not straight to the handler, so the button and the
        // menu share one guarded path. A disabled action ignores the trigger.
        connect(b, &QPushButton::clicked, a, [a] { a->trigger(); });
        auto sync = [b, a] {
            b->setText(a->text());
            b->setEnabled(a->isEnabled());
        };
        // With the button as context object, the connection ends when the button is destroyed and
        // sync never touches a dead pointer.
        connect(a, &QAction::changed, b, sync);
        // The signal reports later changes only, so the first caption and state are copied by
        // hand.
        sync();
    };

    // Actions and menu items
    onAction(OpenAction, &TForm1::OpenActionExecute);
    onAction(OpenProjectAction, &TForm1::OpenProjectActionExecute);
    onAction(SaveProjectAction, &TForm1::SaveProjectActionExecute);
    onAction(SaveProjectasAction, &TForm1::SaveProjectasActionExecute);
    onAction(SaveToBitmapAction, &TForm1::SaveToBitmapActionExecute);
    onAction(PrintAction, &TForm1::PrintActionExecute);
    onAction(ExitAction, &TForm1::ExitActionExecute);
    onAction(UndoAction, &TForm1::UndoActionExecute);
    onAction(RedoAction, &TForm1::RedoActionExecute);
    onAction(ClearAction, &TForm1::ClearActionExecute);
    onAction(AbortAction, &TForm1::AbortActionExecute);
    onAction(SSAction, &TForm1::SSActionExecute);
    onAction(OptionsAction, &TForm1::OptionsActionExecute);
    onAction(mwaction, &TForm1::mwactionExecute);
    onAction(HelpAction, &TForm1::HelpActionExecute);
    onAction(AboutAction, &TForm1::AboutActionExecute);
    onAction(Converter1, &TForm1::Converter1Click);
    onAction(Curvestudio1, &TForm1::Curvestudio1Click);

    // Schedule
    onClick(consGraph, &TForm1::consGraphClick);
    bind(BClear, ClearAction);
    bind(Button1, AbortAction);
    bind(BStartStop, SSAction);
    onSelect(RadioButton1, &TForm1::RadioButton1Click);
    onSelect(RadioButton2, &TForm1::RadioButton2Click);
    onSelect(RadioButton3, &TForm1::RadioButton3Click);
    onToggle(CheckBox1, &TForm1::CheckBox1Click);
    onUpDown(UpDown2, &TForm1::UpDown2MouseDown);
    onTrack(TrackBar1, &TForm1::TrackBar1Change);
    connect(Chart1, &kor::Chart::zoomed, this, run(&TForm1::Chart1Zoom));
    connect(Chart1, &kor::Chart::undoZoomed, this, run(&TForm1::Chart1UndoZoom));
    // The plot inside the chart keeps its mouse events (and so its context
    // menu requests) from its parents: the chart and every widget in it ask
    // for the pop-up menu themselves.
    QList<QWidget*> chart1Parts = Chart1->findChildren<QWidget*>();
    // findChildren leaves out the chart itself. The list is also a snapshot: a widget added to the
    // chart later would not get the menu.
    chart1Parts.prepend(Chart1);
    for (QWidget* part : chart1Parts) {
        part->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position is given in the coordinates of the widget that sent it, so each connection
        // keeps its own part for the mapping to the screen.
        connect(part, &QWidget::customContextMenuRequested, this,
                [this, part](const QPoint& pos) { PopupMenu1->popup(part->mapToGlobal(pos)); });
    }
    onTimer(Timer1, &TForm1::Timer1Timer);

    // Phase portrait
    onClick(Button5, &TForm1::Button5Click);
    onClick(Button3, &TForm1::Button3Click);
    onClick(Button4, &TForm1::Button4Click);
    onToggle(CheckBox2, &TForm1::CheckBox2Click);
    onSelect(RadioButton4, &TForm1::RadioButton4Click);
    onSelect(RadioButton5, &TForm1::RadioButton5Click);
    onUpDown(UpDown3, &TForm1::UpDown3MouseDown);
    onTrack(TrackBar2, &TForm1::TrackBar2Change);
    onToggle(CheckBox4, &TForm1::CheckBox4Click);
    onToggle(CheckBox6, &TForm1::CheckBox6Click);
    onToggle(CheckBox7, &TForm1::CheckBox7Click);
    connect(Chart2, &kor::Chart::zoomed, this, run(&TForm1::Chart2Zoom));
    connect(Chart2, &kor::Chart::undoZoomed, this, run(&TForm1::Chart2UndoZoom));
    onTimer(Timer2, &TForm1::Timer2Timer);

    // Pseudo-phase portrait
    onClick(Button6, &TForm1::Button6Click);
    onClick(Button7, &TForm1::Button7Click);
    onClick(Button8, &TForm1::Button8Click);
    onToggle(CheckBox3, &TForm1::CheckBox3Click);
    onSelect(RadioButton6, &TForm1::RadioButton6Click);
    onSelect(RadioButton7, &TForm1::RadioButton7Click);
    onUpDown(UpDown1, &TForm1::UpDown1MouseDown);
    onTrack(TrackBar3, &TForm1::TrackBar3Change);
    onToggle(CheckBox8, &TForm1::CheckBox8Click);
    onToggle(CheckBox9, &TForm1::CheckBox9Click);
    onToggle(CheckBox10, &TForm1::CheckBox10Click);
    connect(Chart3, &kor::Chart::zoomed, this, run(&TForm1::Chart3Zoom));
    connect(Chart3, &kor::Chart::undoZoomed, this, run(&TForm1::Chart3UndoZoom));
    onTimer(Timer3, &TForm1::Timer3Timer);

    // 5 Schedules
    onClick(Button9, &TForm1::Button9Click);
    onClick(Button10, &TForm1::Button10Click);
    onClick(Button11, &TForm1::Button11Click);
    onSelect(RadioButton8, &TForm1::RadioButton8Click);
    onSelect(RadioButton9, &TForm1::RadioButton9Click);
    onSelect(RadioButton10, &TForm1::RadioButton10Click);
    onUpDown(UpDown4, &TForm1::UpDown4MouseDown);
    onTrack(TrackBar4, &TForm1::TrackBar4Change);
    // Both labels of a chart lead to the same message, so ten labels share five handlers.
    const std::pair<TClickLabel*, void (TForm1::*)()> labelClicks[] = {
        {Label6, &TForm1::Label7Click},   {Label7, &TForm1::Label7Click},   {Label24, &TForm1::Label25Click},
        {Label25, &TForm1::Label25Click}, {Label26, &TForm1::Label27Click}, {Label27, &TForm1::Label27Click},
        {Label28, &TForm1::Label29Click}, {Label29, &TForm1::Label29Click}, {Label30, &TForm1::Label30Click},
        {Label31, &TForm1::Label30Click}};
    for (const auto& lc : labelClicks) connect(lc.first, &TClickLabel::clicked, this, run(lc.second));
    onTimer(Timer4, &TForm1::Timer4Timer);
    onTimer(Timer5, &TForm1::Timer5Timer);
}

// ------------------------------------------------------------------ start-up

void TForm1::FormCreate()
{
    createOptionsDialog();
    AboutBox = new kor::TAboutBox(QStringLiteral("about_system.svg"), QSize(800, 270), this);
    // Chart2's and Chart3's first series keep their points in the order added
    // (the chart's series are unsorted): portraits are drawn in time order.

    const QString arg = commandLine.value(0);
    // value(0) yields an empty string when there are no arguments. A folder or a path that does
    // not exist is passed over without a message.
    if (arg.isEmpty() || !QFileInfo(arg).isFile()) return;
    // An exception leaving the constructor would undo the whole window; caught here, a failed read
    // is reported and the window is still built.
    kor::guarded(this, [this, &arg] { readCommandLineFile(arg); });
}

void TForm1::readCommandLineFile(const QString& path)
{
    // Set before the read, so that even after a failed one the next open first empties the table
    // and the column lists.
    dataBaseLoaded = true;
    st.project.clear();

    const QString name = QFileInfo(path).fileName();
    // The last dot counts: "data.old.xls" has it at position 8 and gives ".xls". A name without a
    // dot gives an empty extension, which matches no reader.
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    // Extensions are compared case-sensitively, as listed.
    const QStringList sheets = {QStringLiteral(".XLS"), QStringLiteral(".xls"), QStringLiteral(".xlsx"),
                                QStringLiteral(".XLSx")};
    if (sheets.contains(ext)) {
        readDataFile(TableReader::Spreadsheet, path);
        ZapolnenieComboboxov();
        consGraph->setEnabled(true);
    } else if (ext == QLatin1String(".kvp") || ext == QLatin1String(".KVP")) {
        {
            const QStringList lines = kor::readTextLines(path);
            OpenProjPostr(lines);
        }
        projectFileName = path;
        // A project can bring its own curves, so this button depends on what was loaded: with
        // slotCounter at 5 it is enabled, at 6 it is not.
        consGraph->setEnabled(st.slotCounter < 6);
    } else if (ext == QLatin1String(".kvb") || ext == QLatin1String(".KVB")) {
        readDataFile(TableReader::DataBase, path);
        ZapolnenieComboboxov();
        consGraph->setEnabled(true);
    } else if (ext == QLatin1String(".txt") || ext == QLatin1String(".TXT")) {
        readDataFile(TableReader::Text, path);
        ZapolnenieComboboxov();
        consGraph->setEnabled(true);
    }

    Button9->setEnabled(true);
    Button5->setEnabled(true);
    Button6->setEnabled(true);
    setCaptionForFile(path);
    SaveProjectasAction->setEnabled(true);
    SaveProjectAction->setEnabled(false);
}

void TForm1::FormShow()
{
    // An error of the first show is shown once the window is on screen, over
    // it, rather than over an unpainted window; the remaining steps are
    // skipped either way.
    QString failure;
    // The management window is created first because the later steps may set its texts and show
    // it. An error in one step ends the whole sequence.
    try {
        createManagementWindow();
        readSettings();
        if (languageCode == QLatin1String("Rus")) applyLanguage(languageCode);
        // Having any argument at all, even one that names no file, keeps the management window
        // from opening by itself.
        if (commandLine.isEmpty() && managementWindowAtStart()) showManagementWindow();
    } catch (const kor::Error& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    // A zero timer fires once control is back in the event loop. The text is captured by value,
    // and with this as context the call is dropped if the window is gone by then.
    if (!failure.isEmpty())
        QTimer::singleShot(0, this, [this, failure] { kor::dialogs().error(this, failure); });
}

void TForm1::FormClose()
{
    // A failed write is reported and goes no further, so the dialogs are still freed and
    // closeEvent still accepts.
    kor::guarded(this, [this] { writeSettings(); });
    freeDialogs();
}

void TForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    FormResize();
    if (!m_shown) {
        // A window gets a show event each time it is shown again, but the start-up steps belong to
        // the first. The flag is set before FormShow, so a show event arriving during it cannot
        // start them twice.
        m_shown = true;
        FormShow();
    }
}

void TForm1::closeEvent(QCloseEvent* e)
{
    FormClose();
    e->accept();
}

// ------------------------------------------------------------------ layout

void TForm1::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The page area changes size also when the tool bar is shown or hidden.
    if (watched == m_pages && event->type() == QEvent::Resize) FormResize();
    // The base class result lets the event go on to the page area; returning true for the resize
    // would swallow it.
    return QMainWindow::eventFilter(watched, event);
}

QSize TForm1::pageSize() const
{
    // Without a page area the current tab page is measured. With neither, QSize() is -1 by -1, and
    // layoutPages turns the negative sizes that follow into 0.
    if (m_pages) return m_pages->size();
    return PageControl1->currentWidget() ? PageControl1->currentWidget()->size() : QSize();
}

void TForm1::FormResize()
{
    // Activating the layout below can resize the page area, whose event filter calls this function
    // again. The inner call is dropped without loss, because the outer one reads the page size
    // only afterwards. An early return added before the flag is reset would block every later
    // layout.
    if (m_inLayout) return;
    m_inLayout = true;
    // Geometry changes still waiting (a tool bar hidden a moment ago) are
    // carried out first, so the rules below see the final page size.
    if (layout()) layout()->activate();
    const QSize s = pageSize();
    layoutPages(s.width(), s.height());
    m_inLayout = false;
}

void TForm1::layoutPages(int pw, int ph)
{
    // On a page narrower than the space kept for the controls the subtraction goes below zero: pw
    // = 100 gives 100 - 140 = -40, which becomes 0.
    auto nonNeg = [](int v) { return v < 0 ? 0 : v; };
    auto setSize = [&](QWidget* w, int width, int height) {
        // Only the size changes; the position stays where the page builder or setFiveChartsLeft
        // put it.
        w->setGeometry(w->x(), w->y(), nonNeg(width), nonNeg(height));
    };

    // 1. Schedule.
    setSize(Chart1, pw - 140, ph);

    // 2 and 3. The two portraits; the second chart is docked at the bottom.
    auto portrait = [&](kor::Chart* c, kor::Chart* second, QLabel* red, QLabel* blue, QGroupBox* props) {
        // isHidden() tells whether the chart itself was hidden. isVisible() would also be false
        // while another tab is in front, and the layout would then be wrong for the page behind.
        if (!second->isHidden()) {
            // For ph = 600, h is 400: the main chart becomes 500 wide and 400 high, and the second
            // one takes half that height, 200, from y = 400 down to the page's lower edge over the
            // full width.
            const int h = (ph / 3) * 2;
            setSize(c, h + 100, h);
            const int h2 = c->height() / 2;
            second->setGeometry(0, ph - h2, nonNeg(pw), nonNeg(h2));
            red->move(c->x() + c->width() + 20, red->y());
            // Takes its x from the red label, which must therefore be moved first.
            blue->move(red->x(), blue->y());
            props->move(c->x() + c->width() + 10, props->y());
        } else {
            setSize(c, pw - 139, ph);
        }
    };
    portrait(Chart2, Chart9, Label32, Label33, GroupBox10);
    // The labels follow the middle of the chart, so they are placed after portrait() has given it
    // its new size: a width of 794 puts this one at 417.
    Label1->move(Chart2->width() / 2 + 20, Label1->y());
    Label2->move(Label2->x(), Chart2->height() / 2 - 30);
    portrait(Chart3, Chart10, Label34, Label35, GroupBox11);
    Label22->move(Chart3->width() / 2 + 20, Label22->y());
    Label23->move(Label23->x(), Chart3->height() / 2 - 30);

    // 4. Five schedules.
    const int h = ph / 5;
    // The charts start at fiveChartsOffset, so taking it off the width keeps their right edge at
    // the edge of the page.
    const int w = pw - fiveChartsOffset;
    const QList<kor::Chart*> charts = fiveCharts();
    const QList<QLabel*> labels = {Label6, Label7, Label24, Label25, Label26, Label27, Label28, Label29, Label30, Label31};
    for (int k = 0; k < 5; ++k) {
        kor::Chart* c = charts[k];
        // The first chart keeps its own y. From the third on there is a one-pixel gap above each:
        // with h = 100 the tops after the first are 100, 201, 302 and 403.
        const int top = k == 0 ? Chart4->y() : k * h + (k - 1);
        c->setGeometry(c->x(), top, nonNeg(w), nonNeg(h));
        labels[2 * k]->move(labels[2 * k]->x(), top);
        labels[2 * k + 1]->move(labels[2 * k + 1]->x(), top + 25);
    }

    // 5. The "t" label on Chart1.
    Label36->move(Chart1->legendVisible() ? Chart1->width() - 100 : Chart1->width() - 40, Chart1->height() / 2 - 20);
}

void TForm1::setFiveChartsLeft(int left)
{
    fiveChartsOffset = left;
    // layoutPages keeps each chart's x and uses the offset only for the width, so the charts are
    // moved here first. With left = 60 on a page 900 wide they become 840 wide.
    for (kor::Chart* c : fiveCharts()) c->move(left, c->y());
    FormResize();
}

// ------------------------------------------------------------------ data base

void TForm1::refreshDataGrid() { StringGrid1Model->reload(); }

void TForm1::readDataFile(TableReader reader, const QString& path)
{
    // A reader that throws may already have changed the table, so the grid is reloaded on both
    // paths. The error then passes on to the caller, whose remaining steps are skipped.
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
        refreshDataGrid();  // the table as the failing reader left it
        throw;
    }
    refreshDataGrid();
}

void TForm1::setCaptionForFile(const QString& path)
{
    setWindowTitle(kCaption + QStringLiteral(" - ") + QFileInfo(path).fileName());
}

void TForm1::OpenActionExecute()
{
    // runStarted also disables OpenAction; this test covers a call that does not come through the
    // action.
    if (m_runActive) return;
    kor::FileRequest req;
    req.title = dialogTitle(QStringLiteral("OpenDialog1"));
    req.filter = QStringLiteral("Excel files|*.xls;*.xlsx|KORVANE system data base|*.kvb|TXT|*.txt");
    // Filters count from 1, and the chosen number is cast to TableReader below, so the order of
    // the filters must match the values of that enum.
    req.filterIndex = 1;
    const kor::FileAnswer a = kor::dialogs().openFile(this, req);
    if (!a.accepted) return;

    if (dataBaseLoaded) {
        ClearAction->trigger();  // does nothing while Clear is disabled
        dataTable.reset();
        // The lists must be emptied here because ZapolnenieComboboxov only appends; otherwise the
        // old column names would stay in front of the new ones.
        for (QComboBox* c : columnLists()) c->clear();
        RedoAction->setEnabled(false);
    }

    // The filter chosen in the dialog names the reader, whatever the name.
    if (a.filterIndex < 1 || a.filterIndex > 3) throw kor::Error(QStringLiteral("Unknown file type."));
    // The range test above makes this cast sound: the switch in readDataFile has no default and
    // would pass over an unknown value in silence.
    readDataFile(TableReader(a.filterIndex), a.path);

    ZapolnenieComboboxov();
    consGraph->setEnabled(true);
    Button5->setEnabled(true);
    Button6->setEnabled(true);
    Button9->setEnabled(true);
    dataBaseLoaded = true;
    setCaptionForFile(a.path);
    // Lifts the lock that CM sets when a column of the table is read.
    setLanguageGroupEnabled(true);
    st.project.clear();
    // The new table belongs to no project file yet, so the old path must not be kept as its place.
    projectFileName.clear();
    SaveProjectasAction->setEnabled(true);
    ClearC2C3();
    // The emptied portraits belong to the old table: a project saved now
    // names none of them.
    st.phase.present = false;
    st.pseudoPhase.present = false;
}

void TForm1::ZapolnenieComboboxov()
{
    const QList<QComboBox*> lists = columnLists();
    // The empty entry lets these five lists stand for "no column". It shifts their indexes by one:
    // for columns t and x, ComboBox1 holds t at index 0, while ComboBox5 has the blank at 0 and t
    // at 1.
    for (int i = 4; i < 9; ++i) lists[i]->addItem(QString());
    QStringList names;
    names.reserve(dataTable.colCount());
    // cell() takes the column first; row 0 holds the column names.
    for (int c = 0; c < dataTable.colCount(); ++c) names.append(dataTable.cell(c, 0));
    for (QComboBox* l : lists) l->addItems(names);
    // This selects the first column in ComboBox1 to ComboBox4 and the blank in the other five.
    // With an empty table the first four have no entry and stay without a selection.
    for (QComboBox* l : lists) l->setCurrentIndex(0);
}

void TForm1::ClearC2C3()
{
    for (kor::ChartSeries* s : {Chart2->series(0), Chart3->series(0)}) {
        // The series is emptied, not removed, so index 0 remains valid for the next portrait.
        s->clear();
        s->setTitle(QStringLiteral(" "));
    }
    Label1->clear();
    Label2->clear();
}

// ------------------------------------------------------------------ shell

void TForm1::ExitActionExecute() { close(); }

void TForm1::AboutActionExecute() { runModal(AboutBox); }

// ------------------------------------------------------------------ control handlers

void TForm1::RadioButton1Click()
{
    // Each of the three handlers of this group sets CheckBox5, UpDown2 and Label11 in full, so the
    // result does not depend on the button chosen before.
    CheckBox5->setEnabled(true);
    UpDown2->setEnabled(true);
    setFontColor(Label11, Qt::black);
}

void TForm1::RadioButton2Click()
{
    CheckBox5->setEnabled(true);
    UpDown2->setEnabled(false);
    setFontColor(Label11, inactiveGrey());
}

void TForm1::RadioButton3Click()
{
    // The tick is removed before the box is disabled, since the user could not remove it
    // afterwards. Going back to another button enables the box but does not bring the tick back.
    CheckBox5->setChecked(false);
    CheckBox5->setEnabled(false);
    UpDown2->setEnabled(false);
    setFontColor(Label11, inactiveGrey());
}

void TForm1::CheckBox1Click()
{
    const bool on = CheckBox1->isChecked();
    // GroupBox3 below is placed from this group's y, not moved by a step, so repeated toggles do
    // not add up: with y = 100 it stands at 206 or 254.
    GroupBox2->resize(GroupBox2->width(), on ? 149 : 102);
    // "Schedule info" sits 4 pixels below the group, 48 lower while animated.
    GroupBox3->move(GroupBox3->x(), GroupBox2->y() + 106 + (on ? 48 : 0));
}

void TForm1::UpDown2MouseDown() { Label11->setText(QString::number(UpDown2->position())); }

void TForm1::TrackBar1Change()
{
    // A running QTimer restarts with the new interval at once; a stopped one only remembers it and
    // is not started.
    Timer1->setInterval(TrackBar1->value());
    Label12->setText(QString::number(TrackBar1->value()) + QStringLiteral(" ms/p"));
}

void TForm1::Chart1Zoom() { Chart1->setBottomAxisVisible(false); }

void TForm1::Chart1UndoZoom() { Chart1->setBottomAxisVisible(true); }

void TForm1::CheckBox2Click() { GroupBox1->resize(GroupBox1->width(), CheckBox2->isChecked() ? 142 : 94); }

void TForm1::RadioButton4Click()
{
    setFontColor(Label13, Qt::black);
    setFontColor(Label3, Qt::black);
    UpDown3->setEnabled(true);
}

void TForm1::RadioButton5Click()
{
    setFontColor(Label13, inactiveGrey());
    setFontColor(Label3, inactiveGrey());
    UpDown3->setEnabled(false);
}

void TForm1::UpDown3MouseDown() { Label13->setText(QString::number(UpDown3->position())); }

void TForm1::TrackBar2Change()
{
    Timer2->setInterval(TrackBar2->value());
    Label14->setText(QString::number(TrackBar2->value()) + QStringLiteral(" ms/p"));
}

// Chart9 is the chart docked below Chart2. This box and CheckBox7 reach its curves by index, so
// series 0 and 1 must both exist.
void TForm1::CheckBox6Click() { Chart9->series(0)->setPenWidth(CheckBox6->isChecked() ? 2 : 1); }

void TForm1::CheckBox7Click() { Chart9->series(1)->setPenWidth(CheckBox7->isChecked() ? 2 : 1); }

void TForm1::Chart2Zoom()
{
    // The two labels are placed from the size of the chart, not from its scale, so they go away
    // together with the axes. Whatever is hidden here must be shown again in Chart2UndoZoom.
    Chart2->setLeftAxisVisible(false);
    Chart2->setBottomAxisVisible(false);
    Label1->hide();
    Label2->hide();
}

void TForm1::Chart2UndoZoom()
{
    Chart2->setLeftAxisVisible(true);
    Chart2->setBottomAxisVisible(true);
    Label1->show();
    Label2->show();
}

void TForm1::CheckBox3Click() { GroupBox4->resize(GroupBox4->width(), CheckBox3->isChecked() ? 138 : 93); }

void TForm1::RadioButton6Click()
{
    setFontColor(Label15, Qt::black);
    setFontColor(Label8, Qt::black);
    UpDown1->setEnabled(true);
}

void TForm1::RadioButton7Click()
{
    setFontColor(Label15, inactiveGrey());
    setFontColor(Label8, inactiveGrey());
    UpDown1->setEnabled(false);
}

void TForm1::UpDown1MouseDown() { Label15->setText(QString::number(UpDown1->position())); }

// The pseudo-phase timer takes the new speed at its next tick.
void TForm1::TrackBar3Change() { Label16->setText(QString::number(TrackBar3->value()) + QStringLiteral(" ms/p")); }

void TForm1::CheckBox9Click() { Chart10->series(0)->setPenWidth(CheckBox9->isChecked() ? 2 : 1); }

void TForm1::CheckBox10Click() { Chart10->series(1)->setPenWidth(CheckBox10->isChecked() ? 2 : 1); }

void TForm1::Chart3Zoom()
{
    Chart3->setLeftAxisVisible(false);
    Chart3->setBottomAxisVisible(false);
    Label22->hide();
    Label23->hide();
}

void TForm1::Chart3UndoZoom()
{
    Chart3->setLeftAxisVisible(true);
    Chart3->setBottomAxisVisible(true);
    Label22->show();
    Label23->show();
}

void TForm1::RadioButton8Click()
{
    UpDown4->setEnabled(false);
    setFontColor(Label17, inactiveGrey());
    setFontColor(Label19, inactiveGrey());
}

void TForm1::RadioButton9Click()
{
    UpDown4->setEnabled(true);
    setFontColor(Label17, Qt::black);
    setFontColor(Label19, Qt::black);
}

// Only RadioButton9 uses the number in UpDown4, so this choice needs the same state as
// RadioButton8.
void TForm1::RadioButton10Click() { RadioButton8Click(); }

void TForm1::UpDown4MouseDown() { Label19->setText(QString::number(UpDown4->position())); }

void TForm1::TrackBar4Change()
{
    // One slider drives both timers of this page, and their intervals must stay equal.
    Timer4->setInterval(TrackBar4->value());
    Timer5->setInterval(TrackBar4->value());
    Label21->setText(QString::number(TrackBar4->value()) + QStringLiteral(" ms/p"));
}

// The message of a position: its name alone, then name + " max = " + maximum.
void TForm1::showFiveLabelMessage(QLabel* name, QLabel* max)
{
    kor::dialogs().message(this, name->text() + QStringLiteral("\n\r") + name->text() + QStringLiteral(" max = ") +
                                     max->text());
}

// These wrappers exist because the connection table in wire() needs handlers without arguments.
// Each names the upper label of a chart first and the one 25 pixels below it, the maximum, second.
void TForm1::Label7Click() { showFiveLabelMessage(Label6, Label7); }
void TForm1::Label25Click() { showFiveLabelMessage(Label24, Label25); }
void TForm1::Label27Click() { showFiveLabelMessage(Label26, Label27); }
void TForm1::Label29Click() { showFiveLabelMessage(Label28, Label29); }
void TForm1::Label30Click() { showFiveLabelMessage(Label30, Label31); }

void TForm1::g5abort()
{
    for (QLabel* l : {Label6, Label7, Label24, Label25, Label26, Label27, Label28, Label29, Label30, Label31}) l->clear();
}

// ---------------------------------------------------------------- analysis

void TForm1::CM(int combo)
{
    // Done before the read, so the language group stays locked even when the read throws.
    // OpenActionExecute unlocks it with a new table.
    setLanguageGroupEnabled(false);
    st.readColumn(dataTable, combo);
}

// ---------------------------------------------------------------- run separation

void TForm1::runStarted()
{
    // A second call during a run must do nothing: it would save the already disabled states, and
    // runEnded would then leave the controls disabled for good.
    if (m_runActive) return;
    m_runActive = true;
    m_runSaved.clear();
    const QList<QObject*> guarded{consGraph, Button5, Button6, Button9, UndoAction, RedoAction, OpenAction,
                                  OpenProjectAction};
    for (QObject* o : guarded) {
        // QObject has no enabled state, and QWidget and QAction each have their own, hence the two
        // casts. The state is saved before it is changed.
        if (auto* w = qobject_cast<QWidget*>(o)) {
            m_runSaved.append({o, w->isEnabled()});
            w->setEnabled(false);
        } else if (auto* a = qobject_cast<QAction*>(o)) {
            m_runSaved.append({o, a->isEnabled()});
            a->setEnabled(false);
        }
    }
}

void TForm1::runEnded()
{
    // Without a run this does nothing, so it may be called from more than one place where a run
    // can end.
    if (!m_runActive) return;
    m_runActive = false;
    // Each control gets its saved state, not simply "enabled": one that was off before the run
    // stays off, unless setEnabledAfterRun has changed the entry.
    for (const auto& [o, on] : m_runSaved) {
        if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(on);
        else if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(on);
    }
    m_runSaved.clear();
}

void TForm1::setEnabledAfterRun(QObject* control, bool on)
{
    // During a run only the saved state changes, and the control stays locked. If UndoAction was
    // off at the start and is set to true here, runEnded switches it on. A direct setEnabled on a
    // locked control would be overwritten at that point.
    if (m_runActive) {
        for (auto& saved : m_runSaved)
            if (saved.first == control) {
                saved.second = on;
                return;
            }
    }
    // Reached when no run is active or the control is not among the locked ones; the state then
    // applies at once.
    if (auto* w = qobject_cast<QWidget*>(control)) w->setEnabled(on);
    else if (auto* a = qobject_cast<QAction*>(control)) a->setEnabled(on);
}

}  // namespace wb
