#include "core/numbers.h"

#include "core/error.h"

#include <QLocale>

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <fast_float/fast_float.h>

namespace kor {

QChar decimalSeparator()
{
    const QString dp = QLocale().decimalPoint();
    return dp.isEmpty() ? QLatin1Char('.') : dp.at(0);
}

QChar readingSeparator()
{
    const QChar own = decimalSeparator();
    if (own == QLatin1Char(',')) return own;
    // A locale of another mark than the point (rare) reads the comma and the point.
    return kCommaOrPoint;
}

QString numberLocaleName()
{
    const QLocale locale;
    const QChar own = decimalSeparator();
    const QString mark = own == QLatin1Char(',')   ? QStringLiteral("decimal comma")
                         : own == QLatin1Char('.') ? QStringLiteral("decimal point")
                                                   : QStringLiteral("decimal separator '%1'").arg(own);
    return QStringLiteral("%1 (%2)").arg(locale.name(), mark);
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
        } else if (isSeparator(c, sep) && !sepSeen) {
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
    const char16_t sep = separator.unicode();
    qsizetype i = size > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    int digits = 0;
    bool sepSeen = false;
    for (; i < size; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') ++digits;
        else if ((c & 0x80) == 0 && isSeparator(char16_t(c), sep) && !sepSeen) sepSeen = true;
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
// very double a full conversion gives. False for anything else. The same
// for 16-bit and 8-bit text.
template <typename Char>
bool parseShortDecimal(const Char* p, qsizetype n, char16_t sep, double* out)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (n == 0 || n > 21) return false;
    qsizetype i = 0;
    const bool negative = p[0] == Char('-');
    if (p[0] == Char('-') || p[0] == Char('+')) ++i;
    // The whole digits, at most one separator, the digits after it.
    std::uint64_t w = 0;
    const qsizetype whole = i;
    for (; i < n && p[i] >= Char('0') && p[i] <= Char('9'); ++i) w = w * 10 + std::uint64_t(p[i] - Char('0'));
    qsizetype digits = i - whole;
    int after = 0;
    if (i < n && isSeparator(char16_t(p[i]), sep)) {
        const qsizetype first = ++i;
        for (; i < n && p[i] >= Char('0') && p[i] <= Char('9'); ++i) w = w * 10 + std::uint64_t(p[i] - Char('0'));
        after = int(i - first);
        digits += after;
    }
    if (i != n) return false;
    if (digits == 0 || digits > 19 || w > (std::uint64_t(1) << 53)) return false;
    const int k = after;
    if (k > 22) return false;
    double v = double(w) / kPowers[k];
    *out = negative ? -v : v;
    return true;
}

bool parseShortDecimal(QStringView text, char16_t sep, double* out)
{
    return parseShortDecimal(reinterpret_cast<const char16_t*>(text.data()), text.size(), sep, out);
}

}  // namespace

bool parseShortDecimal(QStringView text, QChar separator, double* out)
{
    return parseShortDecimal(text, separator.unicode(), out);
}

bool parseShortDecimalLatin1(const char* text, qsizetype size, QChar separator, double* out)
{
    // 8-bit text whose bytes are characters below 0x80: as the same text in 16 bits.
    return parseShortDecimal(reinterpret_cast<const unsigned char*>(text), size, separator.unicode(), out);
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

void significantDigitsByCLibrary(long double value, int digits, SignificantDigits* out)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", digits - 1, value);
    // buf: [-]d.ddddde[+-]xx
    const char* p = buf;
    out->negative = *p == '-';
    if (out->negative) ++p;
    int n = 0;
    // Only the digits: the C library writes the decimal point of LC_NUMERIC,
    // which is a comma in the locales the suite is made for.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') out->digits[n++] = *p;
    while (n > 1 && out->digits[n - 1] == '0') --n;
    out->count = n;
    out->exponent = std::atoi(p + 1);
}

namespace {

// Reads the digits and exponent of std::to_chars' scientific form.
void readScientific(const char* b, const char* e, SignificantDigits* out)
{
    const char* p = b;
    out->negative = *p == '-';
    if (out->negative) ++p;
    int n = 0;
    for (; p < e && *p != 'e'; ++p)
        if (*p != '.') out->digits[n++] = *p;
    while (n > 1 && out->digits[n - 1] == '0') --n;
    out->count = n;
    ++p;  // 'e'
    const bool negExp = *p == '-';
    ++p;  // the exponent's sign
    int x = 0;
    for (; p < e; ++p) x = x * 10 + (*p - '0');
    out->exponent = negExp ? -x : x;
}

// A double's digits when its shortest form has at most `digits` of them:
// the shortest digits that read back as the same double are then its
// rounding (the double lies within half an ulp, 1.1E-16 of itself, of them,
// and a grid point of 15 or fewer digits lies at least 5E-16 of the value
// from the next midpoint). Not for subnormal doubles, whose ulp is no longer
// that small.
bool shortestDigits(double d, int digits, SignificantDigits* out)
{
    if (digits > 15 || std::fabs(d) < std::numeric_limits<double>::min()) return false;
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    readScientific(buf, r.ptr, out);
    return out->count <= digits;
}

// A double rounded at `digits`, exactly.
void roundedDigits(double d, int digits, SignificantDigits* out)
{
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, digits - 1);
    readScientific(buf, r.ptr, out);
}

static_assert(std::numeric_limits<long double>::digits == 64, "the 80-bit extended format");

using detail::fastInteger15;
using detail::kPowers;
using detail::powersOfTen;

bool fastDigits15(long double value, SignificantDigits* out)
{
    unsigned long long n = 0;
    int exponent = 0;
    if (!fastInteger15(value, &n, &exponent)) return false;
    char d[15];
    for (int i = 14; i >= 0; --i) {
        d[i] = char('0' + n % 10);
        n /= 10;
    }
    int count = 15;
    while (count > 1 && d[count - 1] == '0') --count;
    std::memcpy(out->digits, d, size_t(count));
    out->count = count;
    out->exponent = exponent;
    out->negative = value < 0;
    return true;
}

using detail::takenAsDouble;

// 10^q as a 64-bit mantissa (top bit set) and a binary exponent, 10^q being
// mantissa * 2^exponent to within half a unit of the mantissa's last bit (the
// long double nearest it, exact up to 10^27).
struct Power64 {
    std::uint64_t mantissa;
    int exponent;
};
constexpr int kPower64Low = -300, kPower64High = 345;
const Power64* powers64()
{
    static const auto table = [] {
        struct T {
            Power64 v[kPower64High - kPower64Low + 1];
        } t{};
        for (int q = kPower64Low; q <= kPower64High; ++q) {
            char text[16];
            std::snprintf(text, sizeof text, "1e%d", q);
            int e = 0;
            const long double f = std::frexp(std::strtold(text, nullptr), &e);  // [0.5, 1)
            t.v[q - kPower64Low] = {static_cast<std::uint64_t>(std::ldexp(f, 64)), e - 64};
        }
        return t;
    }();
    return table.v - kPower64Low;
}

// The two-digit pairs "00" to "99".
constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                          "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                          "8081828384858687888990919293949596979899";

// n below 10^8 as 8 digits.
inline void eightDigits(std::uint32_t n, char* to)
{
    const std::uint32_t hi = n / 10000, lo = n % 10000;
    std::memcpy(to, kPairs + 2 * (hi / 100), 2);
    std::memcpy(to + 2, kPairs + 2 * (hi % 100), 2);
    std::memcpy(to + 4, kPairs + 2 * (lo / 100), 2);
    std::memcpy(to + 6, kPairs + 2 * (lo % 100), 2);
}

// A finite non-zero binary value m * 2^e2 (m of up to 64 bits) rounded at 15
// digits by one product of m and 10^q's 64-bit mantissa: m * 2^e2 * 10^q in
// [10^14, 10^15) comes out with a relative error below 2^-64 (absolute
// below 2^-14), so its nearest whole number is the rounding unless the
// fraction lies within 2^-12 of one half, where the exact conversion decides
// (false). *n is the 15 digits as one whole number, *exponent that of the
// first.
bool productInteger15(std::uint64_t m, int e2, std::uint64_t* n15, int* exponent10)
{
    if (m == 0) return false;
    // m with its top bit set: the product lies in [2^126, 2^128), so the
    // whole number n (below 2^50) and the bits that decide its rounding
    // (from 2^-12 on) are all in the product's upper half.
    const int lead = __builtin_clzll(m);
    m <<= lead;
    e2 -= lead;
    // floor(log10 |d|) or one less, from floor(log2 |d|) (78913 / 2^18 is
    // log10 2 to within 1E-6; the search below mends the rest).
    int q = 14 - (((e2 + 63) * 78913) >> 18);
    const Power64* pow10 = powers64();
    constexpr std::uint64_t kLow = 100000000000000ULL, kHigh = 1000000000000000ULL;
    for (int tries = 0; tries < 3; ++tries) {
        if (q < kPower64Low || q > kPower64High) return false;
        const Power64 p = pow10[q];
        const int shift = -(e2 + p.exponent) - 64;  // of the upper half
        if (shift < 13 || shift > 63) return false;
        const std::uint64_t high =
            static_cast<std::uint64_t>((static_cast<unsigned __int128>(m) * p.mantissa) >> 64);
        const std::uint64_t n = high >> shift;
        if (n >= kHigh) {
            --q;
            continue;
        }
        if (n < kLow) {
            ++q;
            continue;
        }
        // The fraction's upper bits: the lower half adds less than one unit
        // of them, so a distance of at most 2^-12 from one half is refused.
        const std::uint64_t frac = high & ((std::uint64_t(1) << shift) - 1);
        const std::uint64_t half = std::uint64_t(1) << (shift - 1), near = std::uint64_t(1) << (shift - 12);
        if ((frac >= half ? frac - half : half - frac) <= near) return false;
        std::uint64_t rounded = n + (frac > half ? 1 : 0);
        int exponent = 14 - q;
        if (rounded == kHigh) {
            rounded = kLow;
            ++exponent;
        }
        *n15 = rounded;
        *exponent10 = exponent;
        return true;
    }
    return false;
}

// A finite non-zero double rounded at 15 digits by productInteger15().
bool productDigits15(double d, SignificantDigits* out)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const int biased = int(bits >> 52 & 0x7FF);
    std::uint64_t m = bits & ((std::uint64_t(1) << 52) - 1);
    int e2;
    if (biased == 0) {
        e2 = -1074;
    } else {
        m |= std::uint64_t(1) << 52;
        e2 = biased - 1075;
    }
    std::uint64_t rounded = 0;
    int exponent = 0;
    if (!productInteger15(m, e2, &rounded, &exponent)) return false;
    char* to = out->digits;
    const std::uint32_t top = std::uint32_t(rounded / 100000000), rest = std::uint32_t(rounded % 100000000);
    // top below 10^7: its seven digits.
    to[0] = char('0' + top / 1000000);
    const std::uint32_t six = top % 1000000;
    std::memcpy(to + 1, kPairs + 2 * (six / 10000), 2);
    std::memcpy(to + 3, kPairs + 2 * (six / 100 % 100), 2);
    std::memcpy(to + 5, kPairs + 2 * (six % 100), 2);
    eightDigits(rest, to + 7);
    int count = 15;
    while (count > 1 && to[count - 1] == '0') --count;
    out->count = count;
    out->exponent = exponent;
    out->negative = d < 0;
    return true;
}

}  // namespace

void significantDigits(long double value, int digits, SignificantDigits* out)
{
    // (Beyond the double range the conversion itself would be undefined.)
    if (takenAsDouble(value)) {
        const double d = static_cast<double>(value);
        if (shortestDigits(d, digits, out)) return;
        if (digits == 15 && fastDigits15(value, out)) return;
        roundedDigits(d, digits, out);
        return;
    }
    if (digits == 15 && fastDigits15(value, out)) return;
    significantDigitsByCLibrary(value, digits, out);
}

namespace detail {

const long double* powersOfTen()
{
    static const auto table = [] {
        struct T {
            long double v[2 * kPowers + 1];
        } t{};
        long double p = 1;
        for (int k = 0; k <= kExactPowers; ++k, p *= 10) t.v[k] = p;
        for (int k = kExactPowers + 1; k <= kPowers; ++k) {
            char text[16];
            std::snprintf(text, sizeof text, "1e%d", k);
            t.v[k] = std::strtold(text, nullptr);
        }
        for (int k = 1; k <= kPowers; ++k) {
            char text[16];
            std::snprintf(text, sizeof text, "1e-%d", k);
            t.v[kPowers + k] = std::strtold(text, nullptr);
        }
        return t;
    }();
    return table.v;
}

bool productInteger15(long double value, SignificantInteger* out)
{
    // The 80-bit form: a 64-bit mantissa with its leading bit, then the
    // sign and the biased exponent.
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof bytes);
    std::uint64_t m;
    std::memcpy(&m, bytes, sizeof m);
    const int biased = (bytes[9] & 0x7F) << 8 | bytes[8];
    if (biased == 0x7FFF) return false;
    const int e2 = (biased == 0 ? 1 : biased) - 16383 - 63;
    std::uint64_t n = 0;
    if (!::kor::productInteger15(m, e2, &n, &out->exponent)) return false;
    out->digits = n;
    out->count = 15;
    return true;
}

bool productInteger15(std::uint64_t m, int e2, std::uint64_t* n15, int* exponent10)
{
    return ::kor::productInteger15(m, e2, n15, exponent10);
}

void significantInteger15Slow(long double value, SignificantInteger* out)
{
    unsigned long long n = 0;
    SignificantDigits d;
    significantDigits(value, 15, &d);
    for (int i = 0; i < d.count; ++i) n = n * 10 + unsigned(d.digits[i] - '0');
    out->digits = n;
    out->count = d.count;
    out->exponent = d.exponent;
}

}  // namespace detail

namespace {

// formatGeneral() into buf (room for 40 characters); the length. With
// `rounded`, a double's digits come from its rounding at once (at 15 digits
// the product above, else one exact conversion: the digits
// significantDigits() gives, whose faster paths are for a value written
// once, not for millions).
template <typename Char, typename Value>
int formatGeneralInto(Value value, Char separator, int digits, Char* buf, bool rounded = false)
{
    int o = 0;
    const auto put = [&](const char* text) {
        for (; *text; ++text) buf[o++] = Char(*text);
        return o;
    };
    if (std::isnan(value)) return put("NAN");
    if (std::isinf(value)) return put(value < 0 ? "-INF" : "INF");
    if (value == 0) return put("0");
    if (digits < 1) digits = 1;
    if (digits > 18) digits = 18;
    SignificantDigits sd;
    if (rounded) {
        const double d = static_cast<double>(value);
        if (digits != 15 || !productDigits15(d, &sd)) roundedDigits(d, digits, &sd);
    }
    else significantDigits(static_cast<long double>(value), digits, &sd);
    const char* mant = sd.digits;
    const int nd = sd.count;
    const int exp10 = sd.exponent;
    if (sd.negative) buf[o++] = Char('-');
    if (exp10 >= -5 + 1 && exp10 < digits) {
        // Fixed notation.
        if (exp10 < 0) {
            buf[o++] = Char('0');
            buf[o++] = separator;
            for (int k = 0; k < -exp10 - 1; ++k) buf[o++] = Char('0');
            for (int k = 0; k < nd; ++k) buf[o++] = Char(mant[k]);
        } else {
            for (int k = 0; k <= exp10; ++k) buf[o++] = k < nd ? Char(mant[k]) : Char('0');
            if (nd > exp10 + 1) {
                buf[o++] = separator;
                for (int k = exp10 + 1; k < nd; ++k) buf[o++] = Char(mant[k]);
            }
        }
    } else {
        buf[o++] = Char(mant[0]);
        if (nd > 1) {
            buf[o++] = separator;
            for (int k = 1; k < nd; ++k) buf[o++] = Char(mant[k]);
        }
        buf[o++] = Char('E');
        int x = exp10;
        if (x < 0) {
            buf[o++] = Char('-');
            x = -x;
        }
        char e[8];
        int ne = 0;
        do {
            e[ne++] = char('0' + x % 10);
            x /= 10;
        } while (x);
        while (ne) buf[o++] = Char(e[--ne]);
    }
    return o;
}

}  // namespace

QString formatGeneral(long double value, QChar separator, int digits)
{
    char16_t buf[64];
    const int n = formatGeneralInto(value, separator.unicode(), digits, buf);
    return QString(reinterpret_cast<const QChar*>(buf), n);
}

void appendGeneral(QByteArray& out, long double value, char separator, int digits)
{
    char buf[64];
    const int n = formatGeneralInto(value, separator, digits, buf);
    out.append(buf, n);
}

int formatGeneralLatin1(double value, char separator, char* out)
{
    return formatGeneralInto(value, separator, 15, out, true);
}

}  // namespace kor
