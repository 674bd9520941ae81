/*
 * Sets up the converter's main form: object name, title and start size.
 */
#include "Unit1.h"

namespace cv {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("\"KORVANE\" Converter"));
    resize(489, 295);
}

}  // namespace cv
