#pragma once
// The general number format as the C library's "%.*Le" gives it: the
// reference that the fast formatter is compared with, value for value.
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kor::test {

inline QString referenceFormatGeneral(long double value, QChar separator, int digits)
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


}  // namespace kor::test
