#pragma once
// The seam between the programs and the spreadsheet readers and writer.
// Those (spreadsheet.cpp and the xls* files, with libzip, freexl and
// libdeflate behind them) are a library of their own,
// libkorvane_sheets.so beside the programs, loaded at the first spreadsheet
// read or written: a program that opens none never loads or relocates them.
// importSpreadsheet() and exportSpreadsheet() of spreadsheet.h are the same
// calls either way; this table is what the library hands over.
#include "core/spreadsheet.h"

namespace kor {

struct SheetFunctions {
    SheetSize (*importSheet)(DataTable& table, const QString& path, int maxCount);
    void (*exportSheet)(const DataTable& table, int cols, int rows, const QString& path);
};

}  // namespace kor

// The library's one entry, looked up by this name.
#define KORVANE_SHEET_FUNCTIONS "korvane_sheet_functions"
