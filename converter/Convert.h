#pragma once
// The converter's work without its window: loading a file into the grid's
// table with the reader an open-dialog filter entry names, and the two
// exports. The window and korvane_batch both call these.
#include "core/datatable.h"
#include "core/spreadsheet.h"

#include <QString>

namespace cv {

// The open dialog's filter entries, each naming one reader.
enum OpenFilter { kOpenExcel = 1, kOpenDataBase = 2, kOpenText = 3 };

// Empties every cell of `table`, shrinks it to one column and one row, then
// reads `path` with the reader of `filterIndex`, whatever the file's
// extension: the spreadsheet import (counts in 32 bits), the data base reader
// or the text file reader. Returns the sheet's used size for a spreadsheet,
// zeros otherwise. Throws kor::Error; the table keeps what was read.
kor::SheetSize loadTable(kor::DataTable& table, const QString& path, int filterIndex);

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
