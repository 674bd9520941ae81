#include "spreadsheet.h"

#include "error.h"
#include "numbers.h"
#include "xls_reader.h"
#include "xlsx_reader.h"
#include "xlsx_sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kor {

QString cellName(int col, int row)
{
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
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
        for (const SheetCell& c : sheet.cells) fresh.placeText(c.col, c.row, c.text.start, c.text.size);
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

// The temporary file beside the target; removed unless it became the target.
class TempBeside {
public:
    explicit TempBeside(const QString& target)
    {
        const QFileInfo fi(target);
        QTemporaryFile t(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".XXXXXX"));
        t.setAutoRemove(false);
        if (!t.open())
            throw Error(QStringLiteral("no file can be made in the folder %1 (%2)")
                            .arg(QDir::toNativeSeparators(fi.absolutePath()), t.errorString()));
        m_name = t.fileName();
        t.close();
    }
    ~TempBeside()
    {
        if (!m_name.isEmpty()) QFile::remove(m_name);
    }
    const QString& name() const { return m_name; }

    void replace(const QString& target)
    {
        // Readable as a file saved in the ordinary way; an existing file keeps its permissions.
        QFile::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                               QFileDevice::ReadOther;
        if (QFileInfo::exists(target)) p = QFile::permissions(target);
        QFile::setPermissions(m_name, p);
        if (std::rename(QFile::encodeName(m_name).constData(), QFile::encodeName(target).constData()) != 0)
            throw Error(QStringLiteral("the file cannot be replaced (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
        m_name.clear();
    }

private:
    QString m_name;
};

QString writerText(lxw_error e)
{
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("there is not enough memory");
    case LXW_ERROR_CREATING_XLSX_FILE: return QStringLiteral("the file cannot be created");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE: return QStringLiteral("a temporary file cannot be written (is the disk full?)");
    default: return QString::fromUtf8(lxw_strerror(e));
    }
}

// libxlsxwriter does not report every failed write: a full disk cuts its
// temporary sheet data or the archive short and the close still succeeds.
// So the file is read back before it replaces anything: it must be a whole
// archive whose sheet ends at the last cell written.
void checkWrittenWhole(const QString& name, int lastRow, int lastCol)
{
    const Error cut(QStringLiteral("the file was not written whole (is the disk full?)"));
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(name).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z) throw cut;
    zip_discard(z);
    SheetContent back;
    try {
        // Our own file, as large as the table: not held to the caps of files from elsewhere.
        xlsx::Limits own;
        own.maxPartBytes = own.maxTotalBytes = own.maxStreamBytes = qint64(1) << 40;
        SheetBudget all;
        all.maxCells = all.maxChars = all.maxSharedChars = qint64(1) << 40;
        back = xlsx::readWorkbook(name, std::max(kSheetMaxRows, kSheetMaxCols), own, all);
    } catch (const Error&) {
        throw cut;
    }
    if (lastRow >= 0 && (back.size.rows != lastRow + 1 || back.size.cols != lastCol + 1)) throw cut;
}

}  // namespace

void exportSpreadsheet(const DataTable& table, int cols, int rows, const QString& path)
{
    try {
        if (rows > kSheetMaxRows || cols > kSheetMaxCols)
            throw Error(QStringLiteral("a sheet holds at most %1 rows and %2 columns").arg(kSheetMaxRows).arg(kSheetMaxCols));
        TempBeside temp(path);
        // Constant memory: rows go out one after another, as written below.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(QFile::encodeName(temp.name()).constData(), &options);
        if (!wb) throw Error(writerText(LXW_ERROR_MEMORY_MALLOC_FAILED));
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Код 503");
        QString failure;
        if (!ws) failure = QStringLiteral("the sheet cannot be made (out of memory, or no room for temporary files)");
        const QChar sep = decimalSeparator();
        int lastRow = -1, lastCol = -1;  // of the cells written
        for (int r = 0; r < rows && failure.isEmpty(); ++r) {
            for (int c = 0; c < cols; ++c) {
                const QString& text = table.cell(c, r);
                if (text.isEmpty()) continue;
                double v = 0;
                lxw_error e;
                if (parseNumber(text, sep, &v)) {  // the number test, and a value in the double range
                    e = worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v, nullptr);
                } else {
                    e = worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(), nullptr);
                }
                if (e == LXW_NO_ERROR) {
                    lastRow = r;
                    lastCol = std::max(lastCol, c);
                }
                if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
                    failure = QStringLiteral("cell %1 holds more than 32767 characters, more than a sheet cell can")
                                  .arg(cellName(c, r));
                } else if (e != LXW_NO_ERROR) {
                    failure = QStringLiteral("cell %1 cannot be written (%2)").arg(cellName(c, r), writerText(e));
                }
                if (!failure.isEmpty()) break;
            }
        }
        // Closing writes the file and frees the workbook, also after a failure.
        const lxw_error closed = workbook_close(wb);
        if (!failure.isEmpty()) throw Error(failure);
        if (closed != LXW_NO_ERROR) throw Error(writerText(closed));
        checkWrittenWhole(temp.name(), lastRow, lastCol);
        temp.replace(path);
    } catch (const Error& e) {
        throw Error(QStringLiteral("Cannot write spreadsheet \"%1\": %2.").arg(QDir::toNativeSeparators(path), e.message()));
    }
}

}  // namespace kor
