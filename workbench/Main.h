#pragma once
// TEMPORARY stand-in for the main window, with the members the options and
// the management window act on; replaced by the real window.
#include <QMainWindow>

class QToolBar;
class QTabWidget;
class QLabel;
class QGroupBox;
class QCheckBox;
class QAction;
class QDialog;
class QPushButton;
namespace kor { class Chart; }

namespace wb {

class TForm4;
class TForm5;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    void FormResize() { ++resizes; }
    QWidget* managementWindow() const;
    QWidget* aboutBox() const { return nullptr; }
    void setDialogTitle(const QString&, const QString&) {}

    QToolBar* ToolBar1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    kor::Chart* Chart1 = nullptr;
    kor::Chart* Chart2 = nullptr;
    kor::Chart* Chart3 = nullptr;
    kor::Chart* Chart4 = nullptr;
    kor::Chart* Chart5 = nullptr;
    kor::Chart* Chart6 = nullptr;
    kor::Chart* Chart7 = nullptr;
    kor::Chart* Chart8 = nullptr;
    kor::Chart* Chart9 = nullptr;
    kor::Chart* Chart10 = nullptr;
    QLabel* Label20 = nullptr;
    QGroupBox* GroupBox10 = nullptr;
    QGroupBox* GroupBox11 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QPushButton* consGraph = nullptr;
    QAction* OpenAction = nullptr;
    int fiveChartsOffset = 204;
    int resizes = 0;

    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;
};

}  // namespace wb
