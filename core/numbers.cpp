#include "core/numbers.h"

#include "core/error.h"

#include <QLocale>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fast_float/fast_float.h>

namespace kor {

QChar decimalSeparator()
{
    const QString dp = QLocale().decimalPoint();
    return dp.isEmpty() ? QLatin1Char('.') : dp.at(0);
}

namespace {

inline bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
inline bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Scans text for the number test; on success writes an ASCII copy with '.' as
// separator (at most `cap` bytes) into buf and returns its length, else -1.
// Works on UTF-16 text and on 8-bit text alike.
template <typename Ch>
qsizetype scanNumber(const Ch* text, qsizetype size, char16_t sep, char* buf, qsizetype cap)
{
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    auto at = [&](qsizetype i) { return char16_t(text[i]); };
    qsizetype b = 0, e = size;
    while (b < e && blank(at(b))) ++b;
    while (e > b && blank(at(e - 1))) --e;
    if (b == e) return -1;
    qsizetype o = 0;
    auto put = [&](char c) {
        if (o < cap) buf[o] = c;
        ++o;
    };
    qsizetype i = b;
    if (at(i) == u'+' || at(i) == u'-') put(char(at(i++)));
    int digits = 0;
    bool sepSeen = false;
    for (; i < e; ++i) {
        const char16_t c = at(i);
        if (isDigit(c)) {
            put(char(c));
            ++digits;
        } else if (c == sep && !sepSeen) {
            sepSeen = true;
            put('.');
        } else {
            break;
        }
    }
    if (digits == 0) return -1;
    if (i < e && (at(i) == u'e' || at(i) == u'E')) {
        put('e');
        ++i;
        if (i < e && (at(i) == u'+' || at(i) == u'-')) put(char(at(i++)));
        int ed = 0;
        for (; i < e && isDigit(at(i)); ++i) {
            put(char(at(i)));
            ++ed;
        }
        if (ed == 0) return -1;
    }
    if (i != e) return -1;
    return o;
}

qsizetype scanNumber(QStringView text, QChar sep, char* buf, qsizetype cap)
{
    return scanNumber(reinterpret_cast<const char16_t*>(text.data()), text.size(), sep.unicode(), buf, cap);
}

}  // namespace

bool isNumber(QStringView text, QChar separator)
{
    char dummy[1];
    return scanNumber(text, separator, dummy, 0) >= 0;
}

bool isNumberLatin1(const char* text, qsizetype size, QChar separator)
{
    // The usual cell, a sign and digits with at most one separator, at once.
    const char sep = separator.unicode() < 0x80 ? char(separator.unicode()) : '\0';
    qsizetype i = size > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    int digits = 0;
    bool sepSeen = false;
    for (; i < size; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') ++digits;
        else if (c == sep && sep != '\0' && !sepSeen) sepSeen = true;
        else break;
    }
    if (i == size) return digits > 0;
    char dummy[1];
    return scanNumber(reinterpret_cast<const unsigned char*>(text), size, separator.unicode(), dummy, 0) >= 0;
}

namespace {

// The usual cell, "-12,345678": a sign, at most 19 digits with one
// separator, no blanks, no exponent. When the digits make an integer below
// 2^53 and at most 22 follow the separator, the integer and the power of ten
// are exact doubles and their quotient is the correctly rounded value, the
// very double a full conversion gives. False for anything else.
bool parseShortDecimal(QStringView text, char16_t sep, double* out)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char16_t* p = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype n = text.size();
    if (n == 0 || n > 21) return false;
    qsizetype i = 0;
    const bool negative = p[0] == u'-';
    if (p[0] == u'-' || p[0] == u'+') ++i;
    std::uint64_t w = 0;
    int digits = 0, after = -1;
    for (; i < n; ++i) {
        const char16_t c = p[i];
        if (c >= u'0' && c <= u'9') {
            w = w * 10 + std::uint64_t(c - u'0');
            ++digits;
            if (after >= 0) ++after;
        } else if (c == sep && after < 0) {
            after = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > 19 || w > (std::uint64_t(1) << 53)) return false;
    const int k = after < 0 ? 0 : after;
    if (k > 22) return false;
    double v = double(w) / kPowers[k];
    *out = negative ? -v : v;
    return true;
}

}  // namespace

bool parseShortDecimal(QStringView text, QChar separator, double* out)
{
    return parseShortDecimal(text, separator.unicode(), out);
}

bool parseNumber(QStringView text, QChar separator, double* out)
{
    if (parseShortDecimal(text, separator.unicode(), out)) return true;
    char small[128];
    qsizetype n = scanNumber(text, separator, small, sizeof small);
    if (n < 0) return false;
    std::string big;
    const char* p = small;
    if (n > qsizetype(sizeof small)) {
        big.resize(size_t(n));
        scanNumber(text, separator, big.data(), n);
        p = big.data();
    }
    const char* first = p;
    if (*first == '+') ++first;  // fast_float takes no leading plus
    double v = 0;
    auto r = fast_float::from_chars(first, p + n, v);
    if (r.ec != std::errc() || r.ptr != p + n) {
        if (r.ec == std::errc::result_out_of_range) {
            // Underflow to zero is a number; overflow is not a double.
            if (std::isinf(v)) return false;
        } else {
            return false;
        }
    }
    if (!std::isfinite(v)) return false;
    *out = v;
    return true;
}

double toDouble(QStringView text)
{
    double v;
    if (!parseNumber(text, &v)) throw notAFloat(text);
    return v;
}

int toInt(QStringView text)
{
    const QStringView t = text;
    qsizetype b = 0, e = t.size();
    while (b < e && isBlank(t[b])) ++b;
    while (e > b && isBlank(t[e - 1])) --e;
    qsizetype i = b;
    bool neg = false;
    if (i < e && (t[i] == u'+' || t[i] == u'-')) neg = t[i++] == u'-';
    if (i == e) throw notAnInteger(text);
    long long v = 0;
    for (; i < e; ++i) {
        const char16_t c = t[i].unicode();
        if (!isDigit(c)) throw notAnInteger(text);
        v = v * 10 + (c - u'0');
        if (v > 2147483648LL) throw notAnInteger(text);
    }
    if (neg) v = -v;
    if (v > 2147483647LL || v < -2147483648LL) throw notAnInteger(text);
    return int(v);
}

QString formatGeneral(long double value, QChar separator, int digits)
{
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0) return QStringLiteral("0");
    if (digits < 1) digits = 1;
    if (digits > 18) digits = 18;
    // Round to `digits` significant digits in scientific form, then decide.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", digits - 1, value);
    // buf: [-]d.ddddde[+-]xx
    const char* p = buf;
    bool neg = false;
    if (*p == '-') {
        neg = true;
        ++p;
    }
    std::string mant;
    // Only the digits: the C library writes the decimal point of LC_NUMERIC,
    // which is a comma in the locales the suite is made for.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') mant.push_back(*p);
    int exp10 = std::atoi(p + 1);
    while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
    QString out;
    if (neg) out.append(QLatin1Char('-'));
    const int nd = int(mant.size());
    if (exp10 >= -5 + 1 && exp10 < digits) {
        // Fixed notation.
        if (exp10 < 0) {
            out.append(QLatin1Char('0'));
            out.append(separator);
            for (int k = 0; k < -exp10 - 1; ++k) out.append(QLatin1Char('0'));
            out.append(QLatin1String(mant.c_str()));
        } else {
            for (int k = 0; k <= exp10; ++k) out.append(QLatin1Char(k < nd ? mant[size_t(k)] : '0'));
            if (nd > exp10 + 1) {
                out.append(separator);
                out.append(QLatin1String(mant.c_str() + exp10 + 1));
            }
        }
    } else {
        out.append(QLatin1Char(mant[0]));
        if (nd > 1) {
            out.append(separator);
            out.append(QLatin1String(mant.c_str() + 1));
        }
        out.append(QLatin1Char('E'));
        out.append(QString::number(exp10));
    }
    return out;
}

}  // namespace kor
