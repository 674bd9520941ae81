/*
 * Shows the borderless start-up picture and the about box. showAndPaint gets the picture on screen
 * without a running event loop, and blockingWait can then keep it painted for the time
 * splashMilliseconds gives. Both windows fix their size before they are centred, because the
 * centring reads it. The about box loads its picture at first show and turns a mouse release on it
 * into accept.
 */
#include "ui/splash.h"

#include "ui/pictures.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

namespace kor {

TForm2::TForm2(const QString& pictureName, QSize clientSize, bool)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form2"));
    setFixedSize(clientSize);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(picture(pictureName, QSize(840, 270)));
    Image1->setGeometry(0, 0, 840, 270);
    centreOnScreen(this);
}

void TForm2::showAndPaint()
{
    show();
    raise();
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int splashMilliseconds()
{
    // Unset or non-numeric text leaves ok false and a negative number fails the second test, so
    // these give 3000; 0 is kept and means no wait.
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("KORVANE_SPLASH_MS", &ok);
    return ok && ms >= 0 ? ms : 3000;
}

void blockingWait(int ms)
{
    QElapsedTimer t;
    t.start();
    // The time is checked between rounds, so the wait can end some milliseconds late. Input events
    // stay queued for a later event loop.
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(10);
    }
}

TAboutBox::TAboutBox(const QString& pictureName, QSize clientSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_pictureName(pictureName)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(clientSize);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, clientSize.width(), clientSize.height());
    Image1->installEventFilter(this);
    Image1->setCursor(Qt::PointingHandCursor);
    centreOnScreen(this);
}

void TAboutBox::showEvent(QShowEvent* e)
{
    if (Image1->pixmap().isNull()) Image1->setPixmap(picture(m_pictureName, Image1->size()));
    QDialog::showEvent(e);
}

void TAboutBox::Image1Click() { accept(); }

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        Image1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kor
