#pragma once
// The data table on screen: a model that reads the sparse table cell by cell
// when the view asks, so no item is made per cell and a table of 65,536 lines
// or a very wide sheet is shown at once.
#include "datatable.h"

#include <QAbstractTableModel>

class QTableView;

namespace wb {

class DataTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataTableModel(const kor::DataTable* table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Takes the table's shown size and contents anew; call after the table
    // was changed.
    void reload();

private:
    const kor::DataTable* m_table;
    int m_rows = 1;
    int m_cols = 1;
};

// Sets up a view as the read-only grid: no header row or column set apart,
// fixed row height, cells of 64 x 24 pixels, grid lines.
void setUpGridView(QTableView* view);

}  // namespace wb
