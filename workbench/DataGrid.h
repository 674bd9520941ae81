#pragma once
// The workbench's data table on screen: the shared table model and the look
// of the grid.
#include "ui/table_model.h"

namespace wb {

// The shared table model; the workbench's grid shows a cell's text as its
// tool tip only when it is long (10 characters or more).
class DataTableModel : public kor::DataTableModel {
public:
    explicit DataTableModel(const kor::DataTable* table, QObject* parent = nullptr)
        : kor::DataTableModel(table, parent, 10)
    {
    }
};

// Sets up a view as the workbench's grid: the shared read-only grid with
// cells of 64 x 24 pixels, a range of cells selectable, grid lines.
void setUpGridView(QTableView* view);

}  // namespace wb
