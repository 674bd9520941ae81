/*
 * Sets up a table view as a grid whose columns can be resized from the cells themselves, and fits
 * column widths to the text of the first row. setUpGridView puts an event filter on the viewport
 * that turns presses and moves near a column line into resizeSection calls on the horizontal
 * header, which keeps the widths though it is not shown. A double click and fitColumnsToHeader
 * share fittedWidth, so both give a column the same width.
 */
#include "workbench/DataGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>

#include <algorithm>

namespace wb {

namespace {

constexpr int kGrip = 3;  // pixels either side of a column line that grip it

// The width a column needs to show the text of its first line.
int fittedWidth(const QTableView* view, int col)
{
    // Empty text, or a model without rows, gives the default width. Otherwise the result lies
    // between the default and kMaxFittedColumnWidth, so the default must not exceed 320, as
    // std::clamp needs its bounds in order.
    const int standard = view->horizontalHeader()->defaultSectionSize();
    const QString text = view->model()->index(0, col).data().toString();
    if (text.isEmpty()) return standard;
    const int need = view->fontMetrics().horizontalAdvance(text) + 2 * view->fontMetrics().averageCharWidth() + 2;
    return std::clamp(need, standard, kMaxFittedColumnWidth);
}

// Drags the column lines of a grid whose header is not shown.
class ColumnLineDrag : public QObject {
public:
    explicit ColumnLineDrag(QTableView* view) : QObject(view), m_view(view) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            const int x = int(me->position().x());
            if (m_col >= 0) {
                // The width is reckoned from the press, not from the last move: grabbed at x = 64
                // with a width of 64, a pointer at 90 gives 90. The floor of 8 leaves a line that
                // can be grabbed again.
                m_view->horizontalHeader()->resizeSection(m_col, std::max(8, m_startWidth + x - m_startX));
                return true;
            }
            if (lineAt(x) >= 0)
                m_view->viewport()->setCursor(Qt::SplitHCursor);
            else
                m_view->viewport()->unsetCursor();
            return false;
        }
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() != Qt::LeftButton) return false;
            const int x = int(me->position().x());
            m_col = lineAt(x);
            if (m_col < 0) return false;
            m_startX = x;
            m_startWidth = m_view->horizontalHeader()->sectionSize(m_col);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (m_col < 0) return false;
            m_col = -1;
            return true;
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(e);
            const int col = lineAt(int(me->position().x()));
            if (col < 0) return false;
            m_view->horizontalHeader()->resizeSection(col, fittedWidth(m_view, col));
            return true;
        }
        case QEvent::Leave:
            if (m_col < 0) m_view->viewport()->unsetCursor();
            return false;
        default:
            return false;
        }
    }

private:
    // The column whose right-hand line is at x, or -1.
    int lineAt(int x) const
    {
        const QHeaderView* h = m_view->horizontalHeader();
        // Probing both sides finds the column left of the line even when the pointer is just past
        // it: for a line at 64, x = 66 probes 63, which is in the column, and 66 is 2 pixels off.
        for (int probe : {x - kGrip, x + kGrip}) {
            const int col = h->logicalIndexAt(probe);
            if (col < 0) continue;
            const int right = h->sectionViewportPosition(col) + h->sectionSize(col);
            if (std::abs(right - x) <= kGrip) return col;
        }
        return -1;
    }

    QTableView* m_view;
    int m_col = -1;
    int m_startX = 0;
    int m_startWidth = 0;
};

}  // namespace

void setUpGridView(QTableView* view)
{
    kor::setUpGridView(view, 24, QAbstractItemView::ContiguousSelection);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->setShowGrid(true);
    view->setCornerButtonEnabled(false);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // over a line.
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(new ColumnLineDrag(view));
}

void fitColumnsToHeader(QTableView* view)
{
    if (!view->model()) return;
    const int cols = view->model()->columnCount();
    const int standard = view->horizontalHeader()->defaultSectionSize();
    QHeaderView* h = view->horizontalHeader();
    for (int c = 0; c < cols; ++c) {
        const int w = fittedWidth(view, c);
        if (w != standard || h->sectionSize(c) != standard) h->resizeSection(c, w);
    }
}

}  // namespace wb
