// The entry of libkorvane_sheets.so: its spreadsheet calls, for the seam.
#include "core/sheets_seam.h"

extern "C" __attribute__((visibility("default"))) const kor::SheetFunctions korvane_sheet_functions = {
    &kor::importSpreadsheet, &kor::exportSpreadsheet};
