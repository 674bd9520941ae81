#pragma once
// The converter's main window.
#include <QMainWindow>

namespace cv {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
};

}  // namespace cv
