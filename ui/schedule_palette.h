#pragma once
// The colours of the schedules, in slot order: the six series of the
// schedule chart and of each five-schedules chart, and the five positions of
// the five schedules (the first five). Change a schedule colour here.
#include <QColor>

#include <array>

namespace kor {

inline const std::array<QColor, 6> kSchedulePalette = {
    QColor(255, 0, 0),    // red
    QColor(255, 128, 0),  // orange, colour value 33023
    QColor(0, 128, 0),    // green
    QColor(0, 0, 0),      // black
    QColor(0, 0, 255),    // blue
    QColor(255, 0, 255),  // fuchsia
};

}  // namespace kor
