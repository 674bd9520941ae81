#pragma once
// What the keyboard reaches in the three programs' windows: the mnemonic
// marks of the menus, and the keys that switch tab pages.
#include <QString>

class QMenu;
class QMenuBar;
class QTabWidget;
class QWidget;

namespace kor {

// Gives every menu of `bar` a mnemonic (Alt and the letter opens it): a
// mark ('&') before the first letter that no other entry beside it uses, the
// first letters of words tried first. The titles are marked now and whenever
// one changes (a language switch sets them anew), the items of each menu and
// submenu each time the menu opens, so that items added or renamed later
// have one too. Captions keep their words; only the marks are added.
void keepMnemonics(QMenuBar* bar);
// The items of `menu` (and of its submenus), marked now.
void markMenuItems(QMenu* menu);

// Ctrl+Tab and Ctrl+PgDn show the next page of `tabs`, Ctrl+Shift+Tab and
// Ctrl+PgUp the previous one (both wrap), wherever in `window` the focus is.
void addTabKeys(QWidget* window, QTabWidget* tabs);

}  // namespace kor
