#include "core/xlsx_writer.h"

#include "core/bands.h"
#include "core/error.h"
#include "core/numbers.h"
#include "core/xlsx_sheet.h"

#include <QCoreApplication>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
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
    return Error(QCoreApplication::translate("kor::Error", "the workbook would take 4 GB or more, more than can be written here"));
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

ZipWriter::ZipWriter(int level) : m_compressor(libdeflate_alloc_compressor(level))
{
    if (!m_compressor) throw std::bad_alloc();
}

ZipWriter::~ZipWriter()
{
    libdeflate_free_compressor(m_compressor);
}

char* ZipWriter::open(const char* name, std::size_t size, std::size_t room)
{
    const std::size_t nameSize = std::strlen(name);
    const std::uint64_t offset = std::uint64_t(m_out.size());
    if (size >= kZipLimit || room >= kZipLimit || offset + kLocalSize + nameSize + room >= kZipLimit) throw tooLarge();
    m_out.resize(qsizetype(offset + kLocalSize + nameSize + room));
    m_open = std::size_t(offset);
    return m_out.data() + offset + kLocalSize + nameSize;
}

void ZipWriter::close(const char* name, std::uint32_t crc, std::size_t packed, std::size_t size)
{
    const std::size_t nameSize = std::strlen(name);
    char* head = m_out.data() + m_open;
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
    m_out.resize(qsizetype(m_open + kLocalSize + nameSize + packed));
    m_entries.push_back({QByteArray(name), crc, std::uint32_t(packed), std::uint32_t(size), std::uint32_t(m_open)});
}

void ZipWriter::add(const char* name, const char* data, std::size_t size)
{
    const std::size_t bound = libdeflate_deflate_compress_bound(m_compressor, size);
    char* out = open(name, size, bound);
    const std::size_t packed = libdeflate_deflate_compress(m_compressor, data, size, out, bound);
    if (packed == 0) throw Error(QCoreApplication::translate("kor::Error", "the workbook's part %1 cannot be compressed").arg(QLatin1String(name)));
    close(name, libdeflate_crc32(0, data, size), packed, size);
}

void ZipWriter::addDeflated(const char* name, std::size_t size, std::uint32_t crc, const std::vector<Packed>& pieces)
{
    std::uint64_t packed = 0;
    for (const Packed& p : pieces) packed += p.size;
    if (packed >= kZipLimit) throw tooLarge();
    char* out = open(name, size, std::size_t(packed));
    // Copied on several threads: the archive's new memory is touched at once.
    std::vector<std::size_t> at(pieces.size() + 1, 0);
    for (std::size_t i = 0; i < pieces.size(); ++i) at[i + 1] = at[i] + pieces[i].size;
    const int bands = bandCount(qint64(pieces.size()), 2);
    runBands(bands, [&](int k) {
        for (std::size_t i = std::size_t(k); i < pieces.size(); i += std::size_t(bands))
            if (pieces[i].size) std::memcpy(out + at[i], pieces[i].data, pieces[i].size);
    });
    close(name, crc, std::size_t(packed), size);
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
    // Empty again, its room kept; and the room of two buffers traded.
    void clear() { m_size = 0; }
    void swap(Buffer& o) noexcept
    {
        std::swap(m_data, o.m_data);
        std::swap(m_size, o.m_size);
        std::swap(m_cap, o.m_cap);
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
// nullptr, having written nothing useful, for any other text; text it takes
// always passes the number test, so it is tried first.
char* writeShortDecimal(char* p, QStringView text, char16_t sep)
{
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    if (n == 0 || n > 17) return nullptr;
    qsizetype i = 0;
    if (s[0] == u'-') *p++ = '-';
    if (s[0] == u'-' || s[0] == u'+') ++i;
    const qsizetype sign = i;
    while (i < n && s[i] == u'0') ++i;  // leading zeros
    const qsizetype whole = i;
    for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i) *p++ = char(s[i]);
    qsizetype digits = i - whole;
    bool anyDigit = i > sign;
    if (digits == 0) *p++ = '0';
    if (i < n && isSeparator(s[i], sep)) {
        const qsizetype first = ++i;
        for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i) {}
        qsizetype last = i;
        digits += last - first;
        anyDigit = anyDigit || last > first;
        while (last > first && s[last - 1] == u'0') --last;  // trailing zeros
        if (last > first) {
            *p++ = '.';
            for (qsizetype k = first; k < last; ++k) *p++ = char(s[k]);
        }
    }
    return i == n && anyDigit && digits <= 15 ? p : nullptr;
}

// Blanks at either end are kept only where the element says so.
bool needsPreserve(QStringView text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    return !text.isEmpty() && (blank(text.front()) || blank(text.back()));
}

// Columns holding cells in a band of rows up to this many are merged into
// rows by a pass over them all at every row; more by a heap.
constexpr std::size_t kFewColumns = 64;

// The cells of columns 0..cols-1, rows first..last-1 that hold text, row
// after row (each row left to right), as f(col, row): only the stored cells
// are visited, whatever size the table declares.
template <typename F>
void forEachCellByRows(const DataTable& table, int cols, int first, int last, F&& f)
{
    struct Next {
        int row, col;
        bool operator>(const Next& o) const { return row != o.row ? row > o.row : col > o.col; }
    };
    std::vector<Next> next;
    const int stored = std::min(cols, table.storedCols());
    for (int c = 0; c < stored; ++c) {
        const int r = table.nextCell(c, first);
        if (r >= 0 && r < last) next.push_back({r, c});
    }
    const auto following = [&](int c, int r) {
        const int n = r + 1 < last ? table.nextCell(c, r + 1) : -1;
        return n < last ? n : -1;
    };
    if (next.size() <= kFewColumns) {
        int row = last;
        for (const Next& n : next) row = std::min(row, n.row);
        while (!next.empty()) {
            int after = last;
            std::size_t kept = 0;
            for (Next n : next) {
                if (n.row == row) {
                    f(n.col, row);
                    n.row = following(n.col, row);
                    if (n.row < 0) continue;
                }
                after = std::min(after, n.row);
                next[kept++] = n;
            }
            next.resize(kept);
            row = after;
        }
        return;
    }
    std::priority_queue<Next, std::vector<Next>, std::greater<Next>> heap(std::greater<Next>(), std::move(next));
    while (!heap.empty()) {
        const Next n = heap.top();
        heap.pop();
        f(n.col, n.row);
        const int r = following(n.col, n.row);
        if (r >= 0) heap.push({r, n.col});
    }
}

// The start of a cell's element up to its row number, `<c r="AB`, for each
// column, each found once.
class CellTags {
public:
    struct Tag {
        char text[16] = {};
        std::size_t size = 0;
    };
    const Tag& operator()(int col)
    {
        if (std::size_t(col) >= m_tags.size()) m_tags.resize(std::size_t(col) + 1);
        Tag& tag = m_tags[std::size_t(col)];
        if (tag.size == 0) {
            const QByteArray letters = cellName(col, 0).chopped(1).toLatin1();
            char* p = copy(tag.text, "<c r=\"");
            std::memcpy(p, letters.constData(), std::size_t(letters.size()));
            tag.size = std::size_t(p - tag.text) + std::size_t(letters.size());
        }
        return tag;
    }

private:
    std::vector<Tag> m_tags;
};

constexpr qsizetype kMaxCellText = 32767;

// The <row> elements of rows first..last-1 appended to sheet.
void writeRows(const DataTable& table, int cols, int first, int last, QChar sep, Buffer& sheet)
{
    CellTags tags;
    int openRow = -1;
    char row[16] = {};  // the open row's number
    std::size_t rowSize = 0;
    forEachCellByRows(table, cols, first, last, [&](int c, int r) {
        const QStringView text = table.cellView(c, r);
        if (text.size() > kMaxCellText)
            throw Error(QCoreApplication::translate("kor::Error", "cell %1 holds more than 32767 characters, more than a sheet cell can")
                            .arg(cellName(c, r)));
        // Row and cell tags, a number or the text at its largest.
        char* p = sheet.room(160 + kMostPerUnit * size_t(text.size()));
        if (r != openRow) {
            if (openRow >= 0) p = copy(p, "</row>");
            rowSize = std::size_t(std::to_chars(row, row + sizeof row, r + 1).ptr - row);
            p = copy(p, "<row r=\"");
            std::memcpy(p, row, sizeof row);
            p = copy(p + rowSize, "\">");
            openRow = r;
        }
        const CellTags::Tag& tag = tags(c);
        std::memcpy(p, tag.text, sizeof tag.text);
        p += tag.size;
        std::memcpy(p, row, sizeof row);
        p += rowSize;
        char* value = copy(p, "\"><v>");
        char* end = writeShortDecimal(value, text, sep.unicode());
        double v = 0;
        if (!end && parseNumber(text, sep, &v)) {  // the number test, and a value in the double range
            // The shortest digits that read back as the same double.
            end = std::to_chars(value, value + 32, v).ptr;
            for (char* e = value; e < end; ++e)
                if (*e == 'e') *e = 'E';
        }
        if (end) {
            p = copy(end, "</v></c>");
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
}

// The cells of columns 0..cols-1, rows 0..rows-1 that the sheet holds: the
// first and last of their rows and of their columns (-1 when none).
struct UsedRange {
    int minRow = -1, maxRow = -1, minCol = -1, maxCol = -1;
};

UsedRange usedRange(const DataTable& table, int cols, int rows)
{
    UsedRange u;
    const int stored = std::min(cols, table.storedCols());
    for (int c = 0; c < stored; ++c) {
        const int top = table.nextCell(c, 0);
        if (top < 0 || top >= rows) continue;
        int bottom = table.storedRows(c) - 1;
        if (bottom >= rows) {
            // Cells kept below the shown rows: the last one above them.
            bottom = top;
            for (int r = table.nextCell(c, top + 1); r >= 0 && r < rows; r = table.nextCell(c, r + 1)) bottom = r;
        }
        if (u.minCol < 0) u.minCol = c;
        u.maxCol = c;
        u.minRow = u.minRow < 0 ? top : std::min(u.minRow, top);
        u.maxRow = std::max(u.maxRow, bottom);
    }
    return u;
}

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

// A large sheet part is deflated in pieces of this size, as soon as the rows
// that fill one are written: every piece but the last ends on a byte boundary
// without closing the stream (zlib's sync flush), and the next one starts
// with the 32 KB before it as its dictionary, so the pieces put end to end
// are one deflate stream. The pieces depend on the size alone, so the bytes
// are the same on any machine, however many threads share the work.
constexpr std::size_t kPieceSize = std::size_t(2) << 20;
constexpr std::size_t kWindow = std::size_t(32) << 10;

// Fast and still small: the sheet's XML repeats itself a lot.
constexpr int kLevel = 1;

struct Piece {
    Buffer out;
    std::uint32_t crc = 0;
    bool ok = false;
    bool done = false;
};

// A thread's zlib stream, made once and reset for every piece it deflates
// (as good as a new one).
class PieceDeflater {
public:
    PieceDeflater() = default;
    ~PieceDeflater()
    {
        if (m_made) deflateEnd(&m_z);
    }
    PieceDeflater(const PieceDeflater&) = delete;
    PieceDeflater& operator=(const PieceDeflater&) = delete;

    // The piece of `size` bytes of text that runs(f) gives, calling f(data,
    // n) for its runs in order, deflated into piece.out with the `window`
    // bytes before it in the stream as the dictionary; piece.ok false when
    // zlib cannot. Throws std::bad_alloc.
    template <typename Runs>
    void deflatePiece(const char* window, std::size_t windowSize, std::size_t size, bool last, const Runs& runs, Piece& piece)
    {
        if (!m_made) {
            if (deflateInit2(&m_z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
            m_made = true;
        } else if (deflateReset(&m_z) != Z_OK) {
            return;
        }
        const std::size_t room = deflateBound(&m_z, uLong(size)) + 64;
        char* out = piece.out.room(room);
        if (windowSize && deflateSetDictionary(&m_z, reinterpret_cast<const Bytef*>(window), uInt(windowSize)) != Z_OK)
            return;
        m_z.next_out = reinterpret_cast<Bytef*>(out);
        m_z.avail_out = uInt(room);
        std::size_t left = size;
        std::uint32_t crc = 0;
        bool ok = true;
        // zlib gives the same stream however its input is handed over (the
        // tests hold the part against pieces deflated each in one call).
        runs([&](const char* data, std::size_t n) {
            left -= n;
            crc = libdeflate_crc32(crc, data, n);
            m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
            m_z.avail_in = uInt(n);
            const int flush = left ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
            const int done = deflate(&m_z, flush);
            ok = ok && (flush == Z_FINISH ? done == Z_STREAM_END : done == Z_OK) && m_z.avail_in == 0 && m_z.avail_out > 0;
        });
        piece.ok = ok && left == 0;
        piece.out.commit(out + (room - m_z.avail_out));
        piece.crc = crc;
    }

private:
    z_stream m_z{};
    bool m_made = false;
};

// Rows of a chunk, at the least, and the most chunks: the sheet's rows are
// written a chunk at a time, on whichever thread is free.
constexpr int kChunkRows = 1024;
constexpr int kMostChunks = 64;
// Chunks are fewer for a wide sheet: each starts with a look at every column.
constexpr qint64 kMostChunkColumns = 65536;

struct alignas(64) Chunk {
    Buffer xml;
    std::exception_ptr failure;
};

// The sheet part: its head, its rows written chunk by chunk, its tail. The
// chunks are taken in order by up to kMostBands threads; a piece of the part
// is deflated as soon as all the text up to its end is written (so XML and
// deflate overlap), and the rest once the size is known. A part too small
// for pieces is put together whole.
class SheetPart {
public:
    SheetPart(const DataTable& table, int cols, QChar sep, QByteArray head, const char* tail, std::vector<int> rows)
        : m_table(table), m_cols(cols), m_sep(sep), m_head(std::move(head)), m_tail(tail), m_tailSize(std::strlen(tail)),
          m_rows(std::move(rows)), m_chunks(m_rows.size() > 1 ? m_rows.size() - 1 : 0), m_done(m_chunks.size(), 0),
          m_start(m_chunks.size() + 2, 0)
    {
        m_spare.reserve(m_chunks.size());
        m_start[1] = std::size_t(m_head.size());
        m_prefix = m_start[1];
        if (m_chunks.empty()) finishRows();
    }

    // Writes and deflates on at most mostThreads threads (this one among
    // them); throws the first failure in the sheet's order.
    void run(unsigned mostThreads)
    {
        m_mostThreads = std::size_t(std::max(1u, mostThreads));
        m_threads.reserve(m_mostThreads);
        for (std::size_t k = 1; k < std::min(m_mostThreads, m_chunks.size()); ++k) addThread();
        work(true);
        for (std::thread& t : m_threads) t.join();
        m_threads.clear();
        for (const Chunk& c : m_chunks)
            if (c.failure) std::rethrow_exception(c.failure);
        if (m_failure) std::rethrow_exception(m_failure);
        if (m_size >= kZipLimit) throw tooLarge();
    }

    std::size_t size() const { return m_size; }
    bool inPieces() const { return m_pieceCount > 0; }
    // Once run: the pieces joined (their CRC-32 besides), or the part whole.
    std::vector<ZipWriter::Packed> pieces(std::uint32_t* crc) const
    {
        std::vector<ZipWriter::Packed> out;
        out.reserve(m_pieceCount);
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < m_pieceCount; ++i) {
            const Piece& p = m_pieces[i];
            if (!p.ok) throw Error(QCoreApplication::translate("kor::Error", "the workbook's part xl/worksheets/sheet1.xml cannot be compressed"));
            out.push_back({p.out.data(), p.out.size()});
            const std::size_t text = std::min(m_size, (i + 1) * kPieceSize) - i * kPieceSize;
            sum = i ? std::uint32_t(crc32_combine(sum, p.crc, z_off_t(text))) : p.crc;
        }
        *crc = sum;
        return out;
    }
    void whole(Buffer& out) const
    {
        char* p = out.room(m_size);
        forEachRun(0, m_size, [&p](const char* data, std::size_t n) {
            std::memcpy(p, data, n);
            p += n;
        });
        out.commit(p);
    }

private:
    // The segments of the part in order: the head, the chunks, the tail.
    const char* segment(std::size_t s) const
    {
        return s == 0 ? m_head.constData() : s <= m_chunks.size() ? m_chunks[s - 1].xml.data() : m_tail;
    }
    // f(data, n) for the runs of the part's bytes from..to-1 (all written),
    // in order, each within one segment.
    template <typename F>
    void forEachRun(std::size_t from, std::size_t to, const F& f) const
    {
        for (std::size_t s = 0; s < m_start.size() && m_start[s] < to; ++s) {
            const std::size_t end = s + 1 < m_start.size() ? m_start[s + 1] : m_size;
            if (end <= from) continue;
            const std::size_t a = std::max(from, m_start[s]), b = std::min(to, end);
            if (b > a) f(segment(s) + (a - m_start[s]), b - a);
        }
    }

    void addThread()
    {
        try {
            m_threads.emplace_back([this] { work(false); });
        } catch (...) {
            m_mostThreads = m_threads.size() + 1;  // no thread to be had: those there are share the work
        }
    }

    // Under the lock: the size known once every chunk is written, and with it
    // the pieces (none when the part is too small for them).
    void finishRows()
    {
        m_size = m_prefix + m_tailSize;
        m_start.back() = m_prefix;
        if (m_size >= kZipLimit) {
            m_stop = true;
            return;
        }
        m_rowsDone = true;
        if (m_size >= 2 * kPieceSize) readyPieces((m_size + kPieceSize - 1) / kPieceSize);
    }
    void readyPieces(std::size_t count)
    {
        try {
            while (m_pieces.size() < count) m_pieces.emplace_back();
            m_ready = count;
            if (m_rowsDone) m_pieceCount = count;
        } catch (...) {
            if (!m_failure) m_failure = std::current_exception();
            m_stop = true;
        }
    }

    // Takes chunks to write and pieces to deflate, pieces first, until none
    // are left; the thread that runs the part (main) adds a thread where
    // pieces wait and there are fewer than the most.
    void work(bool main) noexcept
    {
        Buffer window;  // the 32 KB before a piece
        PieceDeflater deflater;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (m_stop) break;
            if (m_nextPiece < m_ready) {
                if (main && m_ready - m_nextPiece >= 2 && m_threads.size() + 1 < m_mostThreads) {
                    lock.unlock();
                    addThread();
                    lock.lock();
                    continue;
                }
                const std::size_t i = m_nextPiece++;
                const std::size_t from = i * kPieceSize, to = std::min(m_rowsDone ? m_size : SIZE_MAX, from + kPieceSize);
                const bool last = m_rowsDone && to == m_size;
                Piece& piece = m_pieces[i];  // found under the lock: the deque grows on other threads
                lock.unlock();
                const std::size_t before = std::min(from, kWindow);
                try {
                    char* p = window.room(before);
                    forEachRun(from - before, from, [&p](const char* data, std::size_t n) {
                        std::memcpy(p, data, n);
                        p += n;
                    });
                    const auto runs = [&](const auto& f) { forEachRun(from, to, f); };
                    deflater.deflatePiece(window.data(), before, to - from, last, runs, piece);
                } catch (const std::bad_alloc&) {
                    // The piece is not ok: the part cannot be compressed.
                }
                lock.lock();
                piece.done = true;
                recycle();
                continue;
            }
            if (m_nextChunk < m_chunks.size()) {
                const std::size_t k = m_nextChunk++;
                Chunk& chunk = m_chunks[k];
                if (!m_spare.empty()) {
                    chunk.xml.swap(m_chunks[m_spare.back()].xml);
                    chunk.xml.clear();
                    m_spare.pop_back();
                }
                lock.unlock();
                try {
                    writeRows(m_table, m_cols, m_rows[k], m_rows[k + 1], m_sep, chunk.xml);
                } catch (...) {
                    chunk.failure = std::current_exception();
                }
                lock.lock();
                m_done[k] = 1;
                if (chunk.failure) m_stop = true;
                advance();
                m_wake.notify_all();
                continue;
            }
            if (m_rowsDone && m_nextPiece >= m_pieceCount) break;
            m_wake.wait(lock);
        }
        m_wake.notify_all();
    }

    // Under the lock: the room of the chunks that no piece left to deflate
    // reads (with the window before it) is kept for the chunks to come, so
    // that they write into memory already in use.
    void recycle()
    {
        while (m_donePieces < m_pieces.size() && m_pieces[m_donePieces].done) ++m_donePieces;
        while (m_recycled < m_doneChunks && m_start[m_recycled + 2] + kWindow <= m_donePieces * kPieceSize)
            m_spare.push_back(m_recycled++);
    }

    // Under the lock: the written text runs on over the chunks written in
    // order; the pieces it fills can be deflated.
    void advance()
    {
        while (m_doneChunks < m_chunks.size() && m_done[m_doneChunks]) {
            m_prefix += m_chunks[m_doneChunks].xml.size();
            m_start[m_doneChunks + 2] = m_prefix;
            ++m_doneChunks;
        }
        if (m_stop) return;
        if (m_doneChunks == m_chunks.size()) {
            finishRows();
        } else if (m_prefix >= 2 * kPieceSize) {
            // The tail still follows: every piece the text fills is one but the last.
            readyPieces(m_prefix / kPieceSize);
        }
    }

    const DataTable& m_table;
    const int m_cols;
    const QChar m_sep;
    const QByteArray m_head;
    const char* const m_tail;
    const std::size_t m_tailSize;
    const std::vector<int> m_rows;  // chunk k holds rows m_rows[k]..m_rows[k + 1] - 1
    std::vector<Chunk> m_chunks;
    std::vector<char> m_done;
    std::vector<std::size_t> m_start;  // where each segment starts, once known
    std::deque<Piece> m_pieces;        // grows without moving the pieces deflated on other threads

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::size_t m_nextChunk = 0, m_doneChunks = 0;
    std::size_t m_prefix = 0;  // the text written in order so far
    std::size_t m_size = 0;    // the part's, once every chunk is written
    bool m_rowsDone = false, m_stop = false;
    std::size_t m_ready = 0, m_nextPiece = 0, m_pieceCount = 0;
    std::size_t m_donePieces = 0, m_recycled = 0;  // the pieces deflated in order, the chunks no longer read
    std::vector<std::size_t> m_spare;               // chunks whose room the next ones take
    std::exception_ptr m_failure;
    std::size_t m_mostThreads = 1;
    std::vector<std::thread> m_threads;  // only the main thread adds and joins them
};

}  // namespace

QByteArray workbookBytes(const DataTable& table, int cols, int rows, unsigned mostThreads, std::size_t* sheetBytes)
{
    const UsedRange used = usedRange(table, cols, rows);
    // The head, with the used range, right before the rows.
    QByteArray range = "A1";
    if (used.minRow >= 0) {
        range = cellName(used.minCol, used.minRow).toLatin1();
        if (used.maxRow != used.minRow || used.maxCol != used.minCol)
            range += ':' + cellName(used.maxCol, used.maxRow).toLatin1();
    }
    QByteArray head = QByteArray(kSheetHead) + range + kSheetHeadEnd + "<sheetData>";

    // The rows that hold cells in chunks of equal height.
    std::vector<int> chunkRows;
    if (used.minRow >= 0) {
        const qint64 height = qint64(used.maxRow) - used.minRow + 1;
        const qint64 columns = std::max(1, std::min(cols, table.storedCols()));
        const qint64 chunks =
            std::max<qint64>(1, std::min({height / kChunkRows, qint64(kMostChunks), kMostChunkColumns / columns}));
        for (qint64 k = 0; k <= chunks; ++k) chunkRows.push_back(int(used.minRow + height * k / chunks));
    }
    SheetPart sheet(table, cols, readingSeparator(), std::move(head), kSheetTail, std::move(chunkRows));
    sheet.run(mostThreads ? mostThreads : std::min(kMostBands, std::thread::hardware_concurrency()));

    ZipWriter zip(kLevel);
    zip.add("[Content_Types].xml", kContentTypes, sizeof kContentTypes - 1);
    zip.add("_rels/.rels", kPackageRels, sizeof kPackageRels - 1);
    zip.add("xl/workbook.xml", kWorkbook, sizeof kWorkbook - 1);
    zip.add("xl/_rels/workbook.xml.rels", kWorkbookRels, sizeof kWorkbookRels - 1);
    zip.add("xl/styles.xml", kStyles, sizeof kStyles - 1);
    if (sheet.inPieces()) {
        std::uint32_t crc = 0;
        const std::vector<ZipWriter::Packed> pieces = sheet.pieces(&crc);
        zip.addDeflated("xl/worksheets/sheet1.xml", sheet.size(), crc, pieces);
        if (sheetBytes) *sheetBytes = sheet.size();
    } else {
        Buffer whole;
        sheet.whole(whole);
        zip.add("xl/worksheets/sheet1.xml", whole.data(), whole.size());
        if (sheetBytes) *sheetBytes = whole.size();
    }
    QByteArray bytes = zip.finish();
    if (!archiveIsWhole(bytes)) throw Error(QCoreApplication::translate("kor::Error", "the workbook was not put together whole"));
    return bytes;
}

}  // namespace kor::xlsx
