#include "ui/window_look.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kor {

QFont windowFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPointSize(8);
    return f;
}

void centreOnScreen(QWidget* window)
{
    if (const QScreen* s = QGuiApplication::primaryScreen())
        window->move(s->availableGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace kor
