#pragma once
// Numbers as the suite writes and reads them: the locale's decimal separator
// (QLocale()), no group separators, and one general number format.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kor {

// The decimal separator of QLocale() (the default locale): what numbers on
// screen show.
QChar decimalSeparator();

// As the separator of the number test and the conversions below: the comma
// or the point, either one (still at most one in a number).
inline constexpr QChar kCommaOrPoint{char16_t(0xFFFF)};
// True when c is the decimal separator `separator` stands for.
constexpr bool isSeparator(char16_t c, char16_t separator)
{
    return separator == kCommaOrPoint.unicode() ? c == u',' || c == u'.' : c == separator;
}

// The separator the suite's own texts are read with (data base, text and
// project files, the column samples, curve files, the batch program): the
// comma under a locale of the decimal comma, exactly as designed; the comma
// or the point under any other locale (kCommaOrPoint), so that the files the
// suite writes with the comma read back on every machine and the locale's
// own numbers read too.
QChar readingSeparator();
// The name of the locale in force for numbers, and its separator, for
// messages: "en_US (decimal point)".
QString numberLocaleName();

// The number test: blanks around allowed, an optional sign, digits with at most
// one decimal separator (at least one digit), an optional exponent (E or e, an
// optional sign, digits). No group separators, nothing else.
bool isNumber(QStringView text, QChar separator);
inline bool isNumber(QStringView text) { return isNumber(text, readingSeparator()); }
// The same test on 8-bit (ASCII) text.
bool isNumberLatin1(const char* text, qsizetype size, QChar separator);

// Converts text that passes the number test; false when it does not pass or
// the value is out of the double range.
bool parseNumber(QStringView text, QChar separator, double* out);
inline bool parseNumber(QStringView text, double* out) { return parseNumber(text, readingSeparator(), out); }

// The usual cell alone, "-12,345678" (a sign, at most 19 digits with at most
// one separator, nothing else), converted exactly as parseNumber() converts
// it; false for any other text, which parseNumber() then takes.
bool parseShortDecimal(QStringView text, QChar separator, double* out);
// The same on 8-bit (Latin-1) text: the value parseShortDecimal() gives for
// the text widened to 16 bits.
bool parseShortDecimalLatin1(const char* text, qsizetype size, QChar separator, double* out);

// Converts or throws kor::Error "'%s' is not a valid floating point value"
// (the text quoted as messages quote input: its first characters only).
double toDouble(QStringView text);

// Whole decimal number (blanks around allowed, optional sign); throws
// kor::Error "'%s' is not a valid integer value" otherwise or when it does not
// fit in 32 bits.
int toInt(QStringView text);

// The general number format: up to `digits` significant digits (15 by
// default), shortest form, the given decimal separator, no group separators.
// Fixed notation for magnitudes from 0.0001 up to below 10^digits, otherwise a
// mantissa with one digit before the separator, "E", "-" only for a negative
// exponent and no leading zeros in the exponent (1,5E-5, 1E15). NaN and
// infinities give "NAN", "INF" and "-INF".
QString formatGeneral(long double value, QChar separator, int digits = 15);
// The same appended to out as single-byte characters (an ASCII separator).
void appendGeneral(QByteArray& out, long double value, char separator, int digits = 15);
inline QString formatGeneral(double value) { return formatGeneral(static_cast<long double>(value), decimalSeparator()); }
inline QString formatGeneral(double value, QChar separator) { return formatGeneral(static_cast<long double>(value), separator); }
// formatGeneral(value, separator) as 8-bit text into out (room for 40
// bytes), without a string: the length written. For writers of millions of
// numbers: a double's 15 digits come from one 128-bit product with 10^q (the
// exact conversion only beside a rounding tie).
int formatGeneralLatin1(double value, char separator, char* out);

// A finite non-zero value rounded to nearest at a number of significant
// digits, exactly as the C library's "%.*Le" rounds it: the digits without
// trailing zeros (the first one not zero) and the decimal exponent of the
// first digit. 1234,5 at 3 digits is "123" with exponent 3.
struct SignificantDigits {
    char digits[24];
    int count = 0;
    int exponent = 0;
    bool negative = false;
};
// digits from 1 to 18. A double whose shortest form (std::to_chars) has at
// most that many digits gives those; other values at 15 digits go through a
// scaled product whose error is bounded, and only where that product lies too
// near a rounding tie (or the exponent is beyond its table) through
// std::to_chars at the precision (doubles) or the C library (long doubles).
void significantDigits(long double value, int digits, SignificantDigits* out);
// The same through the C library alone (the reference of the fast paths).
void significantDigitsByCLibrary(long double value, int digits, SignificantDigits* out);

// The digits of significantDigits(value, 15) as one whole number of `count`
// digits (the first not zero; trailing zeros may be kept): value is about
// digits x 10^(exponent - count + 1). For a finite non-zero value.
struct SignificantInteger {
    unsigned long long digits = 0;
    int count = 0;
    int exponent = 0;
    bool negative = false;
};

namespace detail {

// Powers of ten as long doubles, v[k] = 10^k: exact up to 10^27 (5^27 <
// 2^64), correctly rounded above; and their reciprocals, v[kPowers + k] =
// 10^-k, correctly rounded.
constexpr int kExactPowers = 27;
constexpr int kPowers = 400;
const long double* powersOfTen();

// |v| * 10^p as one product with a correctly rounded power: two roundings,
// relative error below 2^-62.
inline long double scaled(long double a, int p, const long double* pow10)
{
    return a * (p >= 0 ? pow10[p] : pow10[kPowers - p]);
}

// 15 significant digits of a long double: a * 10^p lands in [10^14, 10^15)
// with an absolute error below 2^-12 (relative 2^-62 of at most 2^50); the
// nearest whole number is the digits unless the fraction lies within 2^-8 of
// one half, where the exact rounding needs every binary digit. *n is the
// digits as one whole number in [10^14, 10^15), *exponent that of the first.
__attribute__((always_inline)) inline bool fastInteger15(long double value, unsigned long long* digits,
                                                         int* exponent10)
{
    const long double a = std::fabs(value);
    // The binary exponent, from the value as a double (one more when the
    // rounding to a double reaches the next power of two: the search below
    // mends that); beyond the range of normal doubles, from the 80-bit form's
    // sign-and-exponent word.
    int e2 = 0;
    if (a < 1.7e308L && a > 2.3e-308L) {
        const double d = static_cast<double>(a);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        e2 = int(bits >> 52) - 1023;
    } else {
        unsigned char bytes[sizeof(long double)];
        std::memcpy(bytes, &a, sizeof bytes);
        e2 = ((bytes[9] & 0x7F) << 8 | bytes[8]) - 16383;
    }
    if (e2 < -1200 || e2 > 1200) return false;
    static const long double* const pow10 = powersOfTen();
    // floor(e2 * log10 2) (78913 / 2^18 is log10 2 to within 1E-6): log10 of
    // a, or at most two less or one more.
    int k = (e2 * 78913) >> 18;
    int p = 14 - k;
    if (p > kPowers || -p > kPowers) return false;
    long double s = scaled(a, p, pow10);
    for (int tries = 0; tries < 3 && (s >= 1e15L || s < 1e14L); ++tries) {
        p += s >= 1e15L ? -1 : 1;
        if (p > kPowers || -p > kPowers) return false;
        s = scaled(a, p, pow10);
    }
    if (!(s >= 1e14L && s < 1e15L)) return false;
    // The nearest whole number (the current rounding, to nearest, with no
    // change of the control word); the exact distance to it tells a near tie.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    long long whole = 0;
    asm("fistpll %0" : "=m"(whole) : "t"(s) : "st");
#else
    const long long whole = std::llrint(s);
#endif
    unsigned long long n = static_cast<unsigned long long>(whole);
    const long double frac = s - static_cast<long double>(n);
    if (std::fabs(frac) > 0.5L - 0.00390625L) return false;
    int exponent = 14 - p;
    if (n == 1000000000000000ULL) {
        n = 100000000000000ULL;
        ++exponent;
    }
    *digits = n;
    *exponent10 = exponent;
    return true;
}

// Whether a value takes the paths of doubles in significantDigits().
inline bool takenAsDouble(long double value)
{
    return std::fabs(value) <= std::numeric_limits<double>::max() &&
           static_cast<long double>(static_cast<double>(value)) == value;
}

// The 15 digits of a finite value, all of them kept, by one 128-bit
// product of its 64-bit mantissa with a power of ten's; false (nothing
// set but the digits' fields) beside a rounding tie or beyond the table of
// powers, where the slower paths decide.
bool productInteger15(long double value, SignificantInteger* out);
// The same for the finite non-zero value m 2^e2: the 15 digits as one whole
// number and the decimal exponent of the first.
bool productInteger15(std::uint64_t m, int e2, std::uint64_t* n15, int* exponent10);

// significantInteger15() of a value the fast digits leave alone.
void significantInteger15Slow(long double value, SignificantInteger* out);

}  // namespace detail

inline void significantInteger15(long double value, SignificantInteger* out)
{
    out->negative = value < 0;
    if (detail::fastInteger15(value, &out->digits, &out->exponent)) {
        out->count = 15;  // all 15 digits, trailing zeros too
        return;
    }
    if (detail::productInteger15(value, out)) return;
    detail::significantInteger15Slow(value, out);
}

}  // namespace kor
