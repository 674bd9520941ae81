#pragma once
// The data table: a sparse grid of text cells addressed (column, row) from 0.
// The shown size is at least 1 x 1; cells outside it are kept and readable,
// shrinking never empties a cell. Storage grows per column with the cells
// really set, so a long table or a wide sheet costs what it holds.
#include <QString>

#include <vector>

namespace kor {

class DataTable {
public:
    int colCount() const { return m_cols; }
    int rowCount() const { return m_rows; }
    void setColCount(long long n);
    void setRowCount(long long n);

    // An empty QString for a cell never set.
    const QString& cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    void setCell(int col, int row, QString&& text);

    // Number of stored rows in a column: the row below its last stored cell.
    int storedRows(int col) const;
    // Number of columns that have storage (some may be empty).
    int storedCols() const { return int(m_data.size()); }

    // Empties every stored cell, also those outside the shown size.
    void clearCells();
    // clearCells() and a shown size of 1 x 1.
    void reset();

private:
    std::vector<QString>& column(int col);

    std::vector<std::vector<QString>> m_data;
    int m_cols = 1;
    int m_rows = 1;
};

}  // namespace kor
