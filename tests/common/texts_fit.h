#pragma once
// Whether the texts of a window or page fit the room their controls have:
// labels, push, check and radio buttons, and the menu bar's titles.
#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include <functional>

namespace kor::test {

// What of the labels on `page` does not fit: the text wider than the label,
// or the label reaching past the page's right or bottom edge. `shownFont`
// gives the font a label draws in when it is not its own (a label that
// shrinks its text to fit).
inline QStringList overflowing(QWidget* page, const std::function<QFont(const QLabel*)>& shownFont = {})
{
    QStringList out;
    for (QLabel* l : page->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(page) || l->text().isEmpty() || !l->pixmap().isNull() || l->wordWrap()) continue;
        const QFontMetrics fm(shownFont ? shownFont(l) : l->font());
        const int need = fm.horizontalAdvance(l->text());
        const QRect room = l->contentsRect();
        const QRect onPage(l->mapTo(page, QPoint(0, 0)), l->size());
        if (need > room.width() || fm.height() > room.height())
            out << QStringLiteral("%1 \"%2\": needs %3 x %4, has %5 x %6")
                       .arg(l->objectName(), l->text())
                       .arg(need)
                       .arg(fm.height())
                       .arg(room.width())
                       .arg(room.height());
        else if (onPage.left() + l->contentsRect().left() + need > page->width() || onPage.bottom() >= page->height())
            out << QStringLiteral("%1 \"%2\": past the page's edge (%3 of %4)")
                       .arg(l->objectName(), l->text())
                       .arg(onPage.left() + need)
                       .arg(page->width());
    }
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(page) || b->text().isEmpty()) continue;
        // A tool bar's button shows its picture only.
        if (auto* tool = qobject_cast<QToolButton*>(b); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) continue;
        // A push button's text with a little room either side; a check or
        // radio button's text in the room its style leaves beside the
        // indicator.
        const int need = b->fontMetrics().horizontalAdvance(b->text()) + (qobject_cast<QPushButton*>(b) ? 6 : 0);
        int room = b->width();
        // Where the text ends, from the button's left edge.
        int end = b->width();
        if (!qobject_cast<QPushButton*>(b)) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
            const QRect contents =
                b->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
            room = contents.width();
            end = contents.left() + need;
        }
        if (need > room)
            out << QStringLiteral("%1 \"%2\": needs %3, has %4").arg(b->objectName(), b->text()).arg(need).arg(room);
        else if (b->mapTo(page, QPoint(0, 0)).x() + end > page->width())
            out << QStringLiteral("%1 \"%2\": past the window's edge (%3 of %4)")
                       .arg(b->objectName(), b->text())
                       .arg(b->mapTo(page, QPoint(0, 0)).x() + end)
                       .arg(page->width());
    }
    // The menu bar's titles within the window's width.
    if (auto* main = qobject_cast<QMainWindow*>(page); main && main->menuBar()->isVisibleTo(main)) {
        QMenuBar* bar = main->menuBar();
        for (QAction* a : bar->actions()) {
            const QRect r = bar->actionGeometry(a);
            if (a->isVisible() && (r.isEmpty() || r.right() >= bar->width()))
                out << QStringLiteral("menu \"%1\": past the window's edge").arg(a->text());
        }
    }
    return out;
}

}  // namespace kor::test
