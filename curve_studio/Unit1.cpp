/*
 * Names the main window and sets its title, smallest size and opening size.
 */
#include "Unit1.h"

namespace cs {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Curve studio"));
    setMinimumSize(500, 300);
    resize(754, 465);
}

}  // namespace cs
