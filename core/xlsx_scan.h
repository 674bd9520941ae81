#pragma once
// A small pull scanner for the bulk parts of a workbook (worksheets and shared
// strings), which QXmlStreamReader reads at a fraction of the speed a sheet of
// 65,535 rows needs. It reads UTF-8 (other encodings are turned into UTF-8
// first by toUtf8Part), from memory or as a stream of chunks (a part as it
// is inflated: only the token being read is held), checks that tags nest, decodes the five predefined
// entities and character references, skips comments and processing
// instructions, and refuses any other markup declaration, a DTD above all:
// without one no other entity exists, so nothing ever expands. It never
// recurses and holds only the open tags (and, streaming, one chunk and the
// token in hand), so time follows the size of the part and memory does not
// grow with it. Every fault throws kor::Error naming the part and the line.
#include "core/error.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kor::xlsx {

// The position of the first & or CR in text from `from` (both need decoding), or npos.
inline size_t findSpecial(std::string_view text, size_t from = 0)
{
    for (size_t i = from; i < text.size(); ++i)
        if (text[i] == '&' || text[i] == '\r') return i;
    return std::string_view::npos;
}

// The error for a part holding a document type declaration.
Error dtdRefused(const QString& part);

// The part's bytes as UTF-8: a UTF-8 part as it is (without a byte-order
// mark), UTF-16 (with or without a mark) and the encodings Qt knows by the
// name in the XML declaration converted. Throws for an encoding it cannot read.
QByteArray toUtf8Part(const QByteArray& xml, const QString& part);
// Whether a part starting with these bytes is UTF-8 (as toUtf8Part would
// leave it, but for a byte-order mark).
bool isUtf8Part(const QByteArray& head);

// The bytes of a part as they come (inflated from the archive).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to n bytes into p; 0 at the end. Throws kor::Error.
    virtual qint64 read(char* p, qint64 n) = 0;
};

class XmlScanner {
public:
    enum Token { Start, End, Text, Eof };

    // A whole part in memory (kept by the caller while scanning).
    XmlScanner(const QByteArray& utf8, const QString& part);
    // A UTF-8 part whose first bytes are `head` (without a byte-order mark),
    // the rest read from `more` as needed. Names, attributes and text of a
    // token are valid until the next call of next().
    XmlScanner(QByteArray head, ByteSource& more, const QString& part);
    // The bytes from begin to end of a part in memory (kept by the caller),
    // read as if no element were open before them: a band of a sheet's rows.
    XmlScanner(const char* begin, const char* end, const QString& part);

    // The longest token (a tag or a run of text) a part may hold, streamed or
    // whole: what one token may cost to decode stays bounded.
    static constexpr qint64 kMaxToken = qint64(16) << 20;

    // The next token. A self-closing tag gives Start, then End.
    Token next();

    // Of the last Start or End: the local name (the prefix dropped).
    std::string_view name() const { return m_name; }
    template <size_t N>
    bool nameIs(const char (&lit)[N]) const
    {
        if (m_name.size() != N - 1) return false;
        for (size_t i = 0; i + 1 < N; ++i)
            if (m_name[i] != lit[i]) return false;
        return true;
    }
    // Of the last Start: the raw value of the attribute with this local name
    // (entities not decoded), or an empty view; found says whether it exists.
    std::string_view attr(std::string_view local, bool* found = nullptr) const;
    // Of the last Text: the raw characters (entities not decoded; CDATA text
    // is kept as it is and needsDecoding() is false for it).
    std::string_view text() const { return m_text; }
    bool needsDecoding() const { return m_decode; }

    // Reads on to the end of the element whose Start was just read.
    void skipElement();
    // The usual cell's shortcut: when the element whose Start was just read
    // (not self-closing) holds nothing but <v>TEXT</v>, TEXT without markup,
    // references or CR, and then ends, reads through its end tag, sets *value
    // to TEXT (valid until the next call) and returns true, as next() would
    // have given Start v, Text, End v, End. Otherwise reads nothing and
    // returns false.
    bool simpleValueElement(std::string_view* value);
    // The decoded text of the element whose Start was just read, up to its
    // end; child elements are skipped, their text is not kept.
    std::string elementText();

    // The usual sheet cell at once, before next() would read it: optional
    // white space, then <c ATTRS/>, <c ATTRS></c> or <c ATTRS><v>TEXT</v></c>,
    // the attributes of plain names (no prefix, none of r, s, t twice) and
    // values without references, TEXT without markup, references, CR or LF.
    // Reads through the cell's end and returns true, giving what the tokens
    // would have given; otherwise reads nothing and returns false. The views
    // are valid until the next call.
    struct QuickCell {
        std::string_view ref, type, style, value;
        bool hasRef = false;
    };
    bool quickCell(QuickCell* cell);

    // Appends raw text, decoded, to out.
    void decodeInto(std::string_view raw, bool decode, std::string& out) const;

    [[noreturn]] void fail(const QString& what) const;
    int lineNumber() const;

    // In memory: where the next token starts, or null while a self-closing
    // tag's End is still to come; and how many elements are open.
    const char* position() const { return m_pendingEnd ? nullptr : m_p; }
    size_t depth() const { return m_openAt.size(); }
    // Goes on reading at p, a token's start in the part in memory, with the
    // same elements open (the bytes before it read elsewhere).
    void resumeAt(const char* p) { m_p = p; }

private:
    struct Attr {
        std::string_view local, value;
    };
    // Scans one token; More when the buffer ends inside it and more may come.
    enum class Step { Token, More };
    Step scan(Token* out);
    // Drops the bytes before m_p and appends the next chunk; false at the end.
    bool refill();
    bool streaming() const { return m_source != nullptr; }
    [[noreturn]] void cutShort(const char* what) const;
    [[noreturn]] void tooLong() const;

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    QString m_part;
    ByteSource* m_source = nullptr;  // null once the part is all in the buffer
    QByteArray m_buf;                // the chunk in hand, when streaming
    int m_linesBefore = 0;           // line ends in the bytes already dropped
    // The qualified names of the open elements, one after another.
    std::string m_openNames;
    std::vector<std::uint32_t> m_openAt;
    std::vector<Attr> m_attrs;
    std::string_view m_name, m_text;
    bool m_decode = false;
    bool m_pendingEnd = false;
};

// The text a number cell's stored value gives in the general number format
// (as formatGeneral does) for plain decimal text of fixed-notation size, where
// the digits decide the result; false when only the full conversion can tell
// (exponents, very large or small values, a 16th digit near a rounding tie).
// The same into a buffer of kGeneralChars characters, without a heap copy:
// the length written, or 0 where only the full conversion can tell.
constexpr int kGeneralChars = 24;
int generalFromDecimal(std::string_view v, QChar separator, char16_t* out);
bool generalFromDecimal(std::string_view v, QChar separator, QString* out);
// Whether generalFromDecimal gives v itself, its point read as the separator:
// -?(0|[1-9][0-9]*)(.[0-9]*[1-9])? with at most 15 significant digits, at
// most three zeros after "0." before the first of them, and not "-0". Such a
// number's text is copied, not converted: copyGeneralDecimal() copies it
// into a buffer of kGeneralChars characters and gives its length, or 0.
bool isGeneralDecimal(std::string_view v);
int copyGeneralDecimal(std::string_view v, QChar separator, char16_t* out);

}  // namespace kor::xlsx
