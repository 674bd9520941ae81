#pragma once
// The picture of the "Digitizing" page (Image1); a press reports the pixel
// under the mouse.
#include <QLabel>
#include <QPoint>

namespace cs {

class DigitizingPicture : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void pressedAt(QPoint pixel);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace cs
