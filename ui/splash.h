#pragma once
// The splash window shared by the three programs (TForm2): borderless,
// centred, one picture at the top left; and the blocking start-up wait.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace kor {

class TForm2 : public QWidget {
    Q_OBJECT
public:
    // picture: resource name; clientSize: the window's client area (the
    // picture is 840 x 270 and may be cut at the right and bottom).
    TForm2(const QString& pictureName, QSize clientSize, bool centreOnScreen = false);
    // Shows the window and paints it at once.
    void showAndPaint();

    QLabel* Image1 = nullptr;
};

// Waits ms milliseconds without handling any input; only paint events are
// delivered so the splash keeps showing its picture. KORVANE_SPLASH_MS in the
// environment shortens the wait (used by scripted checks).
void blockingWait(int ms);
int splashMilliseconds();

// The version, the licence and the libraries' notices as shown to the user.
QString noticesText();

// The about box (TAboutBox): borderless, centred, a picture filling the client
// area; a click on the picture closes it. A small button at its top right
// (NoticesButton) shows the version, the licence and the notices of the
// libraries (showNotices()); the converter's help window, made the same way,
// has none.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    enum class Notices { Shown, None };
    TAboutBox(const QString& pictureName, QSize clientSize, QWidget* parent = nullptr,
              Notices notices = Notices::Shown);
    void Image1Click();
    // The dialog of the licence and notices (objectName "NoticesDialog"),
    // shown modally over the about box.
    void showNotices();

    QLabel* Image1 = nullptr;
    QPushButton* NoticesButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The texts of ours follow a change of the translations.
    void changeEvent(QEvent* event) override;
    // The picture is drawn when the box is first shown, not at start.
    void showEvent(QShowEvent* e) override;

private:
    void showTexts();
    QString m_pictureName;
};

}  // namespace kor
