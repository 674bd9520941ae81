#pragma once
// The converter's work without its window: loading a file into the grid's
// table with the reader an open-dialog filter entry names, and the two
// exports. The window and korvane_batch both call these.
#include "core/datatable.h"
#include "core/delimited.h"
#include "core/spreadsheet.h"

#include <QString>

#include <optional>

namespace cv {

// The open dialog's filter entries, each naming one reader.
enum OpenFilter { kOpenExcel = 1, kOpenDataBase = 2, kOpenText = 3, kOpenCsv = 4 };

// The filter entry whose reader reads a file named `path`, told by its
// extension (in any case): .xls and .xlsx, .kvb, .txt, .csv and .tsv; 0 for
// any other. The command line of the converter and korvane_batch use it.
int openFilterFor(const QString& path);

// Whether the reader of `filterIndex` reads `path` as delimited text: a
// .csv/.tsv under its own entry, or a text file under "Excel files".
bool readsDelimited(const QString& path, int filterIndex);

// Empties every cell of `table`, shrinks it to one column and one row, then
// reads `path` with the reader of `filterIndex`, whatever the file's
// extension: the spreadsheet import (counts in 32 bits; a text file is read
// as delimited text, as a spreadsheet application reads one), the data base
// reader, the text file reader or the delimited text reader. A delimited
// text file is read with `format`, or the layout detected when it is null;
// `used` then gets the layout read (and is reset for any other file).
// Returns the sheet's used size for a spreadsheet, zeros otherwise. Throws
// kor::Error; the table keeps what was read.
kor::SheetSize loadTable(kor::DataTable& table, const QString& path, int filterIndex,
                         const kor::DelimitedFormat* format = nullptr,
                         std::optional<kor::DelimitedFormat>* used = nullptr);

// The file the data base export writes for a target name: the name with
// ".kvb" added unless it already ends so (in any case); a spreadsheet
// extension (".xls", ".xlsx") is replaced, so the name says what the file is.
QString dataBaseFileName(const QString& targetName);

// The file the spreadsheet export writes for a target name: kept when it ends
// in ".xlsx" or ".xls", ".kvb" replaced by `missing`, else `missing` added.
QString workbookFileName(const QString& targetName, const QString& missing = QStringLiteral(".xlsx"));

// Writes the table's shown size as a data base file to dataBaseFileName(targetName).
void exportDataBase(const kor::DataTable& table, const QString& targetName);

// Writes the table's shown size as a workbook (one sheet "Код 503") to workbookFileName(targetName).
void exportWorkbook(const kor::DataTable& table, const QString& targetName);

}  // namespace cv
