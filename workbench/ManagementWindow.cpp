/*
 * A dialog of eight buttons under a picture: five bring a tab of the main window to the front and
 * close the dialog, the others open a data base, show the help or end the program. It acts through
 * the action and tab control handed to its constructor, and a null one turns the buttons that need
 * it into no-ops or plain closing. Drops are judged and opened by two callbacks, and are refused
 * while the judging one is unset.
 */
#include "workbench/ManagementWindow.h"

#include "workbench/ProgramFiles.h"
#include "ui/desktop.h"
#include "ui/pictures.h"
#include "ui/window_look.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>

namespace wb {

ManagementWindow::ManagementWindow(QAction* open, QTabWidget* tabs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_open(open),
      m_tabs(tabs)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Management window"));
    setFixedSize(840, 339);
    kor::forceLightLook(this, QColor(0xC6, 0xDF, 0xF5));
    setFont(kor::windowFont());

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 840, 270);

    // Upper row: the four chart tabs; lower row: data and the rest. The list
    // is in tab order.
    struct ButtonDef {
        QPushButton** button;
        const char* name;
        const char* caption;
        int left, top;
        void (ManagementWindow::*handler)();
    };
    // Columns step by 202 for buttons 200 wide, leaving 2 pixels between them; the rows start 6
    // pixels below the picture (270 + 6 = 276).
    const ButtonDef buttons[] = {
        {&Button2, "Button2", "Schedule", 15, 276, &ManagementWindow::Button2Click},
        {&Button4, "Button4", "Phase portrait", 217, 276, &ManagementWindow::Button4Click},
        {&Button3, "Button3", "Pseudo-phase portait", 419, 276, &ManagementWindow::Button3Click},
        {&Button8, "Button8", "5 Schedules", 621, 276, &ManagementWindow::Button8Click},
        {&Button1, "Button1", "Open data base", 15, 307, &ManagementWindow::Button1Click},
        {&Button6, "Button6", "Data base", 217, 307, &ManagementWindow::Button6Click},
        {&Button7, "Button7", "KORVANE system help", 419, 307, &ManagementWindow::Button7Click},
        {&Button5, "Button5", "Exit", 621, 307, &ManagementWindow::Button5Click},
    };
    QWidget* previous = nullptr;
    for (const ButtonDef& s : buttons) {
        auto* b = new QPushButton(QString::fromUtf8(s.caption), this);
        b->setObjectName(QLatin1String(s.name));
        b->setGeometry(s.left, s.top, 200, 25);
        // In a QDialog push buttons are auto-default, so Enter could otherwise press one.
        b->setAutoDefault(false);
        // The handler is copied into the lambda because the table is gone once the constructor
        // returns.
        connect(b, &QPushButton::clicked, this, [this, h = s.handler] { (this->*h)(); });
        if (previous) setTabOrder(previous, b);
        previous = b;
        *s.button = b;
    }
    // "Open data base" follows the main window's action, which a run
    // disables.
    if (m_open) {
        // enabledChanged reports later changes only, so the present state is copied first: the
        // window may be created during a run.
        Button1->setEnabled(m_open->isEnabled());
        connect(m_open, &QAction::enabledChanged, Button1, &QWidget::setEnabled);
    }

    setAcceptDrops(true);
    kor::centreOnScreen(this);
}

void ManagementWindow::dragEnterEvent(QDragEnterEvent* e)
{
    if (m_dropAllowed && m_dropAllowed(e->mimeData())) e->acceptProposedAction();
    else e->ignore();
}

void ManagementWindow::dragMoveEvent(QDragMoveEvent* e)
{
    // Asked again on each move, since the answer can change during a drag.
    if (m_dropAllowed && m_dropAllowed(e->mimeData())) e->acceptProposedAction();
    else e->ignore();
}

void ManagementWindow::dropEvent(QDropEvent* e)
{
    if (!m_dropAllowed || !m_dropAllowed(e->mimeData())) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    accept();
    // The mime data lives only as long as the drop, so the callback must take what it needs before
    // returning; MainWindow::openDropped extracts the path at once and opens it later.
    if (m_openDropped) m_openDropped(e->mimeData());
}

void ManagementWindow::showEvent(QShowEvent* e)
{
    // Drawn at the first show and kept for later ones.
    if (Image1->pixmap().isNull()) Image1->setPixmap(kor::picture(QStringLiteral("splash_system.svg"), QSize(840, 270)));
    QDialog::showEvent(e);
}

void ManagementWindow::showTab(int index)
{
    if (m_tabs) m_tabs->setCurrentIndex(index);
    accept();
}

// Indexes follow the order of addTab in MainWindow::buildPages, not the button numbers: Button4
// shows tab 2, Phase portrait.
void ManagementWindow::Button2Click() { showTab(1); }
void ManagementWindow::Button4Click() { showTab(2); }
void ManagementWindow::Button3Click() { showTab(3); }
void ManagementWindow::Button8Click() { showTab(4); }
void ManagementWindow::Button6Click() { showTab(0); }

void ManagementWindow::Button1Click()
{
    // Triggering a disabled action does nothing; unlike showTab, this handler does not itself
    // close the dialog.
    if (m_open) m_open->trigger();
}

void ManagementWindow::Button7Click()
{
    // The window's own rule: its Exit button reads "Выход" in Russian.
    openHelpPage(Button5->text() == QStringLiteral("Выход"));
}

void ManagementWindow::Button5Click()
{
    // The program ends here: the main window is not closed, so its closing
    // steps (writing the settings) do not run.
    kor::desktop().endProgram();
}

}  // namespace wb
