// The spreadsheet import of a whole .xls file (a compound document read by freexl),
// through the path as the program opens it: the content decides the reader.
#include "fuzz/common/fuzz_common.h"

#include "core/spreadsheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = korfuzz::scratchFile(".xls", data, size);
    kor::DataTable table;
    korfuzz::refusalsAllowed([&] {
        const kor::SheetSize s = kor::importSpreadsheet(table, path);
        KORFUZZ_CHECK(s.rows >= 1 && s.cols >= 1 && s.rows <= 65535 && s.cols <= 65535);
    });
    return 0;
}
