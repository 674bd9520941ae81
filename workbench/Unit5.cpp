/*
 * Builds a fixed-size dialog from a picture and a table of eight buttons, whose handlers act on
 * the main window through m_main. Five of them go through showTab(), which turns the main window
 * to a page and closes the dialog; the others trigger the open action, show help or end the
 * program. Both uses of m_main are skipped when it is null.
 */
#include "Unit5.h"

#include "Main.h"
#include "MainTools.h"
#include "pictures.h"
#include "window_look.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>

namespace wb {

TForm5::TForm5(TForm1* main, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_main(main)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Management window"));
    setFixedSize(840, 339);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC6, 0xDF, 0xF5));
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(kor::windowFont());

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 840, 270);
    Image1->setPixmap(kor::picture(QStringLiteral("splash_system.svg"), QSize(840, 270)));

    // Upper row: the four chart tabs; lower row: data and the rest. The list
    // is in tab order.
    struct ButtonDef {
        // Address of the member that receives the button, so handlers can reach it later, as
        // Button7Click() does with Button5.
        QPushButton** button;
        const char* name;
        const char* caption;
        int left, top;
        void (TForm5::*handler)();
    };
    // Columns are 202 apart for buttons 200 wide: the first ends at 215, the next starts at 217.
    const ButtonDef buttons[] = {
        {&Button2, "Button2", "Schedule", 15, 276, &TForm5::Button2Click},
        {&Button4, "Button4", "Phase portrait", 217, 276, &TForm5::Button4Click},
        {&Button3, "Button3", "Pseudo-phase portait", 419, 276, &TForm5::Button3Click},
        {&Button8, "Button8", "5 Schedules", 621, 276, &TForm5::Button8Click},
        {&Button1, "Button1", "Open data base", 15, 307, &TForm5::Button1Click},
        {&Button6, "Button6", "Data base", 217, 307, &TForm5::Button6Click},
        {&Button7, "Button7", "KORVANE system help", 419, 307, &TForm5::Button7Click},
        {&Button5, "Button5", "Exit", 621, 307, &TForm5::Button5Click},
    };
    QWidget* previous = nullptr;
    for (const ButtonDef& s : buttons) {
        auto* b = new QPushButton(QString::fromUtf8(s.caption), this);
        b->setObjectName(QLatin1String(s.name));
        b->setGeometry(s.left, s.top, 200, 25);
        // Buttons in a dialog are auto-default otherwise, and Enter would press one.
        b->setAutoDefault(false);
        // The handler is copied into the lambda because the table is gone once the constructor
        // returns.
        connect(b, &QPushButton::clicked, this, [this, h = s.handler] { (this->*h)(); });
        if (previous) setTabOrder(previous, b);
        previous = b;
        *s.button = b;
    }

    kor::centreOnScreen(this);
}

void TForm5::showTab(int index)
{
    if (m_main) m_main->PageControl1->setCurrentIndex(index);
    accept();
}

// Page indexes do not follow the button numbers: Button4 opens page 2 and Button3 page 3.
void TForm5::Button2Click() { showTab(1); }
void TForm5::Button4Click() { showTab(2); }
void TForm5::Button3Click() { showTab(3); }
void TForm5::Button8Click() { showTab(4); }
void TForm5::Button6Click() { showTab(0); }

void TForm5::Button1Click()
{
    // Unlike the page buttons, this one does not call accept(), so the dialog is not closed here.
    if (m_main) m_main->OpenAction->trigger();
}

void TForm5::Button7Click()
{
    // The window's own rule: its Exit button reads "Выход" in Russian.
    openHelpPage(Button5->text() == QStringLiteral("Выход"));
}

void TForm5::Button5Click()
{
    // The program ends here: the main window is not closed, so its closing
    // steps (writing the settings) do not run.
    platform().endProgram();
}

}  // namespace wb
