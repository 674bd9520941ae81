/*
 * Presents a data table to Qt's views without copying its cells, and sets up the grid view that
 * shows them. The model answers from its own row and column counts, which are taken from the table
 * at construction and renewed in endChange() or rowsAppended(). The table must outlive the model,
 * which keeps only a pointer to it.
 */
#include "ui/table_model.h"

#include "core/database.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace kor {

DataTableModel::DataTableModel(const DataTable* table, QObject* parent, int toolTipFrom)
    : QAbstractTableModel(parent), m_table(table), m_toolTipFrom(toolTipFrom)
{
    m_rows = std::min(m_table->rowCount(), kMaxGridRows);  // a view of more rows cannot scroll
    m_cols = m_table->colCount();
}

int DataTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int DataTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_cols; }

QVariant DataTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_cols) return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const QStringView text = m_table->cellView(index.column(), index.row());
    // An empty cell gives no value for either role. With m_toolTipFrom at 20, a text of 19
    // characters has no tool tip and one of 20 has.
    if (text.isEmpty() || (role == Qt::ToolTipRole && text.size() < m_toolTipFrom)) return {};
    return text.toString();
}

QVariant DataTableModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role == Qt::DisplayRole) return section;
    return {};
}

Qt::ItemFlags DataTableModel::flags(const QModelIndex& index) const
{
    // The user looks at the grid but does not edit it.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void DataTableModel::reload()
{
    beginResetModel();
    endChange();
}

void DataTableModel::rowsAppended()
{
    const int rows = m_table->rowCount();
    // A changed column count or a shrunken table cannot be reported as an insertion, so the whole
    // model is reset.
    if (m_table->colCount() != m_cols || rows < m_rows) {
        reload();
        return;
    }
    // The old last row may have been rewritten, so it is refreshed before the insertion. Growing
    // from 10 rows to 13 refreshes row 9 and inserts rows 10 to 12.
    if (m_rows > 0) emit dataChanged(index(m_rows - 1, 0), index(m_rows - 1, m_cols - 1));
    if (rows == m_rows) return;
    beginInsertRows(QModelIndex(), m_rows, rows - 1);
    m_rows = rows;
    endInsertRows();
}

void DataTableModel::endChange()
{
    m_rows = std::min(m_table->rowCount(), kMaxGridRows);  // a view of more rows cannot scroll
    m_cols = m_table->colCount();
    endResetModel();
}

void setUpGridView(QTableView* view, int rowHeight, QAbstractItemView::SelectionMode selection)
{
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    // Fixed rows keep the default height whatever their contents.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->verticalHeader()->setMinimumSectionSize(8);
    view->horizontalHeader()->setDefaultSectionSize(64);
    view->horizontalHeader()->setMinimumSectionSize(8);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(selection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setWordWrap(false);
}

}  // namespace kor
