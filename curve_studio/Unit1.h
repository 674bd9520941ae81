#pragma once
// The curve tool's main window.
#include <QMainWindow>

namespace cs {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
};

}  // namespace cs
