// importSpreadsheet() and exportSpreadsheet() for the programs: the calls of
// libkorvane_sheets.so, which is loaded at the first of them (see
// sheets_seam.h). A program linked with the library itself calls it directly.
#include "core/sheets_seam.h"

#include "core/error.h"

#include <dlfcn.h>

namespace kor {

namespace {

struct Loaded {
    const SheetFunctions* functions = nullptr;
    QString failure;
};

// The library is found beside the program (its run path) or on the
// system's library path; it stays loaded to the end of the process.
Loaded load()
{
    Loaded l;
    void* library = dlopen("libkorvane_sheets.so", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        l.failure = QString::fromLocal8Bit(dlerror());
        return l;
    }
    l.functions = static_cast<const SheetFunctions*>(dlsym(library, KORVANE_SHEET_FUNCTIONS));
    if (!l.functions) l.failure = QString::fromLocal8Bit(dlerror());
    return l;
}

const SheetFunctions& sheetFunctions()
{
    static const Loaded loaded = load();
    if (!loaded.functions)
        throw Error(QStringLiteral("Spreadsheets cannot be read or written: the spreadsheet library of the "
                                   "suite cannot be loaded (%1).")
                        .arg(loaded.failure));
    return *loaded.functions;
}

}  // namespace

SheetSize importSpreadsheet(DataTable& table, const QString& path, int maxCount)
{
    return sheetFunctions().importSheet(table, path, maxCount);
}

void exportSpreadsheet(const DataTable& table, int cols, int rows, const QString& path)
{
    sheetFunctions().exportSheet(table, cols, rows, path);
}

}  // namespace kor
