#include "core/spreadsheet.h"

#include "core/error.h"
#include "core/numbers.h"
#include "core/textfile.h"
#include "core/xls_reader.h"
#include "core/xlsx_reader.h"
#include "core/xlsx_sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

#include <locale.h>
#include <sys/mman.h>
#include <unistd.h>

namespace kor {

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
    if (!f.contains(QLatin1String("yyyy"))) f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

// The locale's short time format with the seconds after the minutes.
QString timeWithSecondsFormat()
{
    QString f = QLocale().timeFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1Char('s'))) {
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

bool serialDateText(double serial, bool date1904, QString* out)
{
    // 9999-12-31 is day 2958465 of the 1900 system.
    if (!(serial >= 0 && serial < 2958466)) return false;
    const auto seconds = static_cast<qint64>(std::llround(serial * 86400.0));
    qint64 days = seconds / 86400;
    const int inDay = int(seconds % 86400);
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        // The 1900 system counts a 29 February 1900: days before it from the 31 December 1899.
        date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
        if (days == 0) date = QDate(1899, 12, 30);
    }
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

Error SheetCollector::tooMany(bool rows) const
{
    return rows ? Error(QStringLiteral("the sheet uses more than %1 rows, more than can be read here").arg(m_max))
                : Error(QStringLiteral("the sheet uses more than %1 columns, more than can be read here").arg(m_max));
}

namespace {
// "8 million" for 8000000, the figure itself otherwise.
QString millions(qint64 n)
{
    return n >= 1000000 && n % 1000000 == 0 ? QStringLiteral("%1 million").arg(n / 1000000) : QString::number(n);
}
}  // namespace

Error SheetCollector::overBudget() const
{
    if (qint64(m_content.cells.size()) >= m_budget.maxCells)
        return Error(QStringLiteral("the sheet has more than %1 cells holding a value, more than can be read here")
                         .arg(millions(m_budget.maxCells)));
    return Error(QStringLiteral("the sheet's cells show more than %1 characters in all (a shared text counts in "
                                "every cell that shows it), more than can be read here")
                     .arg(millions(m_budget.maxChars)));
}

SheetText SheetCollector::keep(QStringView text)
{
    m_sharedChars += text.size();
    if (++m_sharedCount > m_budget.maxCells || m_sharedChars > m_budget.maxSharedChars)
        throw Error(QStringLiteral("the workbook's shared strings hold more than %1 texts or %2 characters, "
                                   "more than can be read here")
                        .arg(millions(m_budget.maxCells), millions(m_budget.maxSharedChars)));
    return SheetText{m_content.store.add(text), std::uint32_t(text.size())};
}

namespace {

enum class Kind { Xlsx, Xls };

Kind sniff(const QString& path)
{
    if (const QString why = irregularFileReason(path); !why.isEmpty()) throw Error(why);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("it cannot be opened (%1)").arg(f.errorString()));
    const QByteArray head = f.read(8);
    if (head.startsWith(QByteArray("PK\x03\x04", 4))) return Kind::Xlsx;
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return Kind::Xls;
    if (head.startsWith(QByteArray("PK\x05\x06", 4))) throw Error(QStringLiteral("it is an empty ZIP archive"));
    throw Error(QStringLiteral("it is neither an .xlsx workbook nor an .xls workbook"));
}

}  // namespace

namespace {

// Row by row, each row's cells by column: so every column gets its rows in
// order. A workbook gives them so; any other order is sorted (stably, so a
// later cell at one place still wins).
void putInOrder(std::deque<SheetCell>& cells)
{
    auto before = [](const SheetCell& a, const SheetCell& b) { return a.row < b.row || (a.row == b.row && a.col < b.col); };
    if (std::is_sorted(cells.begin(), cells.end(), before)) return;
    std::stable_sort(cells.begin(), cells.end(), before);
}

// The cells (in order) into a table that took their store: each column's
// rows that follow one another at once (placeRun), a later cell at one
// place still winning. The cells are let go as they are placed, so the runs
// in hand never add to the most the read has held.
void placeCells(DataTable& table, std::deque<SheetCell>&& cells)
{
    struct Run {
        int first = 0;
        std::vector<DataTable::TextPlace> places;
    };
    constexpr size_t kRun = 1 << 16;  // a longer run is placed in parts
    std::vector<Run> runs;
    auto flush = [&](int col) {
        Run& run = runs[size_t(col)];
        if (!run.places.empty()) table.placeRun(col, run.first, run.places.data(), run.places.size());
        run.places.clear();
    };
    while (!cells.empty()) {
        const SheetCell c = cells.front();
        cells.pop_front();
        if (size_t(c.col) >= runs.size()) runs.resize(size_t(c.col) + 1);
        Run& run = runs[size_t(c.col)];
        if (c.row > 0 && !run.places.empty() && c.row == run.first + int(run.places.size()) && run.places.size() < kRun) {
            run.places.push_back({c.text.start, c.text.size});
            continue;
        }
        flush(c.col);
        if (c.row == 0) {
            table.placeText(c.col, 0, c.text.start, c.text.size);  // the name, never part of a run
            continue;
        }
        run.first = c.row;
        run.places.push_back({c.text.start, c.text.size});
    }
    for (size_t col = 0; col < runs.size(); ++col) flush(int(col));
}

}  // namespace

SheetSize importSpreadsheet(DataTable& table, const QString& path, int maxCount)
{
    const auto failure = [&](const QString& why) {
        return Error(QStringLiteral("Cannot read spreadsheet \"%1\": %2.").arg(QDir::toNativeSeparators(path), why));
    };
    try {
        SheetContent sheet =
            sniff(path) == Kind::Xlsx ? xlsx::readWorkbook(path, maxCount) : xls::readWorkbook(path, maxCount);
        const SheetSize size = sheet.size;
        // Read into a table of its own, which replaces the given one only
        // when whole: a failure leaves the table as it was.
        putInOrder(sheet.cells);
        DataTable fresh;
        fresh.takeStore(std::move(sheet.store));
        placeCells(fresh, std::move(sheet.cells));
        sheet.cells = {};
        // Inside the rectangle every cell is the sheet's (an empty one empty
        // text); the table's cells outside it stay.
        for (int c = 0; c < table.storedCols(); ++c)
            table.forEachCell(c, [&](int r, QStringView text) {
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

namespace {

// Where the writer puts the workbook: a file in memory (its name under
// /proc/self/fd), so nothing of an export lies in the target's folder until
// the finished workbook is saved the safe way; a killed export leaves
// nothing. Without /proc, a temporary file in the temporary folder.
class WorkbookBuffer {
public:
    WorkbookBuffer()
    {
        m_fd = memfd_create("korvane-workbook", MFD_CLOEXEC);
        if (m_fd >= 0) {
            m_name = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
            if (QFileInfo::exists(m_name)) return;
            ::close(m_fd);
            m_fd = -1;
        }
        m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/korvane-workbook-XXXXXX"));
        if (!m_file->open())
            throw Error(QStringLiteral("no temporary file can be made (%1)").arg(m_file->errorString()));
        m_name = m_file->fileName();
        m_file->close();
    }
    ~WorkbookBuffer()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    WorkbookBuffer(const WorkbookBuffer&) = delete;
    WorkbookBuffer& operator=(const WorkbookBuffer&) = delete;

    const QString& name() const { return m_name; }
    QByteArray bytes() const
    {
        QFile f(m_name);
        if (!f.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("the workbook cannot be read back (%1)").arg(f.errorString()));
        QByteArray b = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw Error(QStringLiteral("the workbook cannot be read back (%1)").arg(f.errorString()));
        return b;
    }

private:
    int m_fd = -1;
    QString m_name;
    std::unique_ptr<QTemporaryFile> m_file;
};

// The C library's numeric locale "C" on this thread while the writer prints
// numbers (a decimal point whatever the process's locale is).
class CNumbers {
public:
    CNumbers()
    {
        // Nothing to do in the programs, whose start made it "C".
        const char* now = std::setlocale(LC_NUMERIC, nullptr);
        if (now && std::strcmp(now, "C") == 0) return;
        // The process's locale with the numbers of "C"; the other categories stay.
        const locale_t copy = duplocale(LC_GLOBAL_LOCALE);
        if (!copy) return;
        m_c = newlocale(LC_NUMERIC_MASK, "C", copy);
        if (!m_c) {
            freelocale(copy);
            return;
        }
        m_old = uselocale(m_c);
    }
    ~CNumbers()
    {
        if (!m_c) return;
        uselocale(m_old);
        freelocale(m_c);
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t m_c = locale_t(nullptr);
    locale_t m_old = locale_t(nullptr);
};

// The system's words for the last failure, or `otherwise` when it left none.
QString systemReason(const QString& otherwise)
{
    return errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : otherwise;
}

QString writerText(lxw_error e)
{
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("there is not enough memory");
    case LXW_ERROR_CREATING_XLSX_FILE: return QStringLiteral("the file cannot be created");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("a temporary file cannot be written (%1)").arg(systemReason(QStringLiteral("is the disk full?")));
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("the workbook cannot be put together (%1)")
            .arg(systemReason(QStringLiteral("out of memory, or no room for temporary files")));
    default: return QString::fromUtf8(lxw_strerror(e));
    }
}

// libxlsxwriter does not report every failed write: a full disk cuts its
// temporary sheet data or the archive short and the close still succeeds.
// So the file is checked before it replaces anything, at a fraction of the
// cost of reading it back: its central directory agrees with its entries,
// every entry inflates to its recorded size and CRC, and the sheet part ends
// whole, its last row the last row written.
void checkWrittenWhole(const QByteArray& bytes, int lastRow)
{
    const Error cut(QStringLiteral("the workbook was not written whole (no room for temporary files?)"));
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &ze);
    zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze) : nullptr;
    if (!z && src) zip_source_free(src);
    zip_error_fini(&ze);
    if (!z) throw cut;
    const std::unique_ptr<zip_t, void (*)(zip_t*)> archive(z, [](zip_t* p) { zip_discard(p); });
    const zip_int64_t n = zip_get_num_entries(z, 0);
    bool sheetSeen = false;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(z, zip_uint64_t(i), 0);
        if (!name) throw cut;
        QByteArray part;
        try {
            // Our own file, as large as the table: not held to the caps of files from elsewhere.
            if (!xlsx::inflateRecorded(z, i, QString::fromUtf8(name), qint64(1) << 40, &part)) throw cut;
        } catch (const Error&) {
            throw cut;
        }
        if (std::strcmp(name, "xl/worksheets/sheet1.xml") != 0) continue;
        sheetSeen = true;
        // The end: the last row written, then the closing tags.
        QByteArray tail = part.right(4096).trimmed();
        if (!tail.endsWith("</worksheet>")) throw cut;
        if (lastRow < 0) continue;
        const qsizetype at = tail.lastIndexOf("<row r=\"");
        const QByteArray want = "<row r=\"" + QByteArray::number(lastRow + 1) + '"';
        if (at < 0 ? part.lastIndexOf(want) < 0 : tail.mid(at, want.size()) != want) throw cut;
    }
    if (!sheetSeen) throw cut;
}

}  // namespace

namespace {

// The cells of columns 0..cols-1, rows 0..rows-1 that hold text, row after
// row (each row left to right), as a writer of constant memory needs them:
// only the stored cells are visited, whatever size the table declares.
template <typename F>
void forEachCellByRows(const DataTable& table, int cols, int rows, F&& f)
{
    using Next = std::pair<int, int>;  // (row, column)
    std::priority_queue<Next, std::vector<Next>, std::greater<Next>> next;
    const int stored = std::min(cols, table.storedCols());
    for (int c = 0; c < stored; ++c) {
        const int r = table.nextCell(c, 0);
        if (r >= 0 && r < rows) next.emplace(r, c);
    }
    while (!next.empty()) {
        const auto [r, c] = next.top();
        next.pop();
        if (!f(c, r)) return;
        const int n = r + 1 < rows ? table.nextCell(c, r + 1) : -1;
        if (n >= 0 && n < rows) next.emplace(n, c);
    }
}

}  // namespace

void exportSpreadsheet(const DataTable& table, int cols, int rows, const QString& path)
{
    try {
        if (rows > kSheetMaxRows || cols > kSheetMaxCols)
            throw Error(QStringLiteral("a sheet holds at most %1 rows and %2 columns").arg(kSheetMaxRows).arg(kSheetMaxCols));
        const CNumbers cNumbers;
        WorkbookBuffer buffer;
        // Constant memory: rows go out one after another, as written below.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(QFile::encodeName(buffer.name()).constData(), &options);
        if (!wb) throw Error(writerText(LXW_ERROR_MEMORY_MALLOC_FAILED));
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Код 503");
        QString failure;
        if (!ws) failure = QStringLiteral("the sheet cannot be made (out of memory, or no room for temporary files)");
        const QChar sep = decimalSeparator();
        int lastRow = -1;  // of the cells written
        if (ws) forEachCellByRows(table, cols, rows, [&](int c, int r) {
            const QStringView text = table.cellView(c, r);
            double v = 0;
            lxw_error e;
            if (parseNumber(text, sep, &v)) {  // the number test, and a value in the double range
                e = worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v, nullptr);
            } else {
                e = worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(), nullptr);
            }
            if (e == LXW_NO_ERROR) lastRow = r;
            if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
                failure = QStringLiteral("cell %1 holds more than 32767 characters, more than a sheet cell can")
                              .arg(cellName(c, r));
            } else if (e != LXW_NO_ERROR) {
                failure = QStringLiteral("cell %1 cannot be written (%2)").arg(cellName(c, r), writerText(e));
            }
            return failure.isEmpty();
        });
        // Closing writes the workbook and frees it, also after a failure.
        errno = 0;
        const lxw_error closed = workbook_close(wb);
        if (!failure.isEmpty()) throw Error(failure);
        if (closed != LXW_NO_ERROR) throw Error(writerText(closed));
        const QByteArray bytes = buffer.bytes();
        checkWrittenWhole(bytes, lastRow);
        const QString reason = saveFileSafely(path, bytes);
        if (!reason.isEmpty()) throw Error(reason.endsWith(QLatin1Char('.')) ? reason.chopped(1) : reason);
    } catch (const Error& e) {
        throw Error(QStringLiteral("Cannot write spreadsheet \"%1\": %2.").arg(QDir::toNativeSeparators(path), e.message()));
    }
}

}  // namespace kor
