#pragma once
// Whether every text of a window can be read against what it is drawn on:
// the contrast ratio of each label's, check box's, button's, field's, tab's
// and menu's text colour against its effective background, taken from the
// palette roles the widget is painted with (and the background a style
// sheet gives an ancestor).
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kor::test {

// The contrast ratio of two colours (1 to 21) from their relative luminance.
inline double contrastRatio(const QColor& a, const QColor& b)
{
    const auto lum = [](const QColor& c) {
        const auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark desktop theme's palette, like Adwaita-dark's.
inline QPalette darkPalette()
{
    const QColor window(53, 53, 53), text(238, 238, 236), base(36, 36, 36), button(60, 60, 60);
    QPalette p(text, button, QColor(80, 80, 80), QColor(25, 25, 25), QColor(45, 45, 45), text, QColor(255, 255, 255),
               base, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, QColor(21, 83, 158));
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(130, 130, 130));
    return p;
}

// Sets a palette on the application for the life of the object.
struct ApplicationPalette {
    QPalette saved = QApplication::palette();
    explicit ApplicationPalette(const QPalette& p) { QApplication::setPalette(p); }
    ~ApplicationPalette() { QApplication::setPalette(saved); }
};

// The colour a widget's background shows: its own when it fills it (or is
// a window), a style sheet's background, else its parent's.
inline QColor effectiveBackground(const QWidget* w)
{
    static const QRegularExpression sheet(QStringLiteral("background(?:-color)?\\s*:\\s*([#\\w]+)"));
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        const auto m = sheet.match(p->styleSheet());
        if (m.hasMatch() && QColor::isValidColorName(m.captured(1))) return QColor::fromString(m.captured(1));
        if (p->autoFillBackground() || p->isWindow()) return p->palette().color(p->backgroundRole());
    }
    return QApplication::palette().color(QPalette::Window);
}

// Every text of `top` and its children (shown or not) that is too faint
// to read, one line each; empty when all are readable. Enabled texts need
// `minimum`; disabled ones (greyed by design) only have to show, 1.5. Labels in a colour of their own (a red
// caption) are the design's and left out.
inline QStringList unreadableTexts(QWidget* top, double minimum = 4.5)
{
    QStringList out;
    top->ensurePolished();  // style sheets set their colours when polishing
    const auto check = [&](const QWidget* w, QPalette::ColorRole fg, const QColor& bg, const char* what) {
        const QPalette::ColorGroup g = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
        const QColor text = w->palette().color(g, fg);
        const double r = contrastRatio(text, bg);
        if (r < (w->isEnabled() ? minimum : 1.5))
            out << QStringLiteral("%1 %2 (%3): %4 on %5, ratio %6")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), QString::fromLatin1(what),
                            text.name(), bg.name())
                       .arg(r, 0, 'f', 2);
    };
    QList<QWidget*> all = top->findChildren<QWidget*>();
    all.prepend(top);
    for (QWidget* w : all) {
        const QColor bg = effectiveBackground(w);
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty()) continue;
            if (l->palette().color(QPalette::WindowText).hsvSaturation() > 100) continue;
            check(w, QPalette::WindowText, bg, "text");
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QGroupBox*>(w)) {
            check(w, QPalette::WindowText, bg, "caption");
        } else if (qobject_cast<QPushButton*>(w)) {
            check(w, QPalette::ButtonText, w->palette().color(QPalette::Button), "button");
        } else if (qobject_cast<QToolButton*>(w)) {
            check(w, QPalette::ButtonText, bg, "tool button");
        } else if (qobject_cast<QLineEdit*>(w)) {
            check(w, QPalette::Text, w->palette().color(QPalette::Base), "field");
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->isEditable()) check(w, QPalette::Text, w->palette().color(QPalette::Base), "field");
            else check(w, QPalette::ButtonText, w->palette().color(QPalette::Button), "list");
        } else if (qobject_cast<QTabBar*>(w)) {
            check(w, QPalette::WindowText, bg, "tabs");
        } else if (qobject_cast<QMenuBar*>(w)) {
            check(w, QPalette::ButtonText, bg, "menu bar");
            check(w, QPalette::WindowText, bg, "menu bar");
        } else if (qobject_cast<QMenu*>(w)) {
            check(w, QPalette::Text, w->palette().color(QPalette::Base), "menu");
            check(w, QPalette::WindowText, w->palette().color(QPalette::Window), "menu");
            check(w, QPalette::ButtonText, w->palette().color(QPalette::Window), "menu");
        }
    }
    return out;
}

}  // namespace kor::test
