// The text file reader over any bytes: decoding (BOM, UTF-8, Windows-1251
// fallback, UTF-16), line splitting, the line reader and the single-column
// reader; what was read, written back by the suite's writer, reads back the
// same.
#include "fuzz/common/fuzz_common.h"

#include "core/database.h"
#include "core/textfile.h"

#include <algorithm>
#include <climits>

namespace {

// Texts whose lines the writer can keep: well-formed UTF-16 that does not
// begin with a byte-order mark (which a reader takes as a mark, not text).
bool writable(const QString& text)
{
    if (text.startsWith(QChar(0xFEFF))) return false;
    const QChar* d = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (d[i].isHighSurrogate()) {
            if (i + 1 >= text.size() || !d[i + 1].isLowSurrogate()) return false;
            ++i;
        } else if (d[i].isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = korfuzz::bytesOf(data, size);
    QString text = kor::decodeText(bytes);
    const QStringList lines = kor::splitLines(text);
    if (korfuzz::readerOnly()) {
        // As the program reads a file: the text goes, the lines fill the table.
        text = QString();
        kor::DataTable table;
        korfuzz::refusalsAllowed([&] { kor::readTextFile(table, lines); });
        return 0;
    }
    for (const QString& l : lines) KORFUZZ_CHECK(!l.contains(QLatin1Char('\r')) && !l.contains(QLatin1Char('\n')));

    // The line reader gives the same lines, as text and as the bytes of an
    // ASCII line, so a break or a character never falls apart at a line's end.
    {
        kor::LineReader reader(bytes);
        kor::LineReader::Line line;
        qsizetype i = 0;
        while (reader.next(&line)) {
            KORFUZZ_CHECK(i < lines.size() && (line.ascii ? QStringView(lines[i]) == line.bytes : line.text == lines[i]));
            ++i;
        }
        KORFUZZ_CHECK(i == lines.size() && reader.count() == i);
    }

    kor::DataTable table;
    korfuzz::refusalsAllowed([&] { kor::readTextFile(table, lines); });
    KORFUZZ_CHECK(table.rowCount() == std::max<qsizetype>(1, lines.size()) || lines.size() > INT_MAX);
    for (qsizetype i = 0; i < lines.size(); ++i) KORFUZZ_CHECK(table.cellView(0, int(i)) == lines[i]);

    if (writable(text)) KORFUZZ_CHECK(kor::splitLines(kor::decodeText(kor::encodeLines(lines))) == lines);
    return 0;
}
