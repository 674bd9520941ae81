#include "core/database.h"

#include "core/error.h"
#include "core/numbers.h"
#include "core/textfile.h"

#include <kvn.h>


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

QStringList dataBaseLines(const DataTable& table, int cols, int rows)
{
    QStringList out;
    out.append(QString::number(cols));
    out.append(QString::number(rows));
    // Columns beyond the stored ones hold nothing, whatever size is declared.
    const int storedCols = std::min(cols, table.storedCols());
    for (int c = 0; c < storedCols; ++c) {
        const int stored = std::min(rows, table.storedRows(c));
        for (int r = 0; r < stored; ++r) {
            const QString& text = table.cell(c, r);
            if (text.isEmpty()) continue;
            out.append(kvn::TchkVZpt(kvn::ProbelDel(singleLine(text))));
        }
    }
    return out;
}

void writeDataBase(const DataTable& table, const QString& path)
{
    writeTextLines(path, dataBaseLines(table, table.colCount(), table.rowCount()));
}

void writeTextColumn(const DataTable& table, const QString& path)
{
    QStringList out;
    const int n = table.storedRows(0);
    for (int r = 0; r < n; ++r) out.append(table.cell(0, r));
    writeTextLines(path, out);
}

}  // namespace kor
