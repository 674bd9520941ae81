#pragma once
// Checks every window of the three programs passes: each top menu opens
// with Alt and its marked letter, and every item of it has a mark of its
// own; a walk of the accessibility tree finds no interactive control
// without a name.
#include "ui/keyboard.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kor::test {

// The letter after a single '&', or a null character.
inline QChar mnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
        ++i;
    }
    return QChar();
}

// Shows `w`, then presses Alt and each top menu's letter: the menu opens,
// its items each carry a mark no other item of it has, and Esc closes it.
inline void expectMenusOpenWithAlt(QMainWindow& w)
{
    w.show();
    QString titles;
    for (QAction* top : w.menuBar()->actions()) {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QMenu* menu = top->menu();
        if (!menu || !top->isVisible()) continue;
        const QString title = top->text();
        const QChar letter = mnemonicOf(title);
        ASSERT_FALSE(letter.isNull()) << "menu without a mark: " << title.toStdString();
        EXPECT_FALSE(titles.contains(letter)) << "two menus on Alt+" << QString(letter).toStdString();
        titles += letter;
        const QKeySequence alt = QKeySequence::mnemonic(title);
        ASSERT_FALSE(alt.isEmpty()) << title.toStdString();
        // Sent with its text, so that a letter of any alphabet goes as typed.
        QTest::sendKeyEvent(QTest::Press, &w, alt[0].key(), QString(title[title.indexOf(QLatin1Char('&')) + 1]),
                            alt[0].keyboardModifiers());
        QTest::sendKeyEvent(QTest::Release, &w, alt[0].key(), QString(title[title.indexOf(QLatin1Char('&')) + 1]),
                            alt[0].keyboardModifiers());
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000))
            << "Alt+" << QString(letter).toStdString() << " does not open " << title.toStdString();
        QString items;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || a->text().isEmpty()) continue;
            const QChar c = mnemonicOf(a->text());
            EXPECT_FALSE(c.isNull()) << "item without a mark: " << a->text().toStdString();
            EXPECT_FALSE(!c.isNull() && items.contains(c))
                << title.toStdString() << ": two items on " << QString(c).toStdString();
            items += c;
        }
        QTest::keyClick(menu, Qt::Key_Escape);
        QTest::keyClick(w.menuBar(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000));
    }
}

// The interactive controls in the accessibility tree under `root` that
// have no name, as "role objectName" texts.
inline void collectUnnamed(QAccessibleInterface* node, QStringList& out, int depth = 0)
{
    if (!node || depth > 64) return;
    const QAccessible::State state = node->state();
    if (state.invisible || state.offscreen) return;
    static const QAccessible::Role interactive[] = {
        QAccessible::PushButton, QAccessible::CheckBox,     QAccessible::RadioButton, QAccessible::ComboBox,
        QAccessible::SpinBox,    QAccessible::Slider,       QAccessible::EditableText, QAccessible::List,
        QAccessible::Table,      QAccessible::Tree,         QAccessible::ButtonMenu,  QAccessible::ButtonDropDown,
        QAccessible::ScrollBar,  QAccessible::PageTab,      QAccessible::Chart,       QAccessible::Graphic,
        QAccessible::ProgressBar, QAccessible::Dial,
    };
    const QAccessible::Role role = node->role();
    bool counts = false;
    for (QAccessible::Role r : interactive) counts = counts || r == role;
    // The scroll bars of a view are named by Qt after their orientation.
    if (counts && role != QAccessible::ScrollBar && node->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject* o = node->object();
        QString where;
        for (QObject* p = o; p && where.size() < 200; p = p->parent())
            if (!p->objectName().isEmpty()) {
                where = p->objectName();
                break;
            }
        out << QStringLiteral("%1 %2 (in %3)")
                   .arg(o ? QLatin1String(o->metaObject()->className()) : QStringLiteral("?"),
                        o ? o->objectName() : QString(), where);
    }
    // A table's cells are its items, named by their text; not walked.
    if (role == QAccessible::Table || role == QAccessible::Tree || role == QAccessible::List) return;
    for (int i = 0; i < node->childCount(); ++i) collectUnnamed(node->child(i), out, depth + 1);
}

inline QStringList unnamedControls(QWidget* window)
{
    QStringList out;
    collectUnnamed(QAccessible::queryAccessibleInterface(window), out);
    return out;
}

// The texts a user can meet in `window` (captions, labels, group titles,
// menu titles and items, tool tips, tab texts, list items, the title) that
// still hold an English word once the words of `kept` (names, file types)
// are taken out: under Russian every such text is one the translations miss.
inline QStringList englishTexts(QWidget* window, const QStringList& kept)
{
    QStringList texts{window->windowTitle()};
    QStringList where{window->objectName()};
    QString at;
    const auto add = [&](const QString& t) {
        if (t.trimmed().isEmpty()) return;
        texts << t;
        where << at;
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        at = w->objectName();
        add(w->toolTip());
        add(w->accessibleName());
        // A tool button that shows only its icon shows no text.
        auto* tool = qobject_cast<QToolButton*>(w);
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
            add(b->text());
        if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title());
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) add(c->itemText(i));
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) add(t->tabText(i));
        if (auto* m = qobject_cast<QMenu*>(w)) {
            markMenuItems(m);
            add(m->title());
        }
        // The captions of the actions a menu shows; of the others, the
        // tool tips (a tool button shows no caption).
        const bool menu = qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w);
        for (QAction* a : w->actions()) {
            at = w->objectName() + QLatin1Char('/') + a->objectName();
            if (menu) add(a->text());
            add(a->toolTip());
        }
    }
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    QStringList out;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QString t = texts[i];
        // Where it is shown, for the message.
        const QString shown = t + QStringLiteral(" (") + where[i] + QLatin1Char(')');
        t.remove(QLatin1Char('&'));
        for (const QString& k : kept) t.remove(k);
        if (latinWord.match(t).hasMatch() && !out.contains(shown)) out << shown;
    }
    return out;
}

}  // namespace kor::test
