#pragma once
// What every window of the three programs shares in its look: the window
// font, the light colours and the place on the screen.
#include <QColor>
#include <QFont>
#include <QPalette>

class QRect;
class QWidget;

namespace kor {

// Tahoma 8 pt, or the nearest sans serif font where Tahoma is missing.
QFont windowFont();

// True when `p` shows light text on a dark window (a dark desktop theme).
bool isDarkPalette(const QPalette& p);

// The colours of a window designed light: `base` as it is when it is light;
// under a dark theme a whole light palette (dark text, white fields, light
// buttons and menus) in its place, so that nothing shows light text on the
// light backgrounds the windows force. The window colour is `window`, or
// with none the light palette's own.
QPalette lightPalette(const QPalette& base, const QColor& window = QColor());

// Gives `w` the light palette over `window`, filling its background; its
// child widgets take the same colours.
void forceLightLook(QWidget* w, const QColor& window);

// Under a dark theme, gives the parts of `window` that take no colours from
// it the light palette: every widget that has a style sheet or sits in one,
// and the pop-up menus. Under a light theme it changes nothing. Called once
// the window is built.
void lightenStyledParts(QWidget* window);

// Makes the desktop's own style the programs' style, with one change: the
// style's standard icons are read from its files when first drawn, not when
// a widget asks for them. The menu bar and the tool bar ask for their
// extension buttons' icons as they are made, though the buttons show only
// when a bar is too narrow. Then starts, on a worker thread, the look-ups the
// first window would wait for: the desktop's fonts, then the image readers.
// Called once, before the first window is made.
void useWindowStyle();

// For a main window filling the screen: its first paint finds the memory it
// paints into (its backing store, its charts' buffers) already mapped. A
// block of two screens' pictures is taken from the heap now, and a worker
// thread touches each of its pages once the desktop's fonts are read (while
// the window is being made), then gives it back to the heap, where the
// window's first pictures are taken from. From then on, blocks of up to that
// size come from the heap rather than from mappings of their own. Nothing on
// a screen too large for that, or without glibc. Called once, after
// useWindowStyle(), by a program whose start shows its main window at once.
void prepareFirstPaint();

// Puts `window` in the middle of the primary screen's available area (the
// desktop without its panels), at its present size.
void centreOnScreen(QWidget* window);

// The first size of a main window on a small screen: its present size made
// no larger than `available` (the screen without its panels, less the room
// of the window's frame), never smaller than its minimum size, and the
// window put in the middle of `available` with its top left corner on it.
// Without `available`, the primary screen's available area.
void fitToScreen(QWidget* window, const QRect& available);
void fitToScreen(QWidget* window);

}  // namespace kor
