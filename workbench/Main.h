#pragma once
// The workbench's main window (TForm1).
#include <QMainWindow>

namespace wb {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
};

}  // namespace wb
