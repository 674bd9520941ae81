#pragma once
// Delimited text tables: .csv and .tsv files, and a text file opened where a
// spreadsheet is expected (as a spreadsheet application opens one).
//
// Fields are separated by ';', ',', a tab, or runs of blanks (spaces and
// tabs). Quotes as in RFC 4180: a field that begins with '"' runs to the
// next lone '"', a doubled quote inside stands for one, and a line break
// inside becomes one blank (a cell holds one line). CR, LF and CR LF end a
// record; a final break makes no extra record. A byte-order mark selects
// UTF-8 or UTF-16 (a byte that is no UTF-8 then becomes one replacement
// character; a mark later in the text is a character); without one the text
// is UTF-8, and a file that is not valid UTF-8 is read as Windows-1251, as
// every text file of the suite.
//
// How a file is laid out is detected from its first lines (detectDelimited,
// a pure function): the delimiter, the decimal mark, whether the first row
// holds the column names, whether the row below them holds units, and how
// many title or comment lines come before the table. Every guess can be
// given instead.
//
// The table: row 0 the column names (without a header row "Column 1",
// "Column 2", ...: a name that is a number would not read back from a data
// base; units, when there is a units row, are added to the names: "U, V"),
// the rows below one record each. A field that passes the number test with
// the file's decimal mark lands with the locale's decimal separator (the
// digits as written, blanks around removed), so it reads as a number in the
// table as every reader's numbers do; so does one that passes it with the
// other mark (a file joined from two sources), and the read tells the first
// line of such a number (delimitedWarning); any other field is copied (an unquoted
// one without the blanks around it). Short rows leave their cells empty. The
// table is as wide as its last column holding a value and as high as its
// last row holding one.
//
// A read is bounded: at most 65,535 columns, 100 million cells holding a
// value and 32 million characters in a field, from a file of at most 4 GB;
// a number is kept packed in its cell (no text), so a table costs about its
// file's size and 8 bytes a number. Anything beyond, an unclosed quote, NUL bytes or
// a binary file ends the read with a clear message, and the table it was to
// fill is not touched.
#include "core/datatable.h"
#include "core/spreadsheet.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace kor {

struct DelimitedFormat {
    // ';', ',', '\t', or ' ' for runs of blanks.
    char16_t delimiter = u';';
    // ',' or '.'.
    char16_t decimal = u',';
    // The first row of the table holds the column names.
    bool header = true;
    // The row below the names holds units (only with a header).
    bool units = false;
    // Lines before the table (a title, comments), passed over.
    int skip = 0;
    // Told by a read, not a part of the layout: the first line (from 0) of
    // a number written with the other decimal mark, which is read as a
    // number all the same; -1 when there was none.
    qsizetype otherMarkLine = -1;

    bool operator==(const DelimitedFormat& o) const
    {
        return delimiter == o.delimiter && decimal == o.decimal && header == o.header && units == o.units &&
               skip == o.skip;
    }
    bool operator!=(const DelimitedFormat& o) const { return !(*this == o); }
};

// The delimiters in the order they are offered and preferred.
inline constexpr char16_t kDelimiters[] = {u';', u',', u'\t', u' '};

// Detects the layout from the first lines of a file. `cut`: the text stops
// inside the file, so its last line may be incomplete and is not looked at.
// A delimiter or decimal mark given (not 0) is taken as it is and the rest
// detected with it.
DelimitedFormat detectDelimited(QStringView firstLines, bool cut = false, char16_t delimiter = 0, char16_t decimal = 0);

// What was detected or chosen, for a caption: `";" delimiter, decimal
// comma, header row, units row, 2 lines skipped`.
QString describeDelimited(const DelimitedFormat& format);
// The warning of a read that met numbers with the other decimal mark:
// "numbers with the decimal point from line 20002 on are read as numbers
// too"; empty when it met none. describeDelimited() ends with it.
QString delimitedWarning(const DelimitedFormat& format);

// The first lines of a file (at most 64 KB of it, whole lines where there
// are line breaks), decoded as the reader decodes them: enough to detect the
// layout and to preview the table.
struct DelimitedSample {
    QString text;
    bool cut = false;  // the file goes on past `text`
};
// Throws kor::Error for a file that cannot be read or is not text.
DelimitedSample sampleDelimited(const QString& path);

// The table `format` makes of `text` (a sample), at most `maxRows` rows
// including the names: the import dialog's preview. Throws kor::Error as
// the reader does, except for a quote still open where a cut sample ends.
void readDelimitedText(DataTable& table, QStringView text, const DelimitedFormat& format, int maxRows,
                       bool cut = false);

// Reads a whole file into `table` (which it replaces only when the read
// succeeded), with `format` or, when it is null, the detected layout.
// Returns the layout used. Throws kor::Error.
DelimitedFormat readDelimited(DataTable& table, QByteArray bytes, const DelimitedFormat* format = nullptr);
DelimitedFormat loadDelimited(DataTable& table, const QString& path, const DelimitedFormat* format = nullptr);

// The number test of 8-bit text that has no blanks around it, with `mark`
// as decimal separator: what isNumberLatin1() says of it, in one pass.
bool isBareNumber(const char* p, qsizetype n, char mark);

// A .csv or .tsv name (in any case).
bool isDelimitedName(const QString& path);
// A file that is text rather than a workbook: no workbook signature, and no
// NUL byte in its first 64 KB (or a UTF-16 byte-order mark). False also for
// a file that cannot be read (its reader then says why).
bool isTextFile(const QString& path);

// A spreadsheet as a spreadsheet application opens a file: a workbook
// through importSpreadsheet(); a text file through readDelimited(), as its
// first sheet (the table gets the used columns and the used rows + 2, as
// from a workbook, and the used size is returned). `format` (null: detected)
// and `used` (may be null) are for a text file only; `used` is left as it is
// for a workbook. Throws kor::Error.
SheetSize importSheetOrText(DataTable& table, const QString& path, int maxCount, const DelimitedFormat* format = nullptr,
                            DelimitedFormat* used = nullptr, bool* wasText = nullptr);

}  // namespace kor
