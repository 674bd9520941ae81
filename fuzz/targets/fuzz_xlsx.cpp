// The spreadsheet import of a whole .xlsx file (a ZIP archive of XML parts),
// through the path as the program opens it: the content decides the reader.
#include "fuzz_common.h"

#include <spreadsheet.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = korfuzz::scratchFile(".xlsx", data, size);
    kor::DataTable table;
    korfuzz::refusalsAllowed([&] {
        const kor::SheetSize s = kor::importSpreadsheet(table, path);
        KORFUZZ_CHECK(s.rows >= 1 && s.cols >= 1 && s.rows <= 65535 && s.cols <= 65535);
    });
    return 0;
}
