#include "workbench/Widgets.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <QToolButton>
#include <QWheelEvent>

namespace wb {

TUpDown::TUpDown(QWidget* parent) : QWidget(parent)
{
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(400);
        b->setAutoRepeatInterval(80);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(7, 7));
    }
    // With auto-repeat, pressed() comes again at every repeat step.
    connect(m_up, &QToolButton::pressed, this, [this] { step(+1); emit pressed(); });
    connect(m_down, &QToolButton::pressed, this, [this] { step(-1); emit pressed(); });
    resize(17, 24);
}

void TUpDown::setRange(int min, int max)
{
    m_min = min;
    m_max = max < min ? min : max;
    setPosition(m_pos);
}

void TUpDown::setPosition(int p)
{
    p = p < m_min ? m_min : p > m_max ? m_max : p;
    if (p == m_pos) return;
    m_pos = p;
    emit positionChanged(m_pos);
}

void TUpDown::step(int delta) { setPosition(m_pos + delta); }

void TUpDown::resizeEvent(QResizeEvent*)
{
    const int h = height() / 2;
    m_up->setGeometry(0, 0, width(), h);
    m_down->setGeometry(0, h, width(), height() - h);
}

void TUpDown::wheelEvent(QWheelEvent* e)
{
    if (!isEnabled()) return;
    const int d = e->angleDelta().y();
    if (d != 0) {
        step(d > 0 ? +1 : -1);
        emit pressed();
    }
    e->accept();
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

bool TClickLabel::isElided() const
{
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    return fontMetrics().horizontalAdvance(text()) > r.width();
}

void TClickLabel::paintEvent(QPaintEvent* e)
{
    if (!isElided()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

bool TClickLabel::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (isElided())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(e);
}

}  // namespace wb
