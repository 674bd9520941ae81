#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace kor {
// Renders a picture of the resources (an SVG or PNG under ":/pictures/") at an
// exact size in pixels.
QPixmap picture(const QString& name, QSize size);

// An icon of a picture of the resources (an SVG under ":/pictures/"), drawn on
// a transparent ground at the size a button or menu asks for, when it is
// first shown: making the icon reads nothing, so a window's start pays only
// for the icons on screen. The disabled look is the style's.
QIcon pictureIcon(const QString& name);
}  // namespace kor
