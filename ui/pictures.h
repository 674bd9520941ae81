#pragma once
#include <QPixmap>
#include <QSize>
#include <QString>

namespace kor {
// Renders a picture of the resources (an SVG or PNG under ":/pictures/") at an
// exact size in pixels.
QPixmap picture(const QString& name, QSize size);
}  // namespace kor
