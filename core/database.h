#pragma once
// The data base file (.kvb) and the single-column text file (.txt).
//
// Data base file: line 0 the column count, line 1 the row count (names
// included), then the cells column after column by the column run rule: a line
// that passes the number test goes into (c, r); any other line is a column
// name that opens the next column (the very first cell line opens column 0
// whatever it is); r advances after every line.
#include "core/datatable.h"
#include "core/textfile.h"

#include <QStringList>

namespace kor {

// The largest shown size a file may declare: a grid and nine column lists
// of more columns cannot be shown; rows as many as a long record's 10^8
// numbers under their names (a grid shows the first kMaxGridRows of them).
constexpr int kMaxDeclaredCols = 65535;
constexpr int kMaxDeclaredRows = 100000001;
constexpr int kMaxGridRows = 16777216;

// The most a data base (or a project's table) may hold, whatever it
// declares: the columns its lines open (every line that is no number opens
// one, and a column costs its place beside its text) and the values below
// their names, in all its columns; a text file's lines. A file beyond one of
// them is refused at the line that passes it, with the limit in the message.
// The lines that are no number are kept as text (a place of 8 bytes and
// 2 bytes a character), at most kMaxFileText bytes of them in all.
constexpr int kMaxFileColumns = 1 << 20;
constexpr qsizetype kMaxFileValues = 100000000;
constexpr qsizetype kMaxFileText = qsizetype(32) << 20;

// A declared column or row count (line 0 or 1 of a data base or project):
// a whole number, refused with a clear message above the limits.
int declaredCount(QStringView text, bool columns);
// declaredCount() of line `index` of a file; its error knows the line.
int declaredCountAt(QStringView text, bool columns, qsizetype index);

// Places lines[first..] into the table by the column run rule.
void placeColumnRun(DataTable& table, const QStringList& lines, qsizetype first);

// Sets the shown size from lines 0 and 1, then places lines 2 onward. Throws
// "'%s' is not a valid integer value" for a bad count line; the table then
// keeps what was set before the failing line.
void readDataBase(DataTable& table, const QStringList& lines);

// readDataBase() over a LineReader, without a list of lines: the shown size
// from lines 0 and 1, the cells from line `firstCell` on by the column run
// rule (2 in a data base; a project's table begins at its line 33, the lines
// between are passed over, or gathered with the counts into `header`). A file
// costs its bytes and its table only.
void readCountsAndCells(DataTable& table, LineReader& lines, qsizetype firstCell, QStringList* header = nullptr);

// Reads a data base file from disk or memory: the same table and errors as
// readDataBase over readTextLines. Throws kor::Error.
void loadDataBase(DataTable& table, const QString& path);
void loadDataBase(DataTable& table, const QByteArray& bytes);

// Row count = number of lines; line i into cell (0, i). Throws for an empty file
// (the table keeps one empty row).
void readTextFile(DataTable& table, const QStringList& lines);

// Reads a text file from disk (or the lines of a reader) into column 0: the
// same table and errors as readTextFile over readTextLines. Throws kor::Error.
void loadTextFile(DataTable& table, const QString& path);
void loadTextFile(DataTable& table, LineReader& lines);

// A non-empty cell as the data base writer writes it: a line break in it
// turned into a blank, then ProbelDel and TchkVZpt applied (blanks removed,
// every point a comma). A cell of blanks only gives an empty line.
QString dataBaseCellText(const QString& cell);

// The lines of a data base file for cells (0..cols-1, 0..rows-1): the counts,
// then every non-empty cell column by column as dataBaseCellText() writes it.
QStringList dataBaseLines(const DataTable& table, int cols, int rows);

// Where cells (0..cols-1, 0..rows-1), written column by column without their
// empty cells, would not come back in their places when read by the column
// run rule (a data base file, the table of a project).
struct ReadBackLoss {
    enum Kind {
        None,
        EmptyCell,    // an empty cell with cells below it: they move up
        EmptyColumn,  // an empty column with columns after it: they move left
        NotANumber,   // a value that is no number: it starts a new column
        Blanks,       // a value of blanks only: written empty, it starts a new column
        NumberName,   // a name that is a number: it joins the column before
    };
    Kind kind = None;
    int column = -1;
    int row = -1;
    explicit operator bool() const { return kind != None; }
};
// The first such cell in writing order (None when the table comes back).
ReadBackLoss firstReadBackLoss(const DataTable& table, int cols, int rows);
// What is lost, for the user: "Column 1 "B", row 3 is empty and there are
// values below it: ..." (columns and rows counted from 0, row 0 the names);
// empty when nothing is.
QString readBackWarning(const DataTable& table, int cols, int rows);

// A table read from lines whose values all became column names: no cell
// below row 0, and names that are numbers with a decimal separator the
// locale in force does not read ("1.5" under a locale of the comma). The
// message names that separator and the locale; empty for any other table.
QString lostValuesMessage(const DataTable& table);

// dataBaseLines() as a file's bytes (UTF-8, CR LF after each), made in one
// buffer without a list of lines: encodeLines(dataBaseLines(...)).
QByteArray dataBaseBytes(const DataTable& table, int cols, int rows);
// `head`, then the cell lines of dataBaseBytes() (without its counts), in
// the same one buffer (a project's header before its table).
QByteArray cellBytesAfter(QByteArray head, const DataTable& table, int cols, int rows);

// Writes dataBaseBytes() of the shown size to path, safely.
void writeDataBase(const DataTable& table, const QString& path);

// Writes column 0 from row 0 down to the last stored cell, one line per row.
void writeTextColumn(const DataTable& table, const QString& path);

}  // namespace kor
