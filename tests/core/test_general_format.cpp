// The general number format against the C library's "%.*Le", value for value:
// the significant digits of its fast paths (std::to_chars for doubles, the
// scaled product for other long doubles) and the whole text against the first
// formatter (tests/common/reference_general_format.h).
#include "core/numbers.h"
#include "tests/common/reference_general_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace kor;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr int kScale = 8;  // the sanitizer build checks an eighth of the values
#else
constexpr int kScale = 1;
#endif

// Gives mantissa * 2^(exponent - 63). With the top bit of the mantissa set, the value lies from
// 2^exponent up to 2^(exponent + 1): mantissa 2^63 with exponent 0 is exactly 1.
long double fromParts(unsigned long long mantissa, int exponent)
{
    return std::ldexp(static_cast<long double>(mantissa), exponent - 63);
}

std::string describe(long double v)
{
    char b[64];
    // The hexadecimal form gives the value exactly, so a failing one can be put back into a test
    // without rounding.
    std::snprintf(b, sizeof b, "%.25Lg (%La)", v, v);
    return b;
}

// Values of every kind that matter for a rounding at 15 digits.
struct Values {
    // The seed is fixed so that failures repeat. The first test draws its digit counts from this
    // generator too, so adding or removing a draw changes all the values after it.
    std::mt19937_64 rng{20261221};

    // i picks the kind of value and the generator its details. Zero can come out, for example from
    // the typed numbers, so callers must be ready for it.
    long double next(int i)
    {
        switch (i % 12) {
        case 0: return fromParts(rng() | (1ULL << 63), int(rng() % 2400) - 1200);  // any long double, moderate exponent
        case 1: return fromParts(rng() | (1ULL << 63), int(rng() % 32768) - 16445);  // any exponent, subnormals too
        case 2: return fromParts(rng() >> (rng() % 64), -16382);                     // subnormal long doubles
        case 3: {                                                                    // beside a power of ten
            long double v = std::pow(10.0L, int(rng() % 800) - 400);
            // Takes up to four steps, each up or down at random, so the value ends on the power of
            // ten or very near it on either side.
            for (int k = int(rng() % 5); k > 0; --k) v = std::nextafter(v, (rng() & 1) ? 0.0L : HUGE_VALL);
            return v;
        }
        case 4: {  // a 16-digit tie at 15 digits, written exactly where binary allows
            // n has 15 digits, and n * 10 + 5 adds a 5 as the 16th, just where the rounding to 15
            // digits has to decide. Dividing by a small power of two then moves the value off the
            // whole numbers.
            unsigned long long n = 100000000000000ULL + rng() % 900000000000000ULL;
            return std::ldexp(static_cast<long double>(n * 10 + 5), -int(rng() % 12));
        }
        case 5: {  // the long double nearest a decimal tie, and its neighbours
            char t[64];
            std::snprintf(t, sizeof t, "%llu5e%d", 100000000000000ULL + rng() % 900000000000000ULL,
                          int(rng() % 80) - 60);
            long double v = std::strtold(t, nullptr);
            const int k = int(rng() % 3);
            return k == 0 ? v : std::nextafter(v, k == 1 ? 0.0L : HUGE_VALL);
        }
        case 6: {  // any double, subnormals and huge ones included
            // The exponent bits are cleared and filled with 0 to 2046. The value 2047 is left out
            // because it stands for infinity and NaN.
            unsigned long long bits = rng() & ~(0x7FFULL << 52);
            bits |= (rng() % 2047) << 52;
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        case 7: return double(rng() % 100000000) / std::pow(10.0, int(rng() % 12));  // typed numbers
        case 8: {                                                                    // curve tool results
            const long double x = static_cast<long double>(int64_t(rng() % 200000) - 100000) * 0.001L;
            return std::sin(x * x) + std::cos(2 * x) * x;
        }
        case 9:
            return static_cast<long double>(int64_t(rng() % 20000000000000000ULL) -
                                            10000000000000000LL);  // integers to 10^16
        case 10: return 1 / static_cast<long double>(rng() % 100000 + 1) * std::pow(10.0L, int(rng() % 60) - 30);
        default:
            // Rounding to double and then moving one long double step away gives a value that is
            // close to a double, so treating it as that double could go wrong.
            return std::nextafter(
                static_cast<long double>(static_cast<double>(fromParts(rng() | (1ULL << 63), int(rng() % 200) - 100))),
                (rng() & 1) ? 0.0L : HUGE_VALL);  // beside a double
        }
    }
};

}  // namespace

TEST(GeneralFormat, SignificantDigitsAreTheCLibrarys)
{
    Values values;
    const int n = 4000000 / kScale;
    for (int i = 0; i < n; ++i) {
        long double v = values.next(i);
        if (v == 0 || !std::isfinite(v)) continue;
        if (i & 16) v = -v;
        const int digits = i % 9 == 0 ? 1 + int(values.rng() % 18) : 15;
        SignificantDigits a, b;
        significantDigits(v, digits, &a);
        significantDigitsByCLibrary(v, digits, &b);
        ASSERT_EQ(std::string(a.digits, size_t(a.count)), std::string(b.digits, size_t(b.count)))
            << describe(v) << " at " << digits;
        ASSERT_EQ(a.exponent, b.exponent) << describe(v);
        ASSERT_EQ(a.negative, b.negative) << describe(v);
        if (digits == 15) {
            // The same digits as one whole number, maybe with trailing zeros.
            SignificantInteger w;
            significantInteger15(v, &w);
            std::string t = std::to_string(w.digits);
            ASSERT_EQ(int(t.size()), w.count) << describe(v);
            while (t.size() > 1 && t.back() == '0') t.pop_back();
            ASSERT_EQ(t, std::string(b.digits, size_t(b.count))) << describe(v);
            ASSERT_EQ(w.exponent, b.exponent) << describe(v);
            ASSERT_EQ(w.negative, b.negative) << describe(v);
        }
    }
    // Named edges.
    const long double edges[] = {LDBL_MIN,
                                 LDBL_MAX,
                                 LDBL_TRUE_MIN,
                                 DBL_MIN,
                                 DBL_MAX,
                                 DBL_TRUE_MIN,
                                 0.5L,
                                 1,
                                 10,
                                 1e15L,
                                 999999999999999.5L,
                                 99999999999999.95L,
                                 1234567890123455.0L,
                                 0.1L,
                                 0.3L,
                                 1e-5L,
                                 2.5e-300L};
    for (long double v : edges) {
        SignificantDigits a, b;
        significantDigits(v, 15, &a);
        significantDigitsByCLibrary(v, 15, &b);
        EXPECT_EQ(std::string(a.digits, size_t(a.count)), std::string(b.digits, size_t(b.count))) << describe(v);
        EXPECT_EQ(a.exponent, b.exponent) << describe(v);
    }
}

TEST(GeneralFormat, TextsAreTheFirstFormatters)
{
    Values values;
    const int n = 8000000 / kScale;
    for (int i = 0; i < n; ++i) {
        // 7 and 12 share no factor, so this index still goes through all twelve kinds, but pairs
        // them with signs and separators in another order.
        long double v = values.next(i * 7 + 3);
        if (i & 32) v = -v;
        const QChar sep = i % 3 ? QLatin1Char(',') : QLatin1Char('.');
        // In every other run of 64, values within the range of a double are formatted as doubles,
        // so both argument types are tested. Infinity fails the comparison and stays a long
        // double.
        if ((i & 64) && std::fabs(v) <= DBL_MAX) {
            // The value is rounded to a double first and both formatters get the same d, so the
            // rounding itself cannot cause a difference.
            const double d = static_cast<double>(v);
            ASSERT_EQ(formatGeneral(d, sep), test::referenceFormatGeneral(d, sep, 15)) << describe(d);
        } else {
            ASSERT_EQ(formatGeneral(v, sep), test::referenceFormatGeneral(v, sep, 15)) << describe(v);
        }
    }
    const long double specials[] = {
        0.0L, -0.0L, HUGE_VALL, -HUGE_VALL, NAN, 1e15L, 1e-4L, 9.99999999999999e-5L, 999999999999999.4L};
    // These are the values the digit test passes over, with both ends of the plain notation: 1e15
    // and the numbers around 1e-4.
    for (long double v : specials)
        EXPECT_EQ(formatGeneral(v, QLatin1Char(',')), test::referenceFormatGeneral(v, QLatin1Char(','), 15))
            << describe(v);
    // A precision other than the default 15 has to reach the rounding as well.
    EXPECT_EQ(formatGeneral(1234.5678L, QLatin1Char(','), 6),
              test::referenceFormatGeneral(1234.5678L, QLatin1Char(','), 6));
    // Negative zero is written without its sign.
    EXPECT_EQ(formatGeneral(-0.0L, QChar(0x066B)), QStringLiteral("0"));
    // The separator U+066B lies outside Latin-1, so it must be carried through as a full QChar and
    // not squeezed into one byte.
    EXPECT_EQ(formatGeneral(-2.5L, QChar(0x066B)), QStringLiteral("-2") + QChar(0x066B) + QStringLiteral("5"));
}

// The 8-bit form that writers of millions of numbers use, against the first
// formatter: every kind of double above, and the doubles where a 15-digit
// rounding is decided (ties, carries into a new digit, the bounds of the
// fixed notation, the smallest subnormals).
TEST(GeneralFormat, BytesOfDoublesAreTheFirstFormatters)
{
    const auto check = [](double d, char sep) {
        char text[64];
        const int n = formatGeneralLatin1(d, sep, text);
        ASSERT_EQ(QString::fromLatin1(text, n), test::referenceFormatGeneral(d, QLatin1Char(sep), 15)) << describe(d);
    };
    Values values;
    const int n = 6000000 / kScale;
    for (int i = 0; i < n; ++i) {
        const long double v = values.next(i);
        if (!(std::fabs(v) <= DBL_MAX)) continue;
        const double d = static_cast<double>(i & 8 ? -v : v);
        ASSERT_NO_FATAL_FAILURE(check(d, i % 3 ? ',' : '.'));
    }
    std::vector<double> edges = {-0.0, 0.0, DBL_TRUE_MIN, -DBL_TRUE_MIN, DBL_MIN, DBL_MAX, -DBL_MAX, 2.5e-320,
                                 999999999999999.5, 999999999999999.4, 99999999999999.95, 9999999999999.995,
                                 0.000099999999999999995, 0.0001, 9.999999999999995e-5, 0.30000000000000004,
                                 1e15, 1e14, 1e16, 1e-5, 9.9999999999999995e22, 1.0000000000000005,
                                 NAN, HUGE_VAL, -HUGE_VAL};
    // Every power of ten and the doubles beside it: the scale of the product
    // and the carry of 99...9 into 10...0 change there.
    for (int k = -323; k <= 308; ++k) {
        double p = std::strtod(("1e" + std::to_string(k)).c_str(), nullptr);
        for (int s = 0; s < 4; ++s) {
            edges.push_back(p);
            edges.push_back(std::nextafter(p, 0.0));
            p = std::nextafter(p, HUGE_VAL);
        }
        const double nines = std::strtod(("9.999999999999995e" + std::to_string(k)).c_str(), nullptr);
        edges.push_back(nines);
        edges.push_back(std::nextafter(nines, 0.0));
        edges.push_back(std::nextafter(nines, HUGE_VAL));
    }
    // Doubles nearest a decimal tie at 15 digits, and their neighbours.
    std::mt19937_64 rng(33);
    for (int i = 0; i < 200000 / kScale; ++i) {
        char t[64];
        std::snprintf(t, sizeof t, "%llu5e%d", 100000000000000ULL + rng() % 900000000000000ULL, int(rng() % 640) - 330);
        const double d = std::strtod(t, nullptr);
        edges.push_back(d);
        edges.push_back(std::nextafter(d, 0.0));
        edges.push_back(std::nextafter(d, HUGE_VAL));
    }
    for (const double d : edges)
        for (const char sep : {',', '.'}) {
            ASSERT_NO_FATAL_FAILURE(check(d, sep));
            ASSERT_NO_FATAL_FAILURE(check(-d, sep));
        }
}
