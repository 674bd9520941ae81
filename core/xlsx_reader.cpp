#include "xlsx_reader.h"

#include "numbers.h"

#include <QFile>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

#include <fast_float/fast_float.h>
#include <zip.h>

#include <algorithm>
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

void refuseDoctype(const QByteArray& xml, const QString& part)
{
    // UTF-8 and ASCII parts; a UTF-16 part is caught by the DTD token.
    if (xml.contains("<!DOCTYPE") || xml.contains("<!doctype"))
        throw Error(QStringLiteral("the part %1 holds a document type declaration, which a workbook never needs; "
                                   "the file is refused").arg(part));
}

[[noreturn]] void throwDtd(const QString& part)
{
    throw Error(QStringLiteral("the part %1 holds a document type declaration, which a workbook never needs; "
                               "the file is refused").arg(part));
}

void checkXmlError(const QXmlStreamReader& x, const QString& part)
{
    if (x.hasError())
        throw Error(QStringLiteral("the part %1 is not well-formed XML (line %2: %3)")
                        .arg(part)
                        .arg(x.lineNumber())
                        .arg(x.errorString()));
}

// Reads on until the end of the element whose start was just read, keeping
// nothing; refuses a DTD on the way (none can follow the prolog, but the
// check costs nothing).
void skipElement(QXmlStreamReader& x, const QString& part)
{
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement: ++depth; break;
        case QXmlStreamReader::EndElement: --depth; break;
        case QXmlStreamReader::DTD: throwDtd(part);
        default: break;
        }
    }
}

// The text of a <t> element: its characters, no child elements.
QString readT(QXmlStreamReader& x, const QString& part)
{
    QString out;
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::Characters:
            if (depth == 1) out += x.text();
            break;
        case QXmlStreamReader::StartElement: ++depth; break;
        case QXmlStreamReader::EndElement: --depth; break;
        case QXmlStreamReader::DTD: throwDtd(part);
        default: break;
        }
    }
    return out;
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

// The text of a string item (<si> or <is>) whose start was just read: the
// <t> of plain text or the <t> of every run joined; phonetic runs (<rPh>) are
// reading aids, not part of the value.
QString readStringItem(QXmlStreamReader& x, const QString& part)
{
    QString out;
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement:
            if (x.name() == u"t") {
                out += readT(x, part);
            } else if (x.name() == u"rPh") {
                skipElement(x, part);
            } else {
                ++depth;
            }
            break;
        case QXmlStreamReader::EndElement: --depth; break;
        case QXmlStreamReader::DTD: throwDtd(part);
        default: break;
        }
    }
    decodeEscapes(out);
    return out;
}

// The value of an attribute with this local name, ignoring any prefix.
QStringView attr(const QXmlStreamAttributes& a, QStringView local)
{
    for (const auto& at : a)
        if (at.name() == local) return at.value();
    return {};
}

bool hasAttr(const QXmlStreamAttributes& a, QStringView local)
{
    for (const auto& at : a)
        if (at.name() == local) return true;
    return false;
}

// ------------------------------------------------------------ numbers ----

bool toDoubleAscii(QStringView v, double* out)
{
    qsizetype b = 0, e = v.size();
    while (b < e && v[b].isSpace()) ++b;
    while (e > b && v[e - 1].isSpace()) --e;
    if (b == e || e - b > 400) return false;
    char buf[400];
    qsizetype n = 0;
    for (qsizetype i = b; i < e; ++i) {
        const char16_t c = v[i].unicode();
        if (c > 127) return false;
        buf[n++] = char(c);
    }
    const char* first = buf;
    if (*first == '+') ++first;
    auto r = fast_float::from_chars(first, buf + n, *out);
    return r.ptr == buf + n && (r.ec == std::errc() || r.ec == std::errc::result_out_of_range);
}

bool parseIndex(QStringView v, qint64* out)
{
    v = v.trimmed();
    if (v.isEmpty() || v.size() > 12) return false;
    qint64 n = 0;
    for (QChar c : v) {
        if (c < u'0' || c > u'9') return false;
        n = n * 10 + (c.unicode() - u'0');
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

class Archive {
public:
    Archive(zip_t* z, const Limits& limits) : m_zip(z), m_limits(limits) {}

    bool has(const QString& name) const { return locate(name) >= 0; }

    // The inflated bytes of the entry, counted as they come.
    QByteArray read(const QString& name)
    {
        const zip_int64_t index = locate(name);
        if (index < 0) throw Error(QStringLiteral("the part %1 is missing").arg(name));
        std::unique_ptr<zip_file_t, ZipFileCloser> f(zip_fopen_index(m_zip.get(), zip_uint64_t(index), 0));
        if (!f) {
            const int code = zip_error_code_zip(zip_get_error(m_zip.get()));
            if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
                throw Error(QStringLiteral("the part %1 is encrypted").arg(name));
            if (code == ZIP_ER_COMPNOTSUPP)
                throw Error(QStringLiteral("the part %1 is packed by a method that cannot be read").arg(name));
            throw Error(QStringLiteral("the part %1 cannot be opened (%2)")
                            .arg(name, QString::fromUtf8(zip_strerror(m_zip.get()))));
        }
        QByteArray out;
        constexpr qsizetype chunk = 1 << 16;
        for (;;) {
            const qsizetype have = out.size();
            if (out.capacity() < have + chunk) out.reserve(std::max(out.capacity() * 2, have + chunk));
            out.resize(have + chunk);
            const zip_int64_t n = zip_fread(f.get(), out.data() + have, chunk);
            if (n < 0) {
                const int code = zip_error_code_zip(zip_file_get_error(f.get()));
                if (code == ZIP_ER_CRC || code == ZIP_ER_INCONS)
                    throw Error(QStringLiteral("the part %1 is damaged (its contents do not match the archive's record)")
                                    .arg(name));
                throw Error(QStringLiteral("the part %1 cannot be unpacked (%2)")
                                .arg(name, QString::fromUtf8(zip_file_strerror(f.get()))));
            }
            out.resize(have + qsizetype(n));
            if (n == 0) break;
            // The bytes really inflated count, whatever the archive declares.
            m_total += n;
            if (out.size() > m_limits.maxPartBytes)
                throw Error(QStringLiteral("the part %1 unpacks to more than %2; it is refused")
                                .arg(name, kb(m_limits.maxPartBytes)));
            if (m_total > m_limits.maxTotalBytes)
                throw Error(QStringLiteral("the workbook unpacks to more than %1; it is refused")
                                .arg(kb(m_limits.maxTotalBytes)));
        }
        // A part that unpacks to another size than the archive records is damaged.
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip.get(), zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
            st.size != zip_uint64_t(out.size()))
            throw Error(QStringLiteral("the part %1 is damaged (it unpacks to %2 bytes, the archive records %3)")
                            .arg(name)
                            .arg(out.size())
                            .arg(st.size));
        out.squeeze();
        return out;
    }

private:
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

SheetContent readFromArchive(Archive& ar, int maxCount)
{
    // The workbook part, named by the package relationships.
    QString workbook;
    const QString rootRels = QStringLiteral("_rels/.rels");
    if (ar.has(rootRels)) {
        for (const auto& r : parseRelationships(ar.read(rootRels), rootRels)) {
            if (r.external || !typeIs(r.type, QLatin1String("officeDocument"))) continue;
            workbook = resolveTarget(QString(), r.target);
            if (workbook.isEmpty())
                throw Error(QStringLiteral("the workbook part's name points outside the workbook"));
            break;
        }
    }
    if (workbook.isEmpty()) workbook = QStringLiteral("xl/workbook.xml");
    if (!ar.has(workbook))
        throw Error(QStringLiteral("it holds no workbook part (%1 is missing)").arg(workbook));

    const std::vector<WorkbookSheet> sheets = parseWorkbookSheets(ar.read(workbook), workbook);
    const QString wbRels = relsPartOf(workbook);
    std::vector<Relationship> rels;
    if (ar.has(wbRels)) rels = parseRelationships(ar.read(wbRels), wbRels);

    // The first sheet in workbook order that is a worksheet (chart and
    // dialog sheets are not).
    QString sheetPart;
    for (const auto& s : sheets) {
        for (const auto& r : rels) {
            if (r.id != s.relId) continue;
            if (!r.external && typeIs(r.type, QLatin1String("worksheet"))) {
                sheetPart = resolveTarget(workbook, r.target);
                if (sheetPart.isEmpty())
                    throw Error(QStringLiteral("the worksheet \"%1\" points outside the workbook").arg(s.name));
            }
            break;
        }
        if (!sheetPart.isEmpty()) break;
    }
    if (sheetPart.isEmpty()) throw Error(QStringLiteral("the workbook holds no worksheet"));

    std::vector<QString> shared;
    for (const auto& r : rels) {
        if (r.external || !typeIs(r.type, QLatin1String("sharedStrings"))) continue;
        const QString part = resolveTarget(workbook, r.target);
        if (!part.isEmpty() && ar.has(part)) shared = parseSharedStrings(ar.read(part), part);
        break;
    }
    return parseSheet(ar.read(sheetPart), shared, maxCount, decimalSeparator(), sheetPart);
}

}  // namespace

// ------------------------------------------------------------- public ----

bool parseCellRef(QStringView ref, int* col, int* row)
{
    qsizetype i = 0;
    const qsizetype n = ref.size();
    int c = 0;
    while (i < n && i < 4) {
        char16_t u = ref[i].unicode();
        if (u >= u'a' && u <= u'z') u = char16_t(u - u'a' + u'A');
        if (u < u'A' || u > u'Z') break;
        c = c * 26 + (u - u'A' + 1);
        ++i;
    }
    if (i == 0 || c > kSheetMaxCols) return false;
    const qsizetype digits = i;
    long long r = 0;
    while (i < n && i - digits < 8) {
        const char16_t u = ref[i].unicode();
        if (u < u'0' || u > u'9') break;
        r = r * 10 + (u - u'0');
        ++i;
    }
    if (i == digits || i != n || r < 1 || r > kSheetMaxRows) return false;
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
            out.push_back(std::move(s));
        }
    }
    checkXmlError(x, part);
    return out;
}

std::vector<QString> parseSharedStrings(const QByteArray& xml, const QString& part)
{
    refuseDoctype(xml, part);
    std::vector<QString> out;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        const auto tok = x.readNext();
        if (tok == QXmlStreamReader::DTD) throwDtd(part);
        if (tok == QXmlStreamReader::StartElement && x.name() == u"si") out.push_back(readStringItem(x, part));
    }
    checkXmlError(x, part);
    return out;
}

SheetContent parseSheet(const QByteArray& xml, const std::vector<QString>& shared, int maxCount, QChar separator,
                        const QString& part)
{
    refuseDoctype(xml, part);
    SheetCollector cells(maxCount);
    QXmlStreamReader x(xml);
    bool inData = false;
    int row = -1;  // the current row, from 0
    int col = -1;  // the last cell's column in it

    auto fail = [&](const QString& what) -> Error {
        return Error(QStringLiteral("the part %1 %2 (line %3)").arg(part, what).arg(x.lineNumber()));
    };

    while (!x.atEnd()) {
        const auto tok = x.readNext();
        if (tok == QXmlStreamReader::DTD) throwDtd(part);
        if (tok == QXmlStreamReader::EndElement) {
            if (x.name() == u"sheetData") inData = false;
            continue;
        }
        if (tok != QXmlStreamReader::StartElement) continue;
        if (!inData) {
            if (x.name() == u"sheetData") inData = true;
            continue;
        }
        if (x.name() == u"row") {
            const QStringView r = attr(x.attributes(), u"r");
            if (r.isEmpty()) {
                ++row;  // a row without a number follows the previous one
            } else {
                qint64 n = 0;
                if (!parseIndex(r, &n) || n < 1 || n > kSheetMaxRows)
                    throw fail(QStringLiteral("names row %1, which no sheet has").arg(r.toString()));
                row = int(n - 1);
            }
            if (row >= kSheetMaxRows) throw fail(QStringLiteral("has more rows than a sheet can"));
            col = -1;
            continue;
        }
        if (x.name() != u"c") {
            skipElement(x, part);
            continue;
        }

        // A cell.
        const auto a = x.attributes();
        const QStringView ref = attr(a, u"r");
        int c = 0, r = 0;
        if (!ref.isEmpty()) {
            if (!parseCellRef(ref, &c, &r))
                throw fail(QStringLiteral("names cell %1, which no sheet has").arg(ref.toString()));
            if (row < 0) row = r;
        } else {
            // A cell without a reference follows the previous one in its row.
            if (row < 0) row = 0;
            c = col + 1;
            r = row;
            if (c >= kSheetMaxCols) throw fail(QStringLiteral("has more columns than a sheet can"));
        }
        col = c;
        const QStringView type = attr(a, u"t");

        QString value, inlineText;
        bool hasInline = false;
        int depth = 1;
        while (depth > 0 && !x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (x.name() == u"v") {
                    value = readT(x, part);
                } else if (x.name() == u"is") {
                    inlineText = readStringItem(x, part);
                    hasInline = true;
                } else {
                    skipElement(x, part);  // the formula itself and anything else
                }
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
            } else if (t == QXmlStreamReader::DTD) {
                throwDtd(part);
            }
        }
        checkXmlError(x, part);

        QString text;
        if (type.isEmpty() || type == u"n") {
            if (hasInline) {
                text = std::move(inlineText);
            } else if (!value.trimmed().isEmpty()) {
                double d = 0;
                if (!toDoubleAscii(value, &d))
                    throw fail(QStringLiteral("holds \"%1\" in cell %2, which is not a number")
                                   .arg(value.left(40), cellName(c, r)));
                text = formatGeneral(d, separator);
            }
        } else if (type == u"s") {
            if (!value.trimmed().isEmpty()) {
                qint64 i = 0;
                if (!parseIndex(value, &i) || i >= qint64(shared.size()))
                    throw fail(QStringLiteral("refers in cell %1 to shared string %2, but the workbook has %3")
                                   .arg(cellName(c, r), value.trimmed().left(20))
                                   .arg(shared.size()));
                text = shared[size_t(i)];
            }
        } else if (type == u"inlineStr") {
            text = hasInline ? std::move(inlineText) : std::move(value);
        } else if (type == u"b") {
            const QString v = value.trimmed();
            if (v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0)
                text = QStringLiteral("TRUE");
            else if (v == u"0" || v.compare(u"false", Qt::CaseInsensitive) == 0)
                text = QStringLiteral("FALSE");
            else
                text = v;
        } else {
            // "str" (a formula's text), "e" (an error value such as #N/A), "d" (a date as text).
            text = std::move(value);
            decodeEscapes(text);
        }
        cells.add(c, r, std::move(text));
    }
    checkXmlError(x, part);
    return cells.take();
}

SheetContent readWorkbook(const QString& path, int maxCount, const Limits& limits)
{
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!z) throw Error(zipErrorText(code));
    Archive ar(z, limits);
    return readFromArchive(ar, maxCount);
}

SheetContent readWorkbookBytes(const QByteArray& bytes, int maxCount, const Limits& limits)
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
    Archive ar(z, limits);
    return readFromArchive(ar, maxCount);
}

}  // namespace kor::xlsx
