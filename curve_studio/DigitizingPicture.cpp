/*
 * Reports a press of any mouse button as pressedAt, in widget coordinates.
 */
#include "curve_studio/DigitizingPicture.h"

#include <QMouseEvent>

namespace cs {

void DigitizingPicture::mousePressEvent(QMouseEvent* event) { emit pressedAt(event->pos()); }

}  // namespace cs
