#pragma once
// The converter's help window (TForm3).
// A caption "Help" with only a close box over a 250 x 350 picture of the
// three steps of a conversion. A click on the picture closes it, as does the
// close box. It is the same picture window as the about box, with a title bar.
#include "ui/splash.h"

#include <QRect>

namespace cv {

class ConverterHelpWindow : public kor::TAboutBox {
    Q_OBJECT
public:
    explicit ConverterHelpWindow(QWidget* parent = nullptr);

signals:
    // The user closed the window; `area` is where it lay on the screen.
    void closedByUser(const QRect& area);
};

}  // namespace cv
