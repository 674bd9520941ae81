#pragma once
// What every window of the three programs shares in its look: the window
// font and the place on the screen.
#include <QFont>

class QWidget;

namespace kor {

// Tahoma 8 pt, or the nearest sans serif font where Tahoma is missing.
QFont windowFont();

// Puts `window` in the middle of the primary screen's available area (the
// desktop without its panels), at its present size.
void centreOnScreen(QWidget* window);

}  // namespace kor
