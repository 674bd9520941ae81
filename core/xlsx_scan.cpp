/*
 * Turns the bytes of an XML part into UTF-8 and scans them into Start, Text, End and Eof tokens,
 * with shortcuts for plain cells and value elements. Names, attributes and texts are views into
 * the input or the buffer, so a caller uses them before it asks for the next token. With a
 * ByteSource behind it, next() alternates scan() and refill(), and a token counts only once it is
 * whole in the buffer. The shortcuts either take a whole construct or leave the position alone, so
 * next() can read the same bytes. The functions at the end bring decimal texts into the general
 * number format.
 */
#include "core/xlsx_scan.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace kor::xlsx {

namespace {

// The most elements that may be open at once: the start tag that would open a 257th is a fault.
// quickCell() steps aside at this depth too, so that next() is the one to report it.
constexpr size_t kMaxDepth = 256;

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The name after its prefix, "x:row" giving "row". Prefixes are never resolved to namespaces, so
// elements of different namespaces with one local name look alike to callers.
std::string_view localName(std::string_view q)
{
    const size_t colon = q.rfind(':');
    return colon == std::string_view::npos ? q : q.substr(colon + 1);
}

// Writes a code point as one to four UTF-8 bytes: U+20AC has the top bits 2, the middle bits 02
// and the low bits 2C, and becomes E2 82 AC. It checks nothing itself; decodeInto() has already
// turned away surrogates and values above 10FFFF.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The encoding named in the XML declaration, or empty.
QByteArray declaredEncoding(const QByteArray& xml)
{
    // The declaration counts only at the very first byte and is searched only up to its "?>", so
    // the word "encoding" further on in the part cannot be mistaken for it.
    if (!xml.startsWith("<?xml")) return QByteArray();
    const qsizetype end = xml.indexOf("?>");
    if (end < 0) return QByteArray();
    const QByteArray decl = xml.left(end);
    const qsizetype at = decl.indexOf("encoding");
    if (at < 0) return QByteArray();
    // 8 is the length of "encoding"; the spaces and the equals sign after it are skipped together.
    qsizetype i = at + 8;
    while (i < decl.size() && (isSpace(decl[i]) || decl[i] == '=')) ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return QByteArray();
    const char q = decl[i];
    const qsizetype close = decl.indexOf(q, i + 1);
    return close < 0 ? QByteArray() : decl.mid(i + 1, close - i - 1).trimmed();
}

}  // namespace

Error dtdRefused(const QString& part)
{
    return Error(QCoreApplication::translate("kor::Error", "the part %1 holds a document type declaration, which a workbook never needs; "
                                "the file is refused").arg(part));
}

namespace {

bool isUtf16(const QByteArray& xml, QStringDecoder::Encoding* which)
{
    // A part without a byte order mark is known by its first character, which must be "<": 3C 00
    // is little endian, 00 3C big endian. The length 2 is passed because the zero byte would
    // otherwise end the literal.
    if (xml.startsWith("\xFF\xFE") || xml.startsWith(QByteArray("<\0", 2))) {
        *which = QStringDecoder::Utf16LE;
        return true;
    }
    if (xml.startsWith("\xFE\xFF") || xml.startsWith(QByteArray("\0<", 2))) {
        *which = QStringDecoder::Utf16BE;
        return true;
    }
    return false;
}

bool namesUtf8(const QByteArray& enc)
{
    // A part that names no encoding is UTF-8, the default of XML.
    return enc.isEmpty() || enc.compare("UTF-8", Qt::CaseInsensitive) == 0 || enc.compare("UTF8", Qt::CaseInsensitive) == 0;
}

}  // namespace

bool isUtf8Part(const QByteArray& head)
{
    QStringDecoder::Encoding unused;
    // The byte order mark decides before any declaration is looked at, in the same order as in
    // toUtf8Part(). A true answer may therefore mean UTF-8 with the mark still in front.
    if (head.startsWith("\xEF\xBB\xBF")) return true;
    return !isUtf16(head, &unused) && namesUtf8(declaredEncoding(head));
}

QByteArray toUtf8Part(const QByteArray& xml, const QString& part)
{
    // Marks and the UTF-16 pattern come before the declaration, because a declaration in UTF-16
    // cannot be found by a search for single bytes. The declaration stays in the converted text
    // with its old encoding name, which does no harm: the scanner skips it as a processing
    // instruction.
    if (xml.startsWith("\xEF\xBB\xBF")) return xml.mid(3);
    QStringDecoder::Encoding utf16;
    if (isUtf16(xml, &utf16)) {
        QStringDecoder d(utf16, QStringDecoder::Flag::Stateless);
        const QString s = d.decode(xml);
        // A mark left in the text would become a character ahead of the root element.
        QString text = s.startsWith(QChar(0xFEFF)) ? s.mid(1) : s;
        return text.toUtf8();
    }
    const QByteArray enc = declaredEncoding(xml);
    if (namesUtf8(enc)) return xml;
    QStringDecoder d(enc.constData());
    if (!d.isValid())
        throw Error(QCoreApplication::translate("kor::Error", "the part %1 is written in the character set %2, which cannot be read")
                        .arg(part, excerpt(QString::fromLatin1(enc.left(kExcerptChars + 1)))));
    return QString(d.decode(xml)).toUtf8();
}

// Scans in place without copying: the bytes belong to the caller and must outlive the scanner and
// every view taken from it.
XmlScanner::XmlScanner(const QByteArray& utf8, const QString& part)
    : m_begin(utf8.constData()), m_p(utf8.constData()), m_end(utf8.constData() + utf8.size()), m_part(part)
{
}

XmlScanner::XmlScanner(const char* begin, const char* end, const QString& part)
    : m_begin(begin), m_p(begin), m_end(end), m_part(part)
{
}

// For a part that is still arriving: the scanner owns the buffer, which starts with `head`, but
// only points to `more`, which must live as long as it is read from.
XmlScanner::XmlScanner(QByteArray head, ByteSource& more, const QString& part)
    : m_part(part), m_source(&more), m_buf(std::move(head))
{
    // The pointers are taken from m_buf after the move, not from `head`, which no longer holds the
    // bytes.
    m_begin = m_p = m_buf.constData();
    m_end = m_begin + m_buf.size();
}

int XmlScanner::lineNumber() const
{
    // Counted afresh at each call, so it is meant for messages and not for every token. While a
    // tag is being scanned m_p stands at its start, so a fault inside a long tag is told with the
    // line where the tag begins.
    return m_linesBefore + 1 + int(std::count(m_begin, m_p, '\n'));
}

void XmlScanner::fail(const QString& what) const
{
    throw Error(QCoreApplication::translate("kor::Error", "the part %1 is not well-formed XML (line %2: %3)").arg(m_part).arg(lineNumber()).arg(what));
}

void XmlScanner::cutShort(const char* what) const
{
    fail(QString::fromLatin1(what));
}

std::string_view XmlScanner::attr(std::string_view local, bool* found) const
{
    // The first of several attributes with the same local name wins, and the value is given raw,
    // its entities not replaced. `found` tells a missing attribute from an empty one, as both give
    // an empty view.
    for (const Attr& a : m_attrs)
        if (a.local.size() == local.size() && !local.empty() && a.local[0] == local[0] && a.local == local) {
            if (found) *found = true;
            return a.value;
        }
    if (found) *found = false;
    return {};
}

void XmlScanner::tooLong() const
{
    fail(QStringLiteral("a tag or a text runs on for more than %1 MB").arg(kMaxToken >> 20));
}

bool XmlScanner::refill()
{
    // Drops the bytes before m_p, moves the unread rest to the front and reads up to 1 MB behind
    // it. Every view handed out earlier (name, attributes, text) is invalid afterwards.
    if (!m_source) return false;
    constexpr qsizetype chunk = 1 << 20;
    const qsizetype keep = qsizetype(m_end - m_p);
    // This bounds the memory of a streamed part: a token that never closes stops here instead of
    // growing the buffer chunk by chunk.
    if (keep > kMaxToken) tooLong();
    // The lines must be counted before the move overwrites them, or later messages would give too
    // low a line.
    m_linesBefore += int(std::count(m_begin, m_p, '\n'));
    // Taken as an offset before data() is called, since data() may detach the array and move its
    // bytes, leaving m_p pointing at the old ones.
    const qsizetype offset = qsizetype(m_p - m_buf.constData());
    // Only the token in hand is kept; the buffer grows only for a long one.
    char* d = m_buf.data();
    std::memmove(d, d + offset, size_t(keep));
    if (m_buf.size() < keep + chunk) {
        // With 300 bytes kept the buffer has to hold 300 + 1,048,576. It is never shrunk again, so
        // one long token sets its size for the rest of the part.
        m_buf.resize(keep + chunk);
        d = m_buf.data();
    }
    const qint64 n = m_source->read(d + keep, chunk);
    // A failed read ends the stream just as its end does. Whatever is left is then scanned as the
    // last of the part, and a token cut off there becomes a fault.
    if (n <= 0) m_source = nullptr;
    m_begin = m_p = d;
    m_end = d + keep + (n > 0 ? n : 0);
    return n > 0;
}

XmlScanner::Token XmlScanner::next()
{
    if (m_pendingEnd) {
        // A self-closing tag gives Start and then this End, so callers need not tell <c/> from
        // <c></c>. It was never put on the stack of open elements, so nothing is taken off here.
        m_pendingEnd = false;
        return End;  // m_name still holds the self-closing tag's name
    }
    for (;;) {
        Token t = Eof;
        if (scan(&t) == Step::Token) return t;
        // The result can be ignored: either bytes were added, or the source is gone and the next
        // scan() runs without the choice of Step::More. The loop therefore comes to an end.
        refill();
    }
}

XmlScanner::Step XmlScanner::scan(Token* out)
{
    // A token cut off by the end of the buffer is read again whole once the
    // next chunk is in; only the end of the part makes it a fault.
    const bool more = streaming();
// It returns from scan() itself. At that moment m_p and the stack of open elements must still be
// as they were before the token, because the token is read again from its start; only m_attrs may
// be half filled, as a start tag clears it.
#define KOR_CUT_SHORT(what)                   \
    do {                                      \
        if (more) return Step::More;          \
        cutShort(what);                       \
    } while (false)
    for (;;) {
        if (m_p >= m_end) {
            // Running out of bytes between two tokens is no end yet while more may come. The check
            // for open elements has to wait until the source is done.
            if (more) return Step::More;
            if (!m_openAt.empty()) fail(QStringLiteral("the part ends inside an element"));
            *out = Eof;
            return Step::Token;
        }
        if (*m_p != '<') {
            const char* lt = static_cast<const char*>(std::memchr(m_p, '<', size_t(m_end - m_p)));
            if (!lt) {
                // A text is given out only when the "<" after it has been seen, so "&am" and "p;"
                // on either side of a chunk's end are never decoded apart.
                if (more) return Step::More;
                lt = m_end;
            }
            if (lt - m_p > kMaxToken) tooLong();
            m_text = std::string_view(m_p, size_t(lt - m_p));
            // The text is still raw here; the flag tells decodeInto() to replace its entities and
            // line ends.
            m_decode = true;
            m_p = lt;
            *out = Text;
            return Step::Token;
        }
        const std::string_view rest(m_p, size_t(m_end - m_p));
        if (rest.size() < 2) KOR_CUT_SHORT("a tag is cut short");
        if (rest[1] == '?') {
            const size_t close = rest.find("?>", 2);
            if (close == std::string_view::npos) KOR_CUT_SHORT("a processing instruction is cut short");
            // Moving m_p past a finished instruction is final: if the next token then turns out to
            // be cut off, the scan resumes behind the instruction.
            m_p += close + 2;
            continue;
        }
        if (rest[1] == '!') {
            // Nine bytes are the length of "<![CDATA[", the longest opening to be told apart. With
            // fewer in the buffer a comment or CDATA section could be taken for a declaration and
            // the file refused.
            if (rest.size() < 9 && more) return Step::More;
            if (rest.substr(0, 4) == "<!--") {
                // The search starts behind the opening, so that "<!-->" does not close itself with
                // its own dashes.
                const size_t close = rest.find("-->", 4);
                if (close == std::string_view::npos) KOR_CUT_SHORT("a comment is cut short");
                m_p += close + 3;
                continue;
            }
            if (rest.substr(0, 9) == "<![CDATA[") {
                const size_t close = rest.find("]]>", 9);
                if (close == std::string_view::npos) KOR_CUT_SHORT("a CDATA section is cut short");
                if (close > size_t(kMaxToken)) tooLong();
                m_text = rest.substr(9, close - 9);
                // An "&" in a CDATA section is a plain character, so the text must not go through
                // entity replacement.
                m_decode = false;
                m_p += close + 3;
                *out = Text;
                return Step::Token;
            }
            throw dtdRefused(m_part);
        }
        if (rest[1] == '/') {
            // The usual case first: exactly the name of the open element, then >.
            if (!m_openAt.empty()) {
                // The names of the open elements lie end to end in m_openNames, and m_openAt holds
                // where each begins. With "row" and "c" open these are "rowc" and {0, 3}, and the
                // top name is what follows offset 3.
                const std::string_view top = std::string_view(m_openNames).substr(m_openAt.back());
                // The size check comes first and covers both the byte after the name and the
                // comparison. For "</c>" the ">" is expected at index 3, and 4 bytes are consumed.
                if (rest.size() > top.size() + 2 && rest[top.size() + 2] == '>' &&
                    std::memcmp(rest.data() + 2, top.data(), top.size()) == 0) {
                    m_name = localName(rest.substr(2, top.size()));
                    m_openNames.resize(m_openAt.back());
                    m_openAt.pop_back();
                    m_p += top.size() + 3;
                    *out = End;
                    return Step::Token;
                }
            }
            // Reached for a space before the ">", a name that does not match, a tag cut off by the
            // buffer's end, or an end tag with nothing open.
            size_t i = 2;
            while (i < rest.size() && rest[i] != '>' && !isSpace(rest[i])) ++i;
            const std::string_view q = rest.substr(2, i - 2);
            while (i < rest.size() && isSpace(rest[i])) ++i;
            if (i >= rest.size() || rest[i] != '>') KOR_CUT_SHORT("an end tag is cut short");
            // The names are compared with their prefixes: "</c>" does not close "<x:c>", although
            // both have the local name c.
            if (m_openAt.empty() || std::string_view(m_openNames).substr(m_openAt.back()) != q)
                fail(QStringLiteral("the end tag </%1> does not match its start tag").arg(excerptUtf8(q)));
            m_openNames.resize(m_openAt.back());
            m_openAt.pop_back();
            m_name = localName(q);
            m_p += i + 1;
            *out = End;
            return Step::Token;
        }
        // A start tag: the name, then attributes up to > or />.
        size_t i = 1;
        while (i < rest.size() && !isSpace(rest[i]) && rest[i] != '>' && rest[i] != '/') ++i;
        // A name that reaches the end of the buffer may go on in the next chunk, "<ro" becoming
        // "<row", so it is not taken yet.
        if (i >= rest.size() && more) return Step::More;
        const std::string_view q = rest.substr(1, i - 1);
        if (q.empty()) fail(QStringLiteral("a tag has no name"));
        // Only a start tag clears the attributes; after a Text or End token the list still holds
        // those of the last start tag.
        m_attrs.clear();
        bool selfClosing = false;
        for (;;) {
            while (i < rest.size() && isSpace(rest[i])) ++i;
            if (i >= rest.size()) KOR_CUT_SHORT("a start tag is cut short");
            if (rest[i] == '>') {
                ++i;
                break;
            }
            if (rest[i] == '/') {
                // A "/" as the last byte in the buffer may yet be followed by its ">", so it is a
                // fault only when nothing more comes.
                if (i + 1 >= rest.size() && more) return Step::More;
                if (i + 1 >= rest.size() || rest[i + 1] != '>') fail(QStringLiteral("a start tag is broken"));
                selfClosing = true;
                i += 2;
                break;
            }
            const size_t n0 = i;
            while (i < rest.size() && rest[i] != '=' && !isSpace(rest[i]) && rest[i] != '>' && rest[i] != '/') ++i;
            const std::string_view an = rest.substr(n0, i - n0);
            while (i < rest.size() && isSpace(rest[i])) ++i;
            if (i >= rest.size() && more) return Step::More;
            if (an.empty() || i >= rest.size() || rest[i] != '=') fail(QStringLiteral("an attribute has no value"));
            ++i;
            while (i < rest.size() && isSpace(rest[i])) ++i;
            if (i >= rest.size() && more) return Step::More;
            if (i >= rest.size() || (rest[i] != '"' && rest[i] != '\'')) fail(QStringLiteral("an attribute value is not quoted"));
            const char quote = rest[i++];
            // Values are short: one pass for the closing quote and any <.
            size_t close = i;
            bool lt = false;
            while (close < rest.size() && rest[close] != quote) lt |= rest[close++] == '<';
            if (close >= rest.size()) KOR_CUT_SHORT("an attribute value is cut short");
            const std::string_view value = rest.substr(i, close - i);
            // Told only after the closing quote was found: a value cut off by the buffer's end is
            // first read again whole.
            if (lt) fail(QStringLiteral("an attribute value holds <"));
            // Repeated attributes are kept in the order written, and attr() then answers with the
            // first.
            m_attrs.push_back({localName(an), value});
            i = close + 1;
        }
        if (i > size_t(kMaxToken)) tooLong();
        m_name = localName(q);
        m_p += i;
        if (selfClosing) {
            // The element is closed already, so it goes on no stack and does not count towards
            // kMaxDepth.
            m_pendingEnd = true;
        } else {
            if (m_openAt.size() >= kMaxDepth) fail(QStringLiteral("elements nest too deeply"));
            // The offset is noted before the name is appended, so that it marks where this name
            // begins.
            m_openAt.push_back(std::uint32_t(m_openNames.size()));
            m_openNames.append(q);
        }
        *out = Start;
        return Step::Token;
    }
#undef KOR_CUT_SHORT
}

bool XmlScanner::simpleValueElement(std::string_view* value)
{
    // Takes "<v>text</v>" together with the end tag of the element around it in one step. False
    // moves nothing, also when the buffer ends too early, and the caller then goes on with next().
    if (m_pendingEnd || m_openAt.empty()) return false;
    const char* p = m_p;
    const auto left = size_t(m_end - p);
    if (left < 8 || std::memcmp(p, "<v>", 3) != 0) return false;
    const char* lt = static_cast<const char*>(std::memchr(p + 3, '<', left - 3));
    if (!lt) return false;
    const std::string_view text(p + 3, size_t(lt - p - 3));
    for (const char c : text)
        if (c == '&' || c == '\r' || c == '>') return false;
    const std::string_view top = std::string_view(m_openNames).substr(m_openAt.back());
    const size_t after = size_t(m_end - lt);
    // After the text come "</v>" (4 bytes), then "</" and ">" (3) around the name of the open
    // element: for c that is "</v></c>", 8 bytes. The length is checked before any of them is
    // compared.
    if (after < 4 + 3 + top.size() || std::memcmp(lt, "</v></", 6) != 0 ||
        std::memcmp(lt + 6, top.data(), top.size()) != 0 || lt[6 + top.size()] != '>')
        return false;
    m_name = localName(top);
    m_openNames.resize(m_openAt.back());
    m_openAt.pop_back();
    m_p = lt + 7 + top.size();
    *value = text;
    return true;
}

namespace {

inline bool isLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

template <char... Cs>
inline bool isAny(char ch)
{
    return ((ch == Cs) || ...);
}

// The first character at or after p that is one of Cs, or end; eight at a
// time where they can be read at once (a cell's values and number texts are
// short, so this is mostly one step without a branch to mispredict).
template <char... Cs>
inline const char* findAny(const char* p, const char* end)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        // A byte's high bit for each byte equal to c: exact for the lowest such byte.
        const auto equal = [w](char c) {
            // XOR makes a byte equal to c zero, and the subtraction then sets its high bit. A
            // borrow can mark a wrong byte only above a true match, so the lowest mark is right,
            // also after the masks of several characters are joined.
            const std::uint64_t x = w ^ (ones * std::uint8_t(c));
            return (x - ones) & ~x & highs;
        };
        const std::uint64_t hit = (equal(Cs) | ...);
        // In little endian order the lowest byte is the first in memory. A match in the third byte
        // sets bit 23, and 23 / 8 gives the offset 2.
        if (hit) return p + __builtin_ctzll(hit) / 8;
        p += 8;
    }
#endif
    while (p < end && !isAny<Cs...>(*p)) ++p;
    return p;
}

template <size_t N>
inline bool startsWith(const char* p, const char* end, const char (&lit)[N])
{
    // N counts the literal's closing zero, hence N - 1 characters to compare.
    if (size_t(end - p) < N - 1) return false;
    for (size_t i = 0; i + 1 < N; ++i)
        if (p[i] != lit[i]) return false;
    return true;
}

}  // namespace

// Takes a whole cell in one of three forms: self-closing, empty, or holding a single <v>. From <c
// r="B2" s="3"><v>1.5</v></c> it gives the ref B2, the style 3 and the value 1.5. m_p moves only
// on success, and the stack of open elements and m_name are not touched.
bool XmlScanner::quickCell(QuickCell* cell)
{
    // Everything unusual is left to next(): what is read here is what the
    // tokens give, and a fault is always found (and told) by them.
    if (m_pendingEnd || m_openAt.size() >= kMaxDepth) return false;
    const char* p = m_p;
    const char* const end = m_end;
    // White space before it, a little (a long run is left to next(), which bounds a text's length).
    for (const char* ws = end - p > 4096 ? p + 4096 : end; p < ws && isSpace(*p);) ++p;
    // The byte after the c must end the name, or "<col" would pass for a cell. Four bytes are the
    // shortest cell, "<c/>".
    if (end - p < 4 || p[0] != '<' || p[1] != 'c' || (p[2] != ' ' && p[2] != '>' && p[2] != '/')) return false;
    p += 2;
    // Filled in place (a copy of the whole would cost more than the rest).
    QuickCell& c = *cell;
    // The fields are cleared because the caller may pass the same object again. After a false
    // return they may be partly filled and mean nothing.
    c.ref = {};
    c.type = {};
    c.style = {};
    c.value = {};
    c.hasRef = false;
    bool hasType = false, hasStyle = false;
    // A long tag is left to next(), which bounds a token's length.
    const char* const tagEnd = end - p > 4096 ? p + 4096 : end;
    for (;;) {
        while (p < tagEnd && *p == ' ') ++p;
        if (p >= tagEnd) return false;
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (tagEnd - p < 2 || p[1] != '>') return false;
            m_p = p + 2;
            return true;
        }
        const char* n0 = p;
        while (p < tagEnd && isLetter(*p)) ++p;
        // Names are made of letters only, so a prefixed one such as x:r stops at its colon and
        // goes to next(), which drops the prefix and would count it as r.
        if (p == n0 || tagEnd - p < 2 || *p != '=' || (p[1] != '"' && p[1] != '\'')) return false;
        const std::string_view name(n0, size_t(p - n0));
        const char quote = p[1];
        p += 2;
        const char* v0 = p;
        for (;;) {
            p = findAny<'"', '\'', '<', '&'>(p, tagEnd);
            if (p >= tagEnd || *p == '<' || *p == '&') return false;
            if (*p == quote) break;
            ++p;  // the other quote, part of the value
        }
        const std::string_view value(v0, size_t(p - v0));
        ++p;
        // Attributes other than r, t and s are passed over, but their quoting has been checked on
        // the way.
        if (name.size() != 1) continue;
        bool* has = name[0] == 'r' ? &c.hasRef : name[0] == 't' ? &hasType : name[0] == 's' ? &hasStyle : nullptr;
        if (!has) continue;
        if (*has) return false;  // the first would count; rare enough to leave to next()
        *has = true;
        (name[0] == 'r' ? c.ref : name[0] == 't' ? c.type : c.style) = value;
    }
    if (startsWith(p, end, "</c>")) {
        m_p = p + 4;
        return true;
    }
    // A cell that starts with anything but a plain <v>, a formula for instance, is left to the
    // tokens.
    if (!startsWith(p, end, "<v>")) return false;
    const char* t0 = p + 3;
    // Besides "<" it stops at characters that the quick way does not accept in a value. The
    // comparison that follows then fails, and the cell is read by next().
    const char* lt = findAny<'<', '&', '\r', '\n', '>'>(t0, end);
    if (!startsWith(lt, end, "</v></c>")) return false;
    c.value = std::string_view(t0, size_t(lt - t0));
    m_p = lt + 8;
    return true;
}

void XmlScanner::skipElement()
{
    // To be called right after the element's Start; the 1 stands for that element. Its own End is
    // consumed too, and for a self-closing tag that is the pending End next() gives first.
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case Start: ++depth; break;
        case End: --depth; break;
        case Eof: return;  // next() has thrown already for an open element
        default: break;
        }
    }
}

std::string XmlScanner::elementText()
{
    std::string out;
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case Start: ++depth; break;
        case End: --depth; break;
        case Text:
            // Only text directly inside the element counts: "a<b>x</b>c" gives "ac". It is copied
            // at once, because the next token may refill the buffer and move the bytes under
            // m_text.
            if (depth == 1) decodeInto(m_text, m_decode, out);
            break;
        case Eof: return out;
        }
    }
    return out;
}

void XmlScanner::decodeInto(std::string_view raw, bool decode, std::string& out) const
{
    if (!decode) {
        out += raw;
        return;
    }
    size_t i = 0;
    while (i < raw.size()) {
        const size_t special = findSpecial(raw, i);
        if (special == std::string_view::npos) {
            out += raw.substr(i);
            return;
        }
        out += raw.substr(i, special - i);
        i = special;
        if (raw[i] == '\r') {
            // Line ends read as LF, as every XML reader gives them.
            out += '\n';
            ++i;
            // CR LF becomes one line feed, and so does a lone CR. A pair cannot be split between
            // two calls, since a text is always scanned whole.
            if (i < raw.size() && raw[i] == '\n') ++i;
            continue;
        }
        const size_t semi = raw.find(';', i);
        // The ";" must stand within 12 bytes of the "&", so a bare "&" in a text is a fault even
        // if a semicolon appears much later.
        if (semi == std::string_view::npos || semi - i > 12) fail(QStringLiteral("an entity reference is broken"));
        const std::string_view ent = raw.substr(i + 1, semi - i - 1);
        if (ent == "amp") out += '&';
        else if (ent == "lt") out += '<';
        else if (ent == "gt") out += '>';
        else if (ent == "quot") out += '"';
        else if (ent == "apos") out += '\'';
        else if (ent.size() > 1 && ent[0] == '#') {
            char32_t c = 0;
            const bool hex = ent[1] == 'x';
            const std::string_view digits = ent.substr(hex ? 2 : 1);
            if (digits.empty()) fail(QStringLiteral("a character reference is broken"));
            for (char d : digits) {
                int v;
                if (d >= '0' && d <= '9') v = d - '0';
                else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
                else fail(QStringLiteral("a character reference is broken"));
                // "#x41" goes 4, then 4 * 16 + 1 = 65, the letter A. The range is checked after
                // every digit, which keeps the value far from overflowing 32 bits however many
                // digits there are.
                c = c * (hex ? 16 : 10) + char32_t(v);
                if (c > 0x10FFFF) fail(QStringLiteral("a character reference is out of range"));
            }
            const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                                 (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
            if (!allowed) fail(QStringLiteral("a character reference names a character XML cannot hold"));
            // The character is not looked at again: "&#13;" stays a carriage return, and "&#38;"
            // gives an "&" that starts no new entity.
            appendUtf8(out, c);
        } else {
            // Without a DTD no other entity exists.
            fail(QStringLiteral("the entity &%1; is not defined").arg(QString::fromUtf8(ent.data(), qsizetype(ent.size()))));
        }
        i = semi + 1;
    }
}

bool generalFromDecimal(std::string_view v, QChar separator, QString* out)
{
    char16_t buf[kGeneralChars];
    const int n = generalFromDecimal(v, separator, buf);
    // On false `out` keeps what it held.
    if (n == 0) return false;
    *out = QString(reinterpret_cast<const QChar*>(buf), n);
    return true;
}

int copyGeneralDecimal(std::string_view v, QChar separator, char16_t* out)
{
    // Checked and copied in one pass: -?(0|[1-9][0-9]*)(.[0-9]*[1-9])?
    const size_t n = v.size();
    // Accepts only text that is already in its final form, so the length stays the same and just
    // the point is exchanged. "12.5" gives 4, while "1.50", "1e5", "+1" and "-0" give 0. After a 0
    // `out` may be partly written; it must have room for kGeneralChars.
    if (n == 0 || n > size_t(kGeneralChars)) return 0;
    const char16_t sep = separator.unicode();
    size_t i = 0;
    if (v[0] == '-') out[i++] = u'-';
    if (i >= n) return 0;
    auto digit = [&] { return v[i] >= '0' && v[i] <= '9'; };
    size_t sig = 0;  // significant digits
    if (v[i] == '0') {
        out[i++] = u'0';
        if (i == n) return i == 1 ? 1 : 0;  // "0", not "-0"
        if (v[i] != '.') return 0;
        out[i++] = sep;
        const size_t z0 = i;
        while (i < n && v[i] == '0') out[i++] = u'0';
        // 0.0001 has three zeros after the point and passes; 0.00001 has four.
        if (i - z0 > 3) return 0;  // below 0.0001: the E form
    } else {
        for (; i < n && digit(); ++i, ++sig) out[i] = char16_t(v[i]);
        // No digit was found where the number must begin, as in ".5".
        if (sig == 0) return 0;
        if (i == n) return sig <= 15 ? int(n) : 0;
        if (v[i] != '.') return 0;
        out[i++] = sep;
    }
    const size_t f0 = i;
    for (; i < n && digit(); ++i) out[i] = char16_t(v[i]);
    sig += i - f0;
    // Refuses trailing characters, a missing fraction ("5." or "0.00"), a closing zero and more
    // than 15 significant digits. Zeros right after "0." were passed over before f0 and do not
    // count as significant.
    if (i != n || i == f0 || v[n - 1] == '0' || sig > 15) return 0;
    return int(n);
}

bool isGeneralDecimal(std::string_view v)
{
    char16_t unused[kGeneralChars];
    return copyGeneralDecimal(v, QLatin1Char('.'), unused) != 0;
}

// Returns the number of characters written to buf, or 0 when this text cannot be settled here. It
// normalizes what copyGeneralDecimal() turns away: "0012.340" collects the digits 12340 with
// intSig 2, loses the last zero and is written as 12.34.
int generalFromDecimal(std::string_view v, QChar separator, char16_t* buf)
{
    // Plain decimal text: an optional sign, digits, at most one point.
    size_t i = 0;
    bool neg = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
    char digits[20];  // the significant digits, from the first non-zero one
    int n = 0;
    int intSig = 0;     // significant digits before the point
    int fracZeros = 0;  // zeros after the point before the first significant digit
    bool point = false, started = false, anyDigit = false;
    for (; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '.') {
            if (point) return 0;
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return 0;
        anyDigit = true;
        if (!started && c == '0') {
            // Zeros before the first significant digit are not stored; those after the point are
            // counted because they set the exponent.
            if (point) ++fracZeros;
            continue;
        }
        started = true;
        if (!point) ++intSig;
        if (n == int(sizeof digits)) return 0;  // longer than a double's text: the full conversion decides
        digits[n++] = c;
    }
    if (!anyDigit) return 0;
    // Only zeros were read: the result is a bare 0, and the sign of "-0.00" is dropped.
    if (!started) {
        buf[0] = u'0';
        return 1;
    }
    // 150 has intSig 3 and gives 2; 0.0012 has two zeros after the point and gives -3. The zeros
    // stripped from the end next do not change it.
    int exp10 = intSig > 0 ? intSig - 1 : -(fracZeros + 1);  // of the first significant digit
    while (n > 0 && digits[n - 1] == '0') --n;
    if (n > 15) {
        // Rounded to 15 digits here only where the 16th keeps clear of a
        // tie: the text and the double it stands for differ by less than
        // 0.11 units of the 15th digit.
        const char d16 = digits[15];
        // A 16th digit of 0 to 2 is cut off and one of 7 to 9 rounds up; between them the answer
        // is left open. 0.30000000000000004 has a 0 there and becomes 0.3.
        if (d16 >= '3' && d16 <= '6') return 0;
        n = 15;
        if (d16 >= '7') {
            // Nines turn to zeros until a digit can take the carry: 1.2999999999999998 ends as the
            // digits 13 and reads 1.3.
            int k = 14;
            while (k >= 0 && digits[k] == '9') digits[k--] = '0';
            if (k < 0) {
                digits[0] = '1';
                n = 1;
                // All 15 digits were nines, so the number gains a place. 999999999999999.9 reaches
                // the exponent 15 this way and is turned away by the range check, which therefore
                // has to come after the rounding.
                ++exp10;
            } else {
                ++digits[k];
            }
        }
        while (n > 0 && digits[n - 1] == '0') --n;
    }
    // Fixed notation from 0.0001 up to below 10^15.
    if (exp10 < -4 || exp10 > 14) return 0;
    // At most a sign, 15 digits, a separator and three zeros.
    int o = 0;
    const char16_t sep = separator.unicode();
    if (neg) buf[o++] = u'-';
    if (exp10 < 0) {
        buf[o++] = u'0';
        buf[o++] = sep;
        // For 0.0012 the exponent is -3, which puts two zeros between the separator and the digits
        // 12.
        for (int k = 0; k < -exp10 - 1; ++k) buf[o++] = u'0';
        for (int k = 0; k < n; ++k) buf[o++] = char16_t(digits[k]);
    } else {
        // Places beyond the stored digits are the zeros stripped before: the digits 15 with the
        // exponent 2 are written as 150.
        for (int k = 0; k <= exp10; ++k) buf[o++] = k < n ? char16_t(digits[k]) : u'0';
        if (n > exp10 + 1) {
            buf[o++] = sep;
            for (int k = exp10 + 1; k < n; ++k) buf[o++] = char16_t(digits[k]);
        }
    }
    return o;
}

}  // namespace kor::xlsx
