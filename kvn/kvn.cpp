/*
 * Finds the extremes of arrays, scales samples for plotting and cleans up cell text. The functions
 * keep no state, and those that scale return 0 where the result would be infinite or NaN.
 * KVN_BUILDING has to be defined before kvn.h is included, as the header reads it to choose the
 * visibility of KVN_API.
 */
#define KVN_BUILDING
#include "kvn/kvn.h"

#include <algorithm>
#include <cmath>

namespace kvn {

double Maxa(const double* a, std::size_t n)
{
    double m = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = std::fabs(a[i]);
        if (v > m) m = v;
    }
    return m;
}

double Maxm(const double* a, std::size_t n)
{
    if (n == 0) return 0.0;
    double m = a[0];
    for (std::size_t i = 1; i < n; ++i)
        if (a[i] > m) m = a[i];
    return m;
}

double Mina(const double* a, std::size_t n)
{
    if (n == 0) return 0.0;
    double m = a[0];
    for (std::size_t i = 1; i < n; ++i)
        if (a[i] < m) m = a[i];
    return m;
}

namespace {
bool usableNorm(double obmax) { return obmax != 0.0 && std::isfinite(obmax); }
double finiteQuotient(double a, double obmax)
{
    // A usable norm can still overflow: 1e300 / 1e-300 is infinite and gives 0.
    const double v = a / obmax;
    return std::isfinite(v) ? v : 0.0;
}
}  // namespace

double Normir(const double* a, std::size_t i, double obmax)
{
    return usableNorm(obmax) ? finiteQuotient(a[i], obmax) : 0.0;
}

void NormirAll(const double* a, std::size_t n, double obmax, double* out)
{
    if (!usableNorm(obmax)) {
        std::fill(out, out + n, 0.0);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) out[i] = finiteQuotient(a[i], obmax);
}

double NormirMM(const double* a, std::size_t i, double upper, double lower)
{
    const double span = upper - lower;
    if (span == 0.0 || !std::isfinite(span)) return 0.0;
    // Nothing is clamped: with bounds 0 and 10, a 5 gives 2 * 5 / 10 - 1 = 0 and a 12 gives 1.4.
    const double v = 2.0 * (a[i] - lower) / span - 1.0;
    return std::isfinite(v) ? v : 0.0;
}

QString ProbelDel(const QString& s)
{
    if (!s.contains(QLatin1Char(' '))) return s;
    QString r;
    r.reserve(s.size());
    for (QChar ch : s)
        if (ch != QLatin1Char(' ')) r.append(ch);
    return r;
}

QString TchkVZpt(const QString& s)
{
    if (!s.contains(QLatin1Char('.'))) return s;
    QString r = s;
    r.replace(QLatin1Char('.'), QLatin1Char(','));
    return r;
}

}  // namespace kvn
