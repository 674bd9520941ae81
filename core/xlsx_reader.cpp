#include "core/xlsx_reader.h"

#include "core/bands.h"
#include "core/numbers.h"
#include "core/xlsx_scan.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

#include <libdeflate.h>
#include <zip.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <memory>
#include <string>

namespace kor::xlsx {

namespace {

QString kb(qint64 bytes)
{
    return bytes >= (qint64(1) << 20) ? QStringLiteral("%1 MB").arg(bytes >> 20)
                                      : QStringLiteral("%1 KB").arg(bytes >> 10);
}

// ---------------------------------------------------------------- XML ----

// For the parts read with QXmlStreamReader: the bytes are searched first
// (UTF-8 and ASCII parts), then the DTD token catches any other encoding.
void refuseDoctype(const QByteArray& xml, const QString& part)
{
    if (xml.contains("<!DOCTYPE") || xml.contains("<!doctype")) throw dtdRefused(part);
}

[[noreturn]] void throwDtd(const QString& part)
{
    throw dtdRefused(part);
}

void checkXmlError(const QXmlStreamReader& x, const QString& part)
{
    if (x.hasError())
        throw Error(QCoreApplication::translate("kor::Error", "the part %1 is not well-formed XML (line %2: %3)")
                        .arg(part)
                        .arg(x.lineNumber())
                        .arg(x.errorString()));
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

// Characters XML cannot carry are written as _xHHHH_ in workbook text.
void decodeEscapes(QString& s)
{
    if (!s.contains(QLatin1String("_x"))) return;
    QString out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        if (s[i] == u'_' && i + 6 < n && s[i + 1] == u'x' && s[i + 6] == u'_') {
            int v = 0;
            bool ok = true;
            for (int k = 2; k < 6; ++k) {
                const int h = hexValue(s[i + k]);
                if (h < 0) {
                    ok = false;
                    break;
                }
                v = v * 16 + h;
            }
            if (ok) {
                out += QChar(char16_t(v));
                i += 7;
                continue;
            }
        }
        out += s[i++];
    }
    s = std::move(out);
}

// The value of an attribute with this local name, ignoring any prefix.
QStringView attr(const QXmlStreamAttributes& a, QStringView local)
{
    for (const auto& at : a)
        if (at.name() == local) return at.value();
    return {};
}

QString fromUtf8(std::string_view v)
{
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

// The text of a string item (<si> or <is>) whose start was just read: the
// <t> of plain text or the <t> of every run joined; phonetic runs (<rPh>) are
// reading aids, not part of the value.
QString readStringItem(XmlScanner& s)
{
    std::string out;
    int depth = 1;
    while (depth > 0) {
        const auto tok = s.next();
        if (tok == XmlScanner::Start) {
            if (s.nameIs("t"))
                out += s.elementText();
            else if (s.nameIs("rPh"))
                s.skipElement();
            else
                ++depth;
        } else if (tok == XmlScanner::End) {
            --depth;
        } else if (tok == XmlScanner::Eof) {
            break;
        }
    }
    QString q = fromUtf8(out);
    decodeEscapes(q);
    return q;
}

// The text of a <v> whose start was just read, decoded into buf (the
// scanner's own views end with the next token).
std::string_view readValue(XmlScanner& s, std::string& buf)
{
    buf.clear();
    int depth = 1;
    while (depth > 0) {
        const auto tok = s.next();
        if (tok == XmlScanner::Start) ++depth;
        else if (tok == XmlScanner::End) --depth;
        else if (tok == XmlScanner::Text && depth == 1) {
            const std::string_view t = s.text();
            if (!s.needsDecoding() || findSpecial(t) == std::string_view::npos) buf += t;
            else s.decodeInto(t, true, buf);
        } else if (tok == XmlScanner::Eof) break;
    }
    return buf;
}

// An attribute's value, decoded when it holds references.
std::string_view attrValue(const XmlScanner& s, std::string_view local, std::string& buf, bool* found = nullptr)
{
    const std::string_view raw = s.attr(local, found);
    if (raw.find('&') == std::string_view::npos) return raw;
    buf.clear();
    s.decodeInto(raw, true, buf);
    return buf;
}

std::string_view trimmed(std::string_view v)
{
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n' || v.front() == '\r')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n' || v.back() == '\r')) v.remove_suffix(1);
    return v;
}

// ------------------------------------------------------------ numbers ----

// A stored number through the suite's number test (with the point), so
// NaN, INF and values beyond the double range are no numbers.
bool toDouble(std::string_view v, double* out)
{
    v = trimmed(v);
    if (v.empty() || v.size() > 4096) return false;
    return parseNumber(QString::fromLatin1(v.data(), qsizetype(v.size())), QLatin1Char('.'), out);
}

bool parseIndex(std::string_view v, qint64* out)
{
    v = trimmed(v);
    if (v.empty() || v.size() > 12) return false;
    qint64 n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    *out = n;
    return true;
}

// ------------------------------------------------------------ archive ----

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

QString zipErrorText(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP: return QStringLiteral("it is not a complete ZIP archive (damaged or cut short)");
    case ZIP_ER_INCONS: return QStringLiteral("its ZIP archive is inconsistent (damaged)");
    case ZIP_ER_MEMORY: return QStringLiteral("there is not enough memory to open it");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ: return QStringLiteral("it cannot be read");
    default: {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        const QString s = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return QStringLiteral("its ZIP archive cannot be opened (%1)").arg(s);
    }
    }
}

// One entry as it is inflated: the bytes really inflated count against the
// cap, whatever the archive declares, and a part that ends at another size
// than the archive records is damaged.
class PartStream : public ByteSource {
public:
    PartStream(zip_t* zip, zip_int64_t index, const QString& name, qint64 cap, qint64* total, qint64 totalCap)
        : m_name(name), m_cap(cap), m_total(total), m_totalCap(totalCap)
    {
        m_file.reset(zip_fopen_index(zip, zip_uint64_t(index), 0));
        if (!m_file) {
            const int code = zip_error_code_zip(zip_get_error(zip));
            if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
                throw Error(QCoreApplication::translate("kor::Error", "the part %1 is encrypted").arg(name));
            if (code == ZIP_ER_COMPNOTSUPP)
                throw Error(QCoreApplication::translate("kor::Error", "the part %1 is packed by a method that cannot be read").arg(name));
            throw Error(QCoreApplication::translate("kor::Error", "the part %1 cannot be opened (%2)").arg(name, QString::fromUtf8(zip_strerror(zip))));
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            m_recorded = qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(1) << 62));
    }

    qint64 read(char* p, qint64 n) override
    {
        const zip_int64_t got = zip_fread(m_file.get(), p, zip_uint64_t(n));
        if (got < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(m_file.get()));
            if (code == ZIP_ER_CRC || code == ZIP_ER_INCONS)
                throw Error(QCoreApplication::translate("kor::Error", "the part %1 is damaged (its contents do not match the archive's record)")
                                .arg(m_name));
            throw Error(QCoreApplication::translate("kor::Error", "the part %1 cannot be unpacked (%2)")
                            .arg(m_name, QString::fromUtf8(zip_file_strerror(m_file.get()))));
        }
        if (got == 0) {
            if (m_recorded >= 0 && m_recorded != m_size)
                throw Error(QCoreApplication::translate("kor::Error", "the part %1 is damaged (it unpacks to %2 bytes, the archive records %3)")
                                .arg(m_name)
                                .arg(m_size)
                                .arg(m_recorded));
            return 0;
        }
        m_size += got;
        *m_total += got;
        if (m_size > m_cap)
            throw Error(QCoreApplication::translate("kor::Error", "the part %1 unpacks to more than %2; it is refused").arg(m_name, kb(m_cap)));
        if (*m_total > m_totalCap)
            throw Error(QCoreApplication::translate("kor::Error", "the workbook unpacks to more than %1; it is refused").arg(kb(m_totalCap)));
        return qint64(got);
    }

    // The recorded size, a hint only (-1 when unknown).
    qint64 recorded() const { return m_recorded; }

private:
    std::unique_ptr<zip_file_t, ZipFileCloser> m_file;
    QString m_name;
    qint64 m_cap;
    qint64* m_total;
    qint64 m_totalCap;
    qint64 m_recorded = -1;
    qint64 m_size = 0;
};

// The scanner of a bulk part: a UTF-8 part (every workbook writes them so)
// streamed chunk by chunk, any other read whole under the part cap and
// converted.
struct PartScan {
    std::unique_ptr<PartStream> stream;
    QByteArray head;  // a streamed UTF-8 part's first bytes, which the scanner starts with
    QByteArray whole;
    std::unique_ptr<XmlScanner> scanner;
};

}  // namespace

namespace {

// Asks for huge pages under a large buffer not yet written (a hint the
// system may ignore): a sheet of tens of MB then costs a few dozen page
// faults instead of thousands.
void preferHugePages(char* p, size_t n)
{
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + huge - 1) & ~(huge - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(huge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace

bool inflateRecorded(zip_t* archive, qint64 index, const QString& name, qint64 maxBytes, QByteArray* out)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &st) != 0) return false;
    constexpr zip_uint64_t need =
        ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
    if ((st.valid & need) != need || st.encryption_method != ZIP_EM_NONE || st.comp_method != ZIP_CM_DEFLATE)
        return false;
    if (st.size == 0 || maxBytes <= 0 || st.size > zip_uint64_t(maxBytes)) return false;
    // Deflate never grows a part by more than a few bytes per 16 KB.
    if (st.comp_size > st.size + st.size / 64 + 1024) return false;

    const auto damaged = [&](const QString& why) {
        return Error(QCoreApplication::translate("kor::Error", "the part %1 is damaged (%2)").arg(name, why));
    };
    std::unique_ptr<zip_file_t, ZipFileCloser> f(zip_fopen_index(archive, zip_uint64_t(index), ZIP_FL_COMPRESSED));
    if (!f) return false;  // the stream says why
    QByteArray packed(qsizetype(st.comp_size), Qt::Uninitialized);
    qint64 have = 0;
    while (have < packed.size()) {
        const zip_int64_t got = zip_fread(f.get(), packed.data() + have, zip_uint64_t(packed.size() - have));
        if (got <= 0) throw damaged(QStringLiteral("it is cut short"));
        have += got;
    }
    f.reset();

    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    preferHugePages(bytes.data(), size_t(bytes.size()));
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> d(libdeflate_alloc_decompressor(),
                                                                                  libdeflate_free_decompressor);
    if (!d) throw std::bad_alloc();
    const libdeflate_result r = libdeflate_deflate_decompress(d.get(), packed.constData(), size_t(packed.size()),
                                                              bytes.data(), size_t(bytes.size()), nullptr);
    packed = QByteArray();
    switch (r) {
    case LIBDEFLATE_SUCCESS: break;
    case LIBDEFLATE_SHORT_OUTPUT:
        throw damaged(QStringLiteral("it unpacks to fewer bytes than the %1 the archive records").arg(st.size));
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        throw damaged(QStringLiteral("it unpacks to more bytes than the %1 the archive records").arg(st.size));
    default: throw damaged(QStringLiteral("its packed data cannot be unpacked"));
    }
    if (libdeflate_crc32(0, bytes.constData(), size_t(bytes.size())) != st.crc)
        throw damaged(QStringLiteral("its contents do not match the archive's record"));
    *out = std::move(bytes);
    return true;
}

namespace {

class Archive {
public:
    Archive(zip_t* z, const Limits& limits) : m_zip(z), m_limits(limits) {}

    bool has(const QString& name) const { return locate(name) >= 0; }

    // The inflated bytes of the entry, under the part cap.
    QByteArray read(const QString& name)
    {
        PartStream in = open(name, m_limits.maxPartBytes, &m_total, m_limits.maxTotalBytes);
        QByteArray out;
        constexpr qsizetype chunk = 1 << 20;
        // The recorded size is a hint only, and a bounded one.
        if (in.recorded() >= 0) out.reserve(qsizetype(std::min<qint64>({in.recorded() + 1, m_limits.maxPartBytes + 1, chunk * 8})));
        for (;;) {
            const qsizetype have = out.size();
            if (out.capacity() < have + chunk) out.reserve(std::max(out.capacity() * 2, have + chunk));
            out.resize(have + chunk);
            const qint64 n = in.read(out.data() + have, chunk);
            out.resize(have + qsizetype(n));
            if (n == 0) break;
        }
        out.squeeze();
        return out;
    }

    // A bulk part for the scanner, under the stream cap: inflated whole when
    // its record allows, streamed otherwise.
    PartScan scan(const QString& name)
    {
        PartScan p;
        QByteArray whole;
        if (inflateWhole(name, &whole)) {
            if (!isUtf8Part(whole.left(1 << 16)) && whole.size() > m_limits.maxPartBytes)
                throw Error(QCoreApplication::translate("kor::Error", "the part %1 unpacks to more than %2; it is refused").arg(name, kb(m_limits.maxPartBytes)));
            p.whole = toUtf8Part(whole, name);
            whole = QByteArray();
            p.scanner = std::make_unique<XmlScanner>(p.whole, name);
            return p;
        }
        p.stream = std::make_unique<PartStream>(open(name, m_limits.maxStreamBytes, &m_streamed, m_limits.maxStreamBytes));
        QByteArray head(1 << 16, Qt::Uninitialized);
        qsizetype have = 0;
        while (have < head.size()) {
            const qint64 n = p.stream->read(head.data() + have, head.size() - have);
            if (n == 0) break;
            have += qsizetype(n);
        }
        head.resize(have);
        if (isUtf8Part(head)) {
            if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);
            p.head = head;
            p.scanner = std::make_unique<XmlScanner>(std::move(head), *p.stream, name);
            return p;
        }
        // Another encoding: the whole part, converted.
        QByteArray all = std::move(head);
        for (;;) {
            if (all.size() > m_limits.maxPartBytes)
                throw Error(QCoreApplication::translate("kor::Error", "the part %1 unpacks to more than %2; it is refused").arg(name, kb(m_limits.maxPartBytes)));
            const qsizetype at = all.size();
            all.resize(at + (1 << 20));
            const qint64 n = p.stream->read(all.data() + at, 1 << 20);
            all.resize(at + qsizetype(n));
            if (n == 0) break;
        }
        p.whole = toUtf8Part(all, name);
        p.scanner = std::make_unique<XmlScanner>(p.whole, name);
        return p;
    }

    // The bytes the streamed parts have inflated so far; a part read again
    // sets it back to what it was before its first reading.
    qint64 streamed() const { return m_streamed; }
    void setStreamed(qint64 bytes) { m_streamed = bytes; }

private:
    // The part inflated whole into *out (inflateRecorded) when its size is
    // within maxWholeBytes and what is left of the stream cap; false (nothing
    // read) otherwise.
    bool inflateWhole(const QString& name, QByteArray* out)
    {
        const zip_int64_t index = locate(name);
        if (index < 0) return false;
        const qint64 left = std::min(m_limits.maxWholeBytes, m_limits.maxStreamBytes - m_streamed);
        if (!inflateRecorded(m_zip.get(), index, name, left, out)) return false;
        m_streamed += out->size();
        return true;
    }

    PartStream open(const QString& name, qint64 cap, qint64* total, qint64 totalCap)
    {
        const zip_int64_t index = locate(name);
        if (index < 0) throw Error(QCoreApplication::translate("kor::Error", "the part %1 is missing").arg(name));
        return PartStream(m_zip.get(), index, name, cap, total, totalCap);
    }

    zip_int64_t locate(const QString& name) const
    {
        const QByteArray n = name.toUtf8();
        zip_int64_t i = zip_name_locate(m_zip.get(), n.constData(), ZIP_FL_ENC_GUESS);
        if (i < 0) i = zip_name_locate(m_zip.get(), n.constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
        return i;
    }

    std::unique_ptr<zip_t, ZipCloser> m_zip;
    Limits m_limits;
    qint64 m_total = 0;
    qint64 m_streamed = 0;
};

bool typeIs(const QString& type, QLatin1String last)
{
    // Transitional and strict types differ in their stem, not in their last word.
    return type.endsWith(QLatin1Char('/') + QString(last));
}

QString relsPartOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral("_rels/") + part + QStringLiteral(".rels")
                     : part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// The parts a workbook lists are counted: no real workbook comes near.
constexpr size_t kMaxListed = 65536;

void checkListed(size_t n, const QString& part, const char* what)
{
    if (n >= kMaxListed)
        throw Error(QCoreApplication::translate("kor::Error", "the part %1 lists more than %2 %3; it is refused").arg(part).arg(kMaxListed).arg(QLatin1String(what)));
}

std::vector<SheetText> readSharedStrings(XmlScanner& s, SheetCollector& into)
{
    std::vector<SheetText> out;
    for (auto tok = s.next(); tok != XmlScanner::Eof; tok = s.next())
        if (tok == XmlScanner::Start && s.nameIs("si")) out.push_back(into.keep(readStringItem(s)));
    return out;
}

void readSheetPart(const QByteArray& whole, XmlScanner& s, std::vector<SheetText>& shared, SheetCollector& cells,
                   QChar separator, const QString& part, const SheetStyles& styles, bool quick, const SheetBands& bands);
bool readStreamedBands(QByteArray head, ByteSource& in, std::vector<SheetText>& shared, SheetCollector& cells,
                       QChar separator, const QString& part, const SheetStyles& styles, int threads);

SheetContent readFromArchive(Archive& ar, int maxCount, SheetBudget budget, qint64 fileBytes)
{
    // Texts may take about the file's own size besides the budget's.
    budget.maxStoredChars += fileBytes / 2;
    // The workbook part, named by the package relationships.
    QString workbook;
    const QString rootRels = QStringLiteral("_rels/.rels");
    if (ar.has(rootRels)) {
        for (const auto& r : parseRelationships(ar.read(rootRels), rootRels)) {
            if (r.external || !typeIs(r.type, QLatin1String("officeDocument"))) continue;
            workbook = resolveTarget(QString(), r.target);
            if (workbook.isEmpty())
                throw Error(QCoreApplication::translate("kor::Error", "the workbook part's name points outside the workbook"));
            break;
        }
    }
    if (workbook.isEmpty()) workbook = QStringLiteral("xl/workbook.xml");
    if (!ar.has(workbook))
        throw Error(QCoreApplication::translate("kor::Error", "it holds no workbook part (%1 is missing)").arg(workbook));

    SheetStyles styles;
    std::vector<WorkbookSheet> sheets;
    {
        const QByteArray xml = ar.read(workbook);
        sheets = parseWorkbookSheets(xml, workbook);
        styles.date1904 = parseDate1904(xml, workbook);
    }
    const QString wbRels = relsPartOf(workbook);
    std::vector<Relationship> rels;
    if (ar.has(wbRels)) rels = parseRelationships(ar.read(wbRels), wbRels);

    // The first sheet in workbook order that is a worksheet (chart and
    // dialog sheets are not); a sheet's relationship is the first with its id.
    QHash<QString, const Relationship*> byId;
    byId.reserve(qsizetype(rels.size()));
    for (const auto& r : rels)
        if (!byId.contains(r.id)) byId.insert(r.id, &r);
    QString sheetPart;
    for (const auto& s : sheets) {
        const Relationship* r = byId.value(s.relId);
        if (!r || r->external || !typeIs(r->type, QLatin1String("worksheet"))) continue;
        sheetPart = resolveTarget(workbook, r->target);
        if (sheetPart.isEmpty())
            throw Error(QCoreApplication::translate("kor::Error", "the worksheet \"%1\" points outside the workbook").arg(s.name.left(40)));
        break;
    }
    if (sheetPart.isEmpty()) {
        if (sheets.empty()) throw Error(QCoreApplication::translate("kor::Error", "the workbook holds no worksheet (its sheet list is empty)"));
        throw Error(QCoreApplication::translate("kor::Error", "the workbook holds no worksheet (none of its %1 sheets is a worksheet)").arg(sheets.size()));
    }

    SheetCollector cells(maxCount, budget);
    std::vector<SheetText> shared;
    for (const auto& r : rels) {
        if (r.external || !typeIs(r.type, QLatin1String("sharedStrings"))) continue;
        const QString part = resolveTarget(workbook, r.target);
        if (!part.isEmpty() && ar.has(part)) {
            PartScan p = ar.scan(part);
            shared = readSharedStrings(*p.scanner, cells);
        }
        break;
    }
    for (const auto& r : rels) {
        if (r.external || !typeIs(r.type, QLatin1String("styles"))) continue;
        const QString part = resolveTarget(workbook, r.target);
        if (!part.isEmpty() && ar.has(part)) styles.dateStyles = parseDateStyles(ar.read(part), part);
        break;
    }
    const qint64 streamedBefore = ar.streamed();
    PartScan p = ar.scan(sheetPart);
    if (p.stream && !p.head.isEmpty()) {
        // A streamed part is read in bands as it inflates; one that cannot be
        // read so is read again as one.
        const int threads = bandCount(p.stream->recorded(), SheetBands().minBytes);
        if (threads > 1) {
            if (readStreamedBands(p.head, *p.stream, shared, cells, decimalSeparator(), sheetPart, styles, threads))
                return cells.take();
            cells.restart(shared);
            p = PartScan();
            ar.setStreamed(streamedBefore);
            p = ar.scan(sheetPart);
        }
    }
    const SheetBands bands{p.stream ? 1 : bandCount(p.whole.size(), SheetBands().minBytes), SheetBands().minBytes};
    readSheetPart(p.whole, *p.scanner, shared, cells, decimalSeparator(), sheetPart, styles, true, bands);
    return cells.take();
}

}  // namespace

// ------------------------------------------------------------- public ----

bool parseCellRef(std::string_view ref, int* col, int* row)
{
    size_t i = 0;
    const size_t n = ref.size();
    int c = 0;
    while (i < n && i < 4) {
        char u = ref[i];
        if (u >= 'a' && u <= 'z') u = char(u - 'a' + 'A');
        if (u < 'A' || u > 'Z') break;
        c = c * 26 + (u - 'A' + 1);
        ++i;
    }
    if (i == 0 || c > kSheetMaxCols) return false;
    const size_t letters = i;
    long long r = 0;
    while (i < n && i - letters < 8) {
        const char u = ref[i];
        if (u < '0' || u > '9') break;
        r = r * 10 + (u - '0');
        ++i;
    }
    if (i == letters || i != n || r < 1 || r > kSheetMaxRows) return false;
    *col = c - 1;
    *row = int(r - 1);
    return true;
}

QString resolveTarget(const QString& sourcePart, const QString& target)
{
    QString t = QUrl::fromPercentEncoding(target.toUtf8());
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype hash = t.indexOf(QLatin1Char('#'));
    if (hash >= 0) t.truncate(hash);
    QStringList stack;
    if (!t.startsWith(QLatin1Char('/'))) {
        stack = sourcePart.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!stack.isEmpty()) stack.removeLast();  // the source part's own name
    }
    for (const QString& seg : t.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (seg == QLatin1String(".")) continue;
        if (seg == QLatin1String("..")) {
            if (stack.isEmpty()) return QString();
            stack.removeLast();
            continue;
        }
        stack.append(seg);
    }
    return stack.join(QLatin1Char('/'));
}

std::vector<Relationship> parseRelationships(const QByteArray& xml, const QString& part)
{
    refuseDoctype(xml, part);
    std::vector<Relationship> out;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        const auto tok = x.readNext();
        if (tok == QXmlStreamReader::DTD) throwDtd(part);
        if (tok != QXmlStreamReader::StartElement || x.name() != u"Relationship") continue;
        const auto a = x.attributes();
        Relationship r;
        r.id = attr(a, u"Id").toString();
        r.type = attr(a, u"Type").toString();
        r.target = attr(a, u"Target").toString();
        r.external = attr(a, u"TargetMode").compare(u"External", Qt::CaseInsensitive) == 0;
        checkListed(out.size(), part, "relationships");
        out.push_back(std::move(r));
    }
    checkXmlError(x, part);
    return out;
}

std::vector<WorkbookSheet> parseWorkbookSheets(const QByteArray& xml, const QString& part)
{
    refuseDoctype(xml, part);
    std::vector<WorkbookSheet> out;
    QXmlStreamReader x(xml);
    bool inSheets = false;
    while (!x.atEnd()) {
        const auto tok = x.readNext();
        if (tok == QXmlStreamReader::DTD) throwDtd(part);
        if (tok == QXmlStreamReader::EndElement && x.name() == u"sheets") inSheets = false;
        if (tok != QXmlStreamReader::StartElement) continue;
        if (x.name() == u"sheets") {
            inSheets = true;
        } else if (inSheets && x.name() == u"sheet") {
            const auto a = x.attributes();
            WorkbookSheet s;
            s.name = attr(a, u"name").toString();
            // The relationship id is the namespaced "id" (r:id); "sheetId" is another attribute.
            for (const auto& at : a)
                if (at.name() == u"id" && !at.namespaceUri().isEmpty()) s.relId = at.value().toString();
            checkListed(out.size(), part, "sheets");
            out.push_back(std::move(s));
        }
    }
    checkXmlError(x, part);
    return out;
}

std::vector<bool> parseDateStyles(const QByteArray& xml, const QString& part)
{
    refuseDoctype(xml, part);
    QHash<int, bool> custom;  // numFmtId -> shows a date
    std::vector<bool> out;
    QXmlStreamReader x(xml);
    bool inXfs = false;
    int depth = 0, xfsDepth = -1;
    while (!x.atEnd()) {
        const auto tok = x.readNext();
        if (tok == QXmlStreamReader::DTD) throwDtd(part);
        if (tok == QXmlStreamReader::EndElement) {
            if (depth-- == xfsDepth) inXfs = false;
            continue;
        }
        if (tok != QXmlStreamReader::StartElement) continue;
        ++depth;
        const auto a = x.attributes();
        bool ok = false;
        if (x.name() == u"numFmt") {
            const int id = attr(a, u"numFmtId").toInt(&ok);
            if (ok) {
                checkListed(size_t(custom.size()), part, "number formats");
                custom.insert(id, isDateFormatCode(attr(a, u"formatCode")));
            }
        } else if (x.name() == u"cellXfs") {
            inXfs = true;
            xfsDepth = depth;
        } else if (inXfs && depth == xfsDepth + 1 && x.name() == u"xf") {
            const int id = attr(a, u"numFmtId").toInt(&ok);
            checkListed(out.size(), part, "cell formats");
            out.push_back(ok && custom.contains(id) ? custom.value(id) : ok && isDateFormatId(id));
        }
    }
    checkXmlError(x, part);
    return out;
}

bool parseDate1904(const QByteArray& xml, const QString& part)
{
    refuseDoctype(xml, part);
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        const auto tok = x.readNext();
        if (tok == QXmlStreamReader::DTD) throwDtd(part);
        if (tok == QXmlStreamReader::StartElement && x.name() == u"workbookPr") {
            const QStringView v = attr(x.attributes(), u"date1904");
            return v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
        }
    }
    return false;
}

std::vector<QString> parseSharedStrings(const QByteArray& xml, const QString& part)
{
    // The scanner refuses a DTD itself.
    const QByteArray utf8 = toUtf8Part(xml, part);
    XmlScanner s(utf8, part);
    SheetCollector into(1);
    std::vector<QString> out;
    for (const SheetText t : readSharedStrings(s, into)) out.push_back(into.kept(t).toString());
    return out;
}

SheetContent parseSheet(const QByteArray& xml, const std::vector<QString>& shared, int maxCount, QChar separator,
                        const QString& part, const SheetBudget& budget, const SheetStyles& styles, bool quick,
                        const SheetBands& bands)
{
    const QByteArray utf8 = toUtf8Part(xml, part);
    XmlScanner s(utf8, part);
    SheetCollector cells(maxCount, budget);
    std::vector<SheetText> kept;
    for (const QString& t : shared) kept.push_back(cells.keep(t));
    readSheetPart(utf8, s, kept, cells, separator, part, styles, quick, bands);
    return cells.take();
}

namespace {

enum class CellType { Number, Shared, Inline, Boolean, Other };

CellType cellType(std::string_view t)
{
    if (t.empty() || t == "n") return CellType::Number;
    if (t == "s") return CellType::Shared;
    if (t == "inlineStr") return CellType::Inline;
    if (t == "b") return CellType::Boolean;
    return CellType::Other;  // "str" (a formula's text), "e" (an error value such as #N/A), "d" (a date as text)
}

// How a band of a sheet's rows is read. The first band reads the part from
// its start, but for the other bands' bytes (from skipFrom to skipTo), which
// it passes over when it meets their start among the rows of the sheet data;
// any other band reads only its own bytes, which start with a numbered row.
struct BandRead {
    const char* skipFrom = nullptr;
    const char* skipTo = nullptr;
    bool inner = false;
    // What the band met: whether (the first) it skipped the others' bytes,
    // and its cells then.
    bool skipped = false;
    qint64 cellsAtSkip = 0;
};

// The error of a band that cannot be read as one reading would (never shown:
// the part is read again as one).
Error notBanded()
{
    return Error(QCoreApplication::translate("kor::Error", "the band does not start and end among the rows"));
}

void readSheet(XmlScanner& s, const std::vector<SheetText>& shared, SheetCollector& cells, QChar separator,
               const QString& part, const SheetStyles& styles, bool quick, BandRead* band = nullptr)
{
    // The scanner refuses a DTD itself.
    bool inData = band && band->inner;
    bool numberedRow = inData;  // an inner band's first row must have its number
    size_t dataDepth = 0;
    int row = -1;  // the current row, from 0
    int col = -1;  // the last cell's column in it
    std::string refBuf, typeBuf, valueBuf;
    QString text;
    char16_t number[kGeneralChars];

    auto fail = [&](const QString& what) -> Error {
        return Error(QCoreApplication::translate("kor::Error", "the part %1 %2 (line %3)").arg(part, what).arg(s.lineNumber()));
    };
    // Whether a number cell of this s attribute shows a date.
    auto showsDate = [&](std::string_view style) {
        if (styles.dateStyles.empty()) return false;
        qint64 xf = 0;
        return parseIndex(style, &xf) && xf < qint64(styles.dateStyles.size()) && styles.dateStyles[size_t(xf)];
    };
    // The place of a cell with this r attribute, which follows the previous
    // cell of its row when it has none.
    auto place = [&](bool hasRef, std::string_view ref, int* c, int* r) {
        if (hasRef && !ref.empty()) {
            if (!parseCellRef(ref, c, r))
                throw fail(QStringLiteral("names cell %1, which no sheet has").arg(excerptUtf8(ref)));
            if (row < 0) row = *r;
        } else {
            if (row < 0) row = 0;
            *c = col + 1;
            *r = row;
            if (*c >= kSheetMaxCols) throw fail(QStringLiteral("has more columns than a sheet can"));
        }
        col = *c;
    };
    // A number cell's stored value as its text (none when it is empty).
    auto putNumber = [&](int c, int r, bool date, std::string_view value) {
        if (trimmed(value).empty()) return;
        if (!date) {
            // The usual cell: its text is the general format's, copied.
            int n = copyGeneralDecimal(value, separator, number);
            if (!n) n = generalFromDecimal(value, separator, number);
            if (n) {
                cells.add(c, r, QStringView(number, n));
                return;
            }
        }
        double d = 0;
        if (!toDouble(value, &d))
            throw fail(QStringLiteral("holds \"%1\" in cell %2, which is not a number").arg(excerptUtf8(value), cellName(c, r)));
        if (!date || !serialDateText(d, styles.date1904, &text)) text = formatGeneral(d, separator);
        cells.add(c, r, text);
    };
    // Any other cell's value (text, or its inline string when it has one).
    auto putOther = [&](int c, int r, CellType type, std::string_view value, QString* inlineText) {
        switch (type) {
        case CellType::Number:
            cells.add(c, r, *inlineText);
            return;
        case CellType::Shared:
            if (!trimmed(value).empty()) {
                qint64 i = 0;
                if (!parseIndex(value, &i) || i >= qint64(shared.size()))
                    throw fail(QStringLiteral("refers in cell %1 to shared string %2, but the workbook has %3")
                                   .arg(cellName(c, r), excerptUtf8(trimmed(value)))
                                   .arg(shared.size()));
                cells.addKept(c, r, shared[size_t(i)]);
            }
            return;
        case CellType::Inline: text = inlineText ? std::move(*inlineText) : fromUtf8(value); break;
        case CellType::Boolean: {
            const std::string_view v = trimmed(value);
            if (v == "1" || v == "true" || v == "TRUE")
                text = booleanText(true);
            else if (v == "0" || v == "false" || v == "FALSE")
                text = booleanText(false);
            else
                text = fromUtf8(v);
            break;
        }
        case CellType::Other:
            text = fromUtf8(value);
            decodeEscapes(text);
            break;
        }
        cells.add(c, r, text);
    };

    XmlScanner::QuickCell quickCell;
    for (;;) {
        if (band && band->skipFrom && s.position() == band->skipFrom && inData && s.depth() == dataDepth) {
            s.resumeAt(band->skipTo);
            band->skipFrom = nullptr;
            band->skipped = true;
            band->cellsAtSkip = cells.cellCount();
        }
        if (quick && inData && s.quickCell(&quickCell)) {
            // The usual cell, read at once: the same as below.
            const CellType type = cellType(quickCell.type);
            int c = 0, r = 0;
            place(quickCell.hasRef, quickCell.ref, &c, &r);
            if (type == CellType::Number) putNumber(c, r, showsDate(quickCell.style), quickCell.value);
            else putOther(c, r, type, quickCell.value, nullptr);
            continue;
        }
        const auto tok = s.next();
        if (tok == XmlScanner::Eof) {
            if (band && band->inner && !inData) throw notBanded();
            break;
        }
        if (tok == XmlScanner::End) {
            if (s.nameIs("sheetData")) inData = false;
            continue;
        }
        if (tok != XmlScanner::Start) continue;
        if (!inData) {
            if (s.nameIs("sheetData")) {
                inData = true;
                dataDepth = s.depth();
            }
            continue;
        }
        if (s.nameIs("row")) {
            bool has = false;
            const std::string_view r = attrValue(s, "r", refBuf, &has);
            if (numberedRow && !has) throw notBanded();
            numberedRow = false;
            if (!has) {
                ++row;  // a row without a number follows the previous one
            } else {
                qint64 n = 0;
                if (!parseIndex(r, &n) || n < 1 || n > kSheetMaxRows)
                    throw fail(QStringLiteral("names row %1, which no sheet has").arg(excerptUtf8(r)));
                row = int(n - 1);
            }
            if (row >= kSheetMaxRows) throw fail(QStringLiteral("has more rows than a sheet can"));
            col = -1;
            continue;
        }
        if (!s.nameIs("c")) {
            s.skipElement();
            continue;
        }

        // A cell.
        bool hasRef = false;
        const std::string_view ref = attrValue(s, "r", refBuf, &hasRef);
        const CellType type = cellType(attrValue(s, "t", typeBuf));
        const bool date = type == CellType::Number && showsDate(s.attr("s"));
        int c = 0, r = 0;
        place(hasRef, ref, &c, &r);

        std::string_view value;
        QString inlineText;
        bool hasInline = false;
        int depth = s.simpleValueElement(&value) ? 0 : 1;
        while (depth > 0) {
            const auto t = s.next();
            if (t == XmlScanner::Start) {
                if (s.nameIs("v")) {
                    value = readValue(s, valueBuf);
                } else if (s.nameIs("is")) {
                    inlineText = readStringItem(s);
                    hasInline = true;
                } else {
                    s.skipElement();  // the formula itself and anything else
                }
            } else if (t == XmlScanner::End) {
                --depth;
            } else if (t == XmlScanner::Eof) {
                break;
            }
        }
        if (type == CellType::Number && !hasInline) putNumber(c, r, date, value);
        else putOther(c, r, type, value, hasInline ? &inlineText : nullptr);
    }
}

// Where the band that starts at or after `from` starts: a <row with its r
// attribute, before `end`; null when there is none near.
const char* rowStart(const char* from, const char* end)
{
    const std::string_view all(from, size_t(end - from));
    size_t at = 0;
    for (int tries = 0; tries < 64; ++tries) {
        at = all.find("<row", at);
        if (at == std::string_view::npos || at + 5 > all.size()) return nullptr;
        const char after = all[at + 4];
        if (after == ' ' || after == '\t' || after == '\n' || after == '\r') {
            // The tag names its row (the band's reading checks it again).
            const size_t close = all.find('>', at);
            const std::string_view tag = all.substr(at, close == std::string_view::npos ? 0 : close - at);
            for (size_t r = tag.find('r', 5); r != std::string_view::npos; r = tag.find('r', r + 1)) {
                const char before = tag[r - 1];
                size_t eq = r + 1;
                while (eq < tag.size() && (tag[eq] == ' ' || tag[eq] == '\t' || tag[eq] == '\n' || tag[eq] == '\r')) ++eq;
                if ((before == ' ' || before == '\t' || before == '\n' || before == '\r') && eq < tag.size() &&
                    tag[eq] == '=')
                    return from + at;
            }
        }
        at += 4;
    }
    return nullptr;
}

// The sheet part, its bytes in `whole` when it is in memory (s reads it from
// its start). A large one is read in bands of its rows on threads of their
// own, each band's cells after the previous band's. A band's reading is
// kept only when it reads as one reading would: its bytes start with a
// numbered row among the rows of the sheet data, hold whole elements and end
// there, and the bands together are within the budget. Otherwise (a fault
// above all, wherever it is) the part is read again as one, so the cells and
// the message are always one reading's.
void readSheetPart(const QByteArray& whole, XmlScanner& s, std::vector<SheetText>& shared, SheetCollector& cells,
                   QChar separator, const QString& part, const SheetStyles& styles, bool quick, const SheetBands& bands)
{
    // The band edges: each at a numbered row of the sheet data, after the
    // share of the part before it.
    std::vector<const char*> edge;
    const qint64 size = whole.size();
    const int most = bands.minBytes > 0 ? int(std::min<qint64>(bands.most, size / bands.minBytes)) : bands.most;
    if (most > 1) {
        const std::string_view all(whole.constData(), size_t(size));
        const size_t dataAt = all.find("<sheetData");
        const size_t dataEnd = all.rfind("</sheetData");
        if (dataAt != std::string_view::npos && dataEnd != std::string_view::npos && dataAt < dataEnd) {
            const char* begin = whole.constData();
            const char* end = begin + dataEnd;
            for (int k = 1; k < most; ++k) {
                const char* from = begin + qint64(dataAt) + qint64(dataEnd - dataAt) * k / most;
                if (!edge.empty() && from <= edge.back()) from = edge.back() + 1;
                const char* at = from < end ? rowStart(from, end) : nullptr;
                if (!at) break;
                edge.push_back(at);
            }
            if (!edge.empty()) edge.push_back(end);
        }
    }
    if (edge.size() < 2) {
        readSheet(s, shared, cells, separator, part, styles, quick);
        return;
    }

    // Band 0 reads the part but for the bytes from the first edge to the
    // last, band k those from edge k - 1 to edge k.
    const int n = int(edge.size());
    std::deque<SheetCollector> collector;  // a collector's move may copy: none moves here
    for (int k = 1; k < n; ++k) collector.push_back(cells.sibling());
    std::vector<BandRead> read(static_cast<size_t>(n));
    read[0].skipFrom = edge.front();
    read[0].skipTo = edge.back();
    for (int k = 1; k < n; ++k) read[size_t(k)].inner = true;
    std::vector<char> failed(size_t(n), 0);
    SharedSheetStore store(cells);
    cells.share(&store);
    for (SheetCollector& c : collector) c.share(&store);
    runBands(n, [&](int k) {
        try {
            if (k == 0) {
                readSheet(s, shared, cells, separator, part, styles, quick, &read[0]);
            } else {
                XmlScanner band(edge[size_t(k - 1)], edge[size_t(k)], part);
                readSheet(band, shared, collector[size_t(k - 1)], separator, part, styles, quick, &read[size_t(k)]);
            }
        } catch (...) {
            failed[size_t(k)] = 1;
        }
    });
    cells.share(nullptr);
    for (SheetCollector& c : collector) c.share(nullptr);

    // The bands read as one reading would when none failed, the first met
    // the others' start and had no cell after their end, and all of them
    // together are within the budget.
    bool banded = read[0].skipped && read[0].cellsAtSkip == cells.cellCount();
    for (int k = 0; k < n && banded; ++k) banded = !failed[size_t(k)];
    if (banded) {
        for (SheetCollector& c : collector) {
            if (!cells.withinBudget(c)) {
                banded = false;
                break;
            }
            cells.append(c);
        }
    }
    if (banded) return;
    collector.clear();
    cells.restart(shared);
    XmlScanner again(whole, part);
    readSheet(again, shared, cells, separator, part, styles, quick);
}

}  // namespace

namespace {
// The stream cap grown with the file: a sound sheet inflates to a few dozen
// times its packed size, a bomb to a thousand.
Limits withFile(Limits limits, qint64 fileBytes)
{
    if (limits.streamPerFileByte > 0 && fileBytes > 0)
        limits.maxStreamBytes = std::max(limits.maxStreamBytes, fileBytes * limits.streamPerFileByte);
    return limits;
}
// A streamed part (its first bytes in `head`, the rest from `in`) read in
// bands as it inflates: this thread inflates and cuts the sheet data into
// pieces at numbered rows, `threads` others read the pieces as inner bands,
// and each piece's cells are placed after the previous piece's, so that only
// a few pieces are ever held. The part's start (to the first row) and its
// end (from the end of the sheet data) are read last, as band 0 with the
// pieces between them skipped. True when every band read as one reading
// would and the cells are in `cells`; false (cells to be restarted, the part
// to be read again as one) otherwise. A fault of the stream itself (a cap
// passed, a damaged part) is thrown when the bands read so far were sound.
bool readStreamedBands(QByteArray head, ByteSource& in, std::vector<SheetText>& shared, SheetCollector& cells,
                       QChar separator, const QString& part, const SheetStyles& styles, int threads)
{
    constexpr qsizetype kPiece = qsizetype(2) << 20;  // the bytes of a piece, about
    constexpr qsizetype kSearch = qsizetype(32) << 20;  // the most held while looking for a row's start
    QByteArray buf = std::move(head);
    bool ended = false;
    // Up to `want` more bytes of the part after those of `into`.
    auto more = [&](QByteArray& into, qsizetype want) {
        const qsizetype at = into.size();
        into.resize(at + want);
        qsizetype got = 0;
        while (got < want) {
            const qint64 n = in.read(into.data() + at + got, want - got);
            if (n == 0) {
                ended = true;
                break;
            }
            got += qsizetype(n);
        }
        into.resize(at + got);
    };

    // The start, to the first numbered row of the sheet data.
    qsizetype first = -1;
    for (;;) try {
        const qsizetype data = buf.indexOf("<sheetData");
        if (data >= 0) {
            const char* row = rowStart(buf.constData() + data, buf.constData() + buf.size());
            if (row && row + (1 << 16) < buf.constData() + buf.size()) {
                first = qsizetype(row - buf.constData());
                break;
            }
        }
        if (ended || buf.size() > kSearch) return false;
        more(buf, 1 << 20);
    } catch (const Error&) {
        return false;
    }
    // The pieces' buffers are used again and again: letting go of one and
    // taking another of the same size would have the C library keep them
    // (and the table's columns) in its heap rather than map them apart.
    std::vector<QByteArray> spare;
    auto buffer = [&] {
        QByteArray b;
        if (!spare.empty()) {
            b = std::move(spare.back());
            spare.pop_back();
        } else {
            b.reserve(kPiece + (qsizetype(2) << 20));
        }
        return b;
    };
    QByteArray start = buf.left(first);
    QByteArray rest = buffer();
    rest.append(buf.constData() + first, buf.size() - first);
    buf = QByteArray();

    // The pieces, read on the other threads, placed in order on this one.
    struct Piece {
        QByteArray bytes;
        SheetCollector cells;
        bool done = false, failed = false;
        explicit Piece(SheetCollector c) : cells(std::move(c)) {}
    };
    std::deque<Piece> pieces;  // in the order of the part; never moved
    std::deque<Piece*> waiting;
    std::mutex lock;
    std::condition_variable work, finished;
    bool closing = false, anyFailed = false;
    SharedSheetStore store(cells);
    cells.share(&store);
    std::vector<std::thread> workers;
    auto worker = [&] {
        for (;;) {
            Piece* p = nullptr;
            {
                std::unique_lock<std::mutex> hold(lock);
                work.wait(hold, [&] { return closing || !waiting.empty(); });
                if (waiting.empty()) return;
                p = waiting.front();
                waiting.pop_front();
            }
            bool failed = false;
            try {
                XmlScanner band(p->bytes.constData(), p->bytes.constData() + p->bytes.size(), part);
                BandRead read;
                read.inner = true;
                readSheet(band, shared, p->cells, separator, part, styles, true, &read);
            } catch (...) {
                failed = true;
            }
            p->cells.share(nullptr);
            const std::lock_guard<std::mutex> hold(lock);
            p->done = true;
            p->failed = failed;
            if (failed) anyFailed = true;
            finished.notify_all();
        }
    };
    auto stop = [&] {
        {
            const std::lock_guard<std::mutex> hold(lock);
            closing = true;
            waiting.clear();
        }
        work.notify_all();
        for (std::thread& t : workers) t.join();
        workers.clear();
        cells.share(nullptr);
    };
    try {
        for (int k = 0; k < threads; ++k) workers.emplace_back(worker);
    } catch (const std::system_error&) {
        stop();
        return false;
    }
    // The oldest piece placed once it is read; false when it failed or the
    // budget is passed.
    auto placeOldest = [&] {
        Piece& p = pieces.front();
        {
            std::unique_lock<std::mutex> hold(lock);
            finished.wait(hold, [&] { return p.done; });
        }
        if (p.failed || !cells.withinBudget(p.cells)) return false;
        cells.append(p.cells);
        p.bytes.resize(0);
        spare.push_back(std::move(p.bytes));
        pieces.pop_front();
        return true;
    };
    auto submit = [&](QByteArray bytes) {
        pieces.emplace_back(cells.sibling());
        Piece& p = pieces.back();
        p.bytes = std::move(bytes);
        p.cells.share(&store);
        {
            const std::lock_guard<std::mutex> hold(lock);
            waiting.push_back(&p);
        }
        work.notify_one();
    };
    bool sound = true;
    QByteArray end;
    try {
        while (sound) {
            if (rest.size() < kPiece && !ended) more(rest, kPiece - rest.size() + (1 << 20));
            // The end of the sheet data: the last piece, then the part's end.
            const qsizetype close = rest.indexOf("</sheetData");
            if (close >= 0) {
                end = rest.mid(close);
                rest.truncate(close);
                while (!ended && end.size() <= kSearch) more(end, 1 << 20);
                if (!ended) sound = false;
                else if (!rest.isEmpty()) submit(std::move(rest));
                rest = QByteArray();
                break;
            }
            if (ended) {
                sound = false;  // the sheet data never ends
                break;
            }
            // The last numbered row's start in what is held cuts the piece.
            const char* from = rest.constData() + std::max<qsizetype>(1, rest.size() - (qsizetype(1) << 16));
            const char* cut = rowStart(from, rest.constData() + rest.size());
            if (!cut) cut = rowStart(rest.constData() + 1, rest.constData() + rest.size());
            if (!cut) {
                if (rest.size() > kSearch) sound = false;
                else more(rest, 1 << 20);
                continue;
            }
            const qsizetype at = qsizetype(cut - rest.constData());
            QByteArray next = buffer();
            next.append(rest.constData() + at, rest.size() - at);
            rest.truncate(at);
            submit(std::move(rest));
            rest = std::move(next);
            // A few pieces in hand at most: the oldest placed as it is read.
            while (sound && qsizetype(pieces.size()) > threads + 2) sound = placeOldest();
        }
    } catch (const Error&) {
        // A fault of the stream: the part is read again as one, which meets
        // it, or a fault in the bytes before it, first.
        stop();
        return false;
    } catch (...) {
        stop();
        throw;
    }
    while (sound && !pieces.empty()) sound = placeOldest();
    stop();
    if (!sound) return false;

    // Band 0: the part's start and end, the pieces between them skipped.
    QByteArray outer = start + end;
    BandRead read;
    read.skipFrom = read.skipTo = outer.constData() + start.size();
    SheetCollector probe = cells.sibling();
    try {
        XmlScanner s(outer, part);
        readSheet(s, shared, probe, separator, part, styles, true, &read);
    } catch (...) {
        return false;
    }
    return read.skipped && probe.cellCount() == 0;
}

}  // namespace

SheetContent readWorkbook(const QString& path, int maxCount, const Limits& limits, const SheetBudget& budget)
{
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!z) throw Error(zipErrorText(code));
    const qint64 fileBytes = QFileInfo(path).size();
    Archive ar(z, withFile(limits, fileBytes));
    return readFromArchive(ar, maxCount, budget, fileBytes);
}

SheetContent readWorkbookBytes(const QByteArray& bytes, int maxCount, const Limits& limits, const SheetBudget& budget)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    if (!src) {
        zip_error_fini(&err);
        throw Error(zipErrorText(ZIP_ER_MEMORY));
    }
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!z) {
        zip_source_free(src);
        const int code = zip_error_code_zip(&err);
        zip_error_fini(&err);
        throw Error(zipErrorText(code));
    }
    zip_error_fini(&err);
    Archive ar(z, withFile(limits, bytes.size()));
    return readFromArchive(ar, maxCount, budget, bytes.size());
}

}  // namespace kor::xlsx
