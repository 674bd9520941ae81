#pragma once
// What a spreadsheet reader hands back: the cells holding a value, each as
// the text the table gets, and the used size (A1 to the last used cell).
// Both readers (.xlsx and .xls) collect into a SheetContent through the same
// checks, so the limits and messages are the same for both.
//
// A read is bounded by what it would build, not by the size of the file: the
// cells holding a value, the characters they store and the characters they
// show (a shared string shown in 1,000 cells counts 1,000 times) have a
// budget each, so a small file can never ask the table for gigabytes. Each
// text is stored once: the cells of a shared string show its one copy.
#include "core/datatable.h"
#include "core/error.h"
#include "core/spreadsheet.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QStringView>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace kor {

// The largest sheet a workbook can describe (column XFD, row 1048576).
constexpr int kSheetMaxRows = 1048576;
constexpr int kSheetMaxCols = 16384;

// What one read may build. The cells go straight into a table of the
// read's own: a short decimal costs its 8-byte place, a text its place and
// its characters once (a shared string's cells all show its one copy). So
// the cells are bounded by their count, the memory of the texts by the
// characters stored, and the work of whoever reads the table afterwards by
// the characters all cells show (a shared string shown in 1,000 cells
// counts 1,000 times there).
struct SheetBudget {
    qint64 maxCells = 100000000;          // cells holding a value
    qint64 maxChars = 2000000000;         // characters shown by all cells
    qint64 maxSharedChars = 32000000;     // characters of all shared strings
    qint64 maxStoredChars = 32000000;     // characters stored: the shared strings and every other text
};

// A text in a SheetContent's store.
struct SheetText {
    std::uint32_t start = 0, size = 0;
};

struct SheetContent {
    // The cells at their places (a later cell at the same place won); its
    // store holds their texts, each once. The table's declared size is left
    // 1 x 1: `size` is the sheet's.
    DataTable table;
    SheetSize size{1, 1};  // an empty sheet's last cell is A1
    qint64 cells = 0;      // cells read holding a value (a cell read twice counts twice)
    // Calls f(col, row, text) for every cell holding a value, column by
    // column, each column's in row order.
    template <typename F>
    void forEachCell(F&& f) const
    {
        for (int c = 0; c < table.storedCols(); ++c) table.forEachCell(c, [&](int r, QStringView t) { f(c, r, t); });
    }
};

// "B7" for column 1, row 6 (both from 0).
QString cellName(int col, int row);

// Cell values as text the way the spreadsheet application hands them over,
// the same from both readers:
//  - a boolean reads "True" or "False";
//  - a date (a number shown with a date or time format) reads in the
//    locale's short date format, a two-digit year widened to four
//    ("01.03.2024" in Russian, "3/1/2024" in US English), followed by a blank
//    and the time in the locale's short time format with seconds
//    ("13:05:09", "1:05:09 PM") when the value has a time of day; a value
//    below one day (a time only) reads as the time alone.
QString booleanText(bool value);
QString dateTimeText(const QDate& date, const QTime& time, bool showDate, bool showTime);
// A date serial number (days since 1899-12-30 in the 1900 date system, with
// its 29 February 1900 shown as the 28th; days since 1904-01-01 in the 1904
// system) as dateTimeText() gives it, rounded to the second; false for a
// value no date can show (negative, not finite, after 9999-12-31).
bool serialDateText(double serial, bool date1904, QString* out);
// Whether a number format shows a date or a time: the built-in formats 14 to
// 22 and 45 to 47, and any format code with d, m, y, h or s (either case)
// outside quoted text, brackets ([Red], [$-419]) and escaped characters.
bool isDateFormatId(int id);
bool isDateFormatCode(QStringView code);

class SheetCollector;

// The store of one collector filled by several on threads of their own (the
// bands of a sheet's rows): each takes places in it a piece at a time, under
// a lock, and the cells and characters all of them hold are counted together
// as they go, so the bands stop soon after their sum passes the budget.
class SharedSheetStore {
public:
    explicit SharedSheetStore(SheetCollector& owner);
    // A place for size characters (size > 0) and where they go.
    std::uint32_t place(qsizetype size, char16_t** at)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        const std::uint32_t start = m_store.store(size);
        *at = m_store.chars(start);
        return start;
    }
    std::atomic<qint64> cells{0}, chars{0}, stored{0};

private:
    TextStore& m_store;
    std::mutex m_lock;
};

// Collects cells, refusing any beyond maxCount used rows or columns, and any
// past the budget, as soon as it appears (so a huge sheet is never held whole
// before the refusal).
class SheetCollector {
public:
    explicit SheetCollector(int maxCount, const SheetBudget& budget = {});

    // Empty text is no value: it neither is stored nor extends the used size.
    void add(int col, int row, QStringView text)
    {
        if (text.isEmpty()) return;
        count(col, row, text.size());
        DataTable::TextPlace p;
        if (!packs(text, &p)) p = storeText(text);
        put(col, row, p);
    }
    // A text kept for many cells (a shared string); stored once here, and
    // counted again for every cell that shows it.
    SheetText keep(QStringView text);
    void addKept(int col, int row, SheetText text)
    {
        if (text.size == 0) return;
        count(col, row, text.size);
        put(col, row, DataTable::TextPlace{text.start, text.size});
    }
    QStringView kept(SheetText t) const { return view(t); }

    SheetContent take()
    {
        placeDisorder();
        return std::move(m_content);
    }

    // A collector with the same limits and nothing in it, for a band of the
    // rows: its cells keep their rows from the band's first on, so that its
    // table costs what the band holds, wherever the band lies. A band's
    // cells must not climb above its first row (a band that does cannot be
    // read as one reading would).
    SheetCollector sibling() const;
    // Texts go to the shared store from now on (null: to this one's own
    // again), and the cells and characters are counted there too.
    void share(SharedSheetStore* store);
    qint64 cellCount() const { return m_content.cells; }
    // Whether these cells and a later band's, together, are within the budget.
    bool withinBudget(const SheetCollector& later) const
    {
        return cellCount() + later.cellCount() <= m_budget.maxCells && m_chars + later.m_chars <= m_budget.maxChars &&
               m_stored + later.m_stored <= m_budget.maxStoredChars;
    }
    // The cells of a later band (whose texts went to this one's store, shared)
    // after these; the band is left empty.
    void append(SheetCollector& later);
    // Back to holding no cell, with only the kept texts (moved to a store of
    // their own; `kept` is updated).
    void restart(std::vector<SheetText>& kept);

private:
    QStringView view(SheetText t) const;
    static bool packs(QStringView text, DataTable::TextPlace* p);
    DataTable::TextPlace storeText(QStringView text);
    DataTable::TextPlace storeUnits(QStringView units, std::uint32_t n);
    void put(int col, int row, DataTable::TextPlace p)
    {
        if (row < m_lastRow) {
            // A row above one already read: placed in order at the end (a
            // band cannot be read so).
            if (m_band) throw climbs();
            m_disorder.push_back(SheetCell{col, row, p});
            return;
        }
        m_lastRow = row;
        if (m_band) {
            if (m_origin < 0) m_origin = row;
            row = row - m_origin + 1;
        }
        m_content.table.placeText(col, row, p.start, p.size);
    }
    void placeDisorder();
    void count(int col, int row, qsizetype chars)
    {
        if (row >= m_max) throw tooMany(true);
        if (col >= m_max) throw tooMany(false);
        m_chars += chars;
        if (m_content.cells >= m_budget.maxCells || m_chars > m_budget.maxChars) throw overBudget();
        ++m_content.cells;
        if (row + 1 > m_content.size.rows) m_content.size.rows = row + 1;
        if (col + 1 > m_content.size.cols) m_content.size.cols = col + 1;
        if (m_shared) {
            m_untalliedChars += chars;
            if (++m_untalliedCells >= kTallyCells || m_untalliedChars >= kTallyChars) tally();
        }
    }
    std::uint32_t placeShared(QStringView text);
    void tally();
    Error overShared() const;
    Error tooMany(bool rows) const;
    Error overBudget() const;
    Error overStored() const;
    Error climbs() const;

    SheetContent m_content;
    int m_max;
    SheetBudget m_budget;
    qint64 m_chars = 0;
    qint64 m_stored = 0;
    qint64 m_sharedChars = 0;
    qint64 m_sharedCount = 0;
    // A band's collector: its table's row 1 is the sheet's row m_origin.
    bool m_band = false;
    int m_origin = -1;
    // The cells met below a later row's, in reading order.
    struct SheetCell {
        int col = 0, row = 0;
        DataTable::TextPlace place;
    };
    int m_lastRow = 0;
    std::deque<SheetCell> m_disorder;
    // Filling a shared store: the piece of it in hand, and what is not yet
    // counted there.
    static constexpr qint64 kTallyCells = 4096, kTallyChars = 1 << 16;
    SharedSheetStore* m_shared = nullptr;
    char16_t* m_piece = nullptr;
    std::uint32_t m_pieceStart = 0;
    qsizetype m_pieceLeft = 0;
    qint64 m_untalliedCells = 0, m_untalliedChars = 0, m_untalliedStored = 0;
    friend class SharedSheetStore;
};

}  // namespace kor
