#include "core/database.h"

#include "core/error.h"
#include "core/numbers.h"
#include "core/textfile.h"

#include <kvn.h>

#include <algorithm>
#include <iterator>

namespace kor {

void placeColumnRun(DataTable& table, const QStringList& lines, qsizetype first)
{
    const QChar sep = decimalSeparator();
    int c = 0, r = 0;
    for (qsizetype i = first; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!isNumber(line, sep)) {
            if (i != first) ++c;
            r = 0;
        }
        table.setCell(c, r, line);
        ++r;
    }
}

int declaredCount(QStringView text, bool columns)
{
    const int n = toInt(text);
    const int limit = columns ? kMaxDeclaredCols : kMaxDeclaredRows;
    if (n > limit)
        throw Error(QStringLiteral("The file declares %1 %2; at most %3 can be shown.")
                        .arg(n)
                        .arg(columns ? QStringLiteral("columns") : QStringLiteral("rows"))
                        .arg(limit));
    return n;
}

int declaredCountAt(QStringView text, bool columns, qsizetype index)
{
    try {
        return declaredCount(text, columns);
    } catch (const Error& e) {
        throw Error(e.message(), index);
    }
}

void readDataBase(DataTable& table, const QStringList& lines)
{
    if (lines.isEmpty()) throw missingLine(0);
    table.setColCount(declaredCountAt(lines[0], true, 0));
    if (lines.size() < 2) throw missingLine(1);
    table.setRowCount(declaredCountAt(lines[1], false, 1));
    if (lines.size() >= 3) placeColumnRun(table, lines, 2);
}

void readCountsAndCells(DataTable& table, LineReader& lines, qsizetype firstCell)
{
    const QChar sep = decimalSeparator();
    QStringView line;
    if (!lines.next(&line)) throw missingLine(0);
    table.setColCount(declaredCountAt(line, true, 0));
    if (!lines.next(&line)) throw missingLine(1);
    table.setRowCount(declaredCountAt(line, false, 1));
    int c = 0, r = 0;
    while (lines.next(&line)) {
        const qsizetype i = lines.count() - 1;
        if (i < firstCell) continue;
        if (!isNumber(line, sep)) {
            if (i != firstCell) ++c;
            r = 0;
        }
        table.setCell(c, r, line);
        ++r;
    }
}

void loadDataBase(DataTable& table, const QByteArray& bytes)
{
    LineReader lines(bytes);
    readCountsAndCells(table, lines, 2);
}

void loadDataBase(DataTable& table, const QString& path)
{
    LineReader lines = LineReader::open(path);
    readingFile(path, [&] { readCountsAndCells(table, lines, 2); });
}

void loadTextFile(DataTable& table, LineReader& lines)
{
    QStringView line;
    int row = 0;
    while (lines.next(&line)) table.setCell(0, row++, line);
    table.setRowCount(row);
    if (row == 0) throw missingLine(0);
}

void loadTextFile(DataTable& table, const QString& path)
{
    LineReader lines = LineReader::open(path);
    readingFile(path, [&] { loadTextFile(table, lines); });
}

void readTextFile(DataTable& table, const QStringList& lines)
{
    table.setRowCount(lines.size());
    if (lines.isEmpty()) throw missingLine(0);
    for (qsizetype i = 0; i < lines.size(); ++i) table.setCell(0, int(i), lines[i]);
}

namespace {

// The clean-up of ProbelDel and TchkVZpt done here for the usual cell, a
// short one of printable ASCII (a number): its blanks removed and its points
// made commas, into out; the length, or 0 for any other cell (the library
// cleans those).
qsizetype plainCleanUp(QStringView text, char16_t* out, qsizetype room)
{
    if (text.size() > room) return 0;
    qsizetype n = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || u >= 0x7F) return 0;
        if (u == u' ') continue;
        out[n++] = u == u'.' ? u',' : u;
    }
    return n;
}

// Calls f(line) for every cell line of a data base of cells (0..cols-1,
// 0..rows-1): each non-empty cell, column by column, made one line and
// cleaned as ProbelDel and TchkVZpt clean it (the usual short ASCII cell by
// plainCleanUp, any other by the library, handed over without a copy), so a
// cell costs no allocation of its own. The text f gets is valid during the
// call only.
template <typename F>
void forEachCellLine(const DataTable& table, int cols, int rows, F&& f)
{
    // Columns beyond the stored ones hold nothing, whatever size is declared.
    const int storedCols = std::min(cols, table.storedCols());
    char16_t plain[64];
    for (int c = 0; c < storedCols; ++c)
        table.forEachCell(c, [&](int r, QStringView text) {
            if (r >= rows) return;
            if (const qsizetype n = plainCleanUp(text, plain, qsizetype(std::size(plain)))) {
                f(QStringView(plain, n));
                return;
            }
            const QString cell = QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), text.size());
            f(QStringView(kvn::TchkVZpt(kvn::ProbelDel(singleLine(cell)))));
        });
}

// Appends a line and its CR LF as UTF-8.
void appendLine(QByteArray& out, QStringView line)
{
    const qsizetype at = out.size();
    // Grown by half at a time, not line by line.
    if (out.capacity() < at + line.size() + 2) out.reserve(std::max(out.capacity() + out.capacity() / 2, at + line.size() + 2));
    out.resize(at + line.size() + 2);
    char* p = out.data() + at;
    for (const QChar ch : line) {
        const char16_t u = ch.unicode();
        if (u >= 0x80) {
            out.resize(at);
            out.append(line.toUtf8());
            out.append("\r\n", 2);
            return;
        }
        *p++ = char(u);
    }
    *p++ = '\r';
    *p = '\n';
}

}  // namespace

QStringList dataBaseLines(const DataTable& table, int cols, int rows)
{
    QStringList out;
    out.append(QString::number(cols));
    out.append(QString::number(rows));
    forEachCellLine(table, cols, rows, [&](QStringView line) { out.append(line.toString()); });
    return out;
}

QByteArray dataBaseBytes(const DataTable& table, int cols, int rows)
{
    QByteArray out;
    appendLine(out, QString::number(cols));
    appendLine(out, QString::number(rows));
    forEachCellLine(table, cols, rows, [&](QStringView line) { appendLine(out, line); });
    return out;
}

void writeDataBase(const DataTable& table, const QString& path)
{
    writeFileSafely(path, dataBaseBytes(table, table.colCount(), table.rowCount()));
}

void writeTextColumn(const DataTable& table, const QString& path)
{
    QStringList out;
    const int n = table.storedRows(0);
    for (int r = 0; r < n; ++r) out.append(table.cell(0, r));
    writeTextLines(path, out);
}

}  // namespace kor
