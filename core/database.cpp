#include "core/database.h"

#include "core/analysis.h"

#include "core/error.h"
#include "core/numbers.h"
#include "core/textfile.h"

#include <QCoreApplication>
#include <kvn.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>


namespace kor {

namespace {

// What the lines of a file open and hold, counted as they are read: a file
// beyond kMaxFileColumns, kMaxFileValues or kMaxFileText is refused at the
// line (0-based) that passes the limit.
class RunLimits {
public:
    // A line that is no number, of `chars` characters: kept as text (in a
    // data base, the name that opens a column).
    void text(qsizetype line, qsizetype chars)
    {
        count(m_text, kMaxFileText, line, 8 + 2 * chars, QT_TRANSLATE_NOOP("kor::Error", "the file's lines that are no number take more than %1 MB to keep"),
              kMaxFileText >> 20);
    }
    // The line that opens a column; lineText() gives its text, asked only
    // when the file is refused: numbers of the other decimal mark, each a
    // name of its own, are then named.
    template <typename LineText>
    void column(qsizetype line, qsizetype chars, LineText&& lineText)
    {
        text(line, chars);
        if (++m_columns <= kMaxFileColumns) return;
        QString message = QCoreApplication::translate("kor::Error", "the file opens more than %1 columns (every line that is no number opens one), "
                                         "more than can be read here")
                              .arg(kMaxFileColumns);
        const QString t = lineText();
        if (isNumber(t, kCommaOrPoint) && !isNumber(t, readingSeparator()))
            message += QCoreApplication::translate("kor::Error", "; its numbers, such as \"%1\", are written with the decimal %2, which the locale "
                                      "in force, %3, does not read")
                           .arg(excerpt(t), t.contains(QLatin1Char(',')) ? QCoreApplication::translate("kor::Error", "comma") : QCoreApplication::translate("kor::Error", "point"),
                                numberLocaleName());
        throw Error(message, line);
    }
    void value(qsizetype line) { count(m_values, kMaxFileValues, line, 1, QT_TRANSLATE_NOOP("kor::Error", "the file holds more than %1 values below the column names")); }

private:
    static void count(qsizetype& n, qsizetype limit, qsizetype line, qsizetype add, const char* beyond,
                      qsizetype shown = -1)
    {
        n += add;
        if (n > limit)
            throw Error(QCoreApplication::translate("kor::Error", beyond).arg(shown < 0 ? limit : shown) +
                            QCoreApplication::translate("kor::Error", ", more than can be read here"),
                        line);
    }
    qsizetype m_columns = 0, m_values = 0, m_text = 0;
};

// A text file of more lines than a column takes, at the first line beyond.
Error tooManyLines()
{
    return Error(QCoreApplication::translate("kor::Error", "the file has more than %1 lines, more than can be read here").arg(kMaxDeclaredRows),
                 kMaxDeclaredRows);
}

}  // namespace

void placeColumnRun(DataTable& table, const QStringList& lines, qsizetype first)
{
    const QChar sep = readingSeparator();
    RunLimits limits;
    int c = 0, r = 0;
    for (qsizetype i = first; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (i == first || !isNumber(line, sep)) {
            limits.column(i, line.size(), [&] { return line; });
            if (i != first) ++c;
            r = 0;
        } else {
            limits.value(i);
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
        throw Error(QCoreApplication::translate("kor::Error", "The file declares %1 %2; at most %3 can be shown.")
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

namespace {

// The cells of ASCII text by the column run rule, into a table that holds
// none: each line is split, tested and stored in one pass over its bytes (the
// usual number, a sign and digits with at most one separator, at once; kept
// packed, without a text), and each column's rows below its name are placed
// at once.
void placeAsciiCells(DataTable& table, const char* p, qsizetype size, QChar separator, qsizetype firstLine)
{
    RunLimits limits;
    qsizetype lineIndex = firstLine;
    const char16_t sep = separator.unicode();
    const char* const end = p + size;
    // Rows 1.. of the column. Room for a usual column at once: a run that
    // grew and gave back a large block on the way would make the C library
    // keep the table's blocks after the table lets them go.
    DataTable::TextPlace name;
    const size_t room = std::min(size_t(size) / 2 + 1, size_t(1) << 16);
    std::vector<DataTable::TextPlace> run;
    run.reserve(room);
    int c = 0;
    // A long column is placed a run at a time as the run fills (the column's
    // places grow in place), so its places are never held twice.
    int placed = 0;
    const auto flush = [&] {
        table.placeRun(c, 1 + placed, run.data(), run.size());
        placed += int(run.size());
        run.clear();
    };
    const auto place = [&] {
        table.placeText(c, 0, name.start, name.size);
        flush();
        placed = 0;
    };
    bool opening = true;
    while (p < end) {
        const char* q = p;
        if (*q == '-' || *q == '+') ++q;
        const char* digitsFrom = q;
        bool sepSeen = false;
        for (; q < end; ++q) {
            const char ch = *q;
            if (ch >= '0' && ch <= '9') continue;
            if ((ch & 0x80) == 0 && isSeparator(char16_t(ch), sep) && !sepSeen) {
                sepSeen = true;
                continue;
            }
            break;
        }
        bool number;
        if (q == end || *q == '\n' || *q == '\r') {
            number = q - digitsFrom > (sepSeen ? 1 : 0);
        } else {
            while (q < end && *q != '\n' && *q != '\r') ++q;
            number = isNumberLatin1(p, q - p, separator);
        }
        if (!number && !opening) {
            place();
            ++c;
        }
        if (!number || opening) {
            limits.column(lineIndex, q - p, [&] { return QString::fromLatin1(p, q - p); });
            name = table.storeLatin1(p, q - p);
        } else {
            limits.value(lineIndex);
            run.push_back(table.storeLatin1(p, q - p));
            if (run.size() == room) flush();
        }
        opening = false;
        ++lineIndex;
        p = q;
        if (p < end) p += *p == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1;
    }
    if (!opening) place();
}

}  // namespace

void readCountsAndCells(DataTable& table, LineReader& lines, qsizetype firstCell, QStringList* header)
{
    const QChar sep = readingSeparator();
    QStringView text;
    if (!lines.next(&text)) throw missingLine(0);
    if (header) header->append(text.toString());
    table.setColCount(declaredCountAt(text, true, 0));
    if (!lines.next(&text)) throw missingLine(1);
    if (header) header->append(text.toString());
    table.setRowCount(declaredCountAt(text, false, 1));
    LineReader::Line line;
    // The lines between the counts and the cells (a project's records).
    for (qsizetype i = 2; i < firstCell; ++i) {
        if (!lines.next(&line)) return;
        if (header) header->append(line.ascii ? QString(line.bytes) : line.text.toString());
    }
    const char* ascii = nullptr;
    qsizetype asciiSize = 0;
    const qsizetype firstLine = lines.count();
    if (table.storedCols() == 0 && lines.takeAsciiRest(&ascii, &asciiSize)) {
        placeAsciiCells(table, ascii, asciiSize, sep, firstLine);
        return;
    }
    // The cells: an ASCII line is tested and stored from its bytes.
    RunLimits limits;
    int c = 0, r = 0;
    bool opening = true;
    while (lines.next(&line)) {
        const bool number = line.ascii ? isNumberLatin1(line.bytes.data(), line.bytes.size(), sep) : isNumber(line.text, sep);
        if (!number || opening) limits.column(lines.count() - 1, line.ascii ? line.bytes.size() : line.text.size(), [&] {
                return line.ascii ? QString(line.bytes) : line.text.toString();
            });
        else limits.value(lines.count() - 1);
        if (!number) {
            if (!opening) ++c;
            r = 0;
        }
        opening = false;
        if (line.ascii) table.setCellLatin1(c, r, line.bytes.data(), line.bytes.size());
        else table.setCell(c, r, line.text);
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
    const QChar sep = readingSeparator();
    RunLimits limits;
    LineReader::Line line;
    int row = 0;
    while (lines.next(&line)) {
        if (row == kMaxDeclaredRows) throw tooManyLines();
        if (line.ascii) {
            if (!isNumberLatin1(line.bytes.data(), line.bytes.size(), sep)) limits.text(row, line.bytes.size());
            table.setCellLatin1(0, row++, line.bytes.data(), line.bytes.size());
        } else {
            if (!isNumber(line.text, sep)) limits.text(row, line.text.size());
            table.setCell(0, row++, line.text);
        }
    }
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
    if (lines.size() > kMaxDeclaredRows) throw tooManyLines();
    table.setRowCount(lines.size());
    if (lines.isEmpty()) throw missingLine(0);
    const QChar sep = readingSeparator();
    RunLimits limits;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!isNumber(lines[i], sep)) limits.text(i, lines[i].size());
        table.setCell(0, int(i), lines[i]);
    }
}

QString dataBaseCellText(const QString& cell)
{
    return kvn::TchkVZpt(kvn::ProbelDel(singleLine(cell)));
}

namespace {

// The first row in [0, below) of the column whose cell is empty; -1 when none is.
int firstEmptyRow(const DataTable& table, int col, int below)
{
    for (int r = 0; r < below; ++r)
        if (table.cellView(col, r).isEmpty()) return r;
    return -1;
}

// The clean-up of ProbelDel and TchkVZpt done here for the usual cell, a
// short one of printable ASCII (a number): its blanks removed and its points
// made commas, into out (UTF-16 or bytes, room for the text's size); the
// length, or 0 for any other cell (the library cleans those).
constexpr qsizetype kPlainRoom = 64;
template <typename Char>
qsizetype plainCleanUp(QStringView text, Char* out)
{
    if (text.size() > kPlainRoom) return 0;
    // Printable ASCII without blanks (a number as a reader stores it) is
    // narrowed in one pass without a branch a character, which the compiler
    // turns into vector steps; any other text is looked at character by
    // character below.
    const char16_t* p = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype size = text.size();
    unsigned odd = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = p[i];
        odd |= unsigned(char16_t(u - u'!') > char16_t(u'~' - u'!'));
        out[i] = Char(u == u'.' ? u',' : u);
    }
    if (!odd) return size;
    qsizetype n = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || u >= 0x7F) return 0;
        if (u == u' ') continue;
        out[n++] = Char(u == u'.' ? u',' : u);
    }
    return n;
}

// Calls plain(text) for every non-empty cell of a data base of cells
// (0..cols-1, 0..rows-1), column by column; where it returns false (a cell
// plainCleanUp leaves to the library), f(line) with the cell made one line
// and cleaned as ProbelDel and TchkVZpt clean it, handed over without a copy.
// So a cell costs no allocation of its own. The texts are valid during the
// call only.
template <typename Plain, typename F>
void forEachCellLine(const DataTable& table, int cols, int rows, Plain&& plain, F&& f)
{
    // Columns beyond the stored ones hold nothing, whatever size is declared.
    const int storedCols = std::min(cols, table.storedCols());
    for (int c = 0; c < storedCols; ++c)
        table.forEachCell(c, [&](int r, QStringView text) {
            if (r >= rows || plain(text)) return;
            const QString cell = QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), text.size());
            f(QStringView(kvn::TchkVZpt(kvn::ProbelDel(singleLine(cell)))));
        });
}

// The same with every line handed to f, the usual ones cleaned here.
template <typename F>
void forEachCellLine(const DataTable& table, int cols, int rows, F&& f)
{
    char16_t line[kPlainRoom];
    forEachCellLine(
        table, cols, rows,
        [&](QStringView text) {
            const qsizetype n = plainCleanUp(text, line);
            if (n) f(QStringView(line, n));
            return n != 0;
        },
        f);
}

// Lines as UTF-8, each with its CR LF, in one buffer grown by half at a time.
class LineBytes {
public:
    LineBytes() = default;
    // The lines go after these bytes.
    explicit LineBytes(QByteArray head) : m_out(std::move(head)), m_used(m_out.size()) {}
    // Room for n more bytes at the end; done() then takes what was written.
    char* room(qsizetype n)
    {
        if (m_out.size() - m_used < n) m_out.resize(std::max(m_out.size() + m_out.size() / 2, m_used + n));
        return m_out.data() + m_used;
    }
    void done(qsizetype n) { m_used += n; }
    void append(QStringView line)
    {
        char* p = room(line.size() + 2);
        for (const QChar ch : line) {
            const char16_t u = ch.unicode();
            if (u >= 0x80) {
                const QByteArray utf8 = line.toUtf8();
                p = room(utf8.size() + 2);
                std::memcpy(p, utf8.constData(), size_t(utf8.size()));
                p += utf8.size();
                break;
            }
            *p++ = char(u);
        }
        *p++ = '\r';
        *p++ = '\n';
        m_used = p - m_out.data();
    }
    QByteArray take()
    {
        m_out.resize(m_used);
        return std::move(m_out);
    }
    // The bytes so far handed on once they are at least `least`, and let go.
    void drain(const ByteSink& sink, qsizetype least)
    {
        if (m_used < least) return;
        sink(m_out.constData(), m_used);
        m_used = 0;
    }

private:
    QByteArray m_out;
    qsizetype m_used = 0;
};

}  // namespace

ReadBackLoss firstReadBackLoss(const DataTable& table, int cols, int rows)
{
    // The writer's lines read back by the column run rule, cell by cell:
    // the first cell that lands elsewhere than it stood.
    const QChar sep = readingSeparator();
    const int storedCols = std::min(cols, table.storedCols());
    // What a cell's line is, cleaned as the writer cleans it (the usual cell
    // here without a copy of its own, any other by the library).
    enum Kind : unsigned char { Absent, Number, Other, Blank };
    // The usual cell, a sign and digits with at most one point or comma and
    // blanks anywhere, is a number when the cleaned comma separates: told in
    // one look at it; any other goes the writer's way.
    const bool commaSeparates = isNumberLatin1("0,5", 3, sep);
    auto kindOf = [&](int c, int r, QStringView cell) {
        // A value a reader told a plain decimal is the usual cell below.
        if (r > 0 && commaSeparates && table.plainDecimals(c)) return Number;
        // A packed number's line is its digits with a decimal comma, which
        // reads as a number under every locale.
        double packed = 0;
        if (table.packedNumber(c, r, &packed)) return Number;
        if (cell.size() <= kPlainRoom && commaSeparates) {
            int digits = 0;
            bool first = true, separator = false, usual = true;
            for (const QChar ch : cell) {
                const char16_t u = ch.unicode();
                if (u == u' ') continue;
                if (u >= u'0' && u <= u'9') ++digits;
                else if ((u == u'-' || u == u'+') && first) {
                } else if ((u == u'.' || u == u',') && !separator) separator = true;
                else {
                    usual = false;
                    break;
                }
                first = false;
            }
            if (usual && digits > 0) return Number;
        }
        char plain[kPlainRoom];
        const qsizetype n = plainCleanUp(cell, plain);
        if (n) return isNumberLatin1(plain, n, sep) ? Number : Other;
        const QString text = dataBaseCellText(cell.toString());
        return isNumber(text, sep) ? Number : text.isEmpty() ? Blank : Other;
    };
    bool first = true, found = false;
    int rc = 0, rr = 0;
    ReadBackLoss loss;
    auto visit = [&](int c, int r, Kind kind) {
        const bool number = kind == Number;
        const bool opening = first;
        const int lastColumn = first ? -1 : rc;
        if (first) {
            rc = 0;
            rr = 0;
        } else if (!number) {
            ++rc;
            rr = 0;
        }
        first = false;
        if (rc != c || rr != r) {
            found = true;
            // The first line opens column 0, whatever it holds.
            if (opening && c > 0) loss = {ReadBackLoss::EmptyColumn, 0, 0};
            else if (r > 0 && !number && !opening)
                loss = {kind == Blank ? ReadBackLoss::Blanks : ReadBackLoss::NotANumber, c, r};
            else if (r == 0 && number && !opening) loss = {ReadBackLoss::NumberName, c, 0};
            else if (const int empty = firstEmptyRow(table, c, r); empty >= 0) loss = {ReadBackLoss::EmptyCell, c, empty};
            else loss = {ReadBackLoss::EmptyColumn, lastColumn + 1, 0};
            return;
        }
        ++rr;
    };
    // The first few thousand cells in column order first: a loss near the
    // start (a word among the first values) is found without a walk of the
    // whole table.
    int looked = 0;
    for (int c = 0; c < storedCols && !found && looked < 4096; ++c) {
        const int stored = std::min(rows, table.storedRows(c));
        for (int r = table.nextCell(c, 0); r >= 0 && r < stored && !found && looked < 4096;
             r = table.nextCell(c, r + 1), ++looked)
            visit(c, r, kindOf(c, r, table.cellView(c, r)));
    }
    if (found || looked < 4096) return loss;  // the loss, or every cell seen
    first = true;
    rc = rr = 0;
    // Columns whose values are all told plain decimals: only their names and
    // their places are looked at.
    bool allPlain = commaSeparates;
    for (int c = 0; c < storedCols && allPlain; ++c) allPlain = table.plainDecimals(c);
    if (allPlain) {
        for (int c = 0; c < storedCols && !found; ++c) {
            const int stored = std::min(rows, table.storedRows(c));
            for (int r = table.nextCell(c, 0); r >= 0 && r < stored && !found; r = table.nextCell(c, r + 1))
                visit(c, r, r == 0 ? kindOf(c, 0, table.cellView(c, 0)) : Number);
        }
        return loss;
    }
    // Cells stored densely are told apart row by row, as their texts lie in
    // the store, then followed column by column.
    // (A byte a row of each column, made once the columns are known to be
    // dense, so no more than their rows hold.)
    std::vector<std::vector<unsigned char>> kinds;
    const bool byRows = table.forEachCellByRows(storedCols, [&](int c, int r, QStringView cell) {
        if (kinds.empty()) {
            kinds.resize(size_t(storedCols));
            for (int j = 0; j < storedCols; ++j)
                kinds[size_t(j)].assign(size_t(std::min(rows, table.storedRows(j))), Absent);
        }
        std::vector<unsigned char>& k = kinds[size_t(c)];
        if (size_t(r) < k.size()) k[size_t(r)] = kindOf(c, r, cell);
    });
    if (byRows) {
        for (int c = 0; c < int(kinds.size()) && !found; ++c) {
            const std::vector<unsigned char>& k = kinds[size_t(c)];
            for (size_t r = 0; r < k.size() && !found; ++r)
                if (k[r] != Absent) visit(c, int(r), Kind(k[r]));
        }
        return loss;
    }
    kinds = {};
    for (int c = 0; c < storedCols && !found; ++c) {
        const int stored = std::min(rows, table.storedRows(c));
        table.forEachCell(c, [&](int r, QStringView cell) {
            if (!found && r < stored) visit(c, r, kindOf(c, r, cell));
        });
    }
    return loss;
}

QString readBackWarning(const DataTable& table, int cols, int rows)
{
    const ReadBackLoss loss = firstReadBackLoss(table, cols, rows);
    if (!loss) return QString();
    const QString name = table.cellView(loss.column, 0).toString();
    const QString column = name.isEmpty() ? QStringLiteral("Column %1").arg(loss.column)
                                          : QStringLiteral("Column %1 \"%2\"").arg(loss.column).arg(excerpt(name));
    const QString cell = excerpt(table.cellView(loss.column, loss.row));
    QString what;
    switch (loss.kind) {
    case ReadBackLoss::EmptyCell:
        what = loss.row == 0 ? QStringLiteral("%1 has no name and there are values below it: the file leaves empty cells "
                                              "out, so they will be read as values of the column before.")
                                   .arg(column)
                             : QStringLiteral("%1, row %2 is empty and there are values below it: the file leaves empty "
                                              "cells out, so they will be read one row higher.")
                                   .arg(column)
                                   .arg(loss.row);
        break;
    case ReadBackLoss::EmptyColumn:
        what = QStringLiteral("Column %1 is empty: the file leaves empty cells out, so the columns after it will be "
                              "read one column further left.")
                   .arg(loss.column);
        break;
    case ReadBackLoss::NotANumber:
        what = QStringLiteral("%1, row %2 holds \"%3\", which is not a number: it will be read as the name of a new "
                              "column.")
                   .arg(column)
                   .arg(loss.row)
                   .arg(cell);
        break;
    case ReadBackLoss::Blanks:
        what = QStringLiteral("%1, row %2 holds only blanks: it is written as an empty line and will be read as a new "
                              "column without a name.")
                   .arg(column)
                   .arg(loss.row);
        break;
    case ReadBackLoss::NumberName:
        what = QStringLiteral("The name of column %1 is the number \"%2\": it will be read as a value of the column "
                              "before.")
                   .arg(loss.column)
                   .arg(cell);
        break;
    case ReadBackLoss::None:
        break;
    }
    return QStringLiteral("The table will not read back as it is. ") + what +
           QStringLiteral(" (Columns and rows are counted from 0; row 0 holds the names.)");
}

QString lostValuesMessage(const DataTable& table)
{
    for (int c = 0; c < table.storedCols(); ++c)
        if (table.nextCell(c, 1) >= 0) return QString();
    const QChar reading = readingSeparator();
    for (int c = 0; c < table.storedCols(); ++c) {
        const QStringView name = table.cellView(c, 0);
        if (!isNumber(name, kCommaOrPoint) || isNumber(name, reading)) continue;
        const bool comma = name.contains(QLatin1Char(','));
        return QStringLiteral("No value of the table was read: every line of its cells became the name of a column. "
                              "Its numbers, such as \"%1\", are written with the decimal %2, which the locale in "
                              "force, %3, does not read.")
            .arg(excerpt(name), comma ? QStringLiteral("comma") : QStringLiteral("point"), numberLocaleName());
    }
    return QString();
}

QStringList dataBaseLines(const DataTable& table, int cols, int rows)
{
    QStringList out;
    out.append(QString::number(cols));
    out.append(QString::number(rows));
    forEachCellLine(table, cols, rows, [&](QStringView line) { out.append(line.toString()); });
    return out;
}

namespace {

// The data base's bytes of a table stored densely, its cells read row by
// row as they lie in the store, each line written in its column's place:
// every column is first given room for its cells' sizes (a line of the
// usual cell is at most its cell's length and CR LF), the columns are then
// closed up. A column whose lines need more (letters beyond ASCII) has its
// lines counted first and is written again. False for any other table.
bool dataBaseBytesByRows(const QByteArray& head, const DataTable& table, int cols, int rows, QByteArray* bytes)
{
    const int storedCols = std::min(cols, table.storedCols());
    const size_t n = size_t(std::max(storedCols, 0));
    std::vector<qsizetype> room(n + 1, 0), used(n, 0);
    const bool dense = table.forEachCellByRows(storedCols, [&](int c, int r, QStringView cell) {
        if (r < rows) room[size_t(c) + 1] += cell.size() + 2;
    });
    if (!dense) return false;
    bool fits = true;
    for (int pass = 0; pass < 2; ++pass) {
        room[0] = head.size();
        for (size_t c = 1; c <= n; ++c) room[c] += room[c - 1];
        QByteArray out(room[n], Qt::Uninitialized);
        std::memcpy(out.data(), head.constData(), size_t(head.size()));
        std::fill(used.begin(), used.end(), 0);
        table.forEachCellByRows(storedCols, [&](int c, int r, QStringView cell) {
            if (r >= rows) return;
            const size_t k = size_t(c);
            if (room[k] + used[k] + cell.size() + 2 <= room[k + 1]) {
                char* p = out.data() + room[k] + used[k];
                const qsizetype m = plainCleanUp(cell, p);
                if (m) {
                    p[m] = '\r';
                    p[m + 1] = '\n';
                    used[k] += m + 2;
                    return;
                }
            }
            const QByteArray line = dataBaseCellText(cell.toString()).toUtf8();
            if (room[k] + used[k] + line.size() + 2 > room[k + 1]) {
                fits = false;
                used[k] += line.size() + 2;  // counted for the second pass
                return;
            }
            char* p = out.data() + room[k] + used[k];
            std::memcpy(p, line.constData(), size_t(line.size()));
            p[line.size()] = '\r';
            p[line.size() + 1] = '\n';
            used[k] += line.size() + 2;
        });
        if (fits) {
            // Close up the columns.
            qsizetype at = room[0];
            for (size_t c = 0; c < n; ++c) {
                if (at != room[c]) std::memmove(out.data() + at, out.data() + room[c], size_t(used[c]));
                at += used[c];
            }
            out.truncate(at);
            *bytes = std::move(out);
            return true;
        }
        // A column needed more room: all written again, each column with
        // room for what its lines were counted at.
        for (size_t c = 0; c < n; ++c) room[c + 1] = used[c];
        fits = true;
    }
    return false;
}

}  // namespace

QByteArray dataBaseBytes(const DataTable& table, int cols, int rows)
{
    return cellBytesAfter(encodeLines({QString::number(cols), QString::number(rows)}), table, cols, rows);
}

namespace {
// The cell lines into `out`, the usual cell cleaned straight into the
// bytes; after() is called after each line.
template <typename After>
void putCellLines(LineBytes& out, const DataTable& table, int cols, int rows, After&& after)
{
    forEachCellLine(
        table, cols, rows,
        [&](QStringView text) {
            if (text.size() > kPlainRoom) return false;
            char* p = out.room(text.size() + 2);
            const qsizetype n = plainCleanUp(text, p);
            if (!n) return false;
            p[n] = '\r';
            p[n + 1] = '\n';
            out.done(n + 2);
            after();
            return true;
        },
        [&](QStringView line) {
            out.append(line);
            after();
        });
}
}  // namespace

QByteArray cellBytesAfter(QByteArray head, const DataTable& table, int cols, int rows)
{
    QByteArray bytes;
    if (dataBaseBytesByRows(head, table, cols, rows, &bytes)) return bytes;
    LineBytes out(std::move(head));
    putCellLines(out, table, cols, rows, [] {});
    return out.take();
}

void writeDataBase(const DataTable& table, const QString& path)
{
    const int cols = table.colCount(), rows = table.rowCount();
    // A long table is written a megabyte at a time, so that its file is never
    // held whole beside it; the same bytes as dataBaseBytes().
    constexpr qint64 kStreamedCells = qint64(4) << 20;
    if (qint64(std::min(cols, table.storedCols())) * rows < kStreamedCells) {
        writeFileSafely(path, dataBaseBytes(table, cols, rows));
        return;
    }
    writeFileSafely(path, [&](const ByteSink& sink) {
        constexpr qsizetype kPiece = qsizetype(1) << 20;
        LineBytes out(encodeLines({QString::number(cols), QString::number(rows)}));
        putCellLines(out, table, cols, rows, [&] { out.drain(sink, kPiece); });
        out.drain(sink, 1);
    });
}

void writeTextColumn(const DataTable& table, const QString& path)
{
    // The bytes encodeLines() gives, made without a list of lines.
    LineBytes out;
    const int n = table.storedRows(0);
    for (int r = 0; r < n; ++r) {
        const QStringView cell = table.cellView(0, r);
        if (cell.contains(u'\r') || cell.contains(u'\n')) out.append(singleLine(cell.toString()));
        else out.append(cell);
    }
    writeFileSafely(path, out.take());
}

}  // namespace kor
