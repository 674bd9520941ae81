// The delimited text reader and its detection over any bytes: the reader
// either reads or refuses with kor::Error; what it reads is bounded and holds
// no line break in a cell; the detection is pure and names a layout the
// reader takes; the byte scanner and the text scanner (the import dialog's
// preview) give the same table; the one-pass number test agrees with the
// suite's number test.
#include "fuzz/common/fuzz_common.h"

#include "core/delimited.h"
#include "core/numbers.h"
#include "core/textfile.h"

#include <algorithm>
#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = korfuzz::bytesOf(data, size);
    kor::DataTable table;
    kor::DelimitedFormat used;
    bool read = true;
    try {
        used = kor::readDelimited(table, bytes);
    } catch (const kor::Error&) {
        read = false;
    }
    if (korfuzz::readerOnly()) return 0;

    const QString text = kor::decodeText(bytes);
    const kor::DelimitedFormat f = kor::detectDelimited(text);
    KORFUZZ_CHECK(kor::detectDelimited(text) == f);
    KORFUZZ_CHECK(f.delimiter == u';' || f.delimiter == u',' || f.delimiter == u'\t' || f.delimiter == u' ');
    KORFUZZ_CHECK(f.decimal == u',' || f.decimal == u'.');
    KORFUZZ_CHECK(f.skip >= 0 && (f.header || !f.units));
    if (read) {
        KORFUZZ_CHECK(table.colCount() >= 1 && table.colCount() <= 65535);
        KORFUZZ_CHECK(table.storedCols() <= table.colCount());
        for (int c = 0; c < table.storedCols(); ++c)
            table.forEachCell(c, [&](int r, QStringView cell) {
                KORFUZZ_CHECK(r < table.rowCount());
                KORFUZZ_CHECK(!cell.contains(u'\r') && !cell.contains(u'\n'));
            });
        // The preview's scanner over the decoded text: the same table.
        kor::DataTable preview;
        bool same = true;
        try {
            kor::readDelimitedText(preview, text, used, INT_MAX);
        } catch (const kor::Error&) {
            same = false;
        }
        KORFUZZ_CHECK(same);
        KORFUZZ_CHECK(preview.colCount() == table.colCount() && preview.rowCount() == table.rowCount());
        for (int c = 0; c < std::max(table.storedCols(), preview.storedCols()); ++c)
            for (int r = 0; r < table.rowCount(); ++r) KORFUZZ_CHECK(preview.cellView(c, r) == table.cellView(c, r));
    }
    // Every piece of the input: the one-pass number test says what the number test says.
    for (size_t at = 0; at < std::min<size_t>(size, 256); at += 7) {
        const char* p = reinterpret_cast<const char*>(data) + at;
        const qsizetype n = qsizetype(std::min<size_t>(size - at, 12));
        if (n > 0 && (p[0] == ' ' || p[0] == '\t' || p[n - 1] == ' ' || p[n - 1] == '\t')) continue;
        for (const char mark : {',', '.'})
            KORFUZZ_CHECK(kor::isBareNumber(p, n, mark) == kor::isNumberLatin1(p, n, QChar::fromLatin1(mark)));
    }
    return 0;
}
