/*
 * Serves a table's cells to Qt views as read-only text, asking the table afresh on each call, so
 * size changes must be announced through the model's signals.
 */
#include "GridModel.h"

namespace cv {

GridModel::GridModel(kor::DataTable* table, QObject* parent) : QAbstractTableModel(parent), m_table(table) {}

// A valid parent is a cell, and cells have no children.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_table->rowCount(); }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_table->colCount(); }

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return QVariant();
    // The table takes the column first, then the row.
    const QStringView text = m_table->cellView(index.column(), index.row());
    // An empty cell gives no tooltip.
    if (text.isEmpty()) return QVariant();
    return text.toString();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    // The user looks at the grid but does not edit it.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace cv
