/*
 * Stores, finds and empties the texts of a table's cells. setCell() and setCellLatin1() first try
 * pack(), which puts a short decimal into the 8-byte place itself; other texts go through slot()
 * into the character store. On both paths heldSlot() and at() find or make the place, and at()
 * turns the column from dense to sparse or back as it fills. A reader can instead fill the store
 * first and show its texts with placeText(), placeRun() or takeRows(). Both routes must keep the
 * count in a dense column's rows[0].start right, because it decides the next switch.
 */
#include "core/datatable.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace kor {

// ------------------------------------------------------------------ a column's places

namespace {
#ifdef __linux__
// A block of places this large is mapped on its own (a multiple of the page).
constexpr size_t kMappedBytes = size_t(1) << 20;
constexpr size_t kPageBytes = 4096;
#endif
}  // namespace

// Whether the block is mapped or from the C heap is recorded nowhere: it follows from m_cap alone,
// at least kMappedBytes meaning mapped. grow() and release() must apply the same test, or a block
// would go to the wrong one of munmap() and free(). A failure throws before m_p changes, so the
// old places survive.
void DataTable::SpanRows::grow(size_t n)
{
    const size_t cap = std::max(n, m_cap + m_cap / 2);
#ifdef __linux__
    if (cap * sizeof(Span) >= kMappedBytes) {
        // Rounding up to whole pages lets m_cap count all the room mapped: 131073 places need
        // 1048584 bytes, which become 257 pages or 1052672 bytes, so m_cap is 131584. It also
        // makes m_cap * sizeof(Span) the exact mapped length that mremap() and munmap() are given
        // later.
        const size_t bytes = (cap * sizeof(Span) + kPageBytes - 1) / kPageBytes * kPageBytes;
        const size_t had = m_cap * sizeof(Span);
        void* p = MAP_FAILED;
        if (had >= kMappedBytes) {
            p = mremap(m_p, had, bytes, MREMAP_MAYMOVE);
        } else {
            p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            // The step from heap to mapping, taken once as a column passes 1 MiB. The old block is
            // freed only after a successful map and copy.
            if (p != MAP_FAILED) {
                if (m_n) std::memcpy(p, m_p, m_n * sizeof(Span));
                std::free(m_p);
            }
        }
        if (p == MAP_FAILED) throw std::bad_alloc();
        m_p = static_cast<Span*>(p);
        m_cap = bytes / sizeof(Span);
        return;
    }
#endif
    void* p = std::realloc(m_p, cap * sizeof(Span));
    if (!p) throw std::bad_alloc();
    m_p = static_cast<Span*>(p);
    m_cap = cap;
}

void DataTable::SpanRows::release() noexcept
{
#ifdef __linux__
    if (m_cap * sizeof(Span) >= kMappedBytes) {
        munmap(m_p, m_cap * sizeof(Span));
        return;
    }
#endif
    std::free(m_p);
}

namespace {
int clampCount(long long n)
{
    if (n < 1) return 1;
    if (n > INT_MAX) return INT_MAX;
    return int(n);
}

// A dense column may grow to twice its non-empty rows (and a little): past
// that a far cell makes it sparse, so one cell at row R never costs 8 R bytes.
constexpr size_t kDenseSlack = 16;
// With one cell held, rows up to 2 * 1 + 16 = 18 still fit; row 19 does not.
bool denseFits(size_t rows, size_t held) { return rows <= 2 * held + kDenseSlack; }
}  // namespace

// ------------------------------------------------------------ TextStore ----

std::uint32_t TextStore::store(qsizetype size)
{
    const std::uint64_t n = std::uint64_t(size);
    std::uint64_t at = m_used;
    if (n > kBlock) {
        // A long text starts on a block boundary and uses up whole block numbers, though only the
        // first of them gets memory. With m_used at 10, a text of 70000 starts at 65536, takes
        // blocks 1 and 2 and leaves m_used at 196608; slot 2 stays null, and the text is reached
        // through its start only.
        at = (at + kBlock - 1) / kBlock * kBlock;
        const std::uint64_t blocks = (n + kBlock - 1) / kBlock;
        if (at + blocks * kBlock > UINT32_MAX) throw std::bad_alloc();
        m_blocks.resize(size_t(at / kBlock + blocks));
        m_blocks[size_t(at / kBlock)].reset(new char16_t[size_t(n)]);
        m_used = at + blocks * kBlock;
        return std::uint32_t(at);
    }
    // A short text must lie within one block, since its characters are read on from a single
    // pointer. At 65530 a text of 10 would cross the edge, so it moves to 65536 and the six
    // characters before it stay unused.
    if (at % kBlock + n > kBlock) at = (at + kBlock - 1) / kBlock * kBlock;
    if (at + n > UINT32_MAX) throw std::bad_alloc();
    if (at / kBlock >= m_blocks.size()) {
        m_blocks.resize(size_t(at / kBlock + 1));
        m_blocks.back().reset(new char16_t[kBlock]);
    }
    m_used = at + n;
    return std::uint32_t(at);
}

std::uint32_t TextStore::add(QStringView text)
{
    if (text.isEmpty()) return 0;
    const std::uint32_t at = store(text.size());
    std::memcpy(chars(at), text.data(), size_t(text.size()) * sizeof(char16_t));
    return at;
}

// Ends every place given so far, so the spans that point here have to go too, as clearCells() sees
// to.
void TextStore::clear()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_used = 0;
}

// ------------------------------------------------------- packed numbers ----

namespace {
constexpr int kPackedDigits = 14;  // 10^14 - 1 fits the 47 mantissa bits
constexpr int kPackedChars = kPackedDigits + 2;
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
}  // namespace

template <typename Char>
bool DataTable::pack(const Char* p, qsizetype n, Span* out, char16_t mark, char16_t as)
{
    if (n <= 0 || n > kPackedChars) return false;
    qsizetype i = 0;
    std::uint32_t sign = 0;
    if (p[0] == Char('-')) sign = 1, ++i;
    else if (p[0] == Char('+')) sign = 2, ++i;
    std::uint64_t m = 0;
    std::uint32_t digits = 0, before = 0, separator = 0;
    for (; i < n; ++i) {
        char16_t c = char16_t(p[i]);
        if (c >= u'0' && c <= u'9') {
            m = m * 10 + std::uint64_t(c - u'0');
            ++digits;
            continue;
        }
        if (separator) return false;
        if (mark && c == mark) c = as;
        if (c == u',') separator = 1;
        else if (c == u'.') separator = 2;
        else return false;
        before = digits;
    }
    // Rejects a lone sign or separator, and the 15 or 16 digits that the length test above lets
    // through when there is no sign or separator.
    if (digits == 0 || digits > std::uint32_t(kPackedDigits)) return false;
    if (!separator) before = digits;
    out->start = std::uint32_t(m);
    // Bit 31 is the flag, then come sign (29-30), separator (27-28), digits (22-26), before
    // (17-21) and the top 15 bits of m. packedValue() and packedView() take the same layout apart.
    // A plus sign sets bit 30, which is also kCompactBit, so isCompact() has to look at both
    // flags.
    out->size = kPackedBit | sign << 29 | separator << 27 | digits << 22 | before << 17 | std::uint32_t(m >> 32);
    return true;
}

bool DataTable::packLatin1(const char* text, qsizetype size, TextPlace* place, char mark, char as)
{
    Span s;
    // Going through unsigned char keeps a byte above 127 from turning negative and widening to a
    // different character, so text and mark compare alike.
    if (!pack(reinterpret_cast<const unsigned char*>(text), size, &s, char16_t(static_cast<unsigned char>(mark)),
              char16_t(static_cast<unsigned char>(as))))
        return false;
    *place = TextPlace{s.start, s.size};
    return true;
}

// Both m (below 10^14) and the power of ten are exact in a double, so the one division is the only
// rounding. "-12,345" gives 12345 / 10^3 = 12.345, then the minus.
double DataTable::packedValue(Span s)
{
    const std::uint64_t m = std::uint64_t(s.size & 0x7FFFu) << 32 | s.start;
    const std::uint32_t digits = s.size >> 22 & 31u, before = s.size >> 17 & 31u;
    // As parseShortDecimal() converts the text: the digits over a power of ten.
    const double v = double(m) / kPowersOfTen[digits - before];
    return (s.size >> 29 & 3u) == 1 ? -v : v;
}

QStringView DataTable::packedView(Span s)
{
    // One ring per thread, shared by all tables: the 256th later call writes over the text
    // returned now. compactView() has a ring of its own.
    thread_local char16_t ring[256][kPackedChars];
    thread_local unsigned next = 0;
    char16_t* out = ring[next++ % 256];
    std::uint64_t m = std::uint64_t(s.size & 0x7FFFu) << 32 | s.start;
    const std::uint32_t sign = s.size >> 29 & 3u, separator = s.size >> 27 & 3u;
    const std::uint32_t digits = s.size >> 22 & 31u, before = s.size >> 17 & 31u;
    qsizetype n = 0;
    if (sign) out[n++] = sign == 1 ? u'-' : u'+';
    char16_t d[kPackedDigits];
    // Digits come out last first; running for the stored digit count, not until m is 0, brings
    // leading zeros back.
    for (std::uint32_t i = digits; i-- > 0; m /= 10) d[i] = char16_t(u'0' + m % 10);
    for (std::uint32_t i = 0; i < digits; ++i) {
        if (i == before && separator) out[n++] = separator == 1 ? u',' : u'.';
        out[n++] = d[i];
    }
    // A separator after the last digit, as in "5.", is not reached by the loop above.
    if (before == digits && separator) out[n++] = separator == 1 ? u',' : u'.';
    return QStringView(out, n);
}

// ------------------------------------------------------ compact numbers ----

namespace {
// The index of a symbol is its 4-bit code, so the order must match compactSymbol().
constexpr char16_t kCompactSymbols[16] = {u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7',
                                         u'8', u'9', u',', u'.', u'-', u'+', u'E', u'e'};
int compactSymbol(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    switch (c) {
    case u',': return 10;
    case u'.': return 11;
    case u'-': return 12;
    case u'+': return 13;
    case u'E': return 14;
    case u'e': return 15;
    default: return -1;
    }
}
}  // namespace

// Checks only the length and the characters, not that they form a number. The first character
// takes the lowest four bits of a unit: "1E5" has codes 1, 14 and 5 and becomes the single unit
// 0x5E1. The units are zeroed first because codes are ORed in; after a false return *out may be
// half filled.
bool DataTable::compactNumber(QStringView text, Compact* out)
{
    const qsizetype n = text.size();
    if (n <= 0 || n > kCompactChars) return false;
    std::fill(std::begin(out->units), std::end(out->units), char16_t(0));
    for (qsizetype i = 0; i < n; ++i) {
        const int v = compactSymbol(text[i].unicode());
        if (v < 0) return false;
        out->units[i / 4] = char16_t(out->units[i / 4] | (v << (i % 4 * 4)));
    }
    out->count = int((n + 3) / 4);
    out->size = kCompactBit | std::uint32_t(n);
    return true;
}

QStringView DataTable::compactView(Span s) const
{
    thread_local char16_t ring[256][kCompactChars];
    thread_local unsigned next = 0;
    char16_t* out = ring[next++ % 256];
    const std::uint32_t n = std::min<std::uint32_t>(s.size & 0xFFFFu, kCompactChars);
    const char16_t* units = m_text.chars(s.start);
    for (std::uint32_t i = 0; i < n; ++i) out[i] = kCompactSymbols[units[i / 4] >> (i % 4 * 4) & 15];
    return QStringView(out, qsizetype(n));
}

// --------------------------------------------------------------- Column ----

const DataTable::Span* DataTable::findSparse(const Column& c, size_t row) const
{
    const std::vector<Entry>& list = m_sparse[c.rows[0].start];
    const auto it = std::lower_bound(list.begin(), list.end(), row, [](const Entry& e, size_t r) { return e.row < r; });
    return it != list.end() && it->row == row ? &it->span : nullptr;
}

void DataTable::toSparse(Column& c)
{
    std::vector<Entry> list;
    // One more than the held cells, for the entry that at() inserts next.
    list.reserve(c.rows[0].start + 1);
    for (size_t i = 1; i < c.rows.size(); ++i)
        if (c.rows[i].size) list.push_back({std::uint32_t(i), c.rows[i]});
    m_sparse.push_back(std::move(list));
    c.rows = SpanRows();
    // The mark holds the list's index in m_sparse, so lists must not be removed or reordered while
    // columns use them.
    c.rows.push_back(Span{std::uint32_t(m_sparse.size() - 1), kSparseMark});
}

// The list must not be empty. Cells are counted afresh by size, so the entry at() has just
// inserted, still of size 0, is left for the caller to count.
void DataTable::toDense(Column& c)
{
    std::vector<Entry>& list = m_sparse[c.rows[0].start];
    SpanRows dense;
    dense.resize(size_t(list.back().row) + 1);
    std::uint32_t held = 0;
    for (const Entry& e : list) {
        dense[e.row] = e.span;
        if (e.span.size) ++held;
    }
    dense[0] = Span{held, 0};
    // The list is emptied but its slot in m_sparse stays, so the indices in other columns' marks
    // still hold.
    list = {};
    c.rows = std::move(dense);
}

// May change the column's form or move its places, so an earlier reference into the column must
// not be used after it, and isSparse() has to be asked again. A new place has size 0 until the
// caller fills it.
DataTable::Span& DataTable::at(Column& c, size_t row)
{
    if (row == 0) return c.name;
    if (c.rows.empty()) c.rows.push_back(Span{0, 0});
    if (!c.isSparse()) {
        if (row < c.rows.size()) return c.rows[row];
        if (denseFits(row, size_t(c.rows[0].start) + 1)) {
            c.rows.resize(row + 1);
            return c.rows[row];
        }
        toSparse(c);
    }
    std::vector<Entry>& list = m_sparse[c.rows[0].start];
    auto it = list.end();
    // Rows that arrive in rising order skip the search and are appended. Otherwise the last entry
    // is at or past row, so lower_bound() finds an entry and it can be dereferenced.
    if (!list.empty() && list.back().row >= row) {
        it = std::lower_bound(list.begin(), list.end(), row, [](const Entry& e, size_t r) { return e.row < r; });
        if (it->row == row) return it->span;
    }
    it = list.insert(it, Entry{std::uint32_t(row), Span{}});
    if (denseFits(list.back().row, list.size())) {
        toDense(c);
        return c.rows[row];
    }
    return it->span;
}

// ------------------------------------------------------------ DataTable ----

void DataTable::setColCount(long long n) { m_cols = clampCount(n); }
void DataTable::setRowCount(long long n) { m_rows = clampCount(n); }

DataTable::Column& DataTable::column(int col)
{
    // Callers have ruled out a negative col, which would become a huge index here.
    if (size_t(col) >= m_data.size()) m_data.resize(size_t(col) + 1);
    Column& c = m_data[size_t(col)];
    c.plainDecimals = false;  // the column is about to change
    return c;
}

// Counts the cell before it has a text, so the caller must give the place a size other than 0. Row
// 0 and sparse columns have no count to keep.
DataTable::Span& DataTable::heldSlot(int col, int row)
{
    Column& c = column(col);
    Span& s = at(c, size_t(row));
    if (s.size == 0 && row > 0 && !c.isSparse()) ++c.rows[0].start;
    return s;
}

DataTable::Span& DataTable::slot(int col, int row, qsizetype size)
{
    Span& s = heldSlot(col, row);
    // Packed and compact sizes carry flag bits and would pass as very long texts, and their start
    // is no room for plain characters. A shared place would change other cells too. Going from 10
    // characters to 4 keeps the start, but the size is then 4, so a later text of 8 gets a new
    // place.
    if (size_t(s.size) >= size_t(size) && s.size != 0 && !isPacked(s) && !isCompact(s) && !m_sharedPlaces) {
        // A text no longer than the old one reuses its place.
        s.size = std::uint32_t(size);
        return s;
    }
    s.start = m_text.store(size);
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
            auto* s = const_cast<Span*>(find(c, size_t(row)));
            if (s && s->size) {
                // Only a dense column is counted. A sparse one keeps its entry with size 0, which
                // the walks skip. The plainDecimals mark can stay, as it speaks of non-empty cells
                // only.
                if (row > 0 && !c.isSparse()) --c.rows[0].start;
                s->size = 0;
            }
        }
        return;
    }
    Span packed;
    if (pack(reinterpret_cast<const char16_t*>(text.data()), text.size(), &packed, 0, 0)) {
        heldSlot(col, row) = packed;
        return;
    }
    // The store never moves, so the text may even be a cell of this table
    // (memmove: a shorter text reuses its own cell's place).
    const char16_t* src = reinterpret_cast<const char16_t*>(text.data());
    Span& s = slot(col, row, text.size());
    std::memmove(m_text.chars(s.start), src, size_t(text.size()) * sizeof(char16_t));
}

void DataTable::setCellLatin1(int col, int row, const char* text, qsizetype size)
{
    if (col < 0 || row < 0) return;
    if (size <= 0) {
        setCell(col, row, QStringView());
        return;
    }
    Span packed;
    if (pack(reinterpret_cast<const unsigned char*>(text), size, &packed, 0, 0)) {
        heldSlot(col, row) = packed;
        return;
    }
    widenLatin1(text, size, m_text.chars(slot(col, row, size).start));
}

// Cells in rows 0 and 7 give 8, a name alone 1, an empty column 0. Emptied places at the end are
// passed over, so the result can be less than the places kept.
int DataTable::storedRows(int col) const
{
    if (col < 0 || size_t(col) >= m_data.size()) return 0;
    const Column& c = m_data[size_t(col)];
    if (c.isSparse()) {
        const std::vector<Entry>& list = m_sparse[c.rows[0].start];
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->span.size) return int(it->row + 1);
    } else {
        size_t n = c.rows.size();
        while (n > 1 && c.rows[n - 1].size == 0) --n;
        if (n > 1) return int(n);
    }
    return c.name.size ? 1 : 0;
}

// A walk goes on by asking again with the row found plus 1. A negative row counts as 0.
int DataTable::nextCell(int col, int row) const
{
    if (col < 0 || size_t(col) >= m_data.size()) return -1;
    const Column& c = m_data[size_t(col)];
    if (row <= 0) {
        if (c.name.size) return 0;
        row = 1;
    }
    if (c.isSparse()) {
        const std::vector<Entry>& list = m_sparse[c.rows[0].start];
        auto it = std::lower_bound(list.begin(), list.end(), size_t(row),
                                   [](const Entry& e, size_t r) { return e.row < r; });
        for (; it != list.end(); ++it)
            if (it->span.size) return int(it->row);
        return -1;
    }
    for (size_t i = size_t(row); i < c.rows.size(); ++i)
        if (c.rows[i].size) return int(i);
    return -1;
}

void DataTable::takeStore(TextStore&& store)
{
    // Must come first: old places would point into the new store, and clearCells() also resets
    // m_sharedPlaces, which is set below.
    clearCells();
    m_text = std::move(store);
    m_sharedPlaces = true;
}

// Size 0 is ignored, so this cannot empty a cell. Packed and compact places pass through
// unchanged, flags and all.
void DataTable::placeText(int col, int row, std::uint32_t start, std::uint32_t size)
{
    if (col < 0 || row < 0 || size == 0) return;
    Column& c = column(col);
    Span& s = at(c, size_t(row));
    if (s.size == 0 && row > 0 && !c.isSparse()) ++c.rows[0].start;
    s = Span{start, size};
}

void DataTable::placeRun(int col, int first, const TextPlace* places, size_t count)
{
    if (col < 0 || first < 0 || count == 0) return;
    Column& c = column(col);
    size_t held = 0;
    for (size_t i = 0; i < count; ++i) held += places[i].size != 0;
    const size_t end = size_t(first) + count;
    // The usual case at once: a dense column that the run extends downward.
    const bool appends = first > 0 && !c.isSparse() && (c.rows.empty() || c.rows.size() <= size_t(first));
    // Since the run starts below all stored rows, none of its cells is counted yet and held can
    // simply be added. In an empty column, 100 places from row 1 with 50 held pass, as 100 <= 2 *
    // 51 + 16 = 118. Gaps become empty places through resize().
    if (appends && denseFits(end - 1, (c.rows.empty() ? 0 : size_t(c.rows[0].start)) + held + 1)) {
        if (c.rows.empty()) c.rows.push_back(Span{0, 0});
        c.rows.resize(end);
        for (size_t i = 0; i < count; ++i) {
            if (!places[i].size) continue;
            c.rows[size_t(first) + i] = Span{places[i].start, places[i].size};
        }
        c.rows[0].start += std::uint32_t(held);
        return;
    }
    // Rows that may exist already, a sparse column or a run too thin for dense go cell by cell, so
    // placeText() does the counting and at() picks the form.
    for (size_t i = 0; i < count; ++i)
        if (places[i].size) placeText(col, first + int(i), places[i].start, places[i].size);
}

// The place should be shown in one cell only: this does not set m_sharedPlaces, so slot() could
// later write over a text that two cells show. Empty text gives a place of size 0, which placing
// ignores.
DataTable::TextPlace DataTable::storeLatin1(const char* text, qsizetype size)
{
    if (size <= 0) return {};
    TextPlace packed;
    if (packLatin1(text, size, &packed)) return packed;
    const std::uint32_t at = m_text.store(size);
    widenLatin1(text, size, m_text.chars(at));
    return {at, std::uint32_t(size)};
}

// Copies places, not texts. Row 0 of the band is left out, and the shown size of both tables stays
// as it was. With offset 100, band row 3 lands in row 103.
void DataTable::takeRows(DataTable& band, int offset)
{
    m_sharedPlaces = true;
    // Moving at most 65536 places at a time keeps the buffer at 512 KiB, however tall the band is.
    constexpr size_t kPiece = 1 << 16;
    std::vector<TextPlace> run;
    for (size_t col = 0; col < band.m_data.size(); ++col) {
        Column& c = band.m_data[col];
        if (c.isSparse()) {
            for (const Entry& e : band.m_sparse[c.rows[0].start])
                if (e.span.size) placeText(int(col), int(e.row) + offset, e.span.start, e.span.size);
        } else {
            for (size_t r = 1; r < c.rows.size(); r += kPiece) {
                const size_t n = std::min(kPiece, c.rows.size() - r);
                run.resize(n);
                for (size_t i = 0; i < n; ++i) run[i] = TextPlace{c.rows[r + i].start, c.rows[r + i].size};
                placeRun(int(col), int(r) + offset, run.data(), n);
            }
        }
        // Lets go of the band's column before the next is copied, so at most one column's places
        // are held twice.
        c = Column();
    }
    band.m_data.clear();
    band.m_sparse.clear();
}

// Columns, sparse lists and texts go together, since each refers to the next by index or offset.
// The shown size stays; reset() changes that too.
void DataTable::clearCells()
{
    m_data.clear();
    m_data.shrink_to_fit();
    m_sparse.clear();
    m_sparse.shrink_to_fit();
    m_text.clear();
    m_sharedPlaces = false;
}

void DataTable::reset()
{
    clearCells();
    m_cols = 1;
    m_rows = 1;
}

}  // namespace kor
