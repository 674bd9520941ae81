#include "converter/ConverterHelpWindow.h"

namespace cv {

// The picture's words are in the language of the translations in use: the
// translation names the picture drawn in that language.
ConverterHelpWindow::ConverterHelpWindow(QWidget* parent)
    : kor::TAboutBox(tr("converter_help.svg", "the help picture's file in this language"), QSize(250, 350), parent,
                     Notices::None)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Help"));
    // Closed by a click on the picture (accept), the close box or Esc (reject).
    connect(this, &QDialog::finished, this, [this] { emit closedByUser(frameGeometry()); });
}

}  // namespace cv
