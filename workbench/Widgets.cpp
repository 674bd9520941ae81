/*
 * Implements an up-down and two labels. Arrows, wheel, keys and assistive tools all change the
 * up-down through setPosition(), the one place that clamps a new position, notifies accessibility
 * and emits positionChanged(). TFitLabel chooses its font in shownFont(), on which both isElided()
 * and paintEvent() build, so the tool tip appears just when the drawn text is cut. TClickLabel
 * adds a click on release.
 */
#include "workbench/Widgets.h"

#include <QAccessible>
#include <QFontInfo>
#include <QFontMetrics>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace wb {

namespace {

// What assistive tools read of an up-down: a spin box and its position.
class UpDownAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit UpDownAccessible(TUpDown* w) : QAccessibleWidget(w, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The result travels as void*, so it must be converted to the value-interface base first;
        // a bare this would be the address of a different base.
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return QString::number(upDown()->position());
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return upDown()->position(); }
    void setCurrentValue(const QVariant& v) override { upDown()->setPosition(v.toInt()); }
    QVariant maximumValue() const override { return upDown()->maximum(); }
    QVariant minimumValue() const override { return upDown()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    TUpDown* upDown() const { return static_cast<TUpDown*>(object()); }
};

QAccessibleInterface* upDownAccessible(const QString& className, QObject* o)
{
    // Qt passes the class name with its namespace. Null for other classes lets Qt go on to its
    // other factories.
    if (className == QLatin1String("wb::TUpDown") && o && o->isWidgetType())
        return new UpDownAccessible(static_cast<TUpDown*>(o));
    return nullptr;
}

}  // namespace

TUpDown::TUpDown(QWidget* parent) : QWidget(parent)
{
    // A static initialiser runs once, so the first up-down installs the factory and later ones do
    // not add it again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(upDownAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(400);
        b->setAutoRepeatInterval(80);
        // Focus stays on the up-down itself when an arrow is clicked, so keyPressEvent() keeps
        // getting the keys.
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
    // A reversed range collapses to its minimum: setRange(5, 2) gives 5 to 5.
    m_max = max < min ? min : max;
    // Clamps the current position again: at 80, setRange(0, 50) moves it to 50 and emits
    // positionChanged(50).
    setPosition(m_pos);
}

void TUpDown::setPosition(int p)
{
    p = p < m_min ? m_min : p > m_max ? m_max : p;
    // An unchanged position emits nothing, so a slot that sets the same value back cannot start a
    // loop.
    if (p == m_pos) return;
    m_pos = p;
    QAccessibleValueChangeEvent ev(this, m_pos);
    QAccessible::updateAccessibility(&ev);
    emit positionChanged(m_pos);
}

void TUpDown::step(int delta) { setPosition(m_pos + delta); }

void TUpDown::resizeEvent(QResizeEvent*)
{
    // The lower button takes the odd pixel: a height of 25 splits into 12 and 13.
    const int h = height() / 2;
    m_up->setGeometry(0, 0, width(), h);
    m_down->setGeometry(0, h, width(), height() - h);
}

void TUpDown::wheelEvent(QWheelEvent* e)
{
    if (!isEnabled()) return;
    const int d = e->angleDelta().y();
    if (d != 0) {
        // One step for each wheel event, however large its delta.
        step(d > 0 ? +1 : -1);
        emit pressed();
    }
    e->accept();
}

void TUpDown::keyPressEvent(QKeyEvent* e)
{
    int target = m_pos;
    switch (e->key()) {
    case Qt::Key_Up: case Qt::Key_Right: target = m_pos + 1; break;
    case Qt::Key_Down: case Qt::Key_Left: target = m_pos - 1; break;
    case Qt::Key_PageUp: target = m_pos + m_pageStep; break;
    case Qt::Key_PageDown: target = m_pos - m_pageStep; break;
    case Qt::Key_Home: target = m_min; break;
    case Qt::Key_End: target = m_max; break;
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
    if (!isEnabled()) return;
    setPosition(target);
    // Emitted even if clamping left the position where it was, for example Up at the maximum.
    emit pressed();
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* e)
{
    TFitLabel::mouseReleaseEvent(e);
    // Letting go outside the label cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

QRect TFitLabel::textRoom() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

bool TFitLabel::plainLine() const
{
    // Wrapped text, pictures and text with line breaks are left to QLabel, as one line's width
    // says nothing about their fit.
    return !wordWrap() && pixmap().isNull() && !text().contains(QLatin1Char('\n'));
}

QFont TFitLabel::shownFont() const
{
    QFont f = font();
    if (!plainLine()) return f;
    const int width = textRoom().width();
    if (QFontMetrics(f).horizontalAdvance(text()) <= width) return f;
    // QFontInfo gives pixels even for a font set in points, where QFont::pixelSize() returns -1.
    const int designed = QFontInfo(f).pixelSize();
    // Rounded to the nearest pixel and at least 1: a 12 pixel font gives 7.2, so sizes 11 down to
    // 7 are tried.
    const int smallest = std::max(1, int(designed * kMinimumShare + 0.5));
    for (int px = designed - 1; px >= smallest; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(text()) <= width) return f;
    }
    // Nothing fitted, so this is the smallest size; isElided() measures the text in it again and
    // finds it too wide.
    return f;
}

bool TFitLabel::isElided() const
{
    return plainLine() && QFontMetrics(shownFont()).horizontalAdvance(text()) > textRoom().width();
}

void TFitLabel::paintEvent(QPaintEvent* e)
{
    // The usual case, a text that fits the label's own font, measured once.
    const QRect r = textRoom();
    if (!plainLine() || fontMetrics().horizontalAdvance(text()) <= r.width()) {
        QLabel::paintEvent(e);
        return;
    }
    const QFont f = shownFont();
    QPainter p(this);
    p.setFont(f);
    const QString shown = QFontMetrics(f).elidedText(text(), Qt::ElideRight, r.width());
    // Drawn directly, since QLabel::paintEvent() would use the label's own font and uncut text.
    style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

bool TFitLabel::event(QEvent* e)
{
    // A tool tip set on the label takes precedence and is left to QLabel.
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
