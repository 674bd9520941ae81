#pragma once
// The data table: a sparse grid of text cells addressed (column, row) from 0.
// The shown size is at least 1 x 1; cells outside it are kept and readable,
// shrinking never empties a cell. There is no object per cell: the texts of
// all cells lie in the table's character store (blocks that never move), each
// column keeps an offset and length per row, so a long table or a wide sheet
// costs what it holds and loads without an allocation per cell, and a file of
// millions of one-line columns costs a span list per column only.
#include <QString>
#include <QStringView>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace kor {

class DataTable {
public:
    int colCount() const { return m_cols; }
    int rowCount() const { return m_rows; }
    void setColCount(long long n);
    void setRowCount(long long n);

    // The cell's text; empty for a cell never set.
    QString cell(int col, int row) const { return cellView(col, row).toString(); }
    // The cell's text without a copy; valid until the table is next changed.
    QStringView cellView(int col, int row) const;
    bool isEmpty(int col, int row) const { return cellView(col, row).isEmpty(); }
    void setCell(int col, int row, QStringView text);
    void setCell(int col, int row, const QString& text) { setCell(col, row, QStringView(text)); }
    // Sets a cell from 8-bit (Latin-1) text.
    void setCellLatin1(int col, int row, const char* text, qsizetype size);

    // Number of stored rows in a column: the row below its last stored cell.
    int storedRows(int col) const;
    // The first row at or below `row` whose cell in the column holds text; -1
    // when there is none. Visiting a column's cells this way costs what the
    // column stores, whatever size the table declares.
    int nextCell(int col, int row) const;
    // Number of columns that have storage (some may be empty).
    int storedCols() const { return int(m_data.size()); }

    // Empties every stored cell, also those outside the shown size.
    void clearCells();
    // clearCells() and a shown size of 1 x 1.
    void reset();

private:
    struct Column {
        struct Span {
            std::uint32_t start = 0, size = 0;  // place in the character store
        };
        Span name;               // row 0, kept inline: a column of a name only allocates nothing
        std::vector<Span> rest;  // rows 1, 2, ...
        const Span* find(size_t row) const
        {
            if (row == 0) return &name;
            return row - 1 < rest.size() ? &rest[row - 1] : nullptr;
        }
        Span& at(size_t row)
        {
            if (row == 0) return name;
            if (row - 1 >= rest.size()) rest.resize(row);
            return rest[row - 1];
        }
    };
    Column& column(int col);
    Column::Span& slot(int col, int row, qsizetype size);
    char16_t* chars(std::uint32_t start) const;
    std::uint32_t store(qsizetype size);

    // A deque: adding a column never moves (or doubles) the others.
    std::deque<Column> m_data;
    // The character store: blocks of kBlock characters, a longer text in a
    // block of its own that takes the places of as many blocks as it covers.
    static constexpr std::uint32_t kBlock = 1u << 16;
    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    std::uint64_t m_used = 0;
    int m_cols = 1;
    int m_rows = 1;
};

}  // namespace kor
