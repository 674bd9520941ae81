/*
 * Reads a workbook file into a DataTable and writes one back, and holds the text and date helpers
 * used along the way. importSpreadsheet() picks the reader from the file's first bytes, takes the
 * SheetContent it returns and swaps the finished table in as its last step. SheetCollector gathers
 * a sheet's cells and texts under a SheetBudget. It stores texts in its own table or, after
 * share(), in a store common to several collectors, whose counts tally() checks together and whose
 * rows append() joins. exportSpreadsheet() measures the table against the same budget before it
 * saves. Failures travel as Error, and import and export add the path to the message.
 */
#include "core/spreadsheet.h"

#include "core/error.h"
#include "core/numbers.h"
#include "core/textfile.h"
#include "core/xls_reader.h"
#include "core/xlsx_reader.h"
#include "core/xlsx_sheet.h"
#include "core/xlsx_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>


namespace kor {

// Column letters have no zero digit, so each round takes one off before dividing by 26. Column 25
// gives Z; column 26 starts with c = 27, yields A, goes on with c = 1 and yields A again, so
// cellName(26, 0) is AA1. Both arguments count from 0.
QString cellName(int col, int row)
{
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

namespace {

// The locale's short date format with a two-digit year widened to four.
QString shortDateFormat()
{
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    // The test for yyyy comes first because replacing yy inside it would double the year to eight
    // letters. d/M/yy becomes d/M/yyyy.
    if (!f.contains(QLatin1String("yyyy"))) f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

// The locale's short time format with the seconds after the minutes.
QString timeWithSecondsFormat()
{
    QString f = QLocale().timeFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1Char('s'))) {
        // The seconds go right behind the minutes so that an AM/PM mark stays last: h:mm AP
        // becomes h:mm:ss AP. A format without mm gets them at its end.
        const qsizetype m = f.indexOf(QLatin1String("mm"));
        if (m >= 0) f.insert(m + 2, QLatin1String(":ss"));
        else f += QLatin1String(":ss");
    }
    return f;
}

}  // namespace

QString dateTimeText(const QDate& date, const QTime& time, bool showDate, bool showTime)
{
    const QLocale l;
    QString out;
    if (showDate) out = l.toString(date, shortDateFormat());
    if (showTime) {
        if (!out.isEmpty()) out += QLatin1Char(' ');
        out += l.toString(time, timeWithSecondsFormat());
    }
    return out;
}

// Turns a day count with a fraction for the time into text. It returns false, leaving *out
// untouched, for a serial out of range or a date past 9999. In the 1900 system 1.5 gives 1 January
// 1900 with 12:00:00, and 0.5 gives the time alone.
bool serialDateText(double serial, bool date1904, QString* out)
{
    // 9999-12-31 is day 2958465 of the 1900 system.
    if (!(serial >= 0 && serial < 2958466)) return false;
    // Rounding to whole seconds comes before the split into days, so a fraction just below
    // midnight carries into the next day: 0.999999 becomes 86400 seconds, which is day 1 at 0
    // seconds, never a time of 24:00:00.
    const auto seconds = static_cast<qint64>(std::llround(serial * 86400.0));
    qint64 days = seconds / 86400;
    const int inDay = int(seconds % 86400);
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        // The 1900 system counts a 29 February 1900: days before it from the 31 December 1899.
        date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
        // Without this line serial 0 would give 31 December 1899. Further up the scale, 59 and 60
        // both give 28 February 1900, and 61 gives 1 March.
        if (days == 0) date = QDate(1899, 12, 30);
    }
    // The range test at the top does not cover this: the 1904 system starts four years later, and
    // rounding can lift the last day by one, so either may reach the year 10000.
    if (!date.isValid() || date.year() > 9999) return false;
    const QTime time = QTime(0, 0).addSecs(inDay);
    const bool timeOnly = days == 0 && inDay != 0;
    *out = dateTimeText(date, time, !timeOnly, inDay != 0);
    return true;
}

bool isDateFormatId(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// Scans the format code once and stops at the first date or time letter that stands outside
// quotes, brackets and escapes. 0.00" days" and [Red]0 are not dates, while [h]:mm is one because
// of its mm. Letters count in either case.
bool isDateFormatCode(QStringView code)
{
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t c = code[i].unicode();
        if (quoted) {
            if (c == u'"') quoted = false;
            continue;
        }
        if (bracket > 0) {
            // An opening bracket inside brackets is skipped like other text, so the depth never
            // passes 1 and the first closing bracket ends the stretch.
            if (c == u']') --bracket;
            continue;
        }
        switch (c) {
        case u'"': quoted = true; break;
        case u'[': ++bracket; break;
        case u'\\':
        case u'_':
        case u'*': ++i; break;  // the next character is shown or used as it is
        case u'd': case u'D': case u'm': case u'M': case u'y': case u'Y':
        case u'h': case u'H': case u's': case u'S': return true;
        default: break;
        }
    }
    return false;
}

// A limit below 1 is raised to 1, the size an empty sheet is given.
SheetCollector::SheetCollector(int maxCount, const SheetBudget& budget)
    : m_max(maxCount < 1 ? 1 : maxCount), m_budget(budget)
{
    m_content.table.takeStore(TextStore());
}

// Gives an empty collector with the same limits, marked as a band. It takes over neither the cells
// nor the shared store; share() has to be called on it separately.
SheetCollector SheetCollector::sibling() const
{
    SheetCollector band(m_max, m_budget);
    band.m_band = true;
    return band;
}

// The view owns nothing. It points into the table's store, so it must not be used after restart()
// has replaced that store.
QStringView SheetCollector::view(SheetText t) const
{
    return const_cast<DataTable&>(m_content.table).store().view(t.start, t.size);
}

// Tries to put a short text into the place itself instead of the store. False means only that the
// text must be stored another way.
bool SheetCollector::packs(QStringView text, DataTable::TextPlace* p)
{
    constexpr qsizetype most = 16;  // the longest short decimal: a sign, 14 digits and the separator
    // This test must stay ahead of the loop, since it keeps the writes inside the fixed buffer.
    if (text.size() > most) return false;
    char latin[most];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 128) return false;
        latin[i] = char(c);
    }
    return DataTable::packLatin1(latin, text.size(), p);
}

DataTable::TextPlace SheetCollector::storeText(QStringView text)
{
    // A long number costs a quarter of its characters.
    DataTable::Compact compact;
    // For a compacted number the units are what is stored and counted against the budget, while
    // the place gets compact.size in place of the unit count. storeUnits() sets the unit count, so
    // the size is overwritten after it returns.
    if (DataTable::compactNumber(text, &compact)) {
        const auto units = std::uint32_t(compact.count);
        DataTable::TextPlace place = storeUnits(QStringView(compact.units, compact.count), units);
        place.size = compact.size;
        return place;
    }
    return storeUnits(text, std::uint32_t(text.size()));
}

// Stores n units and counts them. With a shared store the count is only noted here and tally()
// compares it with the limit later; alone, the limit is checked at once, before the text is added.
DataTable::TextPlace SheetCollector::storeUnits(QStringView text, std::uint32_t n)
{
    if (m_shared) {
        m_stored += n;
        m_untalliedStored += n;
        return DataTable::TextPlace{placeShared(text), n};
    }
    m_stored += n;
    if (m_stored > m_budget.maxStoredChars) throw overStored();
    return DataTable::TextPlace{m_content.table.store().add(text), n};
}

Error SheetCollector::tooMany(bool rows) const
{
    return rows ? Error(QCoreApplication::translate("kor::Error", "the sheet uses more than %1 rows, more than can be read here").arg(m_max))
                : Error(QCoreApplication::translate("kor::Error", "the sheet uses more than %1 columns, more than can be read here").arg(m_max));
}

Error SheetCollector::climbs() const
{
    // Never shown: the part is then read again as one.
    return Error(QStringLiteral("the band's cells climb above its first row"));
}

namespace {
// "8 million" for 8000000, the figure itself otherwise.
QString millions(qint64 n)
{
    return n >= 1000000 && n % 1000000 == 0 ? QStringLiteral("%1 million").arg(n / 1000000) : QString::number(n);
}
}  // namespace

// Tells which limit was met from the cell count: at maxCells or above the message names the cells,
// otherwise the characters.
Error SheetCollector::overBudget() const
{
    if (m_content.cells >= m_budget.maxCells)
        return Error(QCoreApplication::translate("kor::Error", "the sheet has more than %1 cells holding a value, more than can be read here")
                         .arg(millions(m_budget.maxCells)));
    return Error(QCoreApplication::translate("kor::Error", "the sheet's cells show more than %1 characters in all (a shared text counts in "
                                "every cell that shows it), more than can be read here")
                     .arg(millions(m_budget.maxChars)));
}

Error SheetCollector::overStored() const
{
    return Error(QCoreApplication::translate("kor::Error", "the sheet's texts hold more than %1 characters, more than can be read here")
                     .arg(millions(m_budget.maxStoredChars)));
}

SharedSheetStore::SharedSheetStore(SheetCollector& owner) : m_store(owner.m_content.table.store()) {}

// Switches to another shared store, or back to the collector's own with a null pointer. Counts not
// yet tallied are handed to the old store first, without a check against the budget.
void SheetCollector::share(SharedSheetStore* store)
{
    if (m_shared && (m_untalliedCells || m_untalliedChars || m_untalliedStored)) {
        m_shared->cells += m_untalliedCells;
        m_shared->chars += m_untalliedChars;
        m_shared->stored += m_untalliedStored;
    }
    m_untalliedCells = m_untalliedChars = m_untalliedStored = 0;
    m_shared = store;
    // The current piece belongs to the old store, so it is forgotten; the next text that is not
    // empty asks the new store for room.
    m_piece = nullptr;
    m_pieceLeft = 0;
}

// Copies a text into the shared store and returns its start there. Small texts fill a private
// piece of 16384 characters, so the store is asked for room only once in a while.
std::uint32_t SheetCollector::placeShared(QStringView text)
{
    // Short texts share pieces of a block, a long one has its own place.
    constexpr qsizetype piece = 1 << 14;
    const qsizetype n = text.size();
    std::uint32_t start = 0;
    if (n > m_pieceLeft) {
        // A text above 4096 characters that does not fit the rest of the piece gets its own place,
        // and the piece stays in use. A shorter one starts a new piece, and what was left of the
        // old one goes unused.
        if (n > piece / 4) {
            char16_t* at = nullptr;
            start = m_shared->place(n, &at);
            std::memcpy(at, text.data(), size_t(n) * sizeof(char16_t));
            return start;
        }
        m_pieceStart = m_shared->place(piece, &m_piece);
        m_pieceLeft = piece;
    }
    std::memcpy(m_piece, text.data(), size_t(n) * sizeof(char16_t));
    start = m_pieceStart;
    m_piece += n;
    m_pieceStart += std::uint32_t(n);
    m_pieceLeft -= n;
    return start;
}

// Adds this collector's pending counts to the shared totals and compares the sums. It needs a
// shared store to be set. The pending counts are cleared before the throw, so they cannot be added
// twice.
void SheetCollector::tally()
{
    const qint64 cells = m_shared->cells += m_untalliedCells;
    const qint64 chars = m_shared->chars += m_untalliedChars;
    const qint64 stored = m_shared->stored += m_untalliedStored;
    m_untalliedCells = m_untalliedChars = m_untalliedStored = 0;
    if (cells > m_budget.maxCells || chars > m_budget.maxChars || stored > m_budget.maxStoredChars) throw overShared();
}

Error SheetCollector::overShared() const
{
    return Error(QCoreApplication::translate("kor::Error", "the sheet's bands together pass the budget"));
}

// Moves the rows of a later band behind this collector's and adds its counts. The band's table and
// counts are emptied as they are taken, so its cells are not counted again. A band with a negative
// m_origin brings no rows.
void SheetCollector::append(SheetCollector& later)
{
    if (later.m_origin >= 0) m_content.table.takeRows(later.m_content.table, later.m_origin - 1);
    later.m_content.table = DataTable();
    m_content.cells += later.m_content.cells;
    later.m_content.cells = 0;
    m_chars += later.m_chars;
    later.m_chars = 0;
    m_stored += later.m_stored;
    later.m_stored = 0;
    m_lastRow = std::max(m_lastRow, later.m_lastRow);
    m_content.size.rows = std::max(m_content.size.rows, later.m_content.size.rows);
    m_content.size.cols = std::max(m_content.size.cols, later.m_content.size.cols);
}

// Places the cells set aside in m_disorder. After the sort, rows 5, 6 and 7 of one column form a
// single run with first = 5; a cell at row 9 then flushes it and opens a new run.
void SheetCollector::placeDisorder()
{
    if (m_disorder.empty()) return;
    // Row by row, each row's cells by column, stably, so that a later cell
    // at one place still wins; each column's rows that follow one another
    // are placed at once, and the cells let go as they are placed.
    auto before = [](const SheetCell& a, const SheetCell& b) { return a.row < b.row || (a.row == b.row && a.col < b.col); };
    std::stable_sort(m_disorder.begin(), m_disorder.end(), before);
    struct Run {
        int first = 0;
        std::vector<DataTable::TextPlace> places;
    };
    constexpr size_t kRun = 1 << 16;  // a longer run is placed in parts
    std::vector<Run> runs;
    DataTable& table = m_content.table;
    auto flush = [&](int col) {
        Run& run = runs[size_t(col)];
        if (!run.places.empty()) table.placeRun(col, run.first, run.places.data(), run.places.size());
        run.places.clear();
    };
    while (!m_disorder.empty()) {
        const SheetCell c = m_disorder.front();
        m_disorder.pop_front();
        if (size_t(c.col) >= runs.size()) runs.resize(size_t(c.col) + 1);
        Run& run = runs[size_t(c.col)];
        // A second cell at the same row fails this test, because first + size is already one row
        // further. The earlier run is flushed and the new one starts at that row, so the later
        // cell overwrites the earlier.
        if (c.row > 0 && !run.places.empty() && c.row == run.first + int(run.places.size()) && run.places.size() < kRun) {
            run.places.push_back(c.place);
            continue;
        }
        flush(c.col);
        if (c.row == 0) {
            table.placeText(c.col, 0, c.place.start, c.place.size);  // the name, never part of a run
            continue;
        }
        run.first = c.row;
        run.places.push_back(c.place);
    }
    // Runs are flushed in the loop only when a cell breaks them, so the last run of each column is
    // still waiting here.
    for (size_t col = 0; col < runs.size(); ++col) flush(int(col));
    m_disorder = {};
}

// Empties the collector for a new reading of the sheet but carries the kept shared strings over.
// Each entry of kept is rewritten with its place in the new store, so older copies of those places
// are no longer valid.
void SheetCollector::restart(std::vector<SheetText>& kept)
{
    share(nullptr);
    m_disorder = {};
    m_lastRow = 0;
    SheetContent fresh;
    fresh.table.takeStore(TextStore());
    m_stored = 0;
    for (SheetText& t : kept) {
        // view() still reads the old store here, which is why m_content is replaced only after the
        // loop.
        t = SheetText{fresh.table.store().add(view(t)), t.size};
        m_stored += t.size;
    }
    m_content = std::move(fresh);
    m_chars = 0;
}

// Stores one shared string and returns its place. Count, characters and stored total are all
// checked before the text is added, and passing any of them throws.
SheetText SheetCollector::keep(QStringView text)
{
    m_sharedChars += text.size();
    if (++m_sharedCount > m_budget.maxCells || m_sharedChars > m_budget.maxSharedChars)
        throw Error(QCoreApplication::translate("kor::Error", "the workbook's shared strings hold more than %1 texts or %2 characters, "
                                   "more than can be read here")
                        .arg(millions(m_budget.maxCells), millions(m_budget.maxSharedChars)));
    m_stored += text.size();
    if (m_stored > m_budget.maxStoredChars) throw overStored();
    return SheetText{m_content.table.store().add(text), std::uint32_t(text.size())};
}

namespace {

enum class Kind { Xlsx, Xls };

// Decides by signature. A file shorter than a signature matches none and is refused with the last
// message.
Kind sniff(const QString& path)
{
    if (const QString why = irregularFileReason(path); !why.isEmpty()) throw Error(why);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Error(QCoreApplication::translate("kor::Error", "it cannot be opened (%1)").arg(f.errorString()));
    const QByteArray head = f.read(8);
    if (head.startsWith(QByteArray("PK\x03\x04", 4))) return Kind::Xlsx;
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return Kind::Xls;
    if (head.startsWith(QByteArray("PK\x05\x06", 4))) throw Error(QCoreApplication::translate("kor::Error", "it is an empty ZIP archive"));
    throw Error(QCoreApplication::translate("kor::Error", "it is neither an .xlsx workbook nor an .xls workbook"));
}

}  // namespace

SheetSize importSpreadsheet(DataTable& table, const QString& path, int maxCount)
{
    const auto failure = [&](const QString& why) {
        return Error(QCoreApplication::translate("kor::Error", "Cannot read spreadsheet \"%1\": %2.").arg(excerptPath(QDir::toNativeSeparators(path)), why));
    };
    try {
        SheetContent sheet =
            sniff(path) == Kind::Xlsx ? xlsx::readWorkbook(path, maxCount) : xls::readWorkbook(path, maxCount);
        // The size is copied out first because it is needed after the table has been moved from.
        const SheetSize size = sheet.size;
        // Read into a table of its own, which replaces the given one only
        // when whole: a failure leaves the table as it was.
        DataTable fresh = std::move(sheet.table);
        // Inside the rectangle every cell is the sheet's (an empty one empty
        // text); the table's cells outside it stay.
        for (int c = 0; c < table.storedCols(); ++c)
            table.forEachCell(c, [&](int r, QStringView text) {
                // With a sheet of 2 columns and 3 rows, an old cell at column 2, row 0 is carried
                // over, and one at column 1, row 2 is dropped even where the sheet has nothing.
                if (c >= size.cols || r >= size.rows) fresh.setCell(c, r, text);
            });
        fresh.setColCount(size.cols);
        fresh.setRowCount(qint64(size.rows) + 2);
        table = std::move(fresh);
        return size;
    } catch (const Error& e) {
        throw failure(e.message());
    } catch (const std::bad_alloc&) {
        throw failure(QStringLiteral("there is not enough memory to read it"));
    }
}

// Checks in three steps: the sheet's size, then the counts of cells and characters, then the
// finished bytes. The file is touched only after all of them pass.
void exportSpreadsheet(const DataTable& table, int cols, int rows, const QString& path)
{
    try {
        if (rows > kSheetMaxRows || cols > kSheetMaxCols)
            throw Error(QCoreApplication::translate("kor::Error", "a sheet holds at most %1 rows and %2 columns").arg(kSheetMaxRows).arg(kSheetMaxCols));
        // What is written must read back: the reader's budget holds for it.
        // A number reads back as its general format's text, packed or at
        // most a few units; a text is stored as it is.
        const SheetBudget budget;
        qint64 cells = 0, chars = 0, stored = 0;
        for (int c = 0; c < std::min(cols, table.storedCols()); ++c)
            table.forEachCell(c, [&](int r, QStringView text) {
                if (r >= rows) return;
                ++cells;
                chars += text.size();
                double unused = 0;
                // A packed number lives in its place and takes nothing from the store, so it adds
                // to cells and chars only.
                if (table.packedNumber(c, r, &unused)) return;
                DataTable::Compact compact;
                if (DataTable::compactNumber(text, &compact)) stored += DataTable::kCompactChars / 4;
                else stored += isNumber(text, readingSeparator()) ? DataTable::kCompactChars / 4 : text.size();
            });
        if (cells > budget.maxCells || chars > budget.maxChars)
            throw Error(QCoreApplication::translate("kor::Error", "the table has %1 cells holding %2 characters; a workbook holds at most %3 cells "
                                       "and %4 characters, so that it reads back")
                            .arg(cells)
                            .arg(chars)
                            .arg(millions(budget.maxCells))
                            .arg(millions(budget.maxChars)));
        std::size_t sheetBytes = 0;
        const QByteArray bytes = xlsx::workbookBytes(table, cols, rows, 0, &sheetBytes);
        const xlsx::Limits limits;
        // Both limits grow with the size of the finished file, so this test can run only once the
        // bytes exist, and it must come before the save.
        if (stored > budget.maxStoredChars + bytes.size() / 2 ||
            qint64(sheetBytes) > std::max(limits.maxStreamBytes, limits.streamPerFileByte * bytes.size()))
            throw Error(QCoreApplication::translate("kor::Error", "the table's texts or its sheet, %1 MB unpacked, are more than a workbook of "
                                       "%2 MB can hold so that it reads back")
                            .arg(qint64(sheetBytes) >> 20)
                            .arg(bytes.size() >> 20));
        const QString reason = saveFileSafely(path, bytes);
        // The outer message ends with a full stop of its own, so one at the end of the reason is
        // cut off.
        if (!reason.isEmpty()) throw Error(reason.endsWith(QLatin1Char('.')) ? reason.chopped(1) : reason);
    } catch (const std::bad_alloc&) {
        throw Error(QCoreApplication::translate("kor::Error", "Cannot write spreadsheet \"%1\": there is not enough memory to write it.")
                        .arg(excerptPath(QDir::toNativeSeparators(path))));
    } catch (const Error& e) {
        throw Error(QCoreApplication::translate("kor::Error", "Cannot write spreadsheet \"%1\": %2.").arg(excerptPath(QDir::toNativeSeparators(path)), e.message()));
    }
}

}  // namespace kor
