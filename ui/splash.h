#pragma once
// The splash window shared by the three programs (TForm2): borderless,
// centred, one picture at the top left; and the blocking start-up wait.
#include <QDialog>
#include <QLabel>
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

// The about box (TAboutBox): borderless, centred, a picture filling the client
// area; a click on the picture closes it.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(const QString& pictureName, QSize clientSize, QWidget* parent = nullptr);
    void Image1Click();

    QLabel* Image1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The picture is drawn when the box is first shown, not at start.
    void showEvent(QShowEvent* e) override;

private:
    QString m_pictureName;
};

}  // namespace kor
