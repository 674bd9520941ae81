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
// cells of 64 x 24 pixels, a range of cells selectable, grid lines. The user
// widens or narrows a column by dragging the line at its right edge in any
// row; a double click on that line fits the column to its first line.
void setUpGridView(QTableView* view);

// Widens each column whose first line (the column's name) is wider than the
// default cell to show the whole name, up to kMaxFittedColumnWidth pixels;
// other columns get the default width again.
constexpr int kMaxFittedColumnWidth = 320;
void fitColumnsToHeader(QTableView* view);

}  // namespace wb
