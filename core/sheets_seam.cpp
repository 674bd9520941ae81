// importSpreadsheet() and exportSpreadsheet() for the programs: the calls of
// libkorvane_sheets.so, which is loaded at the first of them (see
// sheets_seam.h). A program linked with the library itself calls it directly.
#include "core/sheets_seam.h"

#include "core/error.h"

#include <QCoreApplication>
#include <dlfcn.h>

#include <string>
#include <vector>

namespace kor {

namespace {

struct Loaded {
    const SheetFunctions* functions = nullptr;
    QString failure;
};

const char* const kLibrary = "libkorvane_sheets.so";

// The library in the folders the program's own libraries are looked for in
// (its run path, beside it; then the system's), asked of the loader: a
// dlopen() from a sanitizer's interceptor would search the interceptor's.
void* openFromProgramsPath()
{
    void* self = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size;
    if (!self || dlinfo(self, RTLD_DI_SERINFOSIZE, &size) != 0) return nullptr;
    std::vector<char> buffer(size.dls_size);
    auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
    *info = size;
    if (dlinfo(self, RTLD_DI_SERINFO, info) != 0) return nullptr;
    for (unsigned i = 0; i < info->dls_cnt; ++i) {
        const std::string path = std::string(info->dls_serpath[i].dls_name) + "/" + kLibrary;
        if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
    }
    return nullptr;
}

// The library as the program's own libraries are found, beside it or on the
// system's library path; it stays loaded to the end of the process.
Loaded load()
{
    Loaded l;
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        l.failure = QString::fromLocal8Bit(dlerror());
        library = openFromProgramsPath();
    }
    if (!library) return l;
    l.functions = static_cast<const SheetFunctions*>(dlsym(library, KORVANE_SHEET_FUNCTIONS));
    if (!l.functions) l.failure = QString::fromLocal8Bit(dlerror());
    return l;
}

const SheetFunctions& sheetFunctions()
{
    static const Loaded loaded = load();
    if (!loaded.functions)
        throw Error(QCoreApplication::translate("kor::Error", "Spreadsheets cannot be read or written: the spreadsheet library of the "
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
