// The spreadsheet import of a whole .xlsx file (a ZIP archive of XML parts),
// through the path as the program opens it: the content decides the reader.
// What was read, written as a data base, keeps one line per entry: a break
// inside a cell never splits it.
#include "fuzz/common/fuzz_common.h"

#include "core/database.h"
#include "core/spreadsheet.h"
#include "core/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = korfuzz::scratchFile(".xlsx", data, size);
    kor::DataTable table;
    korfuzz::refusalsAllowed([&] {
        const kor::SheetSize s = kor::importSpreadsheet(table, path);
        KORFUZZ_CHECK(s.rows >= 1 && s.cols >= 1 && s.rows <= 65535 && s.cols <= 65535);
        if (korfuzz::readerOnly()) return;
        const QStringList lines = kor::dataBaseLines(table, table.colCount(), table.rowCount());
        KORFUZZ_CHECK(kor::splitLines(QString::fromUtf8(kor::encodeLines(lines))).size() == lines.size());
    });
    return 0;
}
