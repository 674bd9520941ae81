#include "core/xlsx_writer.h"

#include "core/bands.h"
#include "core/error.h"
#include "core/numbers.h"
#include "core/xlsx_sheet.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <exception>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <queue>
#include <system_error>
#include <thread>
#include <utility>

namespace kor::xlsx {

namespace {

constexpr std::uint64_t kZipLimit = 0xFFFFFFFFu;  // sizes and offsets past this need ZIP64

Error tooLarge()
{
    return Error(QStringLiteral("the workbook would take 4 GB or more, more than can be written here"));
}

void put16(char* p, unsigned v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}

void put32(char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}

unsigned get16(const char* p)
{
    return unsigned(static_cast<unsigned char>(p[0])) | unsigned(static_cast<unsigned char>(p[1])) << 8;
}

std::uint32_t get32(const char* p)
{
    return std::uint32_t(get16(p)) | std::uint32_t(get16(p + 2)) << 16;
}

constexpr std::uint32_t kLocalSig = 0x04034b50;
constexpr std::uint32_t kCentralSig = 0x02014b50;
constexpr std::uint32_t kEndSig = 0x06054b50;
constexpr int kLocalSize = 30;
constexpr int kCentralSize = 46;
constexpr int kEndSize = 22;
constexpr unsigned kDosDate = (0 << 9) | (1 << 5) | 1;  // 1 January 1980, the format's first day

}  // namespace

ZipWriter::ZipWriter(int level) : m_compressor(libdeflate_alloc_compressor(level)), m_level(level)
{
    if (!m_compressor) throw std::bad_alloc();
}

ZipWriter::~ZipWriter()
{
    libdeflate_free_compressor(m_compressor);
}

namespace {

// A large part is deflated in pieces of this size, each on a thread of the
// bands: every piece but the last ends on a byte boundary without closing the
// stream (zlib's sync flush), and the next one starts with the 32 KB before
// it as its dictionary, so the pieces put end to end are one deflate stream.
// The pieces depend on the size alone, so the bytes are the same on any
// machine, however many cores it has.
constexpr std::size_t kPieceSize = std::size_t(2) << 20;
constexpr std::size_t kWindow = std::size_t(32) << 10;

struct Piece {
    std::vector<unsigned char> out;
    std::size_t size = 0;  // of the text it holds
    std::uint32_t crc = 0;
    bool ok = false;
};

void deflatePiece(const char* data, std::size_t size, std::size_t from, std::size_t to, int level, Piece& piece)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const bool last = to == size;
    try {
        piece.out.resize(deflateBound(&z, uLong(to - from)) + 64);
    } catch (const std::bad_alloc&) {
        deflateEnd(&z);
        return;
    }
    const std::size_t window = std::min(from, kWindow);
    if (window && deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(data + from - window), uInt(window)) != Z_OK) {
        deflateEnd(&z);
        return;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + from));
    z.avail_in = uInt(to - from);
    z.next_out = piece.out.data();
    z.avail_out = uInt(piece.out.size());
    const int done = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    piece.ok = (last ? done == Z_STREAM_END : done == Z_OK) && z.avail_in == 0 && z.avail_out > 0;
    piece.out.resize(piece.out.size() - z.avail_out);
    deflateEnd(&z);
    piece.size = to - from;
    piece.crc = libdeflate_crc32(0, data + from, piece.size);
}

}  // namespace

std::size_t ZipWriter::deflateInPieces(const char* data, std::size_t size, char* out, std::size_t room, std::uint32_t* crc)
{
    const std::size_t pieces = (size + kPieceSize - 1) / kPieceSize;
    std::vector<Piece> piece(pieces);
    const int bands = bandCount(qint64(pieces), 1);
    runBands(bands, [&](int k) {
        for (std::size_t i = std::size_t(k); i < pieces; i += std::size_t(bands))
            deflatePiece(data, size, i * kPieceSize, std::min(size, (i + 1) * kPieceSize), m_level, piece[i]);
    });
    std::size_t packed = 0;
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < pieces; ++i) {
        const Piece& p = piece[i];
        if (!p.ok || p.out.size() > room - packed) return 0;
        std::memcpy(out + packed, p.out.data(), p.out.size());
        packed += p.out.size();
        sum = i ? std::uint32_t(crc32_combine(sum, p.crc, z_off_t(p.size))) : p.crc;
    }
    *crc = sum;
    return packed;
}

void ZipWriter::add(const char* name, const char* data, std::size_t size)
{
    const std::size_t nameSize = std::strlen(name);
    const bool inPieces = size >= 2 * kPieceSize;
    // The pieces' flush markers and the stream's ends, past what one stream takes.
    const std::size_t bound = libdeflate_deflate_compress_bound(m_compressor, size) +
                              (inPieces ? 128 * (size / kPieceSize + 1) : 0);
    const std::uint64_t offset = std::uint64_t(m_out.size());
    if (size >= kZipLimit || offset + kLocalSize + nameSize + bound >= kZipLimit) throw tooLarge();
    m_out.resize(qsizetype(offset + kLocalSize + nameSize + bound));
    char* head = m_out.data() + offset;
    std::uint32_t crc = 0;
    const std::size_t packed =
        inPieces ? deflateInPieces(data, size, head + kLocalSize + nameSize, bound, &crc)
                 : libdeflate_deflate_compress(m_compressor, data, size, head + kLocalSize + nameSize, bound);
    if (packed == 0) throw Error(QStringLiteral("the workbook's part %1 cannot be compressed").arg(QLatin1String(name)));
    if (!inPieces) crc = libdeflate_crc32(0, data, size);
    put32(head, kLocalSig);
    put16(head + 4, 20);  // version needed: deflate
    put16(head + 6, 0);   // flags
    put16(head + 8, 8);   // deflate
    put16(head + 10, 0);  // time
    put16(head + 12, kDosDate);
    put32(head + 14, crc);
    put32(head + 18, std::uint32_t(packed));
    put32(head + 22, std::uint32_t(size));
    put16(head + 26, unsigned(nameSize));
    put16(head + 28, 0);  // extra field
    std::memcpy(head + kLocalSize, name, nameSize);
    m_out.resize(qsizetype(offset + kLocalSize + nameSize + packed));
    m_entries.push_back({QByteArray(name), crc, std::uint32_t(packed), std::uint32_t(size), std::uint32_t(offset)});
}

QByteArray ZipWriter::finish()
{
    const std::uint64_t start = std::uint64_t(m_out.size());
    std::uint64_t directory = 0;
    for (const Entry& e : m_entries) directory += kCentralSize + std::uint64_t(e.name.size());
    if (start + directory + kEndSize >= kZipLimit) throw tooLarge();
    m_out.resize(qsizetype(start + directory + kEndSize));
    char* p = m_out.data() + start;
    for (const Entry& e : m_entries) {
        put32(p, kCentralSig);
        put16(p + 4, 20);  // made by: version 2.0, MS-DOS attributes
        put16(p + 6, 20);
        put16(p + 8, 0);
        put16(p + 10, 8);
        put16(p + 12, 0);
        put16(p + 14, kDosDate);
        put32(p + 16, e.crc);
        put32(p + 20, e.packed);
        put32(p + 24, e.size);
        put16(p + 28, unsigned(e.name.size()));
        put16(p + 30, 0);  // extra field
        put16(p + 32, 0);  // comment
        put16(p + 34, 0);  // disk
        put16(p + 36, 0);  // internal attributes
        put32(p + 38, 0);  // external attributes
        put32(p + 42, e.offset);
        std::memcpy(p + kCentralSize, e.name.constData(), size_t(e.name.size()));
        p += kCentralSize + e.name.size();
    }
    put32(p, kEndSig);
    put16(p + 4, 0);
    put16(p + 6, 0);
    put16(p + 8, unsigned(m_entries.size()));
    put16(p + 10, unsigned(m_entries.size()));
    put32(p + 12, std::uint32_t(directory));
    put32(p + 16, std::uint32_t(start));
    put16(p + 20, 0);
    m_entries.clear();
    return std::exchange(m_out, QByteArray());
}

bool archiveIsWhole(const QByteArray& zip)
{
    const char* b = zip.constData();
    const std::uint64_t n = std::uint64_t(zip.size());
    if (n < kEndSize) return false;
    const char* end = b + n - kEndSize;
    if (get32(end) != kEndSig || get16(end + 20) != 0) return false;
    const unsigned count = get16(end + 10);
    const std::uint64_t dirSize = get32(end + 12), dirStart = get32(end + 16);
    if (count != get16(end + 8) || dirStart + dirSize != n - kEndSize) return false;
    std::uint64_t at = dirStart, nextLocal = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (at + kCentralSize > dirStart + dirSize) return false;
        const char* c = b + at;
        const unsigned nameSize = get16(c + 28);
        const std::uint64_t local = get32(c + 42), packed = get32(c + 20);
        if (get32(c) != kCentralSig || get16(c + 30) != 0 || get16(c + 32) != 0 ||
            at + kCentralSize + nameSize > dirStart + dirSize)
            return false;
        // The parts follow one another without a gap, as written.
        if (local != nextLocal || local + kLocalSize + nameSize + packed > dirStart) return false;
        const char* l = b + local;
        if (get32(l) != kLocalSig || get16(l + 26) != nameSize || get16(l + 28) != 0 ||
            std::memcmp(l + 14, c + 16, 12) != 0 || std::memcmp(l + kLocalSize, c + kCentralSize, nameSize) != 0)
            return false;
        nextLocal = local + kLocalSize + nameSize + packed;
        at += kCentralSize + nameSize;
    }
    return at == dirStart + dirSize && nextLocal == dirStart;
}

namespace {

// A growing byte buffer whose new room is left uninitialised (the sheet's
// XML runs to tens of megabytes).
class Buffer {
public:
    Buffer() = default;
    ~Buffer() { std::free(m_data); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Room for at least n more bytes at end().
    char* room(std::size_t n)
    {
        if (m_cap - m_size < n) grow(n);
        return m_data + m_size;
    }
    void commit(char* end) { m_size = std::size_t(end - m_data); }
    void append(const char* s, std::size_t n)
    {
        if (n == 0) return;
        char* p = room(n);
        std::memcpy(p, s, n);
        m_size += n;
    }
    template <std::size_t N>
    void literal(const char (&s)[N])
    {
        append(s, N - 1);
    }
    void reset()
    {
        std::free(std::exchange(m_data, nullptr));
        m_size = m_cap = 0;
    }
    const char* data() const { return m_data; }
    char* data() { return m_data; }
    std::size_t size() const { return m_size; }

private:
    void grow(std::size_t n)
    {
        const std::size_t cap = std::max(m_size + n, std::max<std::size_t>(m_cap * 2, 1 << 16));
        void* p = std::realloc(m_data, cap);
        if (!p) throw std::bad_alloc();
        m_data = static_cast<char*>(p);
        m_cap = cap;
    }
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_cap = 0;
};

template <std::size_t N>
char* copy(char* p, const char (&s)[N])
{
    std::memcpy(p, s, N - 1);
    return p + N - 1;
}

char* escapeUnit(char* p, char16_t u)
{
    static const char hex[] = "0123456789ABCDEF";
    *p++ = '_';
    *p++ = 'x';
    for (int shift = 12; shift >= 0; shift -= 4) *p++ = hex[(u >> shift) & 0xF];
    *p++ = '_';
    return p;
}

bool isHex(char16_t u)
{
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

// The most bytes one UTF-16 unit of text takes in the sheet: _xHHHH_.
constexpr std::size_t kMostPerUnit = 7;

// Text as the content of an XML element in UTF-8: & < > as entities; what
// XML cannot carry (control characters other than tab and line feed, a
// carriage return that a reader would turn into a line feed, unpaired
// surrogates, U+FFFE and U+FFFF) as _xHHHH_, and an underscore that would
// read as the start of such an escape as _x005F_. p has room for
// kMostPerUnit bytes a unit.
char* writeText(char* p, QStringView text)
{
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            if (u >= 0x20) {
                switch (u) {
                case u'&': p = copy(p, "&amp;"); break;
                case u'<': p = copy(p, "&lt;"); break;
                case u'>': p = copy(p, "&gt;"); break;
                case u'_':
                    if (i + 6 < n && s[i + 1] == u'x' && s[i + 6] == u'_' && isHex(s[i + 2]) && isHex(s[i + 3]) &&
                        isHex(s[i + 4]) && isHex(s[i + 5]))
                        p = escapeUnit(p, u);
                    else
                        *p++ = '_';
                    break;
                default: *p++ = char(u);
                }
            } else if (u == u'\t' || u == u'\n') {
                *p++ = char(u);
            } else {
                p = escapeUnit(p, u);
            }
        } else if (u < 0x800) {
            *p++ = char(0xC0 | (u >> 6));
            *p++ = char(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            if (u <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
                const char32_t c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
                ++i;
                *p++ = char(0xF0 | (c >> 18));
                *p++ = char(0x80 | ((c >> 12) & 0x3F));
                *p++ = char(0x80 | ((c >> 6) & 0x3F));
                *p++ = char(0x80 | (c & 0x3F));
            } else {
                p = escapeUnit(p, u);
            }
        } else if (u >= 0xFFFE) {
            p = escapeUnit(p, u);
        } else {
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        }
    }
    return p;
}

// A cell that passed the number test and reads "-12,345678" (a sign, at
// most 15 digits with at most one separator): its digits written as they
// stand, without leading or trailing zeros, with a point. A decimal of 15
// digits or fewer is the only one that short to read as its double, so this
// is the shortest text of that double as the longer conversion finds it, at
// times in another form (100000 where the conversion writes 1E+05). Returns
// nullptr, having written nothing useful, for any other text.
char* writeShortDecimal(char* p, QStringView text, char16_t sep)
{
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    if (n == 0 || n > 17) return nullptr;
    qsizetype i = 0;
    if (s[0] == u'-') *p++ = '-';
    if (s[0] == u'-' || s[0] == u'+') ++i;
    while (i < n && s[i] == u'0') ++i;  // leading zeros
    const qsizetype whole = i;
    for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i) *p++ = char(s[i]);
    qsizetype digits = i - whole;
    if (digits == 0) *p++ = '0';
    if (i < n && s[i] == sep) {
        const qsizetype first = ++i;
        for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i) {}
        qsizetype last = i;
        digits += last - first;
        while (last > first && s[last - 1] == u'0') --last;  // trailing zeros
        if (last > first) {
            *p++ = '.';
            for (qsizetype k = first; k < last; ++k) *p++ = char(s[k]);
        }
    }
    return i == n && digits <= 15 ? p : nullptr;
}

// Blanks at either end are kept only where the element says so.
bool needsPreserve(QStringView text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    return !text.isEmpty() && (blank(text.front()) || blank(text.back()));
}

// The cells of columns 0..cols-1, rows first..rows-1 that hold text, row
// after row (each row left to right): only the stored cells are visited,
// whatever size the table declares.
template <typename F>
void forEachCellByRows(const DataTable& table, int cols, int first, int rows, F&& f)
{
    using Next = std::pair<int, int>;  // (row, column)
    std::priority_queue<Next, std::vector<Next>, std::greater<Next>> next;
    const int stored = std::min(cols, table.storedCols());
    for (int c = 0; c < stored; ++c) {
        const int r = table.nextCell(c, first);
        if (r >= 0 && r < rows) next.emplace(r, c);
    }
    while (!next.empty()) {
        const auto [r, c] = next.top();
        next.pop();
        f(c, r);
        const int n = r + 1 < rows ? table.nextCell(c, r + 1) : -1;
        if (n >= 0 && n < rows) next.emplace(n, c);
    }
}

// The sheet's column letters, each column's found once.
class ColumnNames {
public:
    const QByteArray& operator()(int col)
    {
        if (size_t(col) >= m_names.size()) m_names.resize(size_t(col) + 1);
        QByteArray& name = m_names[size_t(col)];
        if (name.isEmpty()) name = cellName(col, 0).chopped(1).toLatin1();
        return name;
    }

private:
    std::vector<QByteArray> m_names;
};

constexpr char kSheetHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><dimension ref=\"";
constexpr char kSheetHeadEnd[] =
    "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"15\"/>";
constexpr char kSheetTail[] =
    "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
    "footer=\"0.3\"/></worksheet>";
// Room kept ahead of the rows for the head, which needs the used range.
constexpr std::size_t kHeadRoom = 512;

constexpr char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

constexpr char kPackageRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

constexpr char kWorkbook[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView/></bookViews>"
    "<sheets><sheet name=\"Код 503\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

constexpr char kWorkbookRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

constexpr char kStyles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// Fast and still small: the sheet's XML repeats itself a lot.
constexpr int kLevel = 1;

constexpr qsizetype kMaxCellText = 32767;

// The XML of a band of the sheet's rows, its used range, and what stopped it.
struct Band {
    Buffer xml;
    int minRow = -1, maxRow = -1, minCol = -1, maxCol = -1;
    std::exception_ptr failure;
};

// The <row> elements of rows first..last-1 appended to band.xml; a failure
// is kept in the band (the bands are written on threads of their own).
void writeBand(const DataTable& table, int cols, int first, int last, QChar sep, Band& band) noexcept
{
    try {
        Buffer& sheet = band.xml;
        ColumnNames columns;
        int openRow = -1;
        forEachCellByRows(table, cols, first, last, [&](int c, int r) {
            const QStringView text = table.cellView(c, r);
            const QByteArray& letters = columns(c);
            if (text.size() > kMaxCellText)
                throw Error(QStringLiteral("cell %1 holds more than 32767 characters, more than a sheet cell can")
                                .arg(cellName(c, r)));
            // Row and cell tags, a number or the text at its largest.
            char* p = sheet.room(160 + kMostPerUnit * size_t(text.size()));
            if (r != openRow) {
                if (openRow >= 0) p = copy(p, "</row>");
                p = copy(p, "<row r=\"");
                p = std::to_chars(p, p + 12, r + 1).ptr;
                p = copy(p, "\">");
                openRow = r;
                if (band.minRow < 0) band.minRow = r;
                band.maxRow = r;
            }
            band.minCol = band.minCol < 0 ? c : std::min(band.minCol, c);
            band.maxCol = std::max(band.maxCol, c);
            p = copy(p, "<c r=\"");
            std::memcpy(p, letters.constData(), size_t(letters.size()));
            p = std::to_chars(p + letters.size(), p + letters.size() + 12, r + 1).ptr;
            double v = 0;
            if (parseNumber(text, sep, &v)) {  // the number test, and a value in the double range
                p = copy(p, "\"><v>");
                if (char* end = writeShortDecimal(p, text, sep.unicode())) {
                    p = end;
                } else {
                    // The shortest digits that read back as the same double.
                    char* digits = p;
                    p = std::to_chars(p, p + 32, v).ptr;
                    for (char* e = digits; e < p; ++e)
                        if (*e == 'e') *e = 'E';
                }
                p = copy(p, "</v></c>");
            } else {
                p = needsPreserve(text) ? copy(p, "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">")
                                        : copy(p, "\" t=\"inlineStr\"><is><t>");
                p = writeText(p, text);
                p = copy(p, "</t></is></c>");
            }
            sheet.commit(p);
            if (sheet.size() >= kZipLimit) throw tooLarge();
        });
        if (openRow >= 0) sheet.literal("</row>");
    } catch (...) {
        band.failure = std::current_exception();
    }
}

// Rows of a band, at the least, when the sheet's rows are shared out.
constexpr int kBandRows = 4096;

}  // namespace

QByteArray workbookBytes(const DataTable& table, int cols, int rows)
{
    // The rows that hold cells, shared out in bands of equal height, each
    // written on a thread of its own (the first on this one).
    const int stored = std::min(cols, table.storedCols());
    int used = 0;
    for (int c = 0; c < stored; ++c) used = std::max(used, table.storedRows(c));
    used = std::min(used, rows);
    const int bands = bandCount(used, kBandRows);
    std::vector<Band> band(static_cast<size_t>(bands));
    band[0].xml.room(kHeadRoom);
    band[0].xml.commit(band[0].xml.data() + kHeadRoom);
    const QChar sep = decimalSeparator();
    const auto first = [&](int k) { return k == bands ? rows : int(qint64(used) * k / bands); };
    runBands(bands, [&](int k) { writeBand(table, cols, first(k), first(k + 1), sep, band[size_t(k)]); });
    // The first failure in the sheet's order, as one writer would have met it.
    std::uint64_t total = sizeof kSheetTail;
    for (const Band& b : band) {
        if (b.failure) std::rethrow_exception(b.failure);
        total += b.xml.size();
    }
    if (total >= kZipLimit) throw tooLarge();
    Buffer& sheet = band[0].xml;
    int minRow = -1, maxRow = -1, minCol = -1, maxCol = -1;
    for (Band& b : band) {
        if (&b != &band[0]) {
            sheet.append(b.xml.data(), b.xml.size());
            b.xml.reset();
        }
        if (b.minRow < 0) continue;
        if (minRow < 0) minRow = b.minRow;
        maxRow = b.maxRow;
        minCol = minCol < 0 ? b.minCol : std::min(minCol, b.minCol);
        maxCol = std::max(maxCol, b.maxCol);
    }
    sheet.literal(kSheetTail);
    ColumnNames columns;

    // The head, with the used range, right before the rows.
    QByteArray range = "A1";
    if (minRow >= 0) {
        range = columns(minCol) + QByteArray::number(minRow + 1);
        if (maxRow != minRow || maxCol != minCol) range += ':' + columns(maxCol) + QByteArray::number(maxRow + 1);
    }
    const QByteArray head = QByteArray(kSheetHead) + range + kSheetHeadEnd + "<sheetData>";
    char* start = sheet.data() + kHeadRoom - head.size();
    std::memcpy(start, head.constData(), size_t(head.size()));
    const std::size_t sheetSize = sheet.size() - (kHeadRoom - size_t(head.size()));

    ZipWriter zip(kLevel);
    zip.add("[Content_Types].xml", kContentTypes, sizeof kContentTypes - 1);
    zip.add("_rels/.rels", kPackageRels, sizeof kPackageRels - 1);
    zip.add("xl/workbook.xml", kWorkbook, sizeof kWorkbook - 1);
    zip.add("xl/_rels/workbook.xml.rels", kWorkbookRels, sizeof kWorkbookRels - 1);
    zip.add("xl/styles.xml", kStyles, sizeof kStyles - 1);
    zip.add("xl/worksheets/sheet1.xml", start, sheetSize);
    sheet.reset();
    QByteArray bytes = zip.finish();
    if (!archiveIsWhole(bytes)) throw Error(QStringLiteral("the workbook was not put together whole"));
    return bytes;
}

}  // namespace kor::xlsx
