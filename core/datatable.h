#pragma once
// The data table: a sparse grid of text cells addressed (column, row) from 0.
// The shown size is at least 1 x 1; cells outside it are kept and readable,
// shrinking never empties a cell. There is no object per cell: the texts of
// all cells lie in the table's character store (blocks that never move), and
// each column keeps a place (offset and length) per cell. A column whose
// cells lie close together keeps one place per row (the fast, usual case); a
// column with few cells far apart keeps a list of (row, place) in row order,
// so a column costs what it holds, wherever its cells are, and a file of
// millions of one-line columns costs a few bytes per column only. A short
// decimal ("-12,345": a sign, at most 14 digits, one ',' or '.') keeps no
// text at all: its digits are packed into its place, so a long column of
// numbers costs 8 bytes a cell, and its text is written back out, character
// for character, when it is asked for.
#include <QChar>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <new>
#include <memory>
#include <vector>

namespace kor {

// 8-bit (Latin-1) text widened to 16 bits, character for character.
inline void widenLatin1(const char* from, qsizetype size, char16_t* to)
{
    for (qsizetype i = 0; i < size; ++i) to[i] = char16_t(static_cast<unsigned char>(from[i]));
}

// Text in blocks of characters that never move: a place once given stays
// valid until clear(). Texts longer than a block get a block of their own.
class TextStore {
public:
    // A place for size characters (size > 0); throws std::bad_alloc past 4 G characters.
    std::uint32_t store(qsizetype size);
    char16_t* chars(std::uint32_t start) const { return m_blocks[start / kBlock].get() + start % kBlock; }
    QStringView view(std::uint32_t start, std::uint32_t size) const
    {
        return size ? QStringView(chars(start), qsizetype(size)) : QStringView();
    }
    // Copies text in and gives its place.
    std::uint32_t add(QStringView text);
    void clear();

private:
    // A long text takes the places of as many blocks as it covers.
    static constexpr std::uint32_t kBlock = 1u << 16;
    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    std::uint64_t m_used = 0;
};

class DataTable {
public:
    int colCount() const { return m_cols; }
    int rowCount() const { return m_rows; }
    void setColCount(long long n);
    void setRowCount(long long n);

    // The cell's text; empty for a cell never set.
    QString cell(int col, int row) const { return cellView(col, row).toString(); }
    // The cell's text without a copy; valid until the table is next changed
    // (a packed or compact number's text: for the next 255 views asked on
    // the thread).
    QStringView cellView(int col, int row) const
    {
        if (col < 0 || row < 0 || size_t(col) >= m_data.size()) return {};
        const Span* found = find(m_data[size_t(col)], size_t(row));
        return found ? view(*found) : QStringView();
    }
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

    // Calls f(row, text) for every non-empty cell of the column, in row
    // order; it costs the cells the column holds, not its height. The table
    // must not change during the walk.
    template <typename F>
    void forEachCell(int col, F&& f) const
    {
        if (col < 0 || size_t(col) >= m_data.size()) return;
        const Column& c = m_data[size_t(col)];
        if (c.name.size) f(0, view(c.name));
        if (c.isSparse()) {
            for (const Entry& e : m_sparse[c.rows[0].start])
                if (e.span.size) f(int(e.row), view(e.span));
            return;
        }
        for (size_t i = 1; i < c.rows.size(); ++i)
            if (c.rows[i].size) f(int(i), view(c.rows[i]));
    }

    // Calls f(col, row, text) for every non-empty cell of the columns below
    // `cols`, row by row (each row's cells left to right): the order in which
    // a reader of records stored them, so that their texts are read in the
    // order they lie in. Only for a table whose columns are all stored densely
    // (a walk by rows costs the height); false, and nothing called, otherwise.
    // The table must not change during the walk.
    template <typename F>
    bool forEachCellByRows(int cols, F&& f) const
    {
        const size_t n = std::min(size_t(std::max(cols, 0)), m_data.size());
        size_t rows = 1;
        for (size_t c = 0; c < n; ++c) {
            if (m_data[c].isSparse()) return false;
            rows = std::max(rows, m_data[c].rows.size());
        }
        for (size_t c = 0; c < n; ++c)
            if (m_data[c].name.size) f(int(c), 0, view(m_data[c].name));
        for (size_t r = 1; r < rows; ++r)
            for (size_t c = 0; c < n; ++c) {
                const Column& col = m_data[c];
                if (r < col.rows.size() && col.rows[r].size) f(int(c), int(r), view(col.rows[r]));
            }
        return true;
    }

    // For a reader that gathered its texts first: an empty table takes the
    // store whole, then placeText() shows a text of it in a cell (one text
    // may show in many cells; no place is then ever reused in place).
    void takeStore(TextStore&& store);
    void placeText(int col, int row, std::uint32_t start, std::uint32_t size);
    // placeText() of places[i] in cells (col, first + i), i < count, at once;
    // a place of size 0 leaves its cell as it is. For a reader that fills
    // the rows below the names column by column.
    struct TextPlace {
        std::uint32_t start = 0, size = 0;
    };
    void placeRun(int col, int first, const TextPlace* places, size_t count);
    // A place of the table's own store holding 8-bit (Latin-1) text, for a
    // reader that then shows it in one cell with placeText() or placeRun().
    TextPlace storeLatin1(const char* text, qsizetype size);
    // The table's own store, for a reader that took it (takeStore) and adds
    // texts to it as it places them.
    TextStore& store() { return m_text; }
    // The cells below the names of `band` (a table whose places are in this
    // one's store) shown at `offset` rows further down here, band row r at
    // row r + offset; the band's columns are let go as they move.
    void takeRows(DataTable& band, int offset);

    // A place that keeps a short decimal in itself (see above), for a reader
    // to show with placeText() or placeRun(); false for any other text. The
    // character `mark` of the text is kept as `as` (both ',' or '.').
    static bool packLatin1(const char* text, qsizetype size, TextPlace* place, char mark = 0, char as = 0);
    // A number's text that is no short decimal (up to kCompactChars of the
    // digits, ',', '.', '-', '+', 'E' and 'e') kept at four characters a
    // unit of the store, for a reader to store (units() of them) and show
    // with placeText() or placeRun(): `size` is what to place with them.
    // False for any other text.
    static constexpr int kCompactChars = 32;
    struct Compact {
        char16_t units[kCompactChars / 4];
        int count = 0;             // units used
        std::uint32_t size = 0;    // the place's size
    };
    static bool compactNumber(QStringView text, Compact* out);
    // The number of a cell kept packed, as parseShortDecimal() converts its
    // text under either separator; false for any other cell.
    bool packedNumber(int col, int row, double* value) const
    {
        if (col < 0 || row < 0 || size_t(col) >= m_data.size()) return false;
        const Span* found = find(m_data[size_t(col)], size_t(row));
        return found && isPacked(*found) && (*value = packedValue(*found), true);
    }

    // For a reader that told every value it read: each non-empty cell below
    // the column's name holds a plain decimal (an optional sign, then digits
    // with at most one ',' or '.', nothing else). The mark lasts until the
    // column is next changed, so a check of the table need not look again.
    void markPlainDecimals(int col)
    {
        if (col >= 0 && size_t(col) < m_data.size()) m_data[size_t(col)].plainDecimals = true;
    }
    bool plainDecimals(int col) const
    {
        return col >= 0 && size_t(col) < m_data.size() && m_data[size_t(col)].plainDecimals;
    }

    // Empties every stored cell, also those outside the shown size.
    void clearCells();
    // clearCells() and a shown size of 1 x 1.
    void reset();

private:
    struct Span {
        std::uint32_t start = 0, size = 0;  // place in the character store
    };
    struct Entry {
        std::uint32_t row = 0;
        Span span;
    };
    // A column's places, grown like a vector. A long column (from 1 MiB) is
    // a block mapped on its own and grown by remapping its pages, never by
    // copying them: the C library's realloc would copy once its threshold for
    // mapping blocks has risen past the column (it rises as mapped blocks are
    // freed), and every column of a table of records reaches its capacity at
    // the same row. The old and new copies are never held at once either.
    class SpanRows {
    public:
        SpanRows() = default;
        SpanRows(const SpanRows& o) { append(o.m_p, o.m_n); }
        SpanRows(SpanRows&& o) noexcept : m_p(o.m_p), m_n(o.m_n), m_cap(o.m_cap) { o.m_p = nullptr, o.m_n = o.m_cap = 0; }
        SpanRows& operator=(SpanRows o) noexcept
        {
            std::swap(m_p, o.m_p);
            std::swap(m_n, o.m_n);
            std::swap(m_cap, o.m_cap);
            return *this;
        }
        ~SpanRows() { release(); }
        size_t size() const { return m_n; }
        bool empty() const { return m_n == 0; }
        Span& operator[](size_t i) { return m_p[i]; }
        const Span& operator[](size_t i) const { return m_p[i]; }
        void resize(size_t n)
        {
            if (n > m_cap) grow(n);
            for (size_t i = m_n; i < n; ++i) m_p[i] = Span{};
            m_n = n;
        }
        void push_back(Span s) { append(&s, 1); }

    private:
        void append(const Span* from, size_t n)
        {
            if (m_n + n > m_cap) grow(m_n + n);
            for (size_t i = 0; i < n; ++i) m_p[m_n + i] = from[i];
            m_n += n;
        }
        // Room for at least n places (half as many again as now, at least).
        void grow(size_t n);
        void release() noexcept;
        Span* m_p = nullptr;
        size_t m_n = 0, m_cap = 0;
    };
    // A column's rows below its name. While they lie close together (dense),
    // rows[r] is the place of row r, and rows[0], whose row is the name's,
    // counts the non-empty rows in its start. Else (sparse) rows is a single
    // mark that names the column's list of (row, place), in row order, among
    // the table's sparse lists.
    static constexpr std::uint32_t kSparseMark = 0xFFFFFFFFu;
    struct Column {
        Span name;               // row 0, kept inline: a column of a name only allocates nothing
        SpanRows rows;  // as above; empty until a cell below the name
        bool plainDecimals = false;  // markPlainDecimals(); any change of the column clears it
        bool isSparse() const { return !rows.empty() && rows[0].size == kSparseMark; }
    };
    const Span* find(const Column& c, size_t row) const
    {
        if (row == 0) return &c.name;
        if (row < c.rows.size()) return &c.rows[row];
        return c.isSparse() ? findSparse(c, row) : nullptr;
    }
    const Span* findSparse(const Column& c, size_t row) const;
    // A packed number: the flag in the size's top bit (never the sparse
    // mark, whose bits 15 and 16 are set), sign, separator, digit counts and
    // the high mantissa bits in the rest of the size, its low 32 bits in start.
    static constexpr std::uint32_t kPackedBit = 0x80000000u;
    static bool isPacked(Span s) { return (s.size & kPackedBit) != 0; }
    // A compact number: its length in the low bits of the size, flagged by
    // the next bit to the packed one (no text is a billion characters long).
    static constexpr std::uint32_t kCompactBit = 0x40000000u;
    static bool isCompact(Span s) { return (s.size & (kPackedBit | kCompactBit)) == kCompactBit; }
    QStringView compactView(Span s) const;
    static double packedValue(Span s);
    static QStringView packedView(Span s);
    template <typename Char>
    static bool pack(const Char* text, qsizetype size, Span* out, char16_t mark, char16_t as);
    // The place of (col, row) for a new text, counted as held.
    Span& heldSlot(int col, int row);
    // The place of a row, made when missing; a dense column that would be
    // mostly empty turns sparse, a sparse one mostly full dense.
    Span& at(Column& c, size_t row);
    void toSparse(Column& c);
    void toDense(Column& c);
    QStringView view(Span s) const
    {
        return isPacked(s) ? packedView(s) : isCompact(s) ? compactView(s) : m_text.view(s.start, s.size);
    }
    Column& column(int col);
    Span& slot(int col, int row, qsizetype size);

    // A deque: adding a column never moves (or doubles) the others.
    std::deque<Column> m_data;
    std::deque<std::vector<Entry>> m_sparse;  // the lists of the sparse columns
    TextStore m_text;
    bool m_sharedPlaces = false;  // some places show in more than one cell
    int m_cols = 1;
    int m_rows = 1;
};

}  // namespace kor
