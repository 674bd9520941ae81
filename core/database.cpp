#include "database.h"

#include "error.h"
#include "numbers.h"
#include "textfile.h"

#include <kvn.h>

#include <QFile>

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

int declaredCount(const QString& text, bool columns)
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

void readDataBase(DataTable& table, const QStringList& lines)
{
    if (lines.isEmpty()) throw Error(QStringLiteral("List index out of bounds (0)"));
    table.setColCount(declaredCount(lines[0], true));
    if (lines.size() < 2) throw Error(QStringLiteral("List index out of bounds (1)"));
    table.setRowCount(declaredCount(lines[1], false));
    if (lines.size() >= 3) placeColumnRun(table, lines, 2);
}

namespace {

bool plainAscii(const QByteArray& bytes)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    unsigned char acc = 0;
    for (qsizetype i = 0; i < n; ++i) acc |= p[i];
    return acc < 0x80;
}

// Calls f(begin, length) for every line of the text, with the same line
// rules as splitLines().
template <typename Ch, typename F>
void forEachLine(const Ch* d, qsizetype n, F&& f)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = d[i];
        if (c == Ch('\r') || c == Ch('\n')) {
            f(d + start, i - start);
            if (c == Ch('\r') && i + 1 < n && d[i + 1] == Ch('\n')) ++i;
            start = i + 1;
        }
    }
    if (start < n) f(d + start, n - start);
}

// The two kinds of text a file is read from: its own 8-bit (ASCII) bytes, or
// the text decoded from it.
QString lineText(const char* p, qsizetype len) { return QString::fromLatin1(p, len); }
QString lineText(const QChar* p, qsizetype len) { return QString(p, len); }
bool lineIsNumber(const char* p, qsizetype len, QChar sep) { return isNumberLatin1(p, len, sep); }
bool lineIsNumber(const QChar* p, qsizetype len, QChar sep) { return isNumber(QStringView(p, len), sep); }
void storeLine(DataTable& t, int c, int r, const char* p, qsizetype len) { t.setCellLatin1(c, r, p, len); }
void storeLine(DataTable& t, int c, int r, const QChar* p, qsizetype len) { t.setCell(c, r, QStringView(p, len)); }

// readDataBase() over the lines of a text, without a list of lines: a file of
// millions of short lines costs its table only.
template <typename Ch>
void loadLines(DataTable& table, const Ch* d, qsizetype n)
{
    const QChar sep = decimalSeparator();
    qsizetype index = 0;
    int c = 0, r = 0;
    forEachLine(d, n, [&](const Ch* p, qsizetype len) {
        const qsizetype i = index++;
        if (i == 0) {
            table.setColCount(declaredCount(lineText(p, len), true));
            return;
        }
        if (i == 1) {
            table.setRowCount(declaredCount(lineText(p, len), false));
            return;
        }
        if (!lineIsNumber(p, len, sep)) {
            if (i != 2) ++c;
            r = 0;
        }
        storeLine(table, c, r, p, len);
        ++r;
    });
    if (index == 0) throw Error(QStringLiteral("List index out of bounds (0)"));
    if (index == 1) throw Error(QStringLiteral("List index out of bounds (1)"));
}

}  // namespace

void loadDataBase(DataTable& table, const QByteArray& bytes)
{
    if (plainAscii(bytes)) {
        loadLines(table, bytes.constData(), bytes.size());
        return;
    }
    const QString text = decodeText(bytes);
    loadLines(table, text.constData(), text.size());
}

void loadDataBase(DataTable& table, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Error(cannotOpenMessage(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) throw Error(cannotOpenMessage(path, f.errorString()));
    loadDataBase(table, bytes);
}

void loadTextFile(DataTable& table, const QString& path)
{
    readTextFile(table, readTextLines(path));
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
