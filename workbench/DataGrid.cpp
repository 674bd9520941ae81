#include "DataGrid.h"

#include <QHeaderView>
#include <QTableView>

namespace wb {

DataTableModel::DataTableModel(const kor::DataTable* table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table)
{
    m_rows = m_table->rowCount();
    m_cols = m_table->colCount();
}

int DataTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int DataTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_cols; }

QVariant DataTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_cols) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const QString& s = m_table->cell(index.column(), index.row());
        if (role == Qt::ToolTipRole && s.size() < 10) return {};
        return s;
    }
    return {};
}

QVariant DataTableModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role == Qt::DisplayRole) return section;
    return {};
}

Qt::ItemFlags DataTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void DataTableModel::reload()
{
    beginResetModel();
    m_rows = m_table->rowCount();
    m_cols = m_table->colCount();
    endResetModel();
}

void setUpGridView(QTableView* view)
{
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(24);
    view->verticalHeader()->setMinimumSectionSize(8);
    view->horizontalHeader()->setDefaultSectionSize(64);
    view->horizontalHeader()->setMinimumSectionSize(8);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setWordWrap(false);
    view->setShowGrid(true);
    view->setCornerButtonEnabled(false);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

}  // namespace wb
