#include "datatable.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace kor {

namespace {
int clampCount(long long n)
{
    if (n < 1) return 1;
    if (n > INT_MAX) return INT_MAX;
    return int(n);
}
}  // namespace

void DataTable::setColCount(long long n) { m_cols = clampCount(n); }
void DataTable::setRowCount(long long n) { m_rows = clampCount(n); }

QStringView DataTable::cellView(int col, int row) const
{
    if (col < 0 || row < 0 || size_t(col) >= m_data.size()) return {};
    const Column& c = m_data[size_t(col)];
    const Column::Span* found = c.find(size_t(row));
    if (!found || found->size == 0) return {};
    const Column::Span s = *found;
    return QStringView(chars(s.start), qsizetype(s.size));
}

char16_t* DataTable::chars(std::uint32_t start) const
{
    return m_blocks[start / kBlock].get() + start % kBlock;
}

std::uint32_t DataTable::store(qsizetype size)
{
    const std::uint64_t n = std::uint64_t(size);
    std::uint64_t at = m_used;
    if (n > kBlock) {
        at = (at + kBlock - 1) / kBlock * kBlock;
        const std::uint64_t blocks = (n + kBlock - 1) / kBlock;
        if (at + blocks * kBlock > UINT32_MAX) throw std::bad_alloc();
        m_blocks.resize(size_t(at / kBlock + blocks));
        m_blocks[size_t(at / kBlock)].reset(new char16_t[size_t(n)]);
        m_used = at + blocks * kBlock;
        return std::uint32_t(at);
    }
    if (at % kBlock + n > kBlock) at = (at + kBlock - 1) / kBlock * kBlock;
    if (at + n > UINT32_MAX) throw std::bad_alloc();
    if (at / kBlock >= m_blocks.size()) {
        m_blocks.resize(size_t(at / kBlock + 1));
        m_blocks.back().reset(new char16_t[kBlock]);
    }
    m_used = at + n;
    return std::uint32_t(at);
}

DataTable::Column& DataTable::column(int col)
{
    if (size_t(col) >= m_data.size()) m_data.resize(size_t(col) + 1);
    return m_data[size_t(col)];
}

DataTable::Column::Span& DataTable::slot(int col, int row, qsizetype size)
{
    Column& c = column(col);
    Column::Span& s = c.at(size_t(row));
    if (size_t(s.size) >= size_t(size) && s.size != 0) {
        // A text no longer than the old one reuses its place.
        s.size = std::uint32_t(size);
        return s;
    }
    s.start = store(size);
    s.size = std::uint32_t(size);
    return s;
}

void DataTable::setCell(int col, int row, QStringView text)
{
    if (col < 0 || row < 0) return;
    if (text.isEmpty()) {
        // Emptying never allocates.
        if (size_t(col) < m_data.size()) {
            Column& c = m_data[size_t(col)];
            if (c.find(size_t(row))) c.at(size_t(row)).size = 0;
        }
        return;
    }
    // The store never moves, so the text may even be a cell of this table
    // (memmove: a shorter text reuses its own cell's place).
    const char16_t* src = reinterpret_cast<const char16_t*>(text.data());
    Column::Span& s = slot(col, row, text.size());
    std::memmove(chars(s.start), src, size_t(text.size()) * sizeof(char16_t));
}

void DataTable::setCellLatin1(int col, int row, const char* text, qsizetype size)
{
    if (col < 0 || row < 0) return;
    if (size <= 0) {
        setCell(col, row, QStringView());
        return;
    }
    Column::Span& s = slot(col, row, size);
    char16_t* d = chars(s.start);
    for (qsizetype i = 0; i < size; ++i) d[i] = char16_t(static_cast<unsigned char>(text[i]));
}

int DataTable::storedRows(int col) const
{
    if (col < 0 || size_t(col) >= m_data.size()) return 0;
    const Column& c = m_data[size_t(col)];
    size_t n = c.rest.size();
    while (n > 0 && c.rest[n - 1].size == 0) --n;
    if (n > 0) return int(n + 1);
    return c.name.size ? 1 : 0;
}

int DataTable::nextCell(int col, int row) const
{
    if (col < 0 || size_t(col) >= m_data.size()) return -1;
    const Column& c = m_data[size_t(col)];
    if (row <= 0) {
        if (c.name.size) return 0;
        row = 1;
    }
    for (size_t i = size_t(row) - 1; i < c.rest.size(); ++i)
        if (c.rest[i].size) return int(i + 1);
    return -1;
}

void DataTable::clearCells()
{
    m_data.clear();
    m_data.shrink_to_fit();
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_used = 0;
}

void DataTable::reset()
{
    clearCells();
    m_cols = 1;
    m_rows = 1;
}

}  // namespace kor
