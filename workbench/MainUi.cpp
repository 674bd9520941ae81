// Building the main window: actions, menu bar, tool bar and the five tab
// pages with their controls at their designed places. The layout on resize
// (Main.cpp) sets the sizes that follow the window.
#include "Main.h"
#include "window_look.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QSlider>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace wb {

namespace {

// Colours of the charts' series.
const QColor clRed(255, 0, 0);
// The low byte is red, the next green: 33023 = 255 + 128 * 256, so red 255, green 128, blue 0. By
// the same rule the value 64 of clDarkRed is red 64 alone.
const QColor clOrange(255, 128, 0);  // colour value 33023
const QColor clGreen(0, 128, 0);
const QColor clBlack(0, 0, 0);
const QColor clBlue(0, 0, 255);
const QColor clFuchsia(255, 0, 255);
const QColor clMaroon(128, 0, 0);
const QColor clDarkRed(64, 0, 0);  // colour value 64

// The size is set in pixels, not points, because the labels that use it have fixed pixel heights;
// a point size would grow with the screen's resolution and be cut off.
QFont pixelFont(int px, bool bold = false)
{
    QFont f = kor::windowFont();
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Hands back the pointer it was given, so that creating an object, naming it and storing it in its
// member fit in one expression. Ownership does not change.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Creates a child control at a fixed place, in the parent's coordinates. The parent owns it, and
// no layout manages it, so it keeps this geometry until code moves it.
template <class W, class... A>
W* place(QWidget* parent, const char* name, int x, int y, int w, int h, A&&... a)
{
    // The extra arguments go before the parent, as Qt's constructors expect: Qt::Horizontal for a
    // QSlider becomes QSlider(Qt::Horizontal, parent). A control type whose constructor does not
    // end with the parent cannot be made here.
    W* widget = new W(std::forward<A>(a)..., parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// Left aligned and centred in height; the callers that want it otherwise, such as the degree
// numbers beside the up-down controls, set the alignment again afterwards.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h)
{
    auto* l = place<QLabel>(parent, name, x, y, w, h, text);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// A label laid over a chart: transparent for the mouse so zooming and panning
// work under it.
QLabel* chartLabel(kor::Chart* chart, const char* name, int x, int y)
{
    // The chart itself is the parent, so x and y count from the chart's corner and the label moves
    // and hides with it.
    auto* l = place<QLabel>(chart, name, x, y, 320, 26);
    l->setFont(pixelFont(19));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->raise();
    return l;
}

// The callers on the tab pages all pass false: no run can be started, stopped or cleared until a
// button is enabled later.
QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h, bool enabled)
{
    auto* b = place<QPushButton>(parent, name, x, y, w, h, text);
    b->setEnabled(enabled);
    return b;
}

// A delay slider from 1 to 100, so its value is never 0. The start value 50 is also the interval
// set in timer() and the number in the "50 ms/p" labels; change all three together or they
// disagree at start.
QSlider* trackBar(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* s = place<QSlider>(parent, name, x, y, w, h, Qt::Horizontal);
    s->setRange(1, 100);
    s->setValue(50);
    s->setPageStep(10);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(10);
    return s;
}

// A percentage bar. The text is off because the bars are only 13 or 14 pixels high.
QProgressBar* progressBar(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* p = place<QProgressBar>(parent, name, x, y, w, h);
    p->setRange(0, 100);
    p->setValue(0);
    p->setTextVisible(false);
    return p;
}

// The start position 7 is written a second time as the text "7" of the label beside each control;
// a new start value has to be put in both places.
TUpDown* upDown(QWidget* parent, const char* name, int x, int y)
{
    auto* u = place<TUpDown>(parent, name, x, y, 17, 22);
    u->setRange(1, 10);
    u->setPosition(7);
    return u;
}

// Creates the timer stopped, owned by the window. Qt's default coarse timer may be off by 5 %,
// which would make short animation steps uneven, so the precise type is asked for.
QTimer* timer(QObject* owner, const char* name)
{
    auto* t = new QTimer(owner);
    t->setObjectName(QLatin1String(name));
    t->setTimerType(Qt::PreciseTimer);
    t->setInterval(50);
    return t;
}

kor::Chart* chart(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    return place<kor::Chart>(parent, name, x, y, w, h);
}

// The portrait charts: both axes -1.01..1.01 through the middle, no labels,
// legend hidden at the top, zoom in 10 steps, panning.
void setUpPortrait(kor::Chart* c)
{
    // The ranges go a hundredth past 1, so a curve point at exactly 1 or -1 is still drawn inside
    // the border. Both axes have the same range, which puts zero in the middle of the chart.
    c->setLeftAxisRange(-1.01, 1.01);
    c->setBottomAxisRange(-1.01, 1.01);
    c->setAxisLabelsVisible(false, false);
    c->setAxesThroughMiddle(true, true);
    c->setLegendPlace(kor::Chart::LegendPlace::Top);
    c->setLegendVisible(false);
    c->setView3D(false);
    c->setZoomEnabled(true, 10);
    c->setPanEnabled(true);
}

// The second charts under the portraits: time curves against the index.
void setUpTwoSchedules(kor::Chart* c)
{
    // Unlike the portraits, these keep the labels of the left axis, while the bottom axis shows
    // neither labels nor ticks. Zoom and panning are off, so the view changes only when code sets
    // another range.
    c->setLeftAxisRange(-1.01, 1.01);
    c->setBottomAxisRange(0, 1);
    c->setLeftGridDashed(true);
    c->setLeftLabelsItalic(true);
    c->setAxisLabelsVisible(true, false);
    c->setBottomTicksVisible(false);
    c->setZoomEnabled(false);
    c->setPanEnabled(false);
    c->setLegendVisible(false);
}

// A picture of the resources drawn on a transparent background.
QPixmap transparentPicture(const QString& name, int size)
{
    // A new QPixmap holds undefined pixels, so it must be filled before anything is drawn. When
    // the resource is missing or is no valid SVG, the result is an empty transparent picture of
    // the right size, not a null one.
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    // The name is used as it stands, so the caller gives the file extension too ("wb_open.svg").
    QSvgRenderer r(QStringLiteral(":/pictures/") + name);
    if (r.isValid()) {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Draws the whole picture into the square; one that is not square itself is stretched to
        // fit.
        r.render(&p, QRectF(0, 0, size, size));
    }
    return pm;
}

// Each size is rendered from the vector picture by itself, so the small one is not a blurred
// reduction of the large. The tool bar asks for 32 pixels; 16 serves small places such as menus.
QIcon pictureIcon(const QString& name)
{
    QIcon icon;
    icon.addPixmap(transparentPicture(name, 32));
    icon.addPixmap(transparentPicture(name, 16));
    return icon;
}

// A separator of the tool bar, 8 pixels wide.
QWidget* toolSeparator(QWidget* parent)
{
    // The margins leave a line area 8 - 3 - 3 = 2 pixels wide and 38 - 5 - 5 = 28 high. The height
    // of 38 is that of the tool bar and its buttons.
    auto* w = new QWidget(parent);
    w->setFixedSize(8, 38);
    auto* lay = new QHBoxLayout(w);
    lay->setContentsMargins(3, 5, 3, 5);
    auto* line = new QFrame(w);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    lay->addWidget(line);
    return w;
}

}  // namespace

// ------------------------------------------------------------------ actions

void TForm1::buildActions()
{
    // Creates one action, stores it in the member passed by reference and sets it up. The menus,
    // the tool bar and the Schedule page read these members, so buildActions must have run before
    // buildMenus, buildToolBar and buildPages.
    auto make = [this](QAction*& a, const char* name, const QString& caption, const QString& hint,
                       const QKeySequence& key, bool enabled, const QString& icon = QString()) {
        a = named(new QAction(caption, this), name);
        // Without a hint the status tip stays empty, and Qt uses the caption as the tool tip.
        if (!hint.isEmpty()) {
            a->setToolTip(hint);
            a->setStatusTip(hint);
        }
        if (!key.isEmpty()) a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setEnabled(enabled);
        if (!icon.isEmpty()) a->setIcon(pictureIcon(icon));
        // Qt ignores the shortcut of an action that belongs to no widget. ExitAction, for example,
        // is in neither the tool bar nor the pop-up menu, and its menu item is a separate action,
        // so this line alone makes its key work.
        addAction(a);  // shortcuts work window-wide
    };
    make(OpenAction, "OpenAction", QStringLiteral("&Open data base"), QStringLiteral("Open data base"),
         QKeySequence(Qt::CTRL | Qt::Key_O), true, QStringLiteral("wb_open.svg"));
    make(OpenProjectAction, "OpenProjectAction", QStringLiteral("Open project"), QStringLiteral("Open project"),
         QKeySequence(Qt::CTRL | Qt::Key_F11), true, QStringLiteral("wb_open_project.svg"));
    // The two project saving actions start disabled. Enabling the action is enough later: the tool
    // button shows the action itself, and the menu item follows its changed signal.
    make(SaveProjectAction, "SaveProjectAction", QStringLiteral("Save project"), QStringLiteral("Save project"),
         QKeySequence(Qt::CTRL | Qt::Key_S), false, QStringLiteral("wb_save_project.svg"));
    make(SaveProjectasAction, "SaveProjectasAction", QStringLiteral("Save project as"),
         QStringLiteral("Save project as"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), false,
         QStringLiteral("wb_save_project_as.svg"));
    // The three saving commands differ only in their modifier keys: Ctrl+S, Ctrl+Alt+S and
    // Shift+Ctrl+S. Keep the keys distinct, as Qt runs neither of two window-wide actions that
    // share one.
    make(SaveToBitmapAction, "SaveToBitmapAction", QStringLiteral("&Save to file"), QStringLiteral("Save as a picture"),
         QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S), true, QStringLiteral("wb_save_picture.svg"));
    make(PrintAction, "PrintAction", QStringLiteral("&Print"), QStringLiteral("Print"),
         QKeySequence(Qt::CTRL | Qt::Key_P), true, QStringLiteral("wb_print.svg"));
    make(ExitAction, "ExitAction", QStringLiteral("E&xit"), QStringLiteral("Exit"),
         QKeySequence(Qt::ALT | Qt::Key_F4), true, QStringLiteral("wb_exit.svg"));
    make(UndoAction, "UndoAction", QStringLiteral("Undo"), QString(), QKeySequence(Qt::CTRL | Qt::Key_Z), false,
         QStringLiteral("wb_undo.svg"));
    make(RedoAction, "RedoAction", QStringLiteral("Redo"), QString(),
         QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z), false, QStringLiteral("wb_redo.svg"));
    // These three have no key, hint or picture. They appear in the schedule's pop-up menu, and
    // their captions are copied to the buttons BClear, Button1 and BStartStop when the Schedule
    // page is built.
    make(ClearAction, "ClearAction", QStringLiteral("Clear"), QString(), QKeySequence(), false);
    make(AbortAction, "AbortAction", QStringLiteral("Abort"), QString(), QKeySequence(), false);
    make(SSAction, "SSAction", QStringLiteral("Stop"), QString(), QKeySequence(), false);
    make(OptionsAction, "OptionsAction", QStringLiteral("Options"), QStringLiteral("Options"),
         QKeySequence(Qt::SHIFT | Qt::Key_F1), true, QStringLiteral("wb_options.svg"));
    make(mwaction, "mwaction", QStringLiteral("Management window"), QString(), QKeySequence(), true,
         QStringLiteral("wb_management.svg"));
    make(HelpAction, "HelpAction", QStringLiteral("KORVANE system help"), QStringLiteral("Help"),
         QKeySequence(Qt::Key_F1), true, QStringLiteral("wb_help.svg"));
    make(AboutAction, "AboutAction", QStringLiteral("&About"), QStringLiteral("About"),
         QKeySequence(Qt::CTRL | Qt::Key_A), true, QStringLiteral("wb_about.svg"));
}

// ------------------------------------------------------------------ menus

void TForm1::buildMenus()
{
    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    setMenuBar(MainMenu1);

    // An item of its own that runs `target`, follows its enabled state and
    // shows its shortcut (active only while the menu is open; the action
    // itself owns the window-wide shortcut).
    auto item = [this](QMenu* menu, const char* name, QAction* target, const QString& caption = QString()) {
        // Caption, icon, shortcut and status tip are copied once, here. Only the enabled and
        // visible states are followed afterwards, so a caption changed later, for another language
        // say, must be set on the item as well.
        auto* a = named(new QAction(caption.isEmpty() ? target->text() : caption, menu), name);
        a->setIcon(target->icon());
        a->setShortcut(target->shortcut());
        // With a window-wide context the item and its target would both claim the same key; Qt
        // would call it ambiguous and run neither.
        a->setShortcutContext(Qt::WidgetShortcut);
        a->setStatusTip(target->statusTip());
        a->setEnabled(target->isEnabled());
        // The item is the context object of this connection, so Qt drops it when either side is
        // destroyed and the lambda never uses a dead pointer. The item's own changes are not sent
        // back to the target, so there is no loop.
        connect(target, &QAction::changed, a, [a, target] {
            a->setEnabled(target->isEnabled());
            a->setVisible(target->isVisible());
        });
        // The click is passed on to the action, so a command needs its handler connected only
        // once, whether it is chosen by menu, key or tool button.
        connect(a, &QAction::triggered, target, [target] { target->trigger(); });
        menu->addAction(a);
        return a;
    };

    File1 = named(MainMenu1->addMenu(QStringLiteral("File")), "File1");
    Open1 = item(File1, "Open1", OpenAction);
    Openproject1 = item(File1, "Openproject1", OpenProjectAction);
    Saveproject1 = item(File1, "Saveproject1", SaveProjectAction);
    Saveprojectas1 = item(File1, "Saveprojectas1", SaveProjectasAction);
    // The one item with a caption of its own: the action's text is "&Save to file", while the menu
    // says that a picture is saved.
    Save1 = item(File1, "Save1", SaveToBitmapAction, QStringLiteral("&Save as a picture"));
    Print1 = item(File1, "Print1", PrintAction);
    File1->addSeparator();
    Exit1 = item(File1, "Exit1", ExitAction);

    Edit7 = named(MainMenu1->addMenu(QStringLiteral("Edit")), "Edit7");
    Undo1 = item(Edit7, "Undo1", UndoAction);
    Redo1 = item(Edit7, "Redo1", RedoAction);

    ools1 = named(MainMenu1->addMenu(QStringLiteral("Tools")), "ools1");
    // This entry and the next have no window-wide action behind them, so they get no shortcut,
    // icon or tool button, and their clicks have to be connected to the entries themselves.
    Converter1 = named(ools1->addAction(QStringLiteral("KORVANE converter")), "Converter1");
    Curvestudio1 = named(ools1->addAction(QStringLiteral("Curve studio")), "Curvestudio1");
    Managementwindow1 = item(ools1, "Managementwindow1", mwaction);

    Servise1 = named(MainMenu1->addMenu(QStringLiteral("Service")), "Servise1");
    Options1 = item(Servise1, "Options1", OptionsAction);

    Help2 = named(MainMenu1->addMenu(QStringLiteral("Help")), "Help2");
    KORVANEsystemhelp1 = item(Help2, "KORVANEsystemhelp1", HelpAction);
    Help1 = item(Help2, "Help1", AboutAction);

    // The schedule chart's pop-up menu.
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    // Here the actions themselves are added, not copies made by item(), so caption and state are
    // the same everywhere at once. The menu does not own them; the window does.
    PopupMenu1->addAction(ClearAction);
    PopupMenu1->addAction(AbortAction);
    PopupMenu1->addAction(SSAction);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(UndoAction);
    PopupMenu1->addAction(RedoAction);
}

// ------------------------------------------------------------------ tool bar

void TForm1::buildToolBar()
{
    ToolBar1 = named(new QToolBar(QStringLiteral("ToolBar1"), this), "ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    // Otherwise a right click would bring up the main window's own menu, with which the user can
    // hide the tool bar.
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setFixedHeight(38);
    // The bar is fixed at 38 pixels, exactly the height of its buttons. Any margin left by the
    // style would take room from them and cut them off, so the margins of both the bar and its
    // layout are cleared.
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
    ToolBar1->layout()->setSpacing(0);
    ToolBar1->setAutoFillBackground(true);
    QPalette pal = ToolBar1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Button, Qt::white);
    ToolBar1->setPalette(pal);
    // The rule names QToolBar only, so the buttons keep the look of the style; their white
    // background comes from the palette above.
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; padding: 0px; spacing: 0px; }"));
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    // Adds the action at the right end of the bar, so the order of the calls is the order on
    // screen. The button is created and owned by the tool bar and follows the action's icon and
    // enabled state.
    auto add = [this](QToolButton*& b, const char* name, QAction* a) {
        ToolBar1->addAction(a);
        // For a plain QAction the tool bar makes a QToolButton, so the cast succeeds. An action
        // that brings its own widget would give null here, and the next line uses the pointer
        // unchecked.
        b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(a));
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(39, 38);
        b->setAutoRaise(true);
        b->setToolTip(a->toolTip());
    };
    add(ToolButton1, "ToolButton1", OpenAction);
    add(ToolButton2, "ToolButton2", OpenProjectAction);
    ToolBar1->addWidget(toolSeparator(ToolBar1));
    add(ToolButton3, "ToolButton3", SaveProjectAction);
    add(ToolButton4, "ToolButton4", SaveToBitmapAction);
    add(ToolButton5, "ToolButton5", PrintAction);
    ToolBar1->addWidget(toolSeparator(ToolBar1));
    add(ToolButton6, "ToolButton6", OptionsAction);
    add(ToolButton7, "ToolButton7", mwaction);
    // The management window's action has no hint: its caption is the tip.
    ToolButton7->setToolTip(mwaction->text());
    add(ToolButton8, "ToolButton8", HelpAction);
}

// ------------------------------------------------------------------ pages

void TForm1::buildPages()
{
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    PageControl1->setDocumentMode(false);
    PageControl1->setUsesScrollButtons(true);
    // QTabWidget keeps its pages in an inner QStackedWidget that it does not offer directly, so it
    // is looked up among the children. It may come back null, hence the test before the event
    // filter is installed.
    m_pages = PageControl1->findChild<QStackedWidget*>();
    setCentralWidget(PageControl1);

    auto page = [this](QWidget*& p, const char* name, const QString& caption) {
        // The page is created without a parent; addTab gives it to the tab control, which owns it
        // from then on.
        p = named(new QWidget, name);
        // A plain widget does not paint its background by itself; without this the white set in
        // the palette would not show.
        p->setAutoFillBackground(true);
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, Qt::white);
        p->setPalette(pal);
        PageControl1->addTab(p, caption);
    };
    // The order of these calls fixes the tab numbers: Data Base 0, Schedule 1, Phase portrait 2,
    // Pseudo-phase 3, 5 Schedules 4. tabChart and pictureFileName choose by the numbers 1 to 3, so
    // a tab inserted or moved here would save and print the wrong chart unless they are changed
    // too.
    page(TabSheet1, "TabSheet1", QStringLiteral("Data Base"));
    page(TabSheet2, "TabSheet2", QStringLiteral("Schedule"));
    page(TabSheet3, "TabSheet3", QStringLiteral("Phase portrait"));
    page(TabSheet4, "TabSheet4", QStringLiteral("Pseudo-phase portait"));
    page(TabSheet5, "TabSheet5", QStringLiteral("5 Schedules"));

    buildDataBasePage();
    buildSchedulePage();
    buildPhasePage();
    buildPseudoPhasePage();
    buildFiveSchedulesPage();

    // The first tab added becomes current by itself; this makes the window open on Schedule
    // instead.
    PageControl1->setCurrentIndex(1);
    // Done last, so this window's eventFilter gets no event of the page area before the controls
    // of every page exist.
    if (m_pages) m_pages->installEventFilter(this);
}

// The only page with a layout: the grid fills it and follows its size without help. The other
// pages place their controls by fixed coordinates.
void TForm1::buildDataBasePage()
{
    auto* lay = new QHBoxLayout(TabSheet1);
    lay->setContentsMargins(0, 0, 0, 0);
    StringGrid1 = named(new QTableView(TabSheet1), "StringGrid1");
    // The model is given the address of the window's own dataTable, not a copy. setModel does not
    // take ownership, so the view is made the model's parent and deletes it.
    StringGrid1Model = named(new DataTableModel(&dataTable, StringGrid1), "StringGrid1Model");
    StringGrid1->setModel(StringGrid1Model);
    setUpGridView(StringGrid1);
    lay->addWidget(StringGrid1);
}

// Schedule: controls on the left, Chart1 from x = 138 to the right edge.
void TForm1::buildSchedulePage()
{
    QWidget* p = TabSheet2;
    ComboBox1 = place<QComboBox>(p, "ComboBox1", 4, 6, 130, 22);

    GroupBox5 = place<QGroupBox>(p, "GroupBox5", 4, 32, 130, 106, QStringLiteral("Smoothing"));
    // Radio buttons with the same parent exclude one another, which is why each page's smoothing
    // choice has a group box of its own.
    RadioButton3 = place<QRadioButton>(GroupBox5, "RadioButton3", 8, 18, 60, 20, QStringLiteral("No"));
    RadioButton1 = place<QRadioButton>(GroupBox5, "RadioButton1", 8, 39, 60, 20, QStringLiteral("LSM"));
    RadioButton2 = place<QRadioButton>(GroupBox5, "RadioButton2", 8, 60, 70, 20, QStringLiteral("Spline"));
    RadioButton1->setChecked(true);
    // The number ends at x = 72 + 20 = 92, just left of the up-down control at 96, and is right
    // aligned so that 7 and 10 end at the same place.
    Label11 = label(GroupBox5, "Label11", QStringLiteral("7"), 72, 39, 20, 20);
    Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UpDown2 = upDown(GroupBox5, "UpDown2", 96, 38);
    CheckBox5 = place<QCheckBox>(GroupBox5, "CheckBox5", 8, 82, 116, 20, QStringLiteral("Derivative"));

    GroupBox2 = place<QGroupBox>(p, "GroupBox2", 4, 142, 130, 102);
    // HelpActionExecute reads this button's text to choose the help language: the Russian page
    // opens only when it is exactly "Построить". Changing the caption or its translation therefore
    // affects the help command too.
    consGraph = button(GroupBox2, "consGraph", QStringLiteral("Construct"), 5, 14, 68, 25, false);
    BStartStop = button(GroupBox2, "BStartStop", SSAction->text(), 76, 14, 49, 25, false);
    BClear = button(GroupBox2, "BClear", ClearAction->text(), 5, 43, 68, 25, false);
    Button1 = button(GroupBox2, "Button1", AbortAction->text(), 76, 43, 49, 25, false);
    CheckBox1 = place<QCheckBox>(GroupBox2, "CheckBox1", 7, 74, 116, 20, QStringLiteral("Animate:"));
    // The group box is 102 pixels high, and Qt clips children to their parent, so this slider at
    // 103, its label at 104 and the progress bar at 130 are out of sight until the box is made
    // taller. GroupBox3 starts only 4 pixels below the box and would then be in the way.
    TrackBar1 = trackBar(GroupBox2, "TrackBar1", 2, 103, 78, 24);
    Label12 = label(GroupBox2, "Label12", QStringLiteral("50 ms/p"), 80, 104, 48, 20);
    ProgressBar1 = progressBar(GroupBox2, "ProgressBar1", 6, 130, 118, 14);

    GroupBox3 = place<QGroupBox>(p, "GroupBox3", 4, 248, 130, 82, QStringLiteral("Schedule info"));
    Label4 = label(GroupBox3, "Label4", QString(), 7, 17, 118, 34);
    // The text may wrap within 34 pixels of height; top alignment keeps a single line from sitting
    // in the middle.
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label5 = label(GroupBox3, "Label5", QString(), 7, 55, 118, 20);

    Chart1 = chart(p, "Chart1", 138, 0, 786, 591);
    // The six colours come in the same order as the array in buildFiveSchedulesPage, so a position
    // has the same colour on both pages. Keep the two lists in step.
    Chart1->addSeries(QStringLiteral("Series1"), clRed);
    Chart1->addSeries(QStringLiteral("Series7"), clOrange);
    Chart1->addSeries(QStringLiteral("Series2"), clGreen);
    Chart1->addSeries(QStringLiteral("Series3"), clBlack);
    Chart1->addSeries(QStringLiteral("Series4"), clBlue);
    Chart1->addSeries(QStringLiteral("Series5"), clFuchsia);
    Chart1->setBottomAxisRange(0, 1);
    Chart1->setLeftAxisRange(-1.01, 1.01);
    Chart1->setAxisLabelsVisible(true, false);
    Chart1->setAxesThroughMiddle(true, false);
    Chart1->setLeftGridDashed(true);
    Chart1->setLegendPlace(kor::Chart::LegendPlace::Right);
    Chart1->setLegendVisible(true);
    Chart1->setView3D(false);
    Chart1->setZoomEnabled(true, 100);
    Chart1->setPanEnabled(true);
    // With this policy Qt opens no menu itself but emits customContextMenuRequested; PopupMenu1
    // has to be shown in answer to that signal.
    Chart1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The axis letter is a child of the chart and lets the mouse through like the labels of
    // chartLabel, but it is smaller and bold, so it is built separately.
    Label36 = place<QLabel>(Chart1, "Label36", 686, 275, 24, 24, QStringLiteral("t"));
    Label36->setFont(pixelFont(17, true));
    Label36->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label36->raise();

    Timer1 = timer(this, "Timer1");
}

// Phase portrait: controls on the left, Chart2 from x = 139; Chart9 (hidden)
// along the bottom of the page, the two legend labels and GroupBox10 to the
// right of Chart2.
void TForm1::buildPhasePage()
{
    QWidget* p = TabSheet3;
    // Created first so that the charts lie over them while Chart9 is hidden.
    Label32 = label(p, "Label32", QString(), 620, 8, 300, 26);
    // Label32 and Label33 are red and blue like the two series of Chart9 and serve as its legend,
    // since setUpTwoSchedules turns the chart's own legend off.
    Label33 = label(p, "Label33", QString(), 620, 36, 300, 26);
    Label32->setFont(pixelFont(19));
    Label33->setFont(pixelFont(19));
    setFontColor(Label32, clRed);
    setFontColor(Label33, clBlue);
    GroupBox10 = place<QGroupBox>(p, "GroupBox10", 610, 72, 188, 90, QStringLiteral("Properties"));
    // CheckBox4Click carries this box over to the options dialog. The RadioButton5 and
    // RadioButton6 used there belong to Form4 and are not the smoothing buttons of the same names
    // on these pages.
    CheckBox4 = place<QCheckBox>(GroupBox10, "CheckBox4", 8, 18, 176, 20, QStringLiteral("Fat portait"));
    CheckBox6 = place<QCheckBox>(GroupBox10, "CheckBox6", 8, 41, 176, 20, QStringLiteral("Fat red schedule"));
    CheckBox7 = place<QCheckBox>(GroupBox10, "CheckBox7", 8, 64, 176, 20, QStringLiteral("Fat blue schedule"));
    // Hidden explicitly, it stays hidden when the page is shown, until show() is called on the box
    // itself.
    GroupBox10->hide();

    ComboBox2 = place<QComboBox>(p, "ComboBox2", 4, 6, 131, 22);
    GroupBox6 = place<QGroupBox>(p, "GroupBox6", 4, 32, 131, 62, QStringLiteral("Smoothing"));
    RadioButton4 = place<QRadioButton>(GroupBox6, "RadioButton4", 8, 17, 110, 20, QStringLiteral("LSM"));
    RadioButton5 = place<QRadioButton>(GroupBox6, "RadioButton5", 8, 38, 110, 20, QStringLiteral("Spline"));
    RadioButton4->setChecked(true);

    GroupBox1 = place<QGroupBox>(p, "GroupBox1", 4, 98, 131, 94);
    Button5 = button(GroupBox1, "Button5", QStringLiteral("Construct"), 5, 12, 70, 25, false);
    Button3 = button(GroupBox1, "Button3", QStringLiteral("Stop"), 78, 12, 48, 25, false);
    CheckBox2 = place<QCheckBox>(GroupBox1, "CheckBox2", 6, 41, 71, 22, QStringLiteral("Animate:"));
    Button4 = button(GroupBox1, "Button4", QStringLiteral("Abort"), 78, 40, 48, 25, false);
    Label3 = label(GroupBox1, "Label3", QStringLiteral("LSM degree"), 7, 68, 72, 20);
    Label13 = label(GroupBox1, "Label13", QStringLiteral("7"), 82, 68, 18, 20);
    Label13->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UpDown3 = upDown(GroupBox1, "UpDown3", 104, 67);
    // As on the Schedule page, the slider starts at the lower edge of its box (y = 94 in a height
    // of 94), so the animation controls are clipped until the box grows.
    TrackBar2 = trackBar(GroupBox1, "TrackBar2", 2, 94, 78, 24);
    Label14 = label(GroupBox1, "Label14", QStringLiteral("50 ms/p"), 80, 94, 48, 20);
    ProgressBar2 = progressBar(GroupBox1, "ProgressBar2", 6, 122, 119, 14);

    Chart2 = chart(p, "Chart2", 139, 0, 787, 591);
    Chart2->addSeries(QStringLiteral("Series6"), clMaroon);
    setUpPortrait(Chart2);
    // Both labels sit beside the axes at the designed size of 787 x 591: Label1 at x = 413 is just
    // right of the middle (about 393), and Label2 ends at y = 265 + 26 = 291, just above the
    // middle (about 295).
    Label1 = chartLabel(Chart2, "Label1", 413, 2);
    Label2 = chartLabel(Chart2, "Label2", 6, 265);

    // Its bottom edge is 394 + 197 = 591, the same as that of Chart2. It is created later and so
    // lies on top: once shown, it covers the lower 197 pixels of Chart2 unless that chart is made
    // shorter.
    Chart9 = chart(p, "Chart9", 0, 394, 926, 197);
    Chart9->addSeries(QStringLiteral("LineSeries32"), clRed);
    Chart9->addSeries(QStringLiteral("LineSeries36"), clBlue);
    setUpTwoSchedules(Chart9);
    Chart9->hide();

    Timer2 = timer(this, "Timer2");
}

// Pseudo-phase portrait: as the phase portrait, with two column lists.
void TForm1::buildPseudoPhasePage()
{
    QWidget* p = TabSheet4;
    Label34 = label(p, "Label34", QString(), 620, 8, 300, 26);
    Label35 = label(p, "Label35", QString(), 620, 36, 300, 26);
    Label34->setFont(pixelFont(19));
    Label35->setFont(pixelFont(19));
    setFontColor(Label34, clRed);
    setFontColor(Label35, clBlue);
    GroupBox11 = place<QGroupBox>(p, "GroupBox11", 610, 72, 188, 90, QStringLiteral("Properties"));
    // CheckBox8Click passes this on to RadioButton8 or RadioButton7 of the options dialog Form4,
    // not to the buttons of those names in the main window.
    CheckBox8 = place<QCheckBox>(GroupBox11, "CheckBox8", 8, 18, 176, 20, QStringLiteral("Fat portait"));
    CheckBox9 = place<QCheckBox>(GroupBox11, "CheckBox9", 8, 41, 176, 20, QStringLiteral("Fat red schedule"));
    CheckBox10 = place<QCheckBox>(GroupBox11, "CheckBox10", 8, 64, 176, 20, QStringLiteral("Fat blue schedule"));
    GroupBox11->hide();

    Label9 = label(p, "Label9", QStringLiteral("X - "), 4, 6, 24, 22);
    ComboBox3 = place<QComboBox>(p, "ComboBox3", 28, 6, 107, 22);
    Label10 = label(p, "Label10", QStringLiteral("Y - "), 4, 32, 24, 22);
    ComboBox4 = place<QComboBox>(p, "ComboBox4", 28, 32, 107, 22);
    // The second column list takes one more row, so this box and GroupBox4 lie 26 pixels lower
    // than their counterparts on the phase page (58 against 32, 124 against 98).
    GroupBox7 = place<QGroupBox>(p, "GroupBox7", 4, 58, 131, 62, QStringLiteral("Smoothing"));
    RadioButton6 = place<QRadioButton>(GroupBox7, "RadioButton6", 8, 17, 110, 20, QStringLiteral("LSM"));
    RadioButton7 = place<QRadioButton>(GroupBox7, "RadioButton7", 8, 38, 110, 20, QStringLiteral("Spline"));
    RadioButton6->setChecked(true);

    GroupBox4 = place<QGroupBox>(p, "GroupBox4", 4, 124, 131, 93);
    Button6 = button(GroupBox4, "Button6", QStringLiteral("Construct"), 5, 12, 70, 25, false);
    Button8 = button(GroupBox4, "Button8", QStringLiteral("Stop"), 78, 12, 48, 25, false);
    CheckBox3 = place<QCheckBox>(GroupBox4, "CheckBox3", 6, 41, 71, 22, QStringLiteral("Animate"));
    Button7 = button(GroupBox4, "Button7", QStringLiteral("Abort"), 78, 40, 48, 25, false);
    Label8 = label(GroupBox4, "Label8", QStringLiteral("LSM degree"), 7, 68, 72, 20);
    Label15 = label(GroupBox4, "Label15", QStringLiteral("7"), 82, 68, 18, 20);
    Label15->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UpDown1 = upDown(GroupBox4, "UpDown1", 104, 67);
    // At y = 93 in a box 93 high, so this slider, its label and the progress bar are clipped until
    // the box is made taller.
    TrackBar3 = trackBar(GroupBox4, "TrackBar3", 2, 93, 78, 24);
    Label16 = label(GroupBox4, "Label16", QStringLiteral("50 ms/p"), 80, 93, 48, 20);
    ProgressBar3 = progressBar(GroupBox4, "ProgressBar3", 6, 119, 119, 13);

    Chart3 = chart(p, "Chart3", 139, 0, 787, 591);
    Chart3->addSeries(QStringLiteral("LineSeries1"), clDarkRed);
    setUpPortrait(Chart3);
    Label22 = chartLabel(Chart3, "Label22", 413, 2);
    Label23 = chartLabel(Chart3, "Label23", 6, 265);

    Chart10 = chart(p, "Chart10", 0, 394, 926, 197);
    Chart10->addSeries(QStringLiteral("LineSeries33"), clRed);
    Chart10->addSeries(QStringLiteral("LineSeries34"), clBlue);
    setUpTwoSchedules(Chart10);
    Chart10->hide();

    Timer3 = timer(this, "Timer3");
}

// 5 Schedules: controls on the left, the name and maximum labels of each
// chart between x = 139 and 204, the five charts stacked from x = 204.
void TForm1::buildFiveSchedulesPage()
{
    QWidget* p = TabSheet5;
    // The index is the position of a curve: the stripes and the name labels use the first five
    // colours, the series inside each chart all six.
    const QColor colours[6] = {clRed, clOrange, clGreen, clBlack, clBlue, clFuchsia};
    const char* combos[5] = {"ComboBox5", "ComboBox6", "ComboBox7", "ComboBox8", "ComboBox9"};
    // Addresses of the members, so that the loop can fill them. The entries must stay in the same
    // order as the names in combos, or a member would point to a control with another's name.
    QComboBox** comboMembers[5] = {&ComboBox5, &ComboBox6, &ComboBox7, &ComboBox8, &ComboBox9};
    for (int k = 0; k < 5; ++k) {
        // A stripe in the colour of the position's curve.
        auto* stripe = new QFrame(p);
        // The rows are 26 pixels apart. A stripe is 18 high and starts 2 below its 22 pixel list,
        // so it is centred on it; the last list ends at 6 + 104 + 22 = 132, just above GroupBox8
        // at 136.
        stripe->setGeometry(4, 8 + 26 * k, 5, 18);
        stripe->setAutoFillBackground(true);
        QPalette pal = stripe->palette();
        pal.setColor(QPalette::Window, colours[k]);
        stripe->setPalette(pal);
        *comboMembers[k] = place<QComboBox>(p, combos[k], 12, 6 + 26 * k, 123, 22);
    }

    GroupBox8 = place<QGroupBox>(p, "GroupBox8", 4, 136, 131, 82, QStringLiteral("Smoothing"));
    RadioButton8 = place<QRadioButton>(GroupBox8, "RadioButton8", 8, 17, 110, 20, QStringLiteral("No"));
    RadioButton9 = place<QRadioButton>(GroupBox8, "RadioButton9", 8, 37, 110, 20, QStringLiteral("LSM"));
    RadioButton10 = place<QRadioButton>(GroupBox8, "RadioButton10", 8, 57, 110, 20, QStringLiteral("Spline"));
    RadioButton9->setChecked(true);

    // At 162 pixels this box holds everything, down to the progress bar ending at 154, so here the
    // animation controls are in view from the start.
    GroupBox9 = place<QGroupBox>(p, "GroupBox9", 4, 222, 131, 162);
    Button9 = button(GroupBox9, "Button9", QStringLiteral("Construct"), 5, 12, 121, 25, false);
    Button10 = button(GroupBox9, "Button10", QStringLiteral("Stop"), 5, 40, 59, 25, false);
    Button11 = button(GroupBox9, "Button11", QStringLiteral("Abort"), 67, 40, 59, 25, false);
    Label17 = label(GroupBox9, "Label17", QStringLiteral("LSM degree"), 7, 69, 72, 20);
    Label19 = label(GroupBox9, "Label19", QStringLiteral("7"), 82, 69, 18, 20);
    Label19->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UpDown4 = upDown(GroupBox9, "UpDown4", 104, 68);
    Label18 = label(GroupBox9, "Label18", QStringLiteral("Animate"), 7, 94, 80, 18);
    TrackBar4 = trackBar(GroupBox9, "TrackBar4", 2, 112, 78, 24);
    Label21 = label(GroupBox9, "Label21", QStringLiteral("50 ms/p"), 80, 112, 48, 20);
    ProgressBar4 = progressBar(GroupBox9, "ProgressBar4", 6, 140, 119, 14);

    Label20 = label(p, "Label20", QStringLiteral("T= 0 s."), 8, 390, 128, 28);
    Label20->setFont(pixelFont(19));

    // Name and maximum labels: behind the charts, so that charts moved to
    // 139 lie over them.
    const char* names[10] = {"Label6", "Label7", "Label24", "Label25", "Label26",
                             "Label27", "Label28", "Label29", "Label30", "Label31"};
    TClickLabel** labelMembers[10] = {&Label6, &Label7, &Label24, &Label25, &Label26,
                                      &Label27, &Label28, &Label29, &Label30, &Label31};
    for (int i = 0; i < 10; ++i) {
        const int k = i / 2;
        // Two labels to a chart, the second 25 pixels under the first. For i = 5: k = 2, y = -1 +
        // 228 + 25 = 252. The right edge, 141 + 62 = 203, stops just before the charts at 204.
        auto* l = place<TClickLabel>(p, names[i], 141, -1 + 114 * k + (i % 2) * 25, 62, 24);
        l->setFont(pixelFont(17));
        setFontColor(l, colours[k]);
        l->setCursor(Qt::PointingHandCursor);
        *labelMembers[i] = l;
    }

    const char* charts[5] = {"Chart4", "Chart5", "Chart6", "Chart7", "Chart8"};
    kor::Chart** chartMembers[5] = {&Chart4, &Chart5, &Chart6, &Chart7, &Chart8};
    // The count runs on across the charts: series s of chart k is LineSeries(2 + 6k + s), so the
    // last one, k = 4 and s = 5, is 31.
    int serial = 2;  // LineSeries2 .. LineSeries31, six to a chart
    for (int k = 0; k < 5; ++k) {
        // Each chart is 113 high in a step of 114, which leaves a line of one pixel between them.
        // The name labels use the same step and offset, so the two loops must change together.
        kor::Chart* c = chart(p, charts[k], 204, -1 + 114 * k, 722, 113);
        for (int s = 0; s < 6; ++s)
            c->addSeries(QStringLiteral("LineSeries%1").arg(serial++), colours[s]);
        // All five charts get the same ranges, and zoom and panning stay off, so the stacked
        // curves keep lining up along the bottom axis.
        c->setLeftAxisRange(-1.02, 1.02);
        c->setBottomAxisRange(0, 24);
        c->setAxisLabelsVisible(false, false);
        c->setLeftGridDashed(true);
        c->setBottomGridDashed(false);
        c->setLegendVisible(false);
        c->setZoomEnabled(false);
        c->setPanEnabled(false);
        c->setView3D(false);
        *chartMembers[k] = c;
    }

    // This page has two timers where the chart pages before it have one each; both begin with the
    // same 50 ms interval.
    Timer4 = timer(this, "Timer4");
    Timer5 = timer(this, "Timer5");
}

}  // namespace wb
