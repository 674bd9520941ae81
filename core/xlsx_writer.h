#pragma once
// The .xlsx workbook written by our own code: the few parts a spreadsheet
// application needs, the sheet's XML made in one buffer, deflated with
// libdeflate (a large part with zlib, in pieces on several threads) and
// packed in a ZIP archive made in memory.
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
    // A large part deflated on the bands' threads; 0 when it cannot be.
    std::size_t deflateInPieces(const char* data, std::size_t size, char* out, std::size_t room, std::uint32_t* crc);
    libdeflate_compressor* m_compressor;
    int m_level;
    QByteArray m_out;
    std::vector<Entry> m_entries;
};

// The archive's own structure checked against what the writer recorded: the
// end record, every central entry and the local header it points at agree
// (name, sizes, CRC-32) and every part lies inside the archive. Costs a walk
// over the headers, not an inflate. False when anything disagrees.
bool archiveIsWhole(const QByteArray& zip);

// The workbook holding cells (0..cols-1, 0..rows-1) of the table as one
// worksheet named "Код 503", as exportSpreadsheet() describes; the bytes of
// the .xlsx file. A tall sheet's rows are written in bands of rows on up to
// four threads that only read the table. Throws kor::Error (a cell over
// 32767 characters, the first in the sheet's order; a workbook of 4 GB or
// more) or std::bad_alloc.
QByteArray workbookBytes(const DataTable& table, int cols, int rows);

}  // namespace kor::xlsx
