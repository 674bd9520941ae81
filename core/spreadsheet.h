#pragma once
// Spreadsheets without a spreadsheet application: the first worksheet of an
// .xlsx (ZIP + XML) or .xls (compound document) read into the data table, and
// the grid written as an .xlsx workbook. The file's content decides the
// reader, never its name.
#include "core/datatable.h"

#include <QString>

namespace kor {

// The sheet's used size as recorded by the import (rows and columns of the
// rectangle from A1 to the last used cell).
struct SheetSize {
    int rows = 0;
    int cols = 0;
};

// Reads the first worksheet into `table`: sheet row k into table row k - 1,
// sheet column j into table column j - 1; the table gets cols columns and
// rows + 2 rows. Numbers become their text in the general number format with
// the locale's separator, text is copied, empty cells give empty text.
// maxCount: the largest used row or column count accepted (65535 in the
// workbench, larger in the converter); a larger sheet is refused, as is one
// past the read's budget (SheetBudget in xlsx_sheet.h: 100 million cells
// holding a value, 2,000 million characters shown in all (an .xls: 32
// million), a shared text counted in every cell that shows it, and the
// characters stored, 32 million and half the file's size).
// Throws kor::Error with a clear message for anything unreadable or hostile.
//
// The used size runs from A1 to the last row and the last column holding a
// value (cells that only carry formatting do not count; an empty sheet is
// 1 x 1). Inside that rectangle every cell gets the sheet's text, an empty
// one empty text; cells of the table outside it are left as they were (the
// caller empties the table first). The sheet is read into a table of its own
// that replaces `table` only when whole: on any error the table is not touched.
// Dates read in the locale's short date format, with the time when they have
// one (dateTimeText in xlsx_sheet.h), from both readers. .xlsx: booleans read
// True and False, formulas give their stored result, error values their text
// (#N/A); a number is a date when its cell format shows one (built-in formats
// 14-22 and 45-47, or a code with date letters outside quotes and brackets).
// .xls (freexl): freexl tells the dates (by its own reading of the format),
// booleans read True and False (told from the workbook stream's boolean
// records), formulas come in empty (freexl reads no results).
SheetSize importSpreadsheet(DataTable& table, const QString& path, int maxCount = 65535);

// Writes cells (0..cols-1, 0..rows-1) as one worksheet named "Код 503": cell
// (c, r) at sheet row r + 1, column c + 1. A cell that passes the number test
// is written as a number, any other as text; empty cells stay empty. Only the
// stored cells are visited, whatever size the table declares. The workbook is
// made in memory (xlsx_writer.h), its archive's headers checked against what
// was written, then saved as writeFileSafely() does: a
// failed or killed export leaves an existing file whole and no temporary
// file behind. Numbers are printed with a decimal point whatever the C
// library's locale, in the shortest form that reads back as the same double.
// A cell of more than 32767 characters, a workbook of 4 GB or more, or one
// that would not read back (past the reader's budget or stream cap) is
// refused before anything is saved. Throws kor::Error on failure.
void exportSpreadsheet(const DataTable& table, int cols, int rows, const QString& path);

}  // namespace kor
