/*
 * Shows the borderless start-up picture and the about box. The splash draws itself synchronously
 * in showAndPaint(), since blockingWait() then holds its caller and runs the event loop without
 * user input. The about box loads its picture when shown, not when built, and sets its texts in
 * showTexts(), both at construction and on a language change. Clicks on its picture arrive through
 * the event filter, and its button opens a nested modal dialog filled by noticesText().
 */
#include "ui/splash.h"

#include "ui/desktop.h"
#include "ui/pictures.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTextBrowser>
#include <QThread>
#include <QVBoxLayout>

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
    // repaint() draws at once instead of queuing an update; the event pass after it handles what
    // the window system has sent, while clicks and keys stay queued.
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int splashMilliseconds()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("KORVANE_SPLASH_MS", &ok);
    // Zero is accepted and means no wait; an unset, non-numeric or negative value such as "-5"
    // gives 3000.
    return ok && ms >= 0 ? ms : 3000;
}

void blockingWait(int ms)
{
    QElapsedTimer t;
    t.start();
    // Timers and posted events also run during the wait. The time is checked once a pass, so the
    // wait can overrun ms by one pass, including its 10 ms sleep.
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(10);
    }
}

QString noticesText()
{
    QFile file(QStringLiteral(":/doc/NOTICES"));
    QString text;
    if (file.open(QIODevice::ReadOnly)) text = QString::fromUtf8(file.readAll());
    // One arg() call fills all four places, so a percent sign in a value is not taken for a
    // placeholder. If the resource cannot be opened, only this line is shown.
    return TAboutBox::tr("%1 %2, built with Qt %3, running on Qt %4.")
               .arg(QApplication::applicationName(), QStringLiteral(KORVANE_VERSION), QStringLiteral(QT_VERSION_STR),
                    QString::fromLatin1(qVersion())) +
           QStringLiteral("\n\n") + text;
}

TAboutBox::TAboutBox(const QString& pictureName, QSize clientSize, QWidget* parent, Notices notices)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_pictureName(pictureName)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("About"));
    setFixedSize(clientSize);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, clientSize.width(), clientSize.height());
    Image1->installEventFilter(this);
    Image1->setCursor(Qt::PointingHandCursor);
    if (notices == Notices::Shown) {
        NoticesButton = new QPushButton(this);
        NoticesButton->setObjectName(QStringLiteral("NoticesButton"));
        NoticesButton->setFlat(true);
        connect(NoticesButton, &QPushButton::clicked, this, &TAboutBox::showNotices);
    }
    showTexts();
    centreOnScreen(this);
}

void TAboutBox::showTexts()
{
    Image1->setAccessibleName(tr("About picture; a click closes it"));
    if (!NoticesButton) return;
    NoticesButton->setText(tr("&Licence and notices"));
    NoticesButton->adjustSize();
    // The button's width depends on the translated text, so it is resized before being placed: in
    // a box 400 wide, a button of 120 goes to x = 266.
    NoticesButton->move(width() - NoticesButton->width() - 14, 12);
}

void TAboutBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) showTexts();
    QDialog::changeEvent(event);
}

void TAboutBox::showNotices()
{
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("NoticesDialog"));
    dialog->setWindowTitle(tr("Licence and notices"));
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QTextBrowser(dialog);
    text->setObjectName(QStringLiteral("NoticesText"));
    text->setAccessibleName(tr("Licence and notices"));
    text->setPlainText(noticesText());
    text->setLineWrapMode(QTextEdit::NoWrap);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->resize(620, 480);
    desktop().runModal(dialog);
    // A dialog still open (the tests' desktop leaves it so) goes with the box.
    if (!dialog->isVisible()) dialog->deleteLater();
}

void TAboutBox::showEvent(QShowEvent* e)
{
    // A null pixmap marks a picture not yet loaded; later shows reuse the loaded one.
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
