#pragma once
// Numbers as the suite writes and reads them: the locale's decimal separator
// (QLocale()), no group separators, and one general number format.
#include <QChar>
#include <QString>
#include <QStringView>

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
inline QString formatGeneral(double value) { return formatGeneral(static_cast<long double>(value), decimalSeparator()); }
inline QString formatGeneral(double value, QChar separator) { return formatGeneral(static_cast<long double>(value), separator); }
// formatGeneral(value, separator) as 8-bit text into out (room for 40
// bytes), without a string: the length written. For writers of millions of
// numbers.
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

}  // namespace kor
