#include "datatable.h"

#include <algorithm>
#include <climits>

namespace kor {

namespace {
const QString kEmpty;

int clampCount(long long n)
{
    if (n < 1) return 1;
    if (n > INT_MAX) return INT_MAX;
    return int(n);
}
}  // namespace

void DataTable::setColCount(long long n) { m_cols = clampCount(n); }
void DataTable::setRowCount(long long n) { m_rows = clampCount(n); }

const QString& DataTable::cell(int col, int row) const
{
    if (col < 0 || row < 0 || size_t(col) >= m_data.size()) return kEmpty;
    const auto& c = m_data[size_t(col)];
    if (size_t(row) >= c.size()) return kEmpty;
    return c[size_t(row)];
}

std::vector<QString>& DataTable::column(int col)
{
    if (size_t(col) >= m_data.size()) m_data.resize(size_t(col) + 1);
    return m_data[size_t(col)];
}

void DataTable::setCell(int col, int row, const QString& text) { setCell(col, row, QString(text)); }

void DataTable::setCell(int col, int row, QString&& text)
{
    if (col < 0 || row < 0) return;
    if (text.isEmpty()) {
        // Emptying never allocates.
        if (size_t(col) < m_data.size() && size_t(row) < m_data[size_t(col)].size())
            m_data[size_t(col)][size_t(row)] = QString();
        return;
    }
    auto& c = column(col);
    if (size_t(row) >= c.size()) {
        if (c.capacity() <= size_t(row)) c.reserve(std::max(size_t(row) + 1, c.capacity() * 2));
        c.resize(size_t(row) + 1);
    }
    c[size_t(row)] = std::move(text);
}

int DataTable::storedRows(int col) const
{
    if (col < 0 || size_t(col) >= m_data.size()) return 0;
    const auto& c = m_data[size_t(col)];
    size_t n = c.size();
    while (n > 0 && c[n - 1].isEmpty()) --n;
    return int(n);
}

void DataTable::clearCells()
{
    m_data.clear();
    m_data.shrink_to_fit();
}

void DataTable::reset()
{
    clearCells();
    m_cols = 1;
    m_rows = 1;
}

}  // namespace kor
