#pragma once
// What a spreadsheet reader hands back: the cells holding a value, each as
// the text the table gets, and the used size (A1 to the last used cell).
// Both readers (.xlsx and .xls) collect into a SheetContent through the same
// checks, so the limits and messages are the same for both.
#include "error.h"
#include "spreadsheet.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace kor {

// The largest sheet a workbook can describe (column XFD, row 1048576).
constexpr int kSheetMaxRows = 1048576;
constexpr int kSheetMaxCols = 16384;

struct SheetCell {
    int col = 0;  // from 0
    int row = 0;  // from 0
    QString text;
};

struct SheetContent {
    std::vector<SheetCell> cells;  // in reading order; a later cell at the same place wins
    SheetSize size{1, 1};          // an empty sheet's last cell is A1
};

// "B7" for column 1, row 6 (both from 0).
QString cellName(int col, int row);

// Collects cells, refusing any beyond maxCount used rows or columns as soon
// as it appears (so a huge sheet is never held whole before the refusal).
class SheetCollector {
public:
    explicit SheetCollector(int maxCount) : m_max(maxCount < 1 ? 1 : maxCount) {}

    // Empty text is no value: it neither is stored nor extends the used size.
    void add(int col, int row, QString&& text)
    {
        if (text.isEmpty()) return;
        if (row >= m_max) throw tooMany(true);
        if (col >= m_max) throw tooMany(false);
        if (row + 1 > m_content.size.rows) m_content.size.rows = row + 1;
        if (col + 1 > m_content.size.cols) m_content.size.cols = col + 1;
        m_content.cells.push_back(SheetCell{col, row, std::move(text)});
    }

    void reserve(size_t cells) { m_content.cells.reserve(std::min<size_t>(cells, size_t(1) << 22)); }
    SheetContent take() { return std::move(m_content); }

private:
    Error tooMany(bool rows) const;

    SheetContent m_content;
    int m_max;
};

}  // namespace kor
