#include "database.h"

#include "error.h"
#include "numbers.h"
#include "textfile.h"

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

void readDataBase(DataTable& table, const QStringList& lines)
{
    if (lines.isEmpty()) throw Error(QStringLiteral("List index out of bounds (0)"));
    table.setColCount(toInt(lines[0]));
    if (lines.size() < 2) throw Error(QStringLiteral("List index out of bounds (1)"));
    table.setRowCount(toInt(lines[1]));
    if (lines.size() >= 3) placeColumnRun(table, lines, 2);
}

void readTextFile(DataTable& table, const QStringList& lines)
{
    table.setRowCount(lines.size());
    if (lines.isEmpty()) throw Error(QStringLiteral("List index out of bounds (0)"));
    for (qsizetype i = 0; i < lines.size(); ++i) table.setCell(0, int(i), lines[i]);
}

QStringList dataBaseLines(const DataTable& table, int cols, int rows)
{
    QStringList out;
    out.append(QString::number(cols));
    out.append(QString::number(rows));
    for (int c = 0; c < cols; ++c) {
        const int stored = std::min(rows, table.storedRows(c));
        for (int r = 0; r < stored; ++r) {
            const QString& text = table.cell(c, r);
            if (text.isEmpty()) continue;
            out.append(kvn::TchkVZpt(kvn::ProbelDel(text)));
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
