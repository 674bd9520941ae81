/*
 * Gives menus keyboard letters where their texts have none, and gives tab widgets keys for
 * changing pages. keepMnemonics() marks the titles of a menu bar now and again whenever an action
 * of the bar is added or changed, through a TitleKeeper the bar owns. The items of a menu are
 * marked each time it is about to show, so entries added later are covered. Both go through
 * markActions(), which respects the marks already set.
 */
#include "ui/keyboard.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTabWidget>

namespace kor {

namespace {

// The letter after a single '&' of `text`, or a null character.
QChar markedLetter(const QString& text)
{
    // For "Save && E&xit" the pair at 5 and 6 is skipped as a shown '&', and the mark at 9 gives
    // 'x'. A '&' at the very end marks nothing.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return QChar();
}

// Prefers a free letter at the start of a word, then takes any free letter. With "f" used, "Fit
// file" finds no free word start and becomes "F&it file", which adds 'i' to used. With no letter
// free, the text stays unmarked.
QString marked(const QString& text, QString& used)
{
    if (!markedLetter(text).isNull()) return text;
    const auto free = [&used](QChar c) { return c.isLetter() && !used.contains(c.toLower()); };
    qsizetype at = -1;
    for (qsizetype i = 0; i < text.size() && at < 0; ++i)
        if ((i == 0 || !text[i - 1].isLetterOrNumber()) && free(text[i])) at = i;
    for (qsizetype i = 0; i < text.size() && at < 0; ++i)
        if (free(text[i])) at = i;
    if (at < 0) return text;
    used += text[at].toLower();
    return text.left(at) + QLatin1Char('&') + text.mid(at);
}

// Marks every action of `actions` that has none, with letters the others'
// marks leave; `each` then sees every action with a text.
template <class Each>
void markActions(const QList<QAction*>& actions, Each each)
{
    QString used;
    // The existing marks are collected first, so an entry early in the list cannot take a letter
    // that a later one already carries.
    for (QAction* a : actions) {
        const QChar c = markedLetter(a->text());
        if (!c.isNull()) used += c;
    }
    for (QAction* a : actions) {
        if (a->isSeparator() || a->text().isEmpty()) continue;
        const QString text = marked(a->text(), used);
        // Setting the text only when it differs avoids needless change events.
        if (text != a->text()) a->setText(text);
        each(a);
    }
}

// Marks the titles of the menus of a bar again when one changes.
class TitleKeeper : public QObject {
public:
    explicit TitleKeeper(QMenuBar* bar) : QObject(bar), m_bar(bar) { bar->installEventFilter(this); }
    void mark()
    {
        // Setting a title sends ActionChanged to the bar, which leads back here through the event
        // filter; the flag stops that recursion.
        if (m_marking) return;
        m_marking = true;
        markActions(m_bar->actions(), [](QAction* a) {
            if (QMenu* m = a->menu()) watch(m);
        });
        m_marking = false;
    }

    static void watch(QMenu* menu)
    {
        // The property on the menu records that it is connected; without it, every new marking of
        // the titles would add another connection.
        if (menu->property("korvaneMnemonics").toBool()) return;
        menu->setProperty("korvaneMnemonics", true);
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { markMenuItems(menu); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (watched == m_bar && (t == QEvent::ActionChanged || t == QEvent::ActionAdded)) mark();
        // The event is only observed, so the bar still handles it.
        return false;
    }

private:
    QMenuBar* m_bar;
    bool m_marking = false;
};

}  // namespace

void markMenuItems(QMenu* menu)
{
    markActions(menu->actions(), [](QAction* a) {
        if (QMenu* sub = a->menu()) {
            // A submenu is marked now and also watched, since its items may change before it is
            // shown.
            TitleKeeper::watch(sub);
            markMenuItems(sub);
        }
    });
}

void keepMnemonics(QMenuBar* bar)
{
    auto* keeper = new TitleKeeper(bar);
    keeper->mark();
}

void addTabKeys(QWidget* window, QTabWidget* tabs)
{
    const auto step = [tabs](int by) {
        const int n = tabs->count();
        // Adding n keeps the sum from going negative: with three tabs, a step of -1 from tab 0
        // gives (0 - 1 + 3) % 3 = 2, and +1 from tab 2 gives 0. The test for n also prevents a
        // division by zero.
        if (n > 0) tabs->setCurrentIndex((tabs->currentIndex() + by + n) % n);
    };
    // Qt commonly reports Shift+Tab as Backtab, so the backward step is listed under both keys.
    const struct {
        QKeySequence keys;
        int by;
    } keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& k : keys) {
        auto* s = new QShortcut(k.keys, window);
        s->setContext(Qt::WindowShortcut);
        // With tabs as the context, the connection ends when the tab widget is destroyed, even if
        // the window and its shortcuts live on.
        QObject::connect(s, &QShortcut::activated, tabs, [step, by = k.by] { step(by); });
    }
}

}  // namespace kor
