#include "ui/window_look.h"

#include <QGuiApplication>
#include <QMenu>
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

bool isDarkPalette(const QPalette& p)
{
    const QColor window = p.color(QPalette::Active, QPalette::Window);
    const QColor text = p.color(QPalette::Active, QPalette::WindowText);
    return window.lightness() < 128 || text.lightness() > window.lightness();
}

QPalette lightPalette(const QPalette& base, const QColor& window)
{
    QPalette p = base;
    if (isDarkPalette(base)) {
        const QColor text(0, 0, 0), button(240, 240, 240), white(255, 255, 255), grey(120, 120, 120);
        p = QPalette(text, button, white, QColor(160, 160, 160), QColor(200, 200, 200), text, white, white, button);
        p.setColor(QPalette::ButtonText, text);
        p.setColor(QPalette::AlternateBase, QColor(245, 245, 245));
        p.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
        p.setColor(QPalette::ToolTipText, text);
        p.setColor(QPalette::PlaceholderText, grey);
        p.setColor(QPalette::Highlight, QColor(0, 120, 215));
        p.setColor(QPalette::HighlightedText, white);
        p.setColor(QPalette::Link, QColor(0, 0, 255));
        p.setColor(QPalette::LinkVisited, QColor(128, 0, 128));
        p.setColor(QPalette::BrightText, white);
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(QPalette::Disabled, role, grey);
    }
    if (window.isValid()) p.setColor(QPalette::Window, window);
    return p;
}

void forceLightLook(QWidget* w, const QColor& window)
{
    w->setPalette(lightPalette(w->palette(), window));
    w->setAutoFillBackground(true);
}

void lightenStyledParts(QWidget* window)
{
    const QPalette desktop = QGuiApplication::palette();
    if (!isDarkPalette(desktop)) return;
    const QPalette light = lightPalette(desktop);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        bool styled = qobject_cast<QMenu*>(w) != nullptr;
        for (const QWidget* p = w; p && p != window && !styled; p = p->parentWidget())
            styled = !p->styleSheet().isEmpty();
        if (styled) w->setPalette(light);
    }
}

void centreOnScreen(QWidget* window)
{
    if (const QScreen* s = QGuiApplication::primaryScreen())
        window->move(s->availableGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace kor
