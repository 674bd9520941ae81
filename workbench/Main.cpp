#include "Main.h"

namespace wb {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("\"KORVANE\" system"));
    setMinimumSize(800, 500);
    resize(934, 657);
}

}  // namespace wb
