/*
 * Freehand drawing surface backed by an image. A press starts a stroke, moves draw line segments
 * into m_image and request a repaint, and a release ends it. Painting only copies from the image,
 * so strokes survive repaints.
 */
#include "curve_studio/PaintArea.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

namespace cs {

namespace {
const QColor kWhite(255, 255, 255);
}  // namespace

PaintArea::PaintArea(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent has to fill the whole exposed rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    m_image = QImage(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
    m_image.fill(kWhite);
}

void PaintArea::clearArea()
{
    m_image.fill(kWhite);
    update();
}

void PaintArea::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), kWhite);
    p.drawImage(event->rect().topLeft(), m_image, event->rect());
}

void PaintArea::resizeEvent(QResizeEvent*)
{
    const QSize s(qMax(1, width()), qMax(1, height()));
    if (s == m_image.size()) return;
    // The old drawing stays anchored at the top left; shrinking crops it for good.
    QImage next(s, QImage::Format_RGB32);
    next.fill(kWhite);
    QPainter p(&next);
    p.drawImage(0, 0, m_image);
    p.end();
    m_image = next;
}

void PaintArea::mousePressEvent(QMouseEvent* event)
{
    m_stroke = true;
    m_pen = event->pos();
    emit pressed();
}

void PaintArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_stroke) return;
    const QPoint to = event->pos();
    if (to == m_pen) return;
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor::fromRgb(kInk), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawLine(m_pen, to);
    p.end();
    // Dragging left or up gives a rectangle of negative size, hence normalized().
    update(QRect(m_pen, to).normalized().adjusted(-1, -1, 1, 1));
    m_pen = to;
}

void PaintArea::mouseReleaseEvent(QMouseEvent*)
{
    m_stroke = false;
    emit released();
}

}  // namespace cs
