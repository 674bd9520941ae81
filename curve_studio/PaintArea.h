#pragma once
// The paint area of the "Drawing" page (PaintBox1): pure red on white. The
// strokes live in an off-screen image of the area's size, so covering or
// minimising the window never loses them; growing keeps everything, shrinking
// keeps what is still inside.
#include <QImage>
#include <QPoint>
#include <QWidget>

namespace cs {

class PaintArea : public QWidget {
    Q_OBJECT
public:
    // The colour of the strokes; Save scans the area for it.
    static constexpr QRgb kInk = 0xFF0000u;

    explicit PaintArea(QWidget* parent = nullptr);
    const QImage& image() const { return m_image; }
    // Fills the whole area with its background colour.
    void clearArea();
    bool stroking() const { return m_stroke; }

signals:
    void pressed();
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    QPoint m_pen;           // the pen position
    bool m_stroke = false;  // a mouse button is held down on the area
};

}  // namespace cs
