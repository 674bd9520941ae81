#pragma once
// The management window (TForm5).
//
// A start window that leads to the tabs of
// the main window. The picture of the splash window above eight buttons in
// two rows; shown modally.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

class QMimeData;

namespace wb {

class ManagementWindow : public QDialog {
    Q_OBJECT
public:
    // `open`: the main window's Open data base, which Button1 follows and
    // presses; `tabs`: its PageControl1, whose tabs the other buttons show.
    ManagementWindow(QAction* open, QTabWidget* tabs, QWidget* parent = nullptr);
    // Whether a drop is taken, and the opening of a dropped file once the
    // window has closed: the main window's.
    void setDrops(std::function<bool(const QMimeData*)> allowed, std::function<void(const QMimeData*)> open)
    {
        m_dropAllowed = std::move(allowed);
        m_openDropped = std::move(open);
    }

    void Button1Click();  // Open data base; the window stays open
    void Button2Click();  // Schedule
    void Button3Click();  // Pseudo-phase portait
    void Button4Click();  // Phase portrait
    void Button5Click();  // Exit: ends the program, the settings are not written
    void Button6Click();  // Data base
    void Button7Click();  // help; the window stays open
    void Button8Click();  // 5 Schedules

    QLabel* Image1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;

protected:
    // The picture is drawn when the window is first shown, not at start.
    void showEvent(QShowEvent* e) override;
    // A file dropped on the window opens as File > Open would, and the
    // window closes (the main window behind it is blocked while it is up).
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void showTab(int index);
    QAction* m_open;
    QTabWidget* m_tabs;
    std::function<bool(const QMimeData*)> m_dropAllowed;
    std::function<void(const QMimeData*)> m_openDropped;
};

}  // namespace wb
