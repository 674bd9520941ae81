#pragma once
// The .xlsx workbook written by our own code: the few parts a spreadsheet
// application needs, the sheet's XML made in chunks of rows, deflated with
// libdeflate (a large part with zlib, in pieces on several threads as soon as
// its rows are written) and packed in a ZIP archive made in memory.
#include "core/datatable.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

struct libdeflate_compressor;

namespace kor::xlsx {

// A ZIP archive built in memory: each part deflated as it is added, sizes
// and CRC-32 in the local header (no data descriptors), the central
// directory and its end record written by finish(). Refuses (kor::Error)
// what would need ZIP64: a part or the archive of 4 GB or more.
class ZipWriter {
public:
    explicit ZipWriter(int level);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void add(const char* name, const char* data, std::size_t size);
    // A part deflated elsewhere: its raw deflate stream in pieces put end to
    // end, and the size and CRC-32 of the text it holds.
    struct Packed {
        const char* data;
        std::size_t size;
    };
    void addDeflated(const char* name, std::size_t size, std::uint32_t crc, const std::vector<Packed>& pieces);
    // The whole archive; the writer is empty afterwards.
    QByteArray finish();

private:
    struct Entry {
        QByteArray name;
        std::uint32_t crc;
        std::uint32_t packed;
        std::uint32_t size;
        std::uint32_t offset;
    };
    // Room for a part's local header and `room` bytes of it, and where they go.
    char* open(const char* name, std::size_t size, std::size_t room);
    // The local header of the part opened, and its entry.
    void close(const char* name, std::uint32_t crc, std::size_t packed, std::size_t size);
    libdeflate_compressor* m_compressor;
    QByteArray m_out;
    std::size_t m_open = 0;
    std::vector<Entry> m_entries;
};

// The archive's own structure checked against what the writer recorded: the
// end record, every central entry and the local header it points at agree
// (name, sizes, CRC-32) and every part lies inside the archive. Costs a walk
// over the headers, not an inflate. False when anything disagrees.
bool archiveIsWhole(const QByteArray& zip);

// The workbook holding cells (0..cols-1, 0..rows-1) of the table as one
// worksheet named "Код 503", as exportSpreadsheet() describes; the bytes of
// the .xlsx file. A tall sheet's rows are written in chunks of rows on up to
// four threads (or mostThreads, when given) that only read the table; the
// bytes are the same however many there are. Throws kor::Error (a cell over
// 32767 characters, the first in the sheet's order; a workbook of 4 GB or
// more) or std::bad_alloc. The sheet part's own size goes to *sheetBytes.
QByteArray workbookBytes(const DataTable& table, int cols, int rows, unsigned mostThreads = 0,
                         std::size_t* sheetBytes = nullptr);

}  // namespace kor::xlsx
