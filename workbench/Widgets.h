#pragma once
// Small controls of the workbench window that Qt has no exact match for: the
// up-down (two arrow buttons holding a position, shown by a label beside it)
// and a label that reports clicks.
#include <QLabel>
#include <QWidget>

class QToolButton;

namespace wb {

// An up-down: a pair of arrow buttons that step a whole-number position
// between a minimum and a maximum. It shows no number itself; the window
// shows the position in a label of its own. It takes focus by Tab or a
// click; the arrow keys step by one, Page Up and Page Down by pageStep(),
// Home and End go to the ends. Assistive tools see a spin box whose value is
// the position.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);

    void setRange(int min, int max);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    int position() const { return m_pos; }
    // Clamped to the range; emits positionChanged when the value changes.
    void setPosition(int p);
    int pageStep() const { return m_pageStep; }

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void positionChanged(int position);
    // A mouse button went down on one of the arrows, or a key stepped the
    // position (after the step).
    void pressed();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void step(int delta);

    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    int m_min = 0, m_max = 100, m_pos = 0, m_pageStep = 5;
};

// A label whose one line of text always shows whole where it can: when the
// text is wider than the label, it is drawn in a smaller size of the label's
// font, down to kMinimumShare of it; only a text that does not fit even then
// is cut short with "…", and its tool tip shows the whole text. A text that
// fits is drawn exactly as by QLabel.
class TFitLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    static constexpr double kMinimumShare = 0.6;

    // The font the text is drawn in.
    QFont shownFont() const;
    // True while the text does not fit even in the smallest size.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;

private:
    QRect textRoom() const;
    bool plainLine() const;
};

// A fitting label that emits clicked() when the left mouse button is
// released on it.
class TClickLabel : public TFitLabel {
    Q_OBJECT
public:
    using TFitLabel::TFitLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

}  // namespace wb
