#include "curve_studio/MyMath.h"

#include "core/error.h"
#include "core/numbers.h"

#include <QCoreApplication>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace cs {

TOtv LastResult;

namespace {

using Text = std::u16string;

const QChar kComma = QLatin1Char(',');
const QChar kSign = QLatin1Char('~');

inline bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool isNumberChar(char16_t c) { return isDigit(c) || c == u',' || c == u'~'; }
inline bool isParen(char16_t c) { return c == u'(' || c == u')'; }
inline bool isLowerLatin(char16_t c) { return c >= u'a' && c <= u'z'; }

inline const char16_t* chars(QStringView s) { return reinterpret_cast<const char16_t*>(s.data()); }
inline QString toQString(const char16_t* b, size_t n)
{
    return QString(reinterpret_cast<const QChar*>(b), qsizetype(n));
}
inline QString toQString(const Text& t) { return toQString(t.data(), t.size()); }

kor::Error divisionByZero() { return kor::Error(QCoreApplication::translate("MyMath", "Floating point division by zero")); }
kor::Error invalidOperation() { return kor::Error(QCoreApplication::translate("MyMath", "Invalid floating point operation")); }
kor::Error overflow() { return kor::Error(QCoreApplication::translate("MyMath", "Floating point overflow")); }

kor::Error tooLong(int limit)
{
    return kor::Error(QCoreApplication::translate("MyMath", "The expression is too long: at most %1 characters can be evaluated").arg(limit));
}

kor::Error grewTooLong()
{
    return kor::Error(
        QCoreApplication::translate("MyMath", "The expression grew beyond %1 characters while being evaluated").arg(kMaxTextLength));
}

kor::Error tooManySteps()
{
    return kor::Error(QCoreApplication::translate("MyMath", "The expression needs more than %1 steps to evaluate").arg(kMaxRewriteSteps));
}

// A finite result or the floating-point error that the value stands for.
[[noreturn]] void notFinite(long double v)
{
    if (std::isnan(v)) throw invalidOperation();
    throw overflow();
}
inline long double checked(long double v)
{
    if (__builtin_expect(!std::isfinite(v), 0)) notFinite(v);
    return v;
}

// Reads ASCII "[-]digits[.digits]" (at least one digit) as long double.
// Out of range: overflow is no number, underflow is zero.
bool asciiToExtended(const std::string& s, long double* out)
{
    const char* b = s.data();
    const char* e = b + s.size();
    long double v = 0;
    const auto r = std::from_chars(b, e, v, std::chars_format::fixed);
    if (r.ptr != e) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // The first significant digit tells overflow from underflow.
        const size_t dot = s.find('.');
        const size_t intEnd = dot == std::string::npos ? s.size() : dot;
        for (size_t i = s[0] == '-' ? 1 : 0; i < intEnd; ++i)
            if (s[i] != '0') return false;
        *out = s[0] == '-' ? -0.0L : 0.0L;
        return true;
    }
    if (r.ec != std::errc()) return false;
    if (!std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Powers of ten that long double holds exactly (5^27 < 2^64).
constexpr int kExactPowers = 27;
constexpr long double kPow10[kExactPowers + 1] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                                  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                                  1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// The evaluator's text-to-number conversion of [b, e): digits, at most one
// comma, a minus only first ("~" read as one when signMark), at least one
// digit. A value of at most 19 significant digits times a power of ten that
// long double holds exactly is one correctly rounded product or quotient of
// two exact numbers, as the C library's conversion rounds it; any other
// value goes through the C library.
long double toExtended(const char16_t* b, const char16_t* e, bool signMark)
{
    bool negative = false, comma = false, slow = false;
    int digits = 0, fraction = 0, significant = 0, zeros = 0;
    unsigned long long m = 0;
    for (const char16_t* p = b; p < e; ++p) {
        const char16_t c = *p;
        if (isDigit(c)) {
            ++digits;
            if (comma) ++fraction;
            if (c == u'0') {
                if (significant) ++zeros;
                continue;
            }
            if (significant + zeros >= 19) {
                slow = true;
                continue;
            }
            significant += zeros + 1;
            for (; zeros; --zeros) m *= 10;
            m = m * 10 + unsigned(c - u'0');
        } else if (c == u',' && !comma) {
            comma = true;
        } else if ((c == u'-' || (signMark && c == u'~')) && p == b) {
            negative = true;
        } else {
            digits = 0;
            break;
        }
    }
    auto fail = [&]() -> kor::Error {
        QString t = toQString(b, size_t(e - b));
        if (signMark) t.replace(kSign, QLatin1Char('-'));
        return kor::notAFloat(t);
    };
    if (digits == 0) throw fail();
    if (!slow) {
        if (m == 0) return negative ? -0.0L : 0.0L;
        int q = zeros - fraction;
        while (q > kExactPowers && m <= ~0ULL / 10) {
            m *= 10;
            --q;
        }
        if (q <= kExactPowers && q >= -kExactPowers) {
            long double v = static_cast<long double>(m);
            v = q >= 0 ? v * kPow10[q] : v / kPow10[-q];
            return negative ? -v : v;
        }
    }
    std::string a;
    a.reserve(size_t(e - b));
    for (const char16_t* p = b; p < e; ++p) a.push_back(*p == u',' ? '.' : *p == u'~' ? '-' : char(*p));
    long double v = 0;
    if (!asciiToExtended(a, &v)) throw fail();
    return v;
}

// The real power of the "step" operation.
long double power(long double base, long double exponent)
{
    if (exponent == 0) return 1;
    if (std::floor(exponent) == exponent && std::fabs(exponent) <= 2147483647.0L) {
        // Base multiplied by itself, by squaring; a negative exponent gives
        // the reciprocal.
        unsigned long n = static_cast<unsigned long>(std::fabs(exponent));
        long double result = 1, x = base;
        for (;;) {
            if (n & 1u) result = checked(result * x);
            n >>= 1;
            if (!n) break;
            x = checked(x * x);
        }
        if (exponent < 0) {
            if (result == 0) throw divisionByZero();
            result = 1 / result;
        }
        return checked(result);
    }
    if (base == 0) return 0;
    if (base < 0) throw invalidOperation();
    return checked(std::exp(checked(exponent * std::log(base))));
}

long double divide(long double a, long double b)
{
    if (b == 0) {
        if (a == 0) throw invalidOperation();
        throw divisionByZero();
    }
    return checked(a / b);
}

// One binary operation by its operator character.
long double operate(char16_t op, long double a, long double b)
{
    switch (op) {
    case u'^': return power(a, b);
    case u'&':
    case u'*': return a * b;
    case u'\\':
    case u'/': return divide(a, b);
    case u'+': return a + b;
    case u'-': return a - b;
    default: throw invalidOperation();
    }
}

// One function by its bare name's first letters (and length).
long double function(const char16_t* name, int k, long double x)
{
    if (k == 4) return name[0] == u's' ? std::sinh(x) : std::cosh(x);
    switch (name[0] == u'c' ? (name[1] == u'o' ? 'c' : 'g') : char(name[0])) {
    case 'c': return std::cos(x);
    case 's': return std::sin(x);
    case 't': return divide(std::sin(x), std::cos(x));
    case 'g': return divide(std::cos(x), std::sin(x));
    case 'l':
        if (x == 0) throw divisionByZero();
        if (x < 0) throw invalidOperation();
        return std::log10(x);
    default: throw invalidOperation();
    }
}

// The operator characters of a binary operation word.
char16_t wordOperator(const QString& word)
{
    if (word == QLatin1String("step")) return u'^';
    if (word == QLatin1String("umn")) return u'*';
    if (word == QLatin1String("drob") || word == QLatin1String("del")) return u'/';
    if (word == QLatin1String("sum")) return u'+';
    if (word == QLatin1String("min")) return u'-';
    return 0;
}

// Writes a result into LastResult.Resh and appends it to out.
void writeResult(Text& out, long double v)
{
    const size_t from = out.size();
    appendNumberText(out, checked(v), u'~', true);
    const qsizetype n = qsizetype(out.size() - from);
    LastResult.Resh.resize(n);
    std::memcpy(static_cast<void*>(LastResult.Resh.data()), out.data() + from, size_t(n) * sizeof(char16_t));
}

// Whether the k letters at p spell a function name that the pass looks for,
// followed by its blank.
inline bool functionAt(const char16_t* p, int k)
{
    if (p[k] != u' ') return false;
    if (k == 3) {
        static const char16_t* const names[] = {u"cos", u"sin", u"tan", u"ctg", u"log"};
        for (const char16_t* n : names)
            if (p[0] == n[0] && p[1] == n[1] && p[2] == n[2]) return true;
        return false;
    }
    return (p[0] == u'c' && p[1] == u'o' && p[2] == u's' && p[3] == u'h') ||
           (p[0] == u's' && p[1] == u'i' && p[2] == u'n' && p[3] == u'h');
}

// The stand-in for x while a formula is compiled: a digit to the preparation
// pass, one character for the number of x (private use, never typed).
constexpr char16_t kXMark = u'\uE000';

// The preparation pass of [b, b + n) into out; with XMark, kXMark counts as
// a digit.
template <bool XMark = false>
void prepare(const char16_t* b, size_t n, Text& out, Text& tmp)
{
    const auto digit = [](char16_t c) { return isDigit(c) || (XMark && c == kXMark); };
    out.clear();
    // Balance: only the final count matters.
    long depth = 0;
    for (size_t i = 0; i < n; ++i) {
        if (b[i] == u'(') ++depth;
        else if (b[i] == u')') --depth;
    }
    if (depth != 0) {
        out = u"0";
        return;
    }

    // A rewrite never creates a match at an earlier position, so each scan
    // goes on after its rewrite instead of starting again from the first
    // position: the result is the same, the cost linear.

    // "*" between a digit or ")" and a function name.
    Text& s = tmp;
    s.clear();
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = b[i];
        s.push_back(c);
        if ((digit(c) || c == u')') && i + 3 < n) {
            const char16_t* w = b + i + 1;
            static const char16_t* const names[] = {u"sin", u"cos", u"tan", u"ctg", u"log"};
            for (const char16_t* nm : names)
                if (w[0] == nm[0] && w[1] == nm[1] && w[2] == nm[2]) {
                    s.push_back(u'*');
                    break;
                }
        }
    }
    if (s.size() > size_t(kMaxTextLength)) throw tooLong(kMaxTextLength);

    // "0" before a lone comma, "&" between side-by-side factors, "~" for a
    // minus that is a sign.
    if (s.size() < 2) {
        out = s;
        return;
    }
    out.push_back(s[0]);
    for (size_t k = 1; k < s.size();) {
        const char16_t a = out.back(), c = s[k];
        if (!digit(a) && c == u',') {
            out.push_back(u'0');
        } else if ((digit(a) || a == u')') && (c == u'(' || isLowerLatin(c))) {
            out.push_back(u'&');
        } else if (c == u'-' &&
                   (a == u'*' || a == u'&' || a == u' ' || a == u'/' || a == u'+' || a == u'-' || a == u'(')) {
            out.push_back(u'~');
            ++k;
        } else {
            out.push_back(c);
            ++k;
        }
        if (out.size() > size_t(kMaxTextLength)) throw tooLong(kMaxTextLength);
    }
}

// Removes one "(" at the start and one ")" at the end where present.
void stripOuter(Text& g)
{
    if (!g.empty() && g.front() == u'(') g.erase(0, 1);
    if (!g.empty() && g.back() == u')') g.pop_back();
}

}  // namespace

void appendNumberText(std::u16string& out, long double value, char16_t minus, bool capAt30)
{
    if (value == 0) {
        out.push_back(u'0');
        return;
    }
    kor::SignificantDigits d;
    kor::significantDigits(value, 15, &d);
    const int k = d.exponent;
    if (capAt30 && (k > 30 || k < -30)) {
        out.push_back(u'0');
        return;
    }
    if (d.negative) out.push_back(minus);
    if (k >= 0) {
        for (int i = 0; i <= k; ++i) out.push_back(i < d.count ? char16_t(d.digits[i]) : u'0');
        if (d.count > k + 1) {
            out.push_back(u',');
            for (int i = k + 1; i < d.count; ++i) out.push_back(char16_t(d.digits[i]));
        }
    } else {
        out.push_back(u'0');
        out.push_back(u',');
        out.append(size_t(-k - 1), u'0');
        for (int i = 0; i < d.count; ++i) out.push_back(char16_t(d.digits[i]));
    }
}

long double ToExtended(const QString& text)
{
    const char16_t* b = chars(text);
    return toExtended(b, b + text.size(), false);
}

long double FieldToExtended(const QString& text)
{
    if (!kor::isNumber(text, kComma)) throw kor::notAFloat(text);
    const QString t = text.trimmed();
    std::string a;
    a.reserve(size_t(t.size()));
    for (QChar c : t) a.push_back(c == kComma ? '.' : char(c.unicode()));
    size_t b = a[0] == '+' ? 1 : 0;
    long double v = 0;
    const auto r = std::from_chars(a.data() + b, a.data() + a.size(), v);
    if (r.ptr != a.data() + a.size()) throw kor::notAFloat(text);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small is zero; too large is no number.
        double d = 0;
        if (!kor::parseNumber(text, kComma, &d) || std::fabs(d) >= 1) throw kor::notAFloat(text);
        return 0;
    }
    if (r.ec != std::errc() || !std::isfinite(v)) throw kor::notAFloat(text);
    return v;
}

QString GeneralText(long double value) { return kor::formatGeneral(value, kComma, 15); }

QString PlainText(long double value)
{
    Text t;
    appendNumberText(t, value, u'-', false);
    return toQString(t);
}

void TidyNumber(TOtv& r)
{
    QString& t = r.Resh;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        t.remove(0, 1);
        negative = true;
    }
    if (t.isEmpty()) {
        t = QStringLiteral("0");
        return;
    }
    qsizetype z = 0;
    while (z < t.size() && t[z] == QLatin1Char('0')) ++z;
    t.remove(0, z);
    if (t.isEmpty()) t = QStringLiteral("0");
    if (t.contains(kComma)) {
        qsizetype n = t.size();
        while (n > 0 && t[n - 1] == QLatin1Char('0')) --n;
        t.truncate(n);
    }
    if (t.endsWith(kComma)) t.chop(1);
    if (t.isEmpty()) t = QStringLiteral("0");
    if (t.startsWith(kComma)) t.prepend(QLatin1Char('0'));
    if (negative && t != QLatin1String("0")) t.prepend(QLatin1Char('-'));
}

void ExpandExponent(const QString& text, int p)
{
    QString t = text;
    const int e = p - 1;  // 0-based index of "E"
    if (e + 1 < t.size() && t[e + 1] == QLatin1Char('-')) t[e + 1] = kSign;
    // Mantissa: number characters left of the E.
    int mFrom = e;
    while (mFrom > 0 && isNumberChar(t[mFrom - 1].unicode())) --mFrom;
    QString mantissa = t.mid(mFrom, e - mFrom);
    mantissa.replace(kSign, QLatin1Char('-'));
    bool negative = false;
    if (mantissa.startsWith(QLatin1Char('-'))) {
        negative = true;
        mantissa.remove(0, 1);
    }
    // Exponent: digits and "~" right of the E.
    int xEnd = e + 1;
    while (xEnd < t.size() && (isDigit(t[xEnd].unicode()) || t[xEnd] == kSign)) ++xEnd;
    const char16_t* x = chars(t);
    const long double exponent = toExtended(x + e + 1, x + xEnd, true);
    if (std::fabs(exponent) > 30) {
        LastResult.Resh = QStringLiteral("0");
        return;
    }
    const int n = int(exponent);
    const int comma = int(mantissa.indexOf(kComma));
    const int lead = comma < 0 ? int(mantissa.size()) : comma;
    mantissa.remove(kComma);
    if (n >= 0) {
        mantissa.append(QString(n, QLatin1Char('0')));
        const int at = lead + n;
        if (at < mantissa.size()) mantissa.insert(at, kComma);
    } else {
        mantissa.prepend(QString(-n, QLatin1Char('0')));
        mantissa.insert(1, kComma);
    }
    LastResult.Resh = mantissa;
    TidyNumber(LastResult);
    if (negative) LastResult.Resh.prepend(kSign);
}

void ApplyOperation(const QString& group, int p, const QString& word)
{
    const char16_t* g = chars(group);
    const int n = int(group.size());
    const int at = p - 1;  // 0-based operator index
    int lFrom = at;
    while (lFrom > 0 && isNumberChar(g[lFrom - 1])) --lFrom;
    int rTo = at + 1;
    while (rTo < n && isNumberChar(g[rTo])) ++rTo;
    LastResult.StartStr = lFrom + 1;
    LastResult.EndStr = p + (rTo - at - 1);
    const long double a = toExtended(g + lFrom, g + at, true);
    const long double b = toExtended(g + at + 1, g + rTo, true);
    Text t;
    writeResult(t, operate(wordOperator(word), a, b));
}

void ApplyFunction(const QString& group, int p, const QString& name)
{
    const char16_t* g = chars(group);
    const int k = int(name.size());
    const int argFrom = p - 1 + k + 1;  // 0-based, past the blank
    int argTo = argFrom;
    while (argTo < group.size() && isNumberChar(g[argTo])) ++argTo;
    LastResult.StartStr = p;
    LastResult.EndStr = p + k + (argTo - argFrom);
    const long double x = toExtended(g + argFrom, g + argTo, true);
    static const char* const names[] = {"cos", "sin", "tan", "ctg", "log", "sinh", "cosh"};
    bool known = false;
    for (const char* nm : names) known = known || name == QLatin1String(nm);
    if (!known) throw invalidOperation();
    Text t;
    writeResult(t, function(chars(name), k, x));
}

QString PrepareExpression(const QString& text)
{
    Text out, tmp;
    prepare(chars(text), size_t(text.size()), out, tmp);
    return toQString(out);
}

// ---------------------------------------------------------------------------
// Evaluator

void Evaluator::step()
{
    if (++steps_ > kMaxRewriteSteps) throw tooManySteps();
    if (poll && (steps_ & 1023) == 0) poll();
}

// One pass over the group for the operators a and b, leftmost first. The
// text before the last rewrite holds neither, so the scan goes on after it:
// pass_ takes the text up to there, g is read on from i.
void Evaluator::operatorPass(Text& g, char16_t a, char16_t b)
{
    Text& out = pass_;
    out.clear();
    size_t i = 0;
    const size_t n = g.size();
    for (;;) {
        size_t j = i;
        while (j < n && g[j] != a && g[j] != b) ++j;
        if (j == n) break;
        out.append(g, i, j - i);
        size_t lFrom = out.size();
        while (lFrom > 0 && isNumberChar(out[lFrom - 1])) --lFrom;
        size_t rTo = j + 1;
        while (rTo < n && isNumberChar(g[rTo])) ++rTo;
        const int p = int(out.size()) + 1;
        LastResult.StartStr = int(lFrom) + 1;
        LastResult.EndStr = p + int(rTo - j - 1);
        const long double x = toExtended(out.data() + lFrom, out.data() + out.size(), true);
        const long double y = toExtended(g.data() + j + 1, g.data() + rTo, true);
        const long double v = operate(g[j], x, y);
        out.resize(lFrom);
        writeResult(out, v);
        i = rTo;
        if (out.size() + (n - i) > size_t(kMaxTextLength)) throw grewTooLong();
        step();
    }
    if (i == 0) return;  // nothing rewritten
    out.append(g, i, n - i);
    g.swap(out);
}

// The function names of one length (3: cos, sin, tan, ctg, log; 4: cosh,
// sinh), each followed by its blank, at positions up to length - 4 (or - 5).
void Evaluator::functionPass(Text& g, int k)
{
    Text& out = pass_;
    out.clear();
    size_t i = 0;
    const size_t n = g.size();
    const size_t window = size_t(k) + 2;  // name, blank and one character more
    for (;;) {
        size_t j = i;
        while (j + window <= n && !functionAt(g.data() + j, k)) ++j;
        if (j + window > n) break;
        out.append(g, i, j - i);
        const size_t argFrom = j + size_t(k) + 1;
        size_t argTo = argFrom;
        while (argTo < n && isNumberChar(g[argTo])) ++argTo;
        const int p = int(out.size()) + 1;
        LastResult.StartStr = p;
        LastResult.EndStr = p + k + int(argTo - argFrom);
        const long double x = toExtended(g.data() + argFrom, g.data() + argTo, true);
        writeResult(out, function(g.data() + j, k, x));
        i = argTo;
        if (out.size() + (n - i) > size_t(kMaxTextLength)) throw grewTooLong();
        step();
    }
    if (i == 0) return;
    out.append(g, i, n - i);
    g.swap(out);
}

// The five passes over one group. A function rewrite leaves only number
// characters where it was, so no name with its blank appears anew: all
// three-letter names go first, then the four-letter ones.
void Evaluator::reduceGroup(Text& g)
{
    operatorPass(g, u'^', u'^');
    operatorPass(g, u'&', u'\\');
    functionPass(g, 3);
    functionPass(g, 4);
    operatorPass(g, u'*', u'/');
    operatorPass(g, u'+', u'-');
}

void Evaluator::evaluate(QStringView text, bool checkLength)
{
    if (checkLength) CheckExpressionLength(text);
    steps_ = 0;
    wrapped_.clear();
    wrapped_.push_back(u'(');
    wrapped_.append(chars(text), size_t(text.size()));
    wrapped_.push_back(u')');
    prepare(wrapped_.data(), wrapped_.size(), text_, group_);

    // The text is out_ (done, no ")" in it, its "(" at opens_) followed by
    // text_ from i. Counts over the whole: characters that are neither
    // number characters nor parentheses, and parentheses.
    const Text& src = text_;
    size_t i = 0;
    out_.clear();
    opens_.clear();
    long other = 0, parens = 0;
    auto count = [&](const char16_t* b, size_t n, long sign) {
        for (size_t k = 0; k < n; ++k) {
            if (isParen(b[k])) parens += sign;
            else if (!isNumberChar(b[k])) other += sign;
        }
    };
    count(src.data(), src.size(), 1);
    auto complete = [&] {
        // Nothing but number characters, and parentheses only at the two ends.
        if (other) return false;
        const size_t n = out_.size() + (src.size() - i);
        if (n < 3) return true;
        const char16_t first = out_.empty() ? src[i] : out_.front();
        const char16_t last = i < src.size() ? src.back() : out_.back();
        return parens - long(isParen(first)) - long(isParen(last)) == 0;
    };
    bool whole = false;
    while (!complete()) {
        // The innermost group: from the latest "(" to the first ")".
        while (i < src.size() && src[i] != u')') {
            if (src[i] == u'(') opens_.push_back(out_.size());
            out_.push_back(src[i++]);
        }
        if (i == src.size()) {
            // No group left: the whole text is the group.
            reduceGroup(out_);
            whole = true;
            break;
        }
        // A ")" before any "(" closes a group that starts with the text.
        size_t from = 0;
        if (!opens_.empty()) {
            from = opens_.back();
            opens_.pop_back();
        }
        Text& g = group_;
        g.assign(out_, from, out_.size() - from);
        g.push_back(src[i++]);
        out_.resize(from);
        count(g.data(), g.size(), -1);
        bool plain = true;
        for (char16_t c : g)
            if (!isNumberChar(c) && !isParen(c)) {
                plain = false;
                break;
            }
        if (!plain) reduceGroup(g);
        stripOuter(g);
        count(g.data(), g.size(), 1);
        out_.append(g);
        if (out_.size() + (src.size() - i) > size_t(kMaxTextLength)) throw grewTooLong();
        step();
    }
    if (!whole) out_.append(src, i, src.size() - i);
    stripOuter(out_);
    if (!out_.empty() && out_.front() == u'~') out_.front() = u'-';
}

QString Evaluator::resultText() const { return toQString(out_); }

long double Evaluator::resultValue() const { return toExtended(out_.data(), out_.data() + out_.size(), false); }

// ---------------------------------------------------------------------------
// CompiledFormula

namespace {

// A value as writing it into the text in evaluator number form and reading it
// back gives it: 15 significant digits (with capAt30, "0" for magnitudes of
// 1E31 and more and below 1E-30), read as toExtended reads them.
long double writtenAndRead(long double v, bool capAt30)
{
    if (v == 0) return 0;
    kor::SignificantInteger d;
    kor::significantInteger15(v, &d);
    if (capAt30 && (d.exponent > 30 || d.exponent < -30)) return 0;
    // The text's digits without its trailing zeros times a power of ten
    // (as toExtended reads it) are the same number as all the digits times
    // another: one correctly rounded product or quotient of exact numbers
    // either way.
    unsigned long long m = d.digits;
    int q = d.exponent + 1 - d.count;
    while (q > kExactPowers && m <= ~0ULL / 10) {
        m *= 10;
        --q;
    }
    if (q <= kExactPowers && q >= -kExactPowers) {
        long double r = static_cast<long double>(m);
        r = q >= 0 ? r * kPow10[q] : r / kPow10[-q];
        return d.negative ? -r : r;
    }
    // Beyond the exact powers: the C library's conversion, as the reading
    // of the text does it (the same decimal number, written as digits and
    // an exponent, reads as the same correctly rounded value).
    char text[48];
    char* e = std::to_chars(text, text + 24, m).ptr;
    *e++ = 'e';
    e = std::to_chars(e, text + sizeof text, q).ptr;
    long double r = 0;
    const auto got = std::from_chars(text, e, r, std::chars_format::scientific);
    if (got.ptr != e || got.ec != std::errc() || !std::isfinite(r)) {
        Text t;
        appendNumberText(t, v, u'~', capAt30);
        return toExtended(t.data(), t.data() + t.size(), true);
    }
    return d.negative ? -r : r;
}

// writtenAndRead() of a finite value, its common case inline: the 15 digits
// from the 128-bit product where that decides them, read back by the same
// product or quotient with an exact power of ten as writtenAndRead().
template <bool CapAt30>
__attribute__((always_inline)) inline long double written(long double v)
{
    kor::SignificantInteger d;
    if (v != 0 && kor::detail::productInteger15(v, &d) && d.exponent >= 14 - kExactPowers &&
        d.exponent <= 14 + kExactPowers) {
        if (CapAt30 && d.exponent > 30) return 0;
        const int q = d.exponent - 14;
        long double r = static_cast<long double>(d.digits);
        r = q >= 0 ? r * kPow10[q] : r / kPow10[-q];
        return v < 0 ? -r : r;
    }
    return writtenAndRead(v, CapAt30);
}

inline bool isFinite(long double v) { return v - v == 0; }

// ---------------------------------------------------------------------------
// The operations of the compiled blocks on the 80-bit form's parts, in whole
// numbers: the same correctly rounded results (to nearest, ties to even, 64
// bits of mantissa) as the x87 unit gives, for normal numbers and zeros whose
// results are normal or zero. Anything else (a subnormal, an overflow, an
// infinity) is refused and left to the long double operations.

using U128 = unsigned __int128;

// value = m 2^(biased - 16383 - 63); zero when m is 0.
struct Bits {
    std::uint64_t m;
    int biased;
    bool negative;
};

// Reads a long double: false unless it is normal or zero.
inline bool loadBits(const long double* p, Bits* b)
{
    std::uint64_t m;
    std::uint16_t se;
    std::memcpy(&m, p, sizeof m);
    std::memcpy(&se, reinterpret_cast<const unsigned char*>(p) + 8, sizeof se);
    b->m = m;
    b->biased = se & 0x7FFF;
    b->negative = (se >> 15) != 0;
    if (b->biased == 0) return m == 0;
    return b->biased < 0x7FFF && (m >> 63) != 0;
}

// Writes the 80 bits of a long double.
inline void storeBits(long double* p, const Bits& b)
{
    const std::uint16_t se = std::uint16_t((b.m == 0 ? 0 : b.biased) | (b.negative ? 0x8000 : 0));
    unsigned char* q = reinterpret_cast<unsigned char*>(p);
    std::memcpy(q, &b.m, sizeof b.m);
    std::memcpy(q + 8, &se, sizeof se);
}

inline int leadingZeros(U128 v)
{
    const std::uint64_t hi = std::uint64_t(v >> 64);
    return hi ? __builtin_clzll(hi) : 64 + __builtin_clzll(std::uint64_t(v));
}

// s with its top bit at bit 126, value s 2^(biased - 16383 - 126), rounded
// to 64 bits (the 63 bits below them decide, the lowest one sticky).
inline bool packBits(U128 s, int biased, bool negative, Bits* out)
{
    std::uint64_t m = std::uint64_t(s >> 63);
    const std::uint64_t rest = std::uint64_t(s) & ((std::uint64_t(1) << 63) - 1), half = std::uint64_t(1) << 62;
    if (rest > half || (rest == half && (m & 1))) {
        if (++m == 0) {
            m = std::uint64_t(1) << 63;
            ++biased;
        }
    }
    out->m = m;
    out->biased = biased;
    out->negative = negative;
    return biased >= 1 && biased < 0x7FFF;
}

inline bool multiplyBits(const Bits& a, const Bits& b, Bits* out)
{
    if (a.m == 0 || b.m == 0) {
        *out = {0, 0, false};
        return true;
    }
    U128 p = static_cast<U128>(a.m) * b.m;  // in [2^126, 2^128)
    int biased = a.biased + b.biased - 16383;
    if (p >> 127) {
        p = (p >> 1) | (p & 1);
        ++biased;
    }
    return packBits(p, biased, a.negative != b.negative, out);
}

// a + b, or a - b with subtract.
inline bool addBits(Bits a, Bits b, bool subtract, Bits* out)
{
    b.negative = b.negative != subtract;
    if (b.m == 0) {
        *out = a;
        return true;
    }
    if (a.m == 0) {
        *out = b;
        return true;
    }
    if (a.biased < b.biased || (a.biased == b.biased && a.m < b.m)) std::swap(a, b);
    const int d = a.biased - b.biased;
    const U128 x = static_cast<U128>(a.m) << 63;
    U128 y = static_cast<U128>(b.m) << 63;
    if (d >= 127) {
        y = 1;
    } else if (d > 0) {
        const bool lost = (y & ((static_cast<U128>(1) << d) - 1)) != 0;
        y = (y >> d) | U128(lost);
    }
    int biased = a.biased;
    U128 s;
    if (a.negative == b.negative) {
        s = x + y;
        if (s >> 127) {
            s = (s >> 1) | (s & 1);
            ++biased;
        }
    } else {
        s = x - y;
        if (s == 0) {
            *out = {0, 0, false};
            return true;
        }
        const int shift = leadingZeros(s) - 1;
        s <<= shift;
        biased -= shift;
    }
    return packBits(s, biased, a.negative, out);
}

inline bool divideBits(const Bits& a, const Bits& b, Bits* out)
{
    if (b.m == 0) return false;
    if (a.m == 0) {
        *out = {0, 0, false};
        return true;
    }
    // The quotient of the mantissas in [2^63, 2^64) and its remainder.
    const bool smaller = a.m < b.m;
    const U128 n = static_cast<U128>(a.m) << (smaller ? 64 : 63);
    std::uint64_t q, r;
    asm("divq %4" : "=a"(q), "=d"(r) : "a"(std::uint64_t(n)), "d"(std::uint64_t(n >> 64)), "rm"(b.m) : "cc");
    int biased = a.biased - b.biased + 16383 - (smaller ? 1 : 0);
    const U128 twice = static_cast<U128>(r) * 2;
    if (twice > b.m || (twice == b.m && (q & 1))) {
        if (++q == 0) {
            q = std::uint64_t(1) << 63;
            ++biased;
        }
    }
    out->m = q;
    out->biased = biased;
    out->negative = a.negative != b.negative;
    return biased >= 1 && biased < 0x7FFF;
}

// 10^k and 5^k for k = 0 .. 27 as whole numbers (5^27 < 2^63); 5^k shifted
// to its top bit, and 2^127 over that, rounded down.
struct WholePowers {
    std::uint64_t ten[20];
    std::uint64_t five[kExactPowers + 1];
    std::uint64_t fiveTop[kExactPowers + 1];
    std::uint64_t inverse[kExactPowers + 1];
    constexpr WholePowers() : ten(), five(), fiveTop(), inverse()
    {
        ten[0] = five[0] = 1;
        for (int k = 1; k < 20; ++k) ten[k] = ten[k - 1] * 10;
        for (int k = 1; k <= kExactPowers; ++k) five[k] = five[k - 1] * 5;
        for (int k = 1; k <= kExactPowers; ++k) {
            int top = 63;
            while (!(five[k] >> top)) --top;
            fiveTop[k] = five[k] << (63 - top);
            inverse[k] = std::uint64_t((static_cast<U128>(1) << 127) / fiveTop[k]);
        }
    }
};
constexpr WholePowers kWhole;

// For 5^k beyond 64 bits, k = 28 .. 44 (the 15 digits of 1E-30 need 10^-44):
// 5^k shifted to its top bit in 128, its bits, and 2^255 over the shifted
// value, rounded down (above 2^127).
constexpr int kLongFivesFrom = kExactPowers + 1, kLongFivesTo = 44;
struct LongFives {
    U128 top[kLongFivesTo + 1];
    U128 inverse[kLongFivesTo + 1];
    int bits[kLongFivesTo + 1];
    constexpr LongFives() : top(), inverse(), bits()
    {
        U128 f = 1;
        for (int k = 1; k <= kLongFivesTo; ++k) {
            f *= 5;
            if (k < kLongFivesFrom) continue;
            int b = 127;
            while (!(f >> b)) --b;
            bits[k] = b + 1;
            const U128 d = f << (127 - b);
            top[k] = d;
            // Long division of 2^255 by d, one bit at a time.
            U128 q = 0, r = 0;
            for (int i = 255; i >= 0; --i) {
                const bool carry = (r >> 127) != 0;
                r = (r << 1) | U128(i == 255 ? 1 : 0);
                q <<= 1;
                if (carry || r >= d) {
                    r -= d;
                    q |= 1;
                }
            }
            inverse[k] = q;
        }
    }
};
constexpr LongFives kLongFives;

// n 10^-k for k = 28 .. 44 rounded to 64 bits: with N the digits shifted to
// their top bit and F = 5^k shifted to bit 127, the 192-bit product of N and
// the inverse of F is the quotient N 2^(127 + u) / F (u = 1 when N is below
// F's upper half, keeping it at 64 bits) times 2^(128 - u), at most N units
// of its last bit below it. Its fraction, unless it lies within that of one
// half, rounds it as the exact quotient rounds (never a tie: 5^k is odd).
inline bool quotientByInverse(std::uint64_t n, int k, bool negative, Bits* out)
{
    const int ln = __builtin_clzll(n);
    const std::uint64_t top = n << ln;
    const U128 f = kLongFives.top[k], w = kLongFives.inverse[k];
    const int u = top <= std::uint64_t(f >> 64) ? 1 : 0;
    const U128 low = static_cast<U128>(top) * std::uint64_t(w);
    const U128 high = static_cast<U128>(top) * std::uint64_t(w >> 64);
    const U128 mid = (high & ~std::uint64_t(0)) + (low >> 64);
    const std::uint64_t p2 = std::uint64_t(high >> 64) + std::uint64_t(mid >> 64), p1 = std::uint64_t(mid),
                        p0 = std::uint64_t(low);
    std::uint64_t m, fraction;
    if (u) {
        m = (p2 << 1) | (p1 >> 63);
        fraction = (p1 << 1) | (p0 >> 63);
    } else {
        m = p2;
        fraction = p1;
    }
    const std::uint64_t half = std::uint64_t(1) << 63;
    if (!(m >> 63) || (fraction < half && fraction >= half - 2)) return false;
    int biased = 16383 + 64 - ln - u - kLongFives.bits[k] - k;
    if (fraction >= half) {
        if (++m == 0) {
            m = half;
            ++biased;
        }
    }
    out->m = m;
    out->biased = biased;
    out->negative = negative;
    return biased >= 1 && biased < 0x7FFF;
}

// writtenAndRead() of a normal value in whole numbers: the 15 digits by the
// 128-bit product, then their text's value, n 10^q, correctly rounded: for
// q >= 0 the exact product rounded once; for q < 0 the 64-bit quotient of n
// and 5^-q, each shifted to its top bit, rounded by its remainder (5^-q is
// odd: no tie), times the power of two that is left, below 10^-27 by
// quotientByInverse(). False where the product refuses (a near tie), where
// the inverse does not decide, or beyond 10^16 and 10^-44.
// The 15 digits of m 2^e2 (m with its top bit) exactly, for magnitudes from
// 1E-13 to below 1E15, where the product leaves them (beside a tie): the
// value times 10^p is m 5^p 2^(e2 + p), m 5^p a whole number of 128 bits,
// so its fraction is exact and a tie goes to the even digits, as the
// conversion to text rounds it.
inline bool exactDigits15(std::uint64_t m, int e2, std::uint64_t* n15, int* exponent10)
{
    constexpr std::uint64_t kLow = 100000000000000ULL, kHigh = 1000000000000000ULL;
    int p = 14 - (((e2 + 63) * 78913) >> 18);
    for (int tries = 0; tries < 3; ++tries) {
        if (p < 0 || p > kExactPowers) return false;
        const U128 x = static_cast<U128>(m) * kWhole.five[p];
        const int shift = -(e2 + p);
        if (shift < 1 || shift > 127) return false;
        std::uint64_t n = std::uint64_t(x >> shift);
        const int move = n >= kHigh ? -1 : n < kLow ? 1 : 0;  // to the decade of 15 digits
        p += move;
        if (move) continue;
        const U128 fraction = x & ((static_cast<U128>(1) << shift) - 1), half = static_cast<U128>(1) << (shift - 1);
        int exponent = 14 - p;
        if (fraction > half || (fraction == half && (n & 1))) {
            if (++n == kHigh) {
                n = kLow;
                ++exponent;
            }
        }
        *n15 = n;
        *exponent10 = exponent;
        return true;
    }
    return false;
}

template <bool CapAt30>
inline bool writtenBits(const Bits& v, Bits* out)
{
    if (v.m == 0) {
        *out = {0, 0, false};
        return true;
    }
    std::uint64_t n;
    int e;
    const int e2 = v.biased - 16383 - 63;
    if (!kor::detail::productInteger15(v.m, e2, &n, &e) && !exactDigits15(v.m, e2, &n, &e)) return false;
    if (CapAt30 && (e > 30 || e < -30)) {
        *out = {0, 0, false};
        return true;
    }
    const int q = e - 14;
    if (q >= 0) {
        if (q > 16) return false;
        const U128 p = static_cast<U128>(n) * kWhole.ten[q];
        const int shift = leadingZeros(p) - 1;
        return packBits(p << shift, 16383 + 126 - shift, v.negative, out);
    }
    const int k = -q;
    if (k > kExactPowers) return k <= kLongFivesTo && quotientByInverse(n, k, v.negative, out);
    // With N and F the digits and 5^k shifted to their top bits, the quotient
    // is N 2^(63 + u) / F, u = 1 when N < F (else it would be below 2^63):
    // by the rounded-down inverse of F it is found within two below, then
    // exactly by the remainder.
    const int ln = __builtin_clzll(n);
    const std::uint64_t top = n << ln, f = kWhole.fiveTop[k];
    const int u = top < f ? 1 : 0;
    std::uint64_t m = std::uint64_t((static_cast<U128>(top) * kWhole.inverse[k]) >> (64 - u));
    const U128 whole = static_cast<U128>(top) << (63 + u);
    U128 r = whole - static_cast<U128>(m) * f;
    for (int i = 0; i < 2; ++i) {  // at most two below (without a branch)
        const bool over = r >= f;
        m += over;
        r -= over ? f : 0;
    }
    // n = N 2^-ln and 5^k = F 2^-(64 - bf), bf the bits of 5^k, so
    // n 10^-k = m 2^(-(63 + u) - ln + 64 - bf - k).
    const int bf = 64 - __builtin_clzll(kWhole.five[k]);
    int biased = 16383 + 64 - u - ln - bf - k;
    if (r * 2 > f) {
        if (++m == 0) {
            m = std::uint64_t(1) << 63;
            ++biased;
        }
    }
    out->m = m;
    out->biased = biased;
    out->negative = v.negative;
    return biased >= 1 && biased < 0x7FFF;
}

// The magnitudes of x a program serves (their texts have at most 47 characters).
inline bool servedMagnitude(long double x)
{
    const long double a = std::fabs(x);
    return x == 0 || (a >= 1e-30L && a < 1e30L);
}

// One function by the one-letter code the compiled program keeps of its name.
long double functionOf(char16_t code, long double x)
{
    switch (code) {
    case u'c': return function(u"cos", 3, x);
    case u's': return function(u"sin", 3, x);
    case u't': return function(u"tan", 3, x);
    case u'g': return function(u"ctg", 3, x);
    case u'l': return function(u"log", 3, x);
    case u'S': return function(u"sinh", 4, x);
    default: return function(u"cosh", 4, x);
    }
}

char16_t functionCode(const char16_t* name, int k)
{
    if (k == 4) return name[0] == u's' ? u'S' : u'C';
    if (name[0] == u'c') return name[1] == u'o' ? u'c' : u'g';
    return name[0];
}

// Registers 0 and 1 of a program: the number of x as written without its
// sign, and with "~" in front of it.
constexpr int kXRegister = 0;
constexpr int kMinusXRegister = 1;

}  // namespace

struct CompiledFormula::Program {
    enum Kind : unsigned char { Binary, Function, Poll };
    struct Step {
        Kind kind;
        char16_t op;  // the operator, or the function's code
        int a, b, to;
    };
    std::vector<Step> steps;
    std::vector<long double> registers;  // x, -x, the numbers written in the formula, results
    std::vector<long double> columns;    // kBlock values of each register, for run()
    int result = -1;
    // Whether the texts of a sample stay within the limits (checked for
    // magnitudes of x from 1E-30 to below 1E30, whose texts have at most 47
    // characters).
    bool fits = false;
    // Whether it polls (then each sample is computed on its own).
    bool polls = false;

    bool compile(const Text& prepared, bool negative);
    // The steps over the samples xs[0, n), n at most kBlock, all of them with
    // this program's sign and within the magnitudes it serves: the result
    // column, bad[i] set for a sample where a step fails.
    const long double* run(const long double* xs, int n);
    unsigned char bad[kBlock];

private:
    // A token of the text: a run of number characters (c == 0, its value in
    // register reg) or one other character.
    struct Token {
        char16_t c;
        int reg;
    };
    struct Failed {};
    using Tokens = std::vector<Token>;

    int rewrites = 0;
    Tokens pass_;

    static bool isNumber(const Token& t) { return t.c == 0; }
    static bool isParenToken(const Token& t) { return t.c == u'(' || t.c == u')'; }
    int constant(long double v)
    {
        registers.push_back(v);
        return int(registers.size()) - 1;
    }
    bool isConstant(int reg) const { return reg > kMinusXRegister && constantRegisters[size_t(reg)]; }
    std::vector<bool> constantRegisters;
    int number(long double v)
    {
        const int r = constant(v);
        constantRegisters.resize(registers.size(), false);
        constantRegisters[size_t(r)] = true;
        return r;
    }
    int addStep(Kind kind, char16_t op, int a, int b);
    void rewrite();
    void operatorPass(Tokens& g, char16_t a, char16_t b);
    void functionPass(Tokens& g, int k);
    void reduceGroup(Tokens& g);
};

// A step computed on constants is done once here when it succeeds; one that
// fails is kept, to fail at its place in the order.
int CompiledFormula::Program::addStep(Kind kind, char16_t op, int a, int b)
{
    if (isConstant(a) && (kind == Function || isConstant(b))) {
        try {
            const long double v = kind == Function ? functionOf(op, registers[size_t(a)])
                                                   : operate(op, registers[size_t(a)], registers[size_t(b)]);
            return number(writtenAndRead(checked(v), true));
        } catch (const kor::Error&) {
        }
    }
    const int to = constant(0);
    constantRegisters.resize(registers.size(), false);
    steps.push_back({kind, op, a, b, to});
    return to;
}

void CompiledFormula::Program::rewrite()
{
    if (++rewrites > kMaxRewriteSteps) throw Failed{};
    if ((rewrites & 1023) == 0) {
        steps.push_back({Poll, 0, 0, 0, 0});
        polls = true;
    }
}

void CompiledFormula::Program::operatorPass(Tokens& g, char16_t a, char16_t b)
{
    Tokens& out = pass_;
    out.clear();
    for (size_t j = 0; j < g.size(); ++j) {
        const Token& t = g[j];
        if (isNumber(t) || (t.c != a && t.c != b)) {
            out.push_back(t);
            continue;
        }
        if (out.empty() || !isNumber(out.back()) || j + 1 >= g.size() || !isNumber(g[j + 1])) throw Failed{};
        out.back().reg = addStep(Binary, t.c, out.back().reg, g[j + 1].reg);
        ++j;
        rewrite();
    }
    g.swap(out);
}

void CompiledFormula::Program::functionPass(Tokens& g, int k)
{
    Tokens& out = pass_;
    out.clear();
    const size_t n = g.size(), kk = size_t(k);
    for (size_t j = 0; j < n; ++j) {
        // The name, its blank and one character more.
        if (j + kk + 1 < n) {
            char16_t w[5];
            for (size_t i = 0; i <= kk; ++i) w[i] = g[j + i].c;  // 0 for a number: no letter
            if (functionAt(w, k)) {
                const Token& arg = g[j + kk + 1];
                // A number just before the name would run into the result.
                if (!isNumber(arg) || (!out.empty() && isNumber(out.back()))) throw Failed{};
                out.push_back({0, addStep(Function, functionCode(w, k), arg.reg, 0)});
                j += kk + 1;
                rewrite();
                continue;
            }
        }
        out.push_back(g[j]);
    }
    g.swap(out);
}

void CompiledFormula::Program::reduceGroup(Tokens& g)
{
    operatorPass(g, u'^', u'^');
    operatorPass(g, u'&', u'\\');
    functionPass(g, 3);
    functionPass(g, 4);
    operatorPass(g, u'*', u'/');
    operatorPass(g, u'+', u'-');
}

// The rewriting of EvaluateExpression (as Evaluator::evaluate does it) on
// tokens: numbers are registers, each operation a step of the program.
bool CompiledFormula::Program::compile(const Text& prepared, bool negative)
{
    try {
        Text wrapped, text, tmp;
        wrapped.push_back(u'(');
        for (char16_t c : prepared) {
            if (c == kXMark) return false;
            if (c == u'x' || c == u'X') {
                if (negative) wrapped.push_back(u'-');
                wrapped.push_back(kXMark);
            } else {
                wrapped.push_back(c);
            }
        }
        wrapped.push_back(u')');
        prepare<true>(wrapped.data(), wrapped.size(), text, tmp);

        registers.assign(2, 0);
        constantRegisters.assign(2, false);
        size_t xCount = 0;
        Tokens src;
        for (size_t i = 0; i < text.size();) {
            const char16_t c = text[i];
            if (!isNumberChar(c) && c != kXMark) {
                src.push_back({c, 0});
                ++i;
                continue;
            }
            size_t j = i;
            while (j < text.size() && (isNumberChar(text[j]) || text[j] == kXMark)) ++j;
            const Text run = text.substr(i, j - i);
            const size_t marks = size_t(std::count(run.begin(), run.end(), kXMark));
            if (run.size() == 1 && marks == 1) {
                src.push_back({0, kXRegister});
            } else if (run.size() == 2 && run[0] == u'~' && run[1] == kXMark) {
                src.push_back({0, kMinusXRegister});
            } else if (marks) {
                return false;  // the digits of x run together with others
            } else {
                src.push_back({0, number(toExtended(run.data(), run.data() + run.size(), true))});
            }
            xCount += marks;
            i = j;
        }

        // The text is out (done, no ")" in it, its "(" at opens) followed
        // by src from i.
        Tokens out, g;
        std::vector<size_t> opens;
        size_t i = 0;
        long other = 0, parens = 0;
        auto count = [&](const Token* b, size_t n, long sign) {
            for (size_t k = 0; k < n; ++k) {
                if (isParenToken(b[k])) parens += sign;
                else if (!isNumber(b[k])) other += sign;
            }
        };
        count(src.data(), src.size(), 1);
        auto complete = [&] {
            if (other) return false;
            const size_t n = out.size() + (src.size() - i);
            if (n < 3) return true;
            const Token first = out.empty() ? src[i] : out.front();
            const Token last = i < src.size() ? src.back() : out.back();
            return parens - long(isParenToken(first)) - long(isParenToken(last)) == 0;
        };
        auto stripOuter = [](Tokens& t) {
            if (!t.empty() && t.front().c == u'(') t.erase(t.begin());
            if (!t.empty() && t.back().c == u')') t.pop_back();
        };
        bool whole = false;
        while (!complete()) {
            while (i < src.size() && src[i].c != u')') {
                if (src[i].c == u'(') opens.push_back(out.size());
                out.push_back(src[i++]);
            }
            if (i == src.size()) {
                reduceGroup(out);
                whole = true;
                break;
            }
            size_t from = 0;
            if (!opens.empty()) {
                from = opens.back();
                opens.pop_back();
            }
            g.assign(out.begin() + long(from), out.end());
            g.push_back(src[i++]);
            out.resize(from);
            count(g.data(), g.size(), -1);
            bool plain = true;
            for (const Token& t : g)
                if (!isNumber(t) && !isParenToken(t)) {
                    plain = false;
                    break;
                }
            if (!plain) reduceGroup(g);
            stripOuter(g);
            count(g.data(), g.size(), 1);
            // A number on either side would run into the group's.
            if (!g.empty() && ((isNumber(g.front()) && !out.empty() && isNumber(out.back())) ||
                               (isNumber(g.back()) && i < src.size() && isNumber(src[i]))))
                return false;
            out.insert(out.end(), g.begin(), g.end());
            rewrite();
        }
        if (!whole) out.insert(out.end(), src.begin() + long(i), src.end());
        stripOuter(out);
        if (out.size() != 1 || !isNumber(out[0])) return false;
        result = out[0].reg;
        // Each step writes at most 47 characters in place of at least 3.
        fits = text.size() + xCount * 47 + size_t(rewrites) * 47 <= size_t(kMaxTextLength);
        return fits;
    } catch (const Failed&) {
        return false;
    } catch (const kor::Error&) {
        return false;
    }
}

const long double* CompiledFormula::Program::run(const long double* xs, int n)
{
    // Each register's values for the block side by side; the numbers of the
    // formula filled in once.
    constexpr size_t B = kBlock;
    if (columns.empty()) {
        columns.assign(registers.size() * B, 0);
        for (size_t r = 0; r < registers.size(); ++r)
            if (isConstant(int(r))) std::fill_n(columns.data() + r * B, B, registers[r]);
    }
    long double* c = columns.data();
    long double* const xc = c + kXRegister * B;
    long double* const mx = c + kMinusXRegister * B;
    for (int i = 0; i < n; ++i) {
        Bits v;
        if (loadBits(xs + i, &v) && writtenBits<false>(v, &v)) {
            v.negative = false;
            storeBits(xc + i, v);
            v.negative = true;  // -0 for 0, as the text "-0" reads
            storeBits(mx + i, v);
        } else {
            const long double w = std::fabs(written<false>(xs[i]));
            xc[i] = w;
            mx[i] = -w;
        }
    }
    std::memset(bad, 0, size_t(n));
    for (const Step& s : steps) {
        long double* const to = c + size_t(s.to) * B;
        const long double* const a = c + size_t(s.a) * B;
        const long double* const b = c + size_t(s.b) * B;
        // A finite value as the text keeps it, or the sample marked failed.
        const auto put = [&](int i, long double v) __attribute__((always_inline)) {
            if (__builtin_expect(isFinite(v), 1)) {
                Bits z;
                if (loadBits(&v, &z) && writtenBits<true>(z, &z)) storeBits(to + i, z);
                else to[i] = written<true>(v);
            } else {
                to[i] = 0;
                bad[i] = 1;
            }
        };
        const auto each = [&](auto f) {
            for (int i = 0; i < n; ++i) {
                try {
                    put(i, f(i));
                } catch (const kor::Error&) {
                    to[i] = 0;
                    bad[i] = 1;
                }
            }
        };
        // A binary operation in whole numbers, on long doubles where they
        // refuse (the same value, or the failure found there).
        const auto inParts = [&](auto op, auto onLongDoubles) __attribute__((always_inline)) {
            for (int i = 0; i < n; ++i) {
                Bits x, y, z;
                if (loadBits(a + i, &x) && loadBits(b + i, &y) && op(x, y, &z) && writtenBits<true>(z, &z))
                    storeBits(to + i, z);
                else
                    put(i, onLongDoubles(i));
            }
        };
        if (s.kind == Function) {
            each([&](int i) { return functionOf(s.op, a[i]); });
            continue;
        }
        switch (s.op) {
        case u'+':
            inParts([](const Bits& x, const Bits& y, Bits* z) { return addBits(x, y, false, z); },
                    [&](int i) { return a[i] + b[i]; });
            break;
        case u'-':
            inParts([](const Bits& x, const Bits& y, Bits* z) { return addBits(x, y, true, z); },
                    [&](int i) { return a[i] - b[i]; });
            break;
        case u'*':
        case u'&':
            inParts(multiplyBits, [&](int i) { return a[i] * b[i]; });
            break;
        case u'/':
        case u'\\':
            // divide(): a zero divisor fails.
            inParts(divideBits, [&](int i) {
                bad[i] |= b[i] == 0;
                return a[i] / (b[i] == 0 ? 1 : b[i]);
            });
            break;
        case u'^': {
            const long double e = registers[size_t(s.b)];
            if (isConstant(s.b) && e != 0 && std::floor(e) == e && std::fabs(e) <= 2147483647.0L) {
                // power() with a written whole exponent: the same squarings
                // and products in the same order.
                const unsigned long n0 = static_cast<unsigned long>(std::fabs(e));
                for (int i = 0; i < n; ++i) {
                    if (e > 0 && n0 <= 2) {
                        // A square or the base itself in whole numbers where
                        // they serve (longer chains of products are quicker
                        // on long doubles, measured).
                        Bits product{0, 0, false}, x;
                        bool first = true, ok = loadBits(a + i, &x);
                        for (unsigned long k = n0; ok;) {
                            if (k & 1u) {
                                if (first) product = x;  // 1 x
                                else ok = multiplyBits(product, x, &product);
                                first = false;
                            }
                            k >>= 1;
                            if (!k) break;
                            ok = ok && multiplyBits(x, x, &x);
                        }
                        if (ok && writtenBits<true>(product, &product)) {
                            storeBits(to + i, product);
                            continue;
                        }
                    }
                    long double product = 1, x = a[i];
                    bool ok = true;
                    for (unsigned long k = n0;;) {
                        if (k & 1u) {
                            product *= x;
                            ok &= isFinite(product);
                        }
                        k >>= 1;
                        if (!k) break;
                        x *= x;
                        ok &= isFinite(x);
                    }
                    if (e < 0) {
                        ok &= product != 0;
                        product = 1 / (product == 0 ? 1 : product);
                    }
                    if (ok) {
                        put(i, product);
                    } else {
                        to[i] = 0;
                        bad[i] = 1;
                    }
                }
                break;
            }
            each([&](int i) { return power(a[i], b[i]); });
            break;
        }
        default: each([&](int i) { return operate(s.op, a[i], b[i]); }); break;
        }
    }
    return c + size_t(result) * B;
}

CompiledFormula::CompiledFormula(const QString& prepared)
    : prepared_(chars(prepared), size_t(prepared.size()))
{
    for (int negative = 0; negative < 2; ++negative) {
        programs_[negative] = new Program;
        if (!programs_[negative]->compile(prepared_, negative != 0)) {
            delete programs_[negative];
            programs_[negative] = nullptr;
        }
    }
}

CompiledFormula::~CompiledFormula()
{
    delete programs_[0];
    delete programs_[1];
}

bool CompiledFormula::compiled(bool negative) const { return programs_[negative ? 1 : 0] != nullptr; }

long double CompiledFormula::rewrite(long double x)
{
    xText_.clear();
    appendNumberText(xText_, x, u'-', false);
    text_.clear();
    for (char16_t c : prepared_) {
        if (c == u'x' || c == u'X') text_.append(xText_);
        else text_.push_back(c);
    }
    fallback_.poll = poll;
    fallback_.evaluate(QStringView(text_.data(), qsizetype(text_.size())), false);
    return fallback_.resultValue();
}

long double CompiledFormula::evaluate(long double x)
{
    Program* p = programs_[x < 0 ? 1 : 0];
    if (!p || !servedMagnitude(x)) return rewrite(x);
    long double* r = p->registers.data();
    const long double xv = std::fabs(writtenAndRead(x, false));
    r[kXRegister] = xv;
    r[kMinusXRegister] = -xv;
    for (const Program::Step& s : p->steps) {
        switch (s.kind) {
        case Program::Binary: {
            // The sums and products here, the rest by operate().
            const long double u = r[s.a], w = r[s.b];
            const long double v = s.op == u'+'   ? u + w
                                  : s.op == u'-' ? u - w
                                  : s.op == u'*' ? u * w
                                                 : operate(s.op, u, w);
            r[s.to] = writtenAndRead(checked(v), true);
            break;
        }
        case Program::Function: r[s.to] = writtenAndRead(checked(functionOf(s.op, r[s.a])), true); break;
        case Program::Poll:
            if (poll) poll();
            break;
        }
    }
    return r[p->result];
}

long double WrittenValue(long double value)
{
    Bits b;
    if (loadBits(&value, &b) && writtenBits<true>(b, &b)) storeBits(&value, b);
    else value = written<true>(value);
    return value;
}

long double BlockOperation(char16_t op, long double a, long double b)
{
    Bits x, y, z;
    if (loadBits(&a, &x) && loadBits(&b, &y)) {
        const bool done = op == u'*'   ? multiplyBits(x, y, &z)
                          : op == u'/' ? divideBits(x, y, &z)
                                       : addBits(x, y, op == u'-', &z);
        if (done) {
            long double r = 0;
            storeBits(&r, z);
            return r;
        }
    }
    return op == u'*' ? a * b : op == u'/' ? a / b : op == u'-' ? a - b : a + b;
}

namespace {

// A long double's magnitude as one whole number that orders as it does.
inline U128 magnitudeKey(const long double* x)
{
    std::uint64_t m;
    std::uint16_t se;
    std::memcpy(&m, x, sizeof m);
    std::memcpy(&se, reinterpret_cast<const unsigned char*>(x) + 8, sizeof se);
    return static_cast<U128>(se & 0x7FFF) << 64 | m;
}

// The program x takes (1 with a minus, 0 without), or -1 where its magnitude
// is not served: servedMagnitude() and the sign on the bits.
inline int servedSign(const long double* x)
{
    static const long double bounds[2] = {1e-30L, 1e30L};
    static const U128 low = magnitudeKey(bounds), high = magnitudeKey(bounds + 1);
    const U128 key = magnitudeKey(x);
    if (key == 0) return 0;
    if (key < low || key >= high) return -1;
    return reinterpret_cast<const unsigned char*>(x)[9] >> 7;
}

}  // namespace

int CompiledFormula::evaluate(const long double* xs, long double* ys, int n)
{
    if (n <= 0) return 0;
    const int sign = servedSign(xs);
    if (sign < 0) return 0;
    Program* p = programs_[sign];
    if (!p || p->polls) return 0;
    int m = 1;
    const int limit = std::min(n, kBlock);
    while (m < limit && servedSign(xs + m) == sign) ++m;
    const long double* r = p->run(xs, m);
    int k = 0;
    for (; k < m && !p->bad[k]; ++k) std::memcpy(static_cast<void*>(ys + k), r + k, sizeof(long double));
    return k;
}

void CheckExpressionLength(QStringView text)
{
    if (text.size() > kMaxExpressionLength) throw tooLong(kMaxExpressionLength);
}

QString EvaluateExpression(const QString& text)
{
    static Evaluator evaluator;
    evaluator.evaluate(text);
    return evaluator.resultText();
}

}  // namespace cs
