// The data base reader over any bytes: the fast path for plain ASCII files
// and the general path (decode, split, readDataBase) must give the same
// table and the same refusal; the writer must take whatever was read.
#include "fuzz/common/fuzz_common.h"

#include "core/database.h"
#include "core/textfile.h"

#include <algorithm>

namespace {

struct Read {
    kor::DataTable table;
    bool refused = false;
    QString message;
};

template <typename F>
Read readWith(F&& f)
{
    Read r;
    try {
        f(r.table);
    } catch (const kor::Error& e) {
        r.refused = true;
        r.message = e.message();
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = korfuzz::bytesOf(data, size);
    const Read fast = readWith([&](kor::DataTable& t) { kor::loadDataBase(t, bytes); });
    if (korfuzz::readerOnly()) return 0;
    const Read general = readWith([&](kor::DataTable& t) { kor::readDataBase(t, kor::splitLines(kor::decodeText(bytes))); });

    KORFUZZ_CHECK(fast.refused == general.refused);
    KORFUZZ_CHECK(fast.message == general.message);
    KORFUZZ_CHECK(fast.table.colCount() == general.table.colCount());
    KORFUZZ_CHECK(fast.table.rowCount() == general.table.rowCount());
    const int cols = std::max(fast.table.storedCols(), general.table.storedCols());
    for (int c = 0; c < cols; ++c) {
        const int rows = std::max(fast.table.storedRows(c), general.table.storedRows(c));
        for (int r = 0; r < rows; ++r) KORFUZZ_CHECK(fast.table.cellView(c, r) == general.table.cellView(c, r));
    }

    // The writer over what was read (the shown width, bounded by what is stored:
    // a declared width alone costs nothing to write).
    const int writeCols = std::min(fast.table.colCount(), fast.table.storedCols() + 1);
    const QStringList lines = kor::dataBaseLines(fast.table, writeCols, fast.table.rowCount());
    KORFUZZ_CHECK(lines.size() >= 2);
    return 0;
}
