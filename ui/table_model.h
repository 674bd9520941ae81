#pragma once
// The data table on screen, for the workbench and the converter alike: a
// read-only model that reads the sparse table cell by cell when the view
// asks, so no item is made per cell and a table of 65,536 lines or a very
// wide sheet is shown at once. It shows the table's size as of the last
// reload(), so a table being filled never shows half a change.
#include "core/datatable.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>

class QTableView;

namespace kor {

class DataTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A cell's text is its tool tip too once it has `toolTipFrom` characters
    // (0: every cell that is not empty).
    explicit DataTableModel(const DataTable* table, QObject* parent = nullptr, int toolTipFrom = 0);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Takes the table's shown size and contents anew; call after the table
    // was changed.
    void reload();
    // The table only gained rows at its end (its last row may have been
    // written again): the view is told of the new rows alone, keeping its
    // place and selection; any other change is taken as reload() takes it.
    void rowsAppended();

    // Runs f, which changes the table, and tells the view afterwards (also
    // when f throws, so the grid shows what was loaded up to an error).
    template <typename F>
    void change(F&& f)
    {
        beginResetModel();
        struct End {
            DataTableModel* m;
            ~End() { m->endChange(); }
        } end{this};
        f();
    }

private:
    void endChange();

    const DataTable* m_table;
    int m_toolTipFrom;
    int m_rows = 1;
    int m_cols = 1;
};

// Sets up a view as a read-only grid of text cells: no header row or column
// set apart, cells 64 pixels wide and `rowHeight` high (fixed), no editing,
// single cells selected in `selection` mode, no word wrap.
void setUpGridView(QTableView* view, int rowHeight, QAbstractItemView::SelectionMode selection);

}  // namespace kor
