#include "workbench/DataGrid.h"

#include <QHeaderView>
#include <QTableView>

namespace wb {

void setUpGridView(QTableView* view)
{
    kor::setUpGridView(view, 24, QAbstractItemView::ContiguousSelection);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->setShowGrid(true);
    view->setCornerButtonEnabled(false);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

}  // namespace wb
