#include "converter/ConverterHelpWindow.h"

namespace cv {

ConverterHelpWindow::ConverterHelpWindow(QWidget* parent) : kor::TAboutBox(QStringLiteral("converter_help.svg"), QSize(250, 350), parent, Notices::None)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Help"));
    // Closed by a click on the picture (accept), the close box or Esc (reject).
    connect(this, &QDialog::finished, this, [this] { emit closedByUser(frameGeometry()); });
}

}  // namespace cv
