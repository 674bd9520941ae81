// Building the main window: actions, menu bar, tool bar and the five tab
// pages. The pages build their own controls at their designed places.
#include "workbench/MainWindow.h"
#include "ui/pictures.h"

#include "workbench/DataBasePage.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/PageParts.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "workbench/FrequencyPage.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace wb {

namespace {

// The name of an action's picture, for the tool bar to draw its icons ahead.
const char* const kPictureProperty = "korvanePicture";

// A separator of the tool bar, 8 pixels wide.
QWidget* toolSeparator(QWidget* parent)
{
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

void MainWindow::buildActions()
{
    auto make = [this](QAction*& a, const char* name, const QString& caption, const QString& hint,
                       const QKeySequence& key, bool enabled, const QString& icon = QString()) {
        a = named(new QAction(caption, this), name);
        if (!hint.isEmpty()) {
            a->setToolTip(hint);
            a->setStatusTip(hint);
        }
        if (!key.isEmpty()) a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setEnabled(enabled);
        if (!icon.isEmpty()) {
            a->setIcon(kor::pictureIcon(icon));
            a->setProperty(kPictureProperty, icon);
        }
        addAction(a);  // shortcuts work window-wide
    };
    make(OpenAction, "OpenAction", QStringLiteral("&Open data base"), QStringLiteral("Open data base"),
         QKeySequence(Qt::CTRL | Qt::Key_O), true, QStringLiteral("wb_open.svg"));
    make(OpenProjectAction, "OpenProjectAction", QStringLiteral("Open project"), QStringLiteral("Open project"),
         QKeySequence(Qt::CTRL | Qt::Key_F11), true, QStringLiteral("wb_open_project.svg"));
    make(SaveProjectAction, "SaveProjectAction", QStringLiteral("Save project"), QStringLiteral("Save project"),
         QKeySequence(Qt::CTRL | Qt::Key_S), false, QStringLiteral("wb_save_project.svg"));
    make(SaveProjectasAction, "SaveProjectasAction", QStringLiteral("Save project as"),
         QStringLiteral("Save project as"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), false,
         QStringLiteral("wb_save_project_as.svg"));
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

void MainWindow::buildMenus()
{
    QMenuBar* MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    setMenuBar(MainMenu1);

    // An item of its own that runs `target`, follows its enabled state and
    // shows its shortcut (active only while the menu is open; the action
    // itself owns the window-wide shortcut). An item without a caption of its
    // own follows the action's caption, so a language change reaches it.
    auto item = [this](QMenu* menu, const char* name, QAction* target, const QString& caption = QString()) {
        const bool ownCaption = !caption.isEmpty();
        auto* a = named(new QAction(ownCaption ? caption : target->text(), menu), name);
        a->setIcon(target->icon());
        a->setShortcut(target->shortcut());
        a->setShortcutContext(Qt::WidgetShortcut);
        a->setStatusTip(target->statusTip());
        a->setEnabled(target->isEnabled());
        // Only a change of the action's own caption is copied: an item whose
        // caption a language sets directly keeps it when the action's hint
        // changes.
        connect(target, &QAction::changed, a, [a, target, ownCaption, shown = target->text()]() mutable {
            a->setEnabled(target->isEnabled());
            a->setVisible(target->isVisible());
            a->setStatusTip(target->statusTip());
            if (ownCaption || target->text() == shown) return;
            shown = target->text();
            a->setText(shown);
        });
        connect(a, &QAction::triggered, target, [target] { target->trigger(); });
        menu->addAction(a);
        return a;
    };

    QMenu* File1 = named(MainMenu1->addMenu(QStringLiteral("File")), "File1");
    item(File1, "Open1", OpenAction);
    item(File1, "Openproject1", OpenProjectAction);
    item(File1, "Saveproject1", SaveProjectAction);
    item(File1, "Saveprojectas1", SaveProjectasAction);
    item(File1, "Save1", SaveToBitmapAction, QStringLiteral("&Save as a picture"));
    item(File1, "Print1", PrintAction);
    File1->addSeparator();
    item(File1, "Exit1", ExitAction);
    // After the designed entries: Reload, its watch, the recent files.
    buildFileEntries(File1);

    QMenu* Edit7 = named(MainMenu1->addMenu(QStringLiteral("Edit")), "Edit7");
    item(Edit7, "Undo1", UndoAction);
    item(Edit7, "Redo1", RedoAction);

    QMenu* ools1 = named(MainMenu1->addMenu(QStringLiteral("Tools")), "ools1");
    named(ools1->addAction(QStringLiteral("KORVANE converter")), "Converter1");
    named(ools1->addAction(QStringLiteral("Curve studio")), "Curvestudio1");
    item(ools1, "Managementwindow1", mwaction);

    QMenu* Servise1 = named(MainMenu1->addMenu(QStringLiteral("Service")), "Servise1");
    item(Servise1, "Options1", OptionsAction);

    QMenu* Help2 = named(MainMenu1->addMenu(QStringLiteral("Help")), "Help2");
    item(Help2, "KORVANEsystemhelp1", HelpAction);
    item(Help2, "Help1", AboutAction);
}

// ------------------------------------------------------------------ tool bar

void MainWindow::buildToolBar()
{
    ToolBar1 = named(new QToolBar(QStringLiteral("ToolBar1"), this), "ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setFixedHeight(38);
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
    ToolBar1->layout()->setSpacing(0);
    ToolBar1->setAutoFillBackground(true);
    QPalette pal = ToolBar1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Button, Qt::white);
    ToolBar1->setPalette(pal);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; padding: 0px; spacing: 0px; }"));
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    auto add = [this](const char* name, QAction* a) {
        ToolBar1->addAction(a);
        auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(a));
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(39, 38);
        b->setAutoRaise(true);
        b->setToolTip(a->toolTip());
        return b;
    };
    add("ToolButton1", OpenAction);
    add("ToolButton2", OpenProjectAction);
    ToolBar1->addWidget(toolSeparator(ToolBar1));
    add("ToolButton3", SaveProjectAction);
    add("ToolButton4", SaveToBitmapAction);
    add("ToolButton5", PrintAction);
    ToolBar1->addWidget(toolSeparator(ToolBar1));
    add("ToolButton6", OptionsAction);
    // The management window's action has no hint: its caption is the tip.
    add("ToolButton7", mwaction)->setToolTip(mwaction->text());
    add("ToolButton8", HelpAction);
    // The buttons' icons are drawn while the rest of the window is made.
    QStringList pictures;
    for (QAction* a : ToolBar1->actions())
        if (const QString name = a->property(kPictureProperty).toString(); !name.isEmpty()) pictures << name;
    kor::drawIconsAhead(pictures, ToolBar1->iconSize());
}

// ------------------------------------------------------------------ pages

void MainWindow::buildPages()
{
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    PageControl1->setDocumentMode(false);
    PageControl1->setUsesScrollButtons(true);
    m_pages = PageControl1->findChild<QStackedWidget*>();
    setCentralWidget(PageControl1);

    // The pages are made inside the tab control's stack, so that their
    // controls take the window's font and palette as they are made rather
    // than again when the tab control takes them. Only the schedule's page,
    // shown first, makes its controls now; the others make theirs when they
    // are first shown or asked for.
    m_dataBase = new DataBasePage(*this, m_pages);
    m_schedule = new SchedulePage(*this, m_pages);
    m_phase = new PhasePage(*this, m_pages);
    m_pseudoPhase = new PseudoPhasePage(*this, m_pages);
    m_five = new FiveSchedulesPage(*this, m_pages);
    m_spectrum = new FrequencyPage({[this]() -> const kor::DataTable& { return dataTable; }, [this] { return languageCode; }},
                                  m_pages);
    const std::pair<QWidget*, QString> pages[] = {
        {m_dataBase, QStringLiteral("Data Base")},
        {m_schedule, QStringLiteral("Schedule")},
        {m_phase, QStringLiteral("Phase portrait")},
        {m_pseudoPhase, QStringLiteral("Pseudo-phase portait")},
        {m_five, QStringLiteral("5 Schedules")},
        {m_spectrum, QStringLiteral("Spectrum")},
    };
    for (const auto& [page, caption] : pages) {
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, Qt::white);
        page->setPalette(pal);
        PageControl1->addTab(page, caption);
    }

    PageControl1->setCurrentIndex(1);
    for (TabPage* page :
         std::initializer_list<TabPage*>{m_dataBase, m_schedule, m_phase, m_pseudoPhase, m_five, m_spectrum}) {
        page->whenMade([this, page] { pageMade(*page); });
        page->makeWhenShown();
        hearPage(*page);
    }
    m_schedule->make();
    if (m_pages) m_pages->installEventFilter(this);
}

}  // namespace wb
