#include "core/delimited.h"

#include "core/database.h"
#include "core/error.h"
#include "core/numbers.h"
#include "core/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <deque>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kor {

namespace {

constexpr qsizetype kSampleBytes = 64 * 1024;
constexpr qint64 kMaxFileBytes = kMaxReadBytes;
constexpr int kMaxCols = kMaxDeclaredCols;
// A field's text, and the cells of a table: a text's cells cost what its
// bytes hold (no cell shows more text than the field it came from), so these
// bound no sound file.
constexpr qint64 kMaxChars = 32000000;
constexpr qint64 kMaxCells = 100000000;
constexpr qint64 kMaxTableChars = qint64(UINT32_MAX);
// Records looked at by the detection.
constexpr int kDetectRecords = 400;

inline bool isBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// --------------------------------------------------------------- scanner

// The records of a text, one at a time: the fields of each as places in
// the text (an unquoted field without the blanks around it) or, for a quoted
// field, in the record's own buffer (its quotes undone, its line breaks
// made blanks). Ch is char (UTF-8 or Windows-1251 bytes: every character
// that matters here is one ASCII byte, never part of a longer sequence) or
// char16_t.
template <typename Ch>
class Scanner {
public:
    struct Field {
        qsizetype at = 0, size = 0;
        bool own = false;  // in the record's buffer
    };

    Scanner(const Ch* p, qsizetype n, char16_t delimiter)
        : m_p(p), m_n(n), m_delim(delimiter), m_blanks(delimiter == u' ')
    {
        // The characters that end an unquoted field.
        m_stop['\r'] = m_stop['\n'] = true;
        if (m_blanks) m_stop[' '] = m_stop['\t'] = true;
        else if (delimiter < 256) m_stop[delimiter] = true;
    }

    // Lenient: a quote still open at the end ends the records quietly (a
    // sample may stop inside a quoted field); the reader's scanner says so.
    bool lenient = false;
    // The last next() stopped at a quote still open at the end (lenient).
    bool stoppedOpen() const { return m_open; }

    qsizetype line() const { return m_line; }
    bool atEnd() const { return m_i >= m_n; }

    // Passes over `count` lines as they stand (title lines are not fields).
    void skipLines(qsizetype count)
    {
        while (count > 0 && m_i < m_n) {
            while (m_i < m_n && !isBreak(char16_t(m_p[m_i]))) ++m_i;
            breakAt();
            --count;
        }
    }

    // The next record; false after the last one.
    bool next()
    {
        m_fields.clear();
        m_own.clear();
        if (m_i >= m_n) return false;
        m_begin = m_i;
        m_recordLine = m_line;
        if (m_blanks) {
            for (;;) {
                while (m_i < m_n && isBlankAt(m_i)) ++m_i;
                if (m_i >= m_n || isBreak(at(m_i))) break;
                if (!field()) return false;
            }
        } else if (!isBreak(at(m_i))) {
            for (;;) {
                if (!field()) return false;
                if (m_i < m_n && at(m_i) == m_delim) {
                    ++m_i;
                    continue;
                }
                break;
            }
        }
        m_end = m_i;
        breakAt();
        return true;
    }

    int count() const { return int(m_fields.size()); }
    const Ch* data(int i) const { return m_fields[size_t(i)].own ? m_own.data() + m_fields[size_t(i)].at : m_p + m_fields[size_t(i)].at; }
    qsizetype size(int i) const { return m_fields[size_t(i)].size; }
    bool quoted(int i) const { return m_fields[size_t(i)].own; }
    // The line the record began in, and its text as it stands.
    qsizetype recordLine() const { return m_recordLine; }
    const Ch* recordData() const { return m_p + m_begin; }
    qsizetype recordSize() const { return m_end - m_begin; }

private:
    char16_t at(qsizetype i) const { return char16_t(m_p[i]); }
    bool isBlankAt(qsizetype i) const
    {
        const char16_t c = at(i);
        return c == u' ' || (c == u'\t' && m_delim != u'\t');
    }
    bool endsField(char16_t c) const { return isBreak(c) || (m_blanks ? (c == u' ' || c == u'\t') : c == m_delim); }
    bool m_stop[256] = {};

    // Past the line break at m_i (CR, LF or CR LF), counting it.
    void breakAt()
    {
        if (m_i >= m_n) return;
        if (at(m_i) == u'\r' && m_i + 1 < m_n && at(m_i + 1) == u'\n') ++m_i;
        ++m_i;
        ++m_line;
    }

    [[noreturn]] void tooLong() const
    {
        throw Error(QCoreApplication::translate("kor::Error", "a field holds more than 32 million characters, more than can be read here"),
                    m_line);
    }

    [[noreturn]] void tooWide() const
    {
        throw Error(QCoreApplication::translate("kor::Error", "a row has more than %1 fields, more than can be read here").arg(kMaxCols),
                    m_recordLine);
    }

    void push(Field f)
    {
        if (m_fields.size() >= size_t(kMaxCols)) tooWide();
        if (f.size > kMaxChars) tooLong();
        m_fields.push_back(f);
    }

    // One field from m_i; false when a quote stays open to the end (lenient).
    bool stops(Ch c) const
    {
        const auto u = static_cast<std::make_unsigned_t<Ch>>(c);
        return u < 256 ? m_stop[u] : (!m_blanks && char16_t(u) == m_delim);
    }

    // The first character at or after i that ends an unquoted field (m_n
    // when none does). Bytes between delimiters are looked at sixteen at a
    // time where the processor can.
    qsizetype stopFrom(qsizetype i) const
    {
        const Ch* p = m_p;
#if defined(__SSE2__)
        if constexpr (sizeof(Ch) == 1) {
            if (!m_blanks && m_delim < 0x80) {
                const __m128i delim = _mm_set1_epi8(char(m_delim)), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
                for (; i + 16 <= m_n; i += 16) {
                    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                    const __m128i hit =
                        _mm_or_si128(_mm_cmpeq_epi8(v, delim), _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
                    if (const int mask = _mm_movemask_epi8(hit)) return i + __builtin_ctz(unsigned(mask));
                }
            }
        }
#endif
        while (i < m_n && !stops(p[i])) ++i;
        return i;
    }

    bool field()
    {
        const Ch* p = m_p;
        qsizetype i = m_i;
        while (i < m_n && isBlankAt(i)) ++i;
        if (i < m_n && p[i] == Ch('"')) {
            m_i = i;
            return quotedField();
        }
        const qsizetype b = i;
        i = stopFrom(i);
        m_i = i;
        qsizetype e = i;
        while (e > b && (p[e - 1] == Ch(' ') || p[e - 1] == Ch('\t'))) --e;
        push(Field{b, e - b, false});
        return true;
    }

    bool quotedField()
    {
        const qsizetype quoteLine = m_line;
        const qsizetype start = qsizetype(m_own.size());
        ++m_i;
        for (;;) {
            if (m_i >= m_n) {
                if (lenient) {
                    m_open = true;
                    return false;
                }
                throw Error(QCoreApplication::translate("kor::Error", "the quote that opens in this line is never closed"), quoteLine);
            }
            const char16_t c = at(m_i);
            if (c == u'"') {
                if (m_i + 1 < m_n && at(m_i + 1) == u'"') {
                    m_own.push_back(Ch('"'));
                    m_i += 2;
                    continue;
                }
                ++m_i;
                break;
            }
            if (isBreak(c)) {
                m_own.push_back(Ch(' '));
                breakAt();
            } else {
                // A run of ordinary characters at once.
                const qsizetype b = m_i;
                while (m_i < m_n && m_p[m_i] != Ch('"') && !isBreak(at(m_i))) ++m_i;
                m_own.insert(m_own.end(), m_p + b, m_p + m_i);
            }
            if (qsizetype(m_own.size()) - start > kMaxChars) tooLong();
        }
        // Anything after the closing quote up to the delimiter belongs to the
        // field, as it stands (blanks at its end aside).
        const qsizetype b = m_i;
        while (m_i < m_n && !endsField(at(m_i))) ++m_i;
        qsizetype e = m_i;
        while (e > b && (at(e - 1) == u' ' || at(e - 1) == u'\t')) --e;
        m_own.insert(m_own.end(), m_p + b, m_p + e);
        push(Field{start, qsizetype(m_own.size()) - start, true});
        return true;
    }

    const Ch* m_p;
    qsizetype m_n;
    char16_t m_delim;
    bool m_blanks;
    qsizetype m_i = 0;
    qsizetype m_line = 0;
    qsizetype m_begin = 0, m_end = 0;
    qsizetype m_recordLine = 0;
    bool m_open = false;
    std::vector<Field> m_fields;
    std::vector<Ch> m_own;
};

// --------------------------------------------------------------- detection

enum Kind : unsigned char { Empty, Plain, Point, Comma, Text };

Kind kindOf(QStringView f)
{
    if (f.trimmed().isEmpty()) return Empty;
    const bool point = isNumber(f, QLatin1Char('.'));
    const bool comma = isNumber(f, QLatin1Char(','));
    if (point && comma) return Plain;  // no separator: a whole number, or only an exponent
    if (point) return Point;
    if (comma) return Comma;
    return Text;
}

struct Record {
    std::vector<Kind> kinds;
    qsizetype line = 0;
    bool comment = false;
    bool wholeCommaNumber = false;  // the record as it stands is one number with a decimal comma
    int unsplit = 0;                // fields that hold another delimiter
    int count() const { return int(kinds.size()); }
    int numbers() const
    {
        return int(std::count_if(kinds.begin(), kinds.end(), [](Kind k) { return k == Plain || k == Point || k == Comma; }));
    }
    bool hasText() const { return std::find(kinds.begin(), kinds.end(), Text) != kinds.end(); }
    bool empty() const
    {
        return std::all_of(kinds.begin(), kinds.end(), [](Kind k) { return k == Empty; });
    }
};

struct Candidate {
    char16_t delimiter = u';';
    std::vector<Record> records;
    int width = 0;  // the usual field count of the table's rows
    size_t start = 0;  // the table's first record
    double score = 0;  // 0 or less: no table of two columns or more
};

std::vector<Record> recordsOf(QStringView text, bool cut, char16_t delimiter)
{
    std::vector<Record> out;
    Scanner<char16_t> s(reinterpret_cast<const char16_t*>(text.data()), text.size(), delimiter);
    s.lenient = true;
    try {
        while (int(out.size()) < kDetectRecords && s.next()) {
            Record r;
            r.line = s.recordLine();
            r.kinds.reserve(size_t(s.count()));
            for (int i = 0; i < s.count(); ++i) {
                const QStringView f(s.data(i), s.size(i));
                r.kinds.push_back(kindOf(f));
                // An unquoted field holding another delimiter looks like
                // fields the delimiter failed to split.
                if (!s.quoted(i) && ((delimiter != u';' && f.contains(u';')) || (delimiter != u'\t' && f.contains(u'\t'))))
                    ++r.unsplit;
            }
            if (s.count() > 0) {
                const QStringView first(s.data(0), s.size(0));
                r.comment = !s.quoted(0) && first.startsWith(u'#');
            }
            r.wholeCommaNumber = isNumber(QStringView(s.recordData(), s.recordSize()), QLatin1Char(','));
            out.push_back(std::move(r));
        }
    } catch (const Error&) {
        // A row past the limits: the rows before it tell the layout.
    }
    // The last line of a cut text may be incomplete.
    if (cut && out.size() > 1 && s.atEnd() && !s.stoppedOpen()) out.pop_back();
    return out;
}

Candidate judge(QStringView text, bool cut, char16_t delimiter)
{
    Candidate c;
    c.delimiter = delimiter;
    c.records = recordsOf(text, cut, delimiter);
    const std::vector<Record>& rs = c.records;
    // The usual width of a row of two fields or more.
    std::vector<int> widths;
    for (const Record& r : rs)
        if (!r.comment && r.count() >= 2) widths.push_back(r.count());
    if (widths.empty()) {
        c.width = 1;
        c.start = 0;
        while (c.start < rs.size() && (rs[c.start].comment || rs[c.start].empty())) ++c.start;
        return c;
    }
    std::sort(widths.begin(), widths.end());
    int best = 0, bestRun = 0;
    for (size_t i = 0; i < widths.size();) {
        size_t j = i;
        while (j < widths.size() && widths[j] == widths[i]) ++j;
        if (int(j - i) >= bestRun) {
            bestRun = int(j - i);
            best = widths[i];
        }
        i = j;
    }
    c.width = best;
    c.start = 0;
    while (c.start < rs.size() && (rs[c.start].comment || rs[c.start].count() != best)) ++c.start;
    // A row of names shorter or longer than the rows below still heads them.
    if (c.start > 0) {
        const Record& above = rs[c.start - 1];
        if (!above.comment && above.count() >= 2 && above.hasText()) --c.start;
    }
    double score = 0;
    int rows = 0, commaNumbers = 0;
    for (size_t i = c.start; i < rs.size(); ++i) {
        if (rs[i].count() != best) {
            // A row of another width counts against the delimiter (a short
            // row now and then costs less than a row of the table gives).
            if (i > c.start && !rs[i].comment && !rs[i].empty()) score -= 0.5;
            continue;
        }
        ++rows;
        score += rs[i].numbers() + 0.5 - rs[i].unsplit;
        if (rs[i].wholeCommaNumber) ++commaNumbers;
    }
    // Commas that are decimal commas of one column: two "fields" in every
    // row, each row one number with a decimal comma, and no row of names
    // split by them.
    if (delimiter == u',' && best == 2 && rows > 0 && commaNumbers * 10 >= rows * 9 && rs[c.start].wholeCommaNumber)
        return c;
    c.score = score;
    return c;
}

bool isNumeric(Kind k, char16_t decimal)
{
    return k == Plain || (k == Point && decimal == u'.') || (k == Comma && decimal == u',');
}

// Whether the fields below row `from` in column j are mostly numbers.
bool numericBelow(const std::vector<Record>& rs, size_t from, size_t j, char16_t decimal)
{
    int numbers = 0, texts = 0;
    for (size_t i = from; i < rs.size(); ++i) {
        if (rs[i].comment || j >= rs[i].kinds.size()) continue;
        const Kind k = rs[i].kinds[j];
        if (k == Empty) continue;
        if (isNumeric(k, decimal)) ++numbers;
        else ++texts;
    }
    return numbers > texts;
}

// A row of texts over columns that below it hold numbers.
bool headsNumbers(const std::vector<Record>& rs, size_t row, char16_t decimal, bool textsOnly)
{
    const Record& r = rs[row];
    bool heads = false;
    for (size_t j = 0; j < r.kinds.size(); ++j) {
        const Kind k = r.kinds[j];
        if (k == Empty) continue;
        if (isNumeric(k, decimal)) {
            if (textsOnly) return false;
            continue;
        }
        if (numericBelow(rs, row + 1, j, decimal)) heads = true;
    }
    return heads;
}

}  // namespace

DelimitedFormat detectDelimited(QStringView text, bool cut, char16_t delimiter, char16_t decimal)
{
    Candidate chosen;
    if (delimiter) {
        chosen = judge(text, cut, delimiter);
    } else {
        chosen.score = 0;
        bool found = false;
        for (const char16_t d : kDelimiters) {
            Candidate c = judge(text, cut, d);
            if (c.score > chosen.score) {
                chosen = std::move(c);
                found = true;
            }
        }
        // No table of two columns: one column, read with the first delimiter.
        if (!found) chosen = judge(text, cut, kDelimiters[0]);
    }
    DelimitedFormat f;
    f.delimiter = chosen.delimiter;
    const std::vector<Record>& rs = chosen.records;
    const size_t s = chosen.start;
    if (decimal) {
        f.decimal = decimal;
    } else {
        int points = 0, commas = 0;
        for (size_t i = s; i < rs.size(); ++i)
            for (const Kind k : rs[i].kinds) {
                points += k == Point;
                commas += k == Comma;
            }
        if (commas != points) f.decimal = commas > points ? u',' : u'.';
        else f.decimal = f.delimiter == u';' ? u',' : u'.';
    }
    if (s >= rs.size()) {
        f.skip = 0;
        f.header = true;
        return f;
    }
    f.skip = int(std::min<qsizetype>(rs[s].line, INT_MAX));
    // Names over numbers; or, in a table of texts only, a first row of texts.
    const bool anyNumbersBelow = [&] {
        for (size_t j = 0; j < rs[s].kinds.size(); ++j)
            if (numericBelow(rs, s + 1, j, f.decimal)) return true;
        return false;
    }();
    if (s + 1 >= rs.size()) f.header = rs[s].hasText();
    else if (anyNumbersBelow) f.header = headsNumbers(rs, s, f.decimal, false);
    else f.header = rs[s].hasText() && !rs[s].empty();
    // Units: a second row of texts only, over numbers.
    if (f.header && s + 2 < rs.size()) {
        const Record& u = rs[s + 1];
        f.units = !u.comment && u.hasText() && headsNumbers(rs, s + 1, f.decimal, true);
    }
    return f;
}

QString describeDelimited(const DelimitedFormat& f)
{
    QString d;
    switch (f.delimiter) {
    case u'\t': d = QCoreApplication::translate("kor::delimited", "tab delimiter"); break;
    case u' ': d = QCoreApplication::translate("kor::delimited", "blank delimiter"); break;
    default: d = QCoreApplication::translate("kor::delimited", "\"%1\" delimiter").arg(QChar(f.delimiter)); break;
    }
    QStringList parts{d, f.decimal == u',' ? QCoreApplication::translate("kor::delimited", "decimal comma") : QCoreApplication::translate("kor::delimited", "decimal point"),
                      f.header ? QCoreApplication::translate("kor::delimited", "header row") : QCoreApplication::translate("kor::delimited", "no header row")};
    if (f.header && f.units) parts.append(QCoreApplication::translate("kor::delimited", "units row"));
    if (f.skip == 1) parts.append(QCoreApplication::translate("kor::delimited", "1 line skipped"));
    else if (f.skip > 1) parts.append(QCoreApplication::translate("kor::delimited", "%1 lines skipped").arg(f.skip));
    QString text = parts.join(QStringLiteral(", "));
    const QString warning = delimitedWarning(f);
    if (!warning.isEmpty()) text += QStringLiteral("; ") + warning;
    return text;
}

QString delimitedWarning(const DelimitedFormat& f)
{
    if (f.otherMarkLine < 0) return QString();
    return (f.decimal == u','
                ? QCoreApplication::translate("kor::delimited", "numbers with the decimal point from line %1 on are read as numbers too")
                : QCoreApplication::translate("kor::delimited", "numbers with the decimal comma from line %1 on are read as numbers too"))
        .arg(f.otherMarkLine + 1);
}

namespace {

// ------------------------------------------------------------------ reading

enum class Encoding { Utf8, Cp1251, Utf16 };

// UTF-8 text within a file, decoded as it is within the whole text: a
// byte-order mark there is a character (QString::fromUtf8 would drop one
// that begins a field), and a byte that is no UTF-8 becomes the
// replacement character.
QString utf8Text(const char* p, qsizetype n)
{
    return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
        .decode(QByteArrayView(p, n));
}

}  // namespace

namespace {

enum class BareNumber { None, Plain, WithExponent };

// isBareNumber(), telling also whether the number is plain (a sign, digits
// and one mark) or has an exponent.
BareNumber bareNumber(const char* p, qsizetype n, char mark)
{
    qsizetype i = 0;
    if (i < n && (p[i] == '+' || p[i] == '-')) ++i;
    qsizetype digits = 0;
    while (i < n && unsigned(p[i] - '0') < 10) ++i, ++digits;
    if (i < n && p[i] == mark) {
        ++i;
        while (i < n && unsigned(p[i] - '0') < 10) ++i, ++digits;
    }
    if (digits == 0) return BareNumber::None;
    if (i == n) return BareNumber::Plain;
    if (p[i] == 'e' || p[i] == 'E') {
        ++i;
        if (i < n && (p[i] == '+' || p[i] == '-')) ++i;
        const qsizetype from = i;
        while (i < n && unsigned(p[i] - '0') < 10) ++i;
        if (i == from) return BareNumber::None;
        if (i == n) return BareNumber::WithExponent;
    }
    return BareNumber::None;
}

}  // namespace

// The number test of 8-bit text without blanks around, in one pass (the
// reader asks it of every field): the same answers as isNumberLatin1().
bool isBareNumber(const char* p, qsizetype n, char mark) { return bareNumber(p, n, mark) != BareNumber::None; }

namespace {

// The table of one read, put together record by record; see the header for
// what lands where.
class TableBuilder {
public:
    // rowsLikely: about how many rows the text holds; each column's places
    // are made room for at once (within what the text could fill).
    TableBuilder(const DelimitedFormat& f, int maxRows, qsizetype rowsLikely, qsizetype textSize)
        : m_f(f), m_maxRows(maxRows), m_sep(decimalSeparator().unicode()),
          m_rowsLikely(size_t(std::max<qsizetype>(rowsLikely, 0))), m_room(size_t(std::max<qsizetype>(textSize / 2, 0)))
    {
    }

    template <typename Ch>
    void add(const Scanner<Ch>& s, Encoding enc)
    {
        const int index = m_records++;
        if (index == 0 && m_f.header) {
            take(s, enc, m_names);
            return;
        }
        if (index == 1 && m_f.header && m_f.units) {
            take(s, enc, m_units);
            return;
        }
        if (m_row >= kMaxDeclaredRows)
            throw Error(QCoreApplication::translate("kor::Error", "the table has more than %1 rows, more than can be read here").arg(kMaxDeclaredRows),
                        s.recordLine());
        for (int j = 0; j < s.count(); ++j) {
            const qsizetype n = s.size(j);
            if (n == 0) continue;
            m_plainField = false;
            if (!put(j, s.data(j), n, enc, s.recordLine())) continue;
            if (!m_plainField) notPlain(j);
            m_lastRow = m_row;
            m_lastCol = std::max(m_lastCol, j);
        }
        ++m_row;
    }

    bool full() const { return m_row >= m_maxRows; }
    int records() const { return m_records; }

    DataTable finish()
    {
        int cols = m_lastCol + 1;
        for (int j = int(m_names.size()); j-- > cols;)
            if (!m_names[size_t(j)].isEmpty() || (size_t(j) < m_units.size() && !m_units[size_t(j)].isEmpty())) {
                cols = j + 1;
                break;
            }
        for (int j = int(m_units.size()); j-- > cols;)
            if (!m_units[size_t(j)].isEmpty()) {
                cols = j + 1;
                break;
            }
        cols = std::max(cols, 1);
        DataTable table;
        table.takeStore(std::move(m_store));
        for (size_t j = 0; j < m_runs.size(); ++j) {
            std::vector<DataTable::TextPlace>& places = m_runs[j].places;
            table.placeRun(int(j), 1, places.data(), places.size());
            places = {};
        }
        m_runs = {};
        for (const Cell& c : m_far) table.placeText(c.col, c.row, c.start, c.size);
        m_far = {};
        if (cols > kMaxCols)
            throw Error(QCoreApplication::translate("kor::Error", "the table has more than %1 columns, more than can be read here").arg(kMaxCols));
        for (int j = 0; j < cols; ++j) {
            QString name = size_t(j) < m_names.size() ? m_names[size_t(j)] : QString();
            if (name.isEmpty()) name = QStringLiteral("Column %1").arg(j + 1);
            const QString unit = size_t(j) < m_units.size() ? m_units[size_t(j)] : QString();
            if (!unit.isEmpty())
                name += (unit.startsWith(u'[') || unit.startsWith(u'(') ? QStringLiteral(" ") : QStringLiteral(", ")) + unit;
            table.setCell(j, 0, name);
        }
        // The columns whose every value was a plain decimal, told once here.
        for (int j = 0; j < cols; ++j)
            if (size_t(j) >= m_notPlain.size() || !m_notPlain[size_t(j)]) table.markPlainDecimals(j);
        table.setColCount(cols);
        table.setRowCount(m_lastRow + 1 > 1 ? m_lastRow + 1 : 1);
        return table;
    }

private:
    void count(qsizetype chars, qsizetype line)
    {
        m_chars += chars;
        if (++m_cellCount > kMaxCells)
            throw Error(QCoreApplication::translate("kor::Error", "the table has more than 100 million cells holding a value, more than can be read "
                                       "here"),
                        line);
        if (m_chars > kMaxTableChars)
            throw Error(QCoreApplication::translate("kor::Error", "the table's cells hold more than 4 G characters, more than can be read here"),
                        line);
    }

    template <typename Ch>
    void take(const Scanner<Ch>& s, Encoding enc, std::vector<QString>& into)
    {
        into.clear();
        for (int j = 0; j < s.count(); ++j) {
            const QString text = decoded(s.data(j), s.size(j), enc).toString().trimmed();
            count(text.size(), s.recordLine());
            into.push_back(text);
        }
    }

    QStringView decoded(const char16_t* p, qsizetype n, Encoding) { return QStringView(p, n); }
    QStringView decoded(const char* p, qsizetype n, Encoding enc)
    {
        bool ascii = true;
        for (qsizetype i = 0; i < n && ascii; ++i) ascii = static_cast<unsigned char>(p[i]) < 0x80;
        if (ascii) {
            m_wide.resize(size_t(n));
            widenLatin1(p, n, m_wide.data());
            return QStringView(m_wide.data(), n);
        }
        m_text = enc == Encoding::Cp1251 ? decodeCp1251(p, n) : utf8Text(p, n);
        return m_text;
    }

    // Puts a field into cell (j, m_row) as the cell holds it: a number with
    // the locale's separator and without blanks around, any other text as
    // it is. False for a field of blanks only.
    bool put(int j, const char16_t* p, qsizetype n, Encoding, qsizetype line)
    {
        QStringView text(p, n);
        char16_t mark = m_f.decimal;
        bool number = isNumber(text, QChar(mark));
        if (!number && isNumber(text, QChar(otherMark()))) {
            number = true;
            mark = otherMark();
            noteOtherMark(line);
        }
        if (number) {
            text = text.trimmed();
            m_number.assign(reinterpret_cast<const char16_t*>(text.data()),
                            reinterpret_cast<const char16_t*>(text.data()) + text.size());
            for (char16_t& c : m_number)
                if (c == mark) c = m_sep;
            text = QStringView(m_number.data(), qsizetype(m_number.size()));
        }
        return putText(j, text, line);
    }

    // The same for 8-bit text; a number or any ASCII text goes into the
    // store at once, widened (and its decimal mark made the locale's).
    bool put(int j, const char* p, qsizetype n, Encoding enc, qsizetype line)
    {
        char mark = 0, sep = 0;
        const char* b = p;
        qsizetype m = n;
        while (m > 0 && (*b == ' ' || *b == '\t')) ++b, --m;
        while (m > 0 && (b[m - 1] == ' ' || b[m - 1] == '\t')) --m;
        char use = char(m_f.decimal);
        BareNumber kind = bareNumber(b, m, use);
        if (kind == BareNumber::None) {
            kind = bareNumber(b, m, char(otherMark()));
            if (kind != BareNumber::None) use = char(otherMark());
        }
        const bool number = kind != BareNumber::None;
        if (number) {
            p = b;
            n = m;
            if (m_sep >= 0x80) {
                const QStringView wide = decoded(p, n, enc);
                return put(j, reinterpret_cast<const char16_t*>(wide.data()), wide.size(), Encoding::Utf16, line);
            }
            if (use != char(m_f.decimal)) noteOtherMark(line);
            mark = use;
            sep = char(m_sep);
            m_plainField = kind == BareNumber::Plain && (sep == ',' || sep == '.');
        } else {
            for (qsizetype i = 0; i < n; ++i)
                if (static_cast<unsigned char>(p[i]) >= 0x80)
                    return putText(j, enc == Encoding::Cp1251 ? QStringView(m_text = decodeCp1251(p, n))
                                                                : QStringView(m_text = utf8Text(p, n)),
                                   line);
        }
        // A short number is kept packed, its mark made the locale's.
        DataTable::TextPlace packed;
        if (DataTable::packLatin1(p, n, &packed, mark, sep)) {
            count(0, line);
            place(j, packed.start, packed.size);
            return true;
        }
        count(n, line);
        const std::uint32_t at = m_store.store(n);
        char16_t* d = m_store.chars(at);
        // Widened, the mark made the locale's, in one pass (for a text mark
        // and sep are both 0, which changes nothing).
        for (qsizetype i = 0; i < n; ++i) d[i] = char16_t(static_cast<unsigned char>(p[i] == mark ? sep : p[i]));
        place(j, at, std::uint32_t(n));
        return true;
    }

    // A number written with the other decimal mark (a file joined from
    // two sources) is read as a number all the same, so that every output
    // of the table types it alike; the first line of one is told.
    char16_t otherMark() const { return m_f.decimal == u',' ? u'.' : u','; }
    void noteOtherMark(qsizetype line)
    {
        if (m_otherMarkLine < 0) m_otherMarkLine = line;
    }

public:
    qsizetype otherMarkLine() const { return m_otherMarkLine; }

private:
    bool putText(int j, QStringView text, qsizetype line)
    {
        if (text.isEmpty()) return false;
        count(text.size(), line);
        place(j, m_store.add(text), std::uint32_t(text.size()));
        return true;
    }

    // Column j holds a value that is no plain decimal.
    void notPlain(int j)
    {
        if (size_t(j) >= m_notPlain.size()) m_notPlain.resize(size_t(j) + 1, 0);
        m_notPlain[size_t(j)] = 1;
    }

    struct Cell {
        int col, row;
        std::uint32_t start, size;
    };
    // The places of a column's rows from row 1, while they lie close
    // together; a cell far below them (a sparse column) waits in m_far.
    struct Run {
        std::vector<DataTable::TextPlace> places;
        size_t held = 0;
    };

    void place(int j, std::uint32_t start, std::uint32_t size)
    {
        if (size_t(j) >= m_runs.size()) m_runs.resize(size_t(j) + 1);
        Run& run = m_runs[size_t(j)];
        if (run.places.capacity() == 0 && m_room > 0) {
            // Room for the rows the text likely holds, so a long column does not
            // grow step by step; never more in all than the text has fields.
            const size_t room = std::min(m_rowsLikely, m_room);
            run.places.reserve(room);
            m_room -= room;
        }
        const size_t at = size_t(m_row - 1);
        ++run.held;
        if (at == run.places.size()) {
            run.places.push_back(DataTable::TextPlace{start, size});
            return;
        }
        if (at > run.places.size()) {
            if (at > 2 * run.held + 16) {
                --run.held;
                m_far.push_back(Cell{j, m_row, start, size});
                return;
            }
            run.places.resize(at + 1);
        }
        run.places[at] = DataTable::TextPlace{start, size};
    }

    const DelimitedFormat& m_f;
    int m_maxRows;
    char16_t m_sep;
    // The cells of values as they were read, column by column, their texts
    // in a store of their own that the table takes whole at the end.
    TextStore m_store;
    std::vector<Run> m_runs;
    std::deque<Cell> m_far;
    size_t m_rowsLikely = 0;
    size_t m_room = 0;
    std::vector<QString> m_names, m_units;
    int m_records = 0;
    int m_row = 1;  // the next row of values; row 0 holds the names
    int m_lastRow = 0;
    int m_lastCol = -1;
    qint64 m_cellCount = 0, m_chars = 0;
    qsizetype m_otherMarkLine = -1;
    std::vector<char16_t> m_wide, m_number;
    bool m_plainField = false;  // the field put last is a plain decimal
    std::vector<unsigned char> m_notPlain;  // by column: a value that is none
    std::vector<char> m_bytes;
    QString m_text;
};

// With `source`, the bytes p lies in are let go once every row is read,
// before the table is made of the rows: the two are then never held at once.
template <typename Ch>
DataTable build(const Ch* p, qsizetype n, Encoding enc, const DelimitedFormat& f, int maxRows, bool lenient,
                qsizetype* otherMarkLine = nullptr, QByteArray* source = nullptr)
{
    if (f.delimiter != u';' && f.delimiter != u',' && f.delimiter != u'\t' && f.delimiter != u' ')
        throw Error(QCoreApplication::translate("kor::Error", "fields are separated by \";\", \",\", a tab or blanks"));
    if (f.decimal != u',' && f.decimal != u'.') throw Error(QCoreApplication::translate("kor::Error", "the decimal mark is \",\" or \".\""));
    Scanner<Ch> s(p, n, f.delimiter);
    s.lenient = lenient;
    s.skipLines(std::max(f.skip, 0));
    if (s.atEnd() && f.skip > 0)
        throw Error(QCoreApplication::translate("kor::Error", "no table follows the %1 line(s) passed over").arg(f.skip));
    // The rows, as many as the first 64 KB's line length suggests.
    const qsizetype head = std::min(n, kSampleBytes);
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < head; ++i) breaks += p[i] == Ch('\n') || (p[i] == Ch('\r') && (i + 1 >= n || p[i + 1] != Ch('\n')));
    const qsizetype rowsLikely = std::min<qsizetype>(maxRows, breaks > 0 ? n / std::max<qsizetype>(head / breaks, 1) + 16 : 16);
    TableBuilder b(f, maxRows, rowsLikely, n);
    while (!b.full() && s.next()) b.add(s, enc);
    if (source) *source = QByteArray();
    DataTable table = b.finish();
    if (otherMarkLine) *otherMarkLine = b.otherMarkLine();
    return table;
}

// The bytes of a file ready for the scanner: UTF-8 (a mark removed, UTF-16
// turned into UTF-8) or Windows-1251; refused when they are not text.
struct Prepared {
    QByteArray bytes;
    qsizetype start = 0;  // after a byte-order mark
    Encoding encoding = Encoding::Utf8;
    const char* data() const { return bytes.constData() + start; }
    qsizetype size() const { return bytes.size() - start; }
};

void requireText(const char* p, qsizetype n)
{
    if (std::memchr(p, 0, size_t(n)))
        throw Error(QCoreApplication::translate("kor::Error", "it holds NUL bytes, so it is not a text file"));
    // Control characters other than tabs, breaks and form feeds in the first
    // part: a binary file.
    const qsizetype head = std::min(n, kSampleBytes);
    qsizetype controls = 0;
    for (qsizetype i = 0; i < head; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f') ++controls;
    }
    if (controls * 20 > head) throw Error(QCoreApplication::translate("kor::Error", "it holds binary data, so it is not a text file"));
}

Prepared prepare(QByteArray bytes)
{
    if (bytes.size() > kMaxFileBytes)
        throw Error(fileTooLargeReason(bytes.size()));
    Prepared out;
    const auto u = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const bool utf16 = bytes.size() >= 2 && ((u(0) == 0xFF && u(1) == 0xFE) || (u(0) == 0xFE && u(1) == 0xFF));
    if (utf16) {
        QString text = decodeText(bytes);
        bytes = QByteArray();
        out.bytes = text.toUtf8();
    } else {
        out.bytes = std::move(bytes);
        // The mark decides: UTF-8, whatever bytes follow. The text's start
        // then drops one more mark, as the text file readers decode it.
        if (out.bytes.startsWith("\xEF\xBB\xBF")) out.start = out.bytes.startsWith("\xEF\xBB\xBF\xEF\xBB\xBF") ? 6 : 3;
    }
    requireText(out.data(), out.size());
    if (out.start == 0 && !utf16 && !QByteArrayView(out.data(), out.size()).isValidUtf8()) out.encoding = Encoding::Cp1251;
    return out;
}

// The first lines: at most kSampleBytes, up to the last line break in them.
DelimitedSample sampleOf(const Prepared& p)
{
    DelimitedSample s;
    qsizetype n = p.size();
    if (n > kSampleBytes) {
        s.cut = true;
        n = kSampleBytes;
        const char* d = p.data();
        qsizetype b = n;
        while (b > 0 && d[b - 1] != '\n' && d[b - 1] != '\r') --b;
        if (b > 0) n = b;
        // Never inside a UTF-8 sequence.
        while (p.encoding == Encoding::Utf8 && n > 0 && n < p.size() && (static_cast<unsigned char>(d[n]) & 0xC0) == 0x80) --n;
    }
    s.text = p.encoding == Encoding::Cp1251 ? decodeCp1251(p.data(), n) : utf8Text(p.data(), n);
    return s;
}

QString cannotRead(const QString& path, const Error& e)
{
    const QString where = e.line() >= 0 ? QCoreApplication::translate("kor::Error", "line %1: ").arg(e.line() + 1) : QString();
    return QCoreApplication::translate("kor::Error", "Cannot read the text table \"%1\": %2%3.").arg(excerptPath(QDir::toNativeSeparators(path)), where, e.message());
}

QByteArray fileBytes(const QString& path)
{
    const QString why = irregularFileReason(path);
    if (!why.isEmpty()) throw Error(why);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Error(QCoreApplication::translate("kor::Error", "it cannot be opened (%1)").arg(f.errorString()));
    if (f.size() > kMaxFileBytes) throw Error(fileTooLargeReason(f.size()));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) throw Error(QCoreApplication::translate("kor::Error", "it cannot be read (%1)").arg(f.errorString()));
    return bytes;
}

template <typename F>
auto readingTable(const QString& path, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const Error& e) {
        throw Error(cannotRead(path, e));
    } catch (const std::bad_alloc&) {
        throw Error(cannotRead(path, Error(QCoreApplication::translate("kor::Error", "there is not enough memory to read it"))));
    }
}

}  // namespace

DelimitedSample sampleDelimited(const QString& path)
{
    return readingTable(path, [&] {
        const QString why = irregularFileReason(path);
        if (!why.isEmpty()) throw Error(why);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) throw Error(QCoreApplication::translate("kor::Error", "it cannot be opened (%1)").arg(f.errorString()));
        // Enough for 64 KB of UTF-8 also from UTF-16.
        QByteArray head = f.read(kSampleBytes * 2 + 4);
        const bool more = !f.atEnd();
        if (more) {
            // Whole characters only: UTF-16 in whole units, else up to a
            // line break (an ASCII byte in every 8-bit text and in UTF-8).
            if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
                head.truncate(head.size() & ~qsizetype(1));
            } else {
                qsizetype b = head.size();
                while (b > 0 && head[b - 1] != '\n' && head[b - 1] != '\r') --b;
                if (b > 0) head.truncate(b);
            }
        }
        DelimitedSample s = sampleOf(prepare(std::move(head)));
        if (more) s.cut = true;
        return s;
    });
}

void readDelimitedText(DataTable& table, QStringView text, const DelimitedFormat& format, int maxRows, bool cut)
{
    table = build(reinterpret_cast<const char16_t*>(text.data()), text.size(), Encoding::Utf16, format,
                  std::max(maxRows, 1), cut);
}

DelimitedFormat readDelimited(DataTable& table, QByteArray bytes, const DelimitedFormat* format)
{
    if (bytes.isEmpty()) throw Error(QCoreApplication::translate("kor::Error", "the file is empty"));
    Prepared p = prepare(std::move(bytes));
    DelimitedFormat f;
    if (format) {
        f = *format;
    } else {
        const DelimitedSample s = sampleOf(p);
        f = detectDelimited(s.text, s.cut);
    }
    table = build(p.data(), p.size(), p.encoding, f, INT_MAX, false, &f.otherMarkLine, &p.bytes);
    return f;
}

DelimitedFormat loadDelimited(DataTable& table, const QString& path, const DelimitedFormat* format)
{
    return readingTable(path, [&] { return readDelimited(table, fileBytes(path), format); });
}

bool isDelimitedName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".tsv"), Qt::CaseInsensitive);
}

bool isTextFile(const QString& path)
{
    if (!irregularFileReason(path).isEmpty()) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(kSampleBytes);
    if (head.startsWith("PK") || head.startsWith(QByteArray("\xD0\xCF\x11\xE0", 4))) return false;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) return true;
    return !head.contains('\0');
}

SheetSize importSheetOrText(DataTable& table, const QString& path, int maxCount, const DelimitedFormat* format,
                            DelimitedFormat* used, bool* wasText)
{
    const bool text = isTextFile(path);
    if (wasText) *wasText = text;
    if (!text) return importSpreadsheet(table, path, maxCount);
    return readingTable(path, [&] {
        DataTable fresh;
        const DelimitedFormat f = readDelimited(fresh, fileBytes(path), format);
        const SheetSize size{fresh.rowCount(), fresh.colCount()};
        if (size.rows > maxCount)
            throw Error(QCoreApplication::translate("kor::Error", "the table uses more than %1 rows, more than can be read here").arg(maxCount));
        if (size.cols > maxCount)
            throw Error(QCoreApplication::translate("kor::Error", "the table uses more than %1 columns, more than can be read here").arg(maxCount));
        fresh.setRowCount(qint64(size.rows) + 2);
        table = std::move(fresh);
        if (used) *used = f;
        return size;
    });
}

}  // namespace kor
