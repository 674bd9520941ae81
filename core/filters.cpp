#include "core/filters.h"

#include "core/numbers.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace kor {

namespace {

// The messages are the English texts; the windows show them through the
// language table like every other error.
QString tr(const char* text) { return QString::fromUtf8(text); }

void requireFinite(const TArray& y)
{
    for (double v : y)
        if (!std::isfinite(v)) throw RefusalError(tr("The column holds a value that is not a finite number."));
}

void requireOddWindow(int window, const char* what)
{
    if (window < 1 || window > kMaxFilterWindow || window % 2 == 0)
        throw RefusalError(
            tr("The window of the %1 must be an odd number from 1 to %2.").arg(tr(what)).arg(kMaxFilterWindow));
}

// The window of sample i: i-k .. i+k with k = min(half, i, n-1-i).
inline int halfAt(int i, int n, int half) { return std::min(half, std::min(i, n - 1 - i)); }

}  // namespace

TArray movingAverage(const TArray& y, int window)
{
    requireOddWindow(window, "moving average");
    requireFinite(y);
    const int n = int(y.size());
    const int half = window / 2;
    TArray out(y.size());
    if (n == 0) return out;
    // A running sum over the window, summed afresh every 4096 samples, so
    // that its rounding cannot build up over a long record.
    for (int i = 0; i < n; ++i) {
        const int k = halfAt(i, n, half);
        if (k < half) {
            double s = 0;
            for (int j = i - k; j <= i + k; ++j) s += y[size_t(j)];
            out[size_t(i)] = s / double(2 * k + 1);
            continue;
        }
        // The interior: i - half .. i + half all exist. The sum is of the
        // differences from the chunk's first sample, so a large offset costs
        // no digits of the variations.
        const double ref = y[size_t(i)];
        double s = 0;
        for (int j = i - half; j <= i + half; ++j) s += y[size_t(j)] - ref;
        out[size_t(i)] = ref + s / double(window);
        const int end = std::min(n - 1 - half, i + 4096);
        for (++i; i <= end; ++i) {
            s += (y[size_t(i + half)] - ref) - (y[size_t(i - half - 1)] - ref);
            out[size_t(i)] = ref + s / double(window);
        }
        --i;
    }
    return out;
}

TArray runningMedian(const TArray& y, int window)
{
    requireOddWindow(window, "running median");
    requireFinite(y);
    const int n = int(y.size());
    const int half = window / 2;
    TArray out(y.size());
    // The window's samples kept sorted; both of its ends only move forward,
    // so each step inserts the samples it gains and removes those it loses.
    TArray sorted;
    sorted.reserve(size_t(window) + 2);
    int lo = 0, hi = -1;  // the window held: lo .. hi
    for (int i = 0; i < n; ++i) {
        const int k = halfAt(i, n, half);
        const int newLo = i - k, newHi = i + k;
        for (int j = hi + 1; j <= newHi; ++j) {
            const double v = y[size_t(j)];
            sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), v), v);
        }
        for (int j = lo; j < newLo; ++j) sorted.erase(std::lower_bound(sorted.begin(), sorted.end(), y[size_t(j)]));
        lo = newLo;
        hi = newHi;
        out[size_t(i)] = sorted[sorted.size() / 2];
    }
    return out;
}

TArray savitzkyGolayWeights(int window, int order, int derivative, int at)
{
    // The least-squares polynomial over positions x(j) = (j - c) / h, scaled
    // into -1 .. 1 so that the powers stay well conditioned: A = Q R by
    // modified Gram-Schmidt (twice), then the weights are Q R^-T v, v the
    // derivative of the powers at the position asked for.
    const int m = order + 1;
    const double c = (window - 1) / 2.0;
    const double h = std::max(c, 1.0);
    std::vector<TArray> q(size_t(m), TArray(static_cast<size_t>(window)));
    TArray r(size_t(m * m), 0.0);
    for (int k = 0; k < m; ++k) {
        TArray& col = q[size_t(k)];
        for (int j = 0; j < window; ++j) col[size_t(j)] = std::pow((j - c) / h, k);
        for (int pass = 0; pass < 2; ++pass)
            for (int l = 0; l < k; ++l) {
                double dot = 0;
                for (int j = 0; j < window; ++j) dot += q[size_t(l)][size_t(j)] * col[size_t(j)];
                r[size_t(l * m + k)] += dot;
                for (int j = 0; j < window; ++j) col[size_t(j)] -= dot * q[size_t(l)][size_t(j)];
            }
        double norm = 0;
        for (double v : col) norm += v * v;
        norm = std::sqrt(norm);
        r[size_t(k * m + k)] = norm;
        for (double& v : col) v /= norm;
    }
    const double x = (at - c) / h;
    TArray v(size_t(m), 0.0);
    for (int k = derivative; k < m; ++k) {
        double f = 1;
        for (int l = 0; l < derivative; ++l) f *= double(k - l);
        v[size_t(k)] = f * std::pow(x, k - derivative);
    }
    // R^T u = v (R upper triangular).
    TArray u(size_t(m), 0.0);
    for (int k = 0; k < m; ++k) {
        double s = v[size_t(k)];
        for (int l = 0; l < k; ++l) s -= r[size_t(l * m + k)] * u[size_t(l)];
        u[size_t(k)] = s / r[size_t(k * m + k)];
    }
    TArray w(size_t(window), 0.0);
    const double scale = std::pow(h, -derivative);
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < window; ++j) w[size_t(j)] += u[size_t(k)] * q[size_t(k)][size_t(j)];
    for (double& e : w) e *= scale;
    return w;
}

TArray savitzkyGolay(const TArray& y, int window, int order, int derivative, double interval)
{
    requireOddWindow(window, "Savitzky-Golay filter");
    if (order < 0 || order > kMaxSavgolOrder || order >= window)
        throw RefusalError(tr("The polynomial order of the Savitzky-Golay filter must be from 0 to %1 and "
                              "less than the window.")
                               .arg(kMaxSavgolOrder));
    if (derivative < 0 || derivative > order)
        throw RefusalError(tr("The derivative of the Savitzky-Golay filter needs a polynomial order of at least 1."));
    if (!(interval > 0) || !std::isfinite(interval))
        throw RefusalError(tr("The sample interval must be a number above zero."));
    requireFinite(y);
    const int n = int(y.size());
    if (window > n)
        throw RefusalError(
            tr("The window of the Savitzky-Golay filter is longer than the column (%1 numbers).").arg(n));
    const int half = window / 2;
    const double unit = std::pow(interval, -derivative);
    TArray out(y.size());
    TArray w = savitzkyGolayWeights(window, order, derivative, half);
    for (double& e : w) e *= unit;
    for (int i = half; i < n - half; ++i) {
        const double* p = y.data() + (i - half);
        double s = 0;
        for (int j = 0; j < window; ++j) s += w[size_t(j)] * p[j];
        out[size_t(i)] = s;
    }
    // The edges: the polynomial of the first and the last window.
    for (int i = 0; i < half; ++i) {
        TArray wl = savitzkyGolayWeights(window, order, derivative, i);
        double s = 0, t = 0;
        const double* tail = y.data() + (n - window);
        for (int j = 0; j < window; ++j) {
            s += wl[size_t(j)] * y[size_t(j)];
            // Position window-1-i of the last window mirrors position i.
            t += wl[size_t(window - 1 - j)] * tail[j];
        }
        out[size_t(i)] = s * unit;
        out[size_t(n - 1 - i)] = (derivative % 2 ? -t : t) * unit;
    }
    return out;
}

std::vector<Biquad> butterworthLowPass(int order, double cutoffHz, double interval)
{
    if (order < 1 || order > kMaxButterworthOrder)
        throw RefusalError(tr("The order of the low-pass filter must be from 1 to %1.").arg(kMaxButterworthOrder));
    if (!(interval > 0) || !std::isfinite(interval))
        throw RefusalError(tr("The sample interval must be a number above zero."));
    const double nyquist = 0.5 / interval;
    if (!(cutoffHz > 0) || !(cutoffHz < nyquist))
        throw RefusalError(tr("The cut-off of the low-pass filter must lie above 0 Hz and below %1 Hz, half the "
                              "sampling rate.")
                               .arg(formatGeneral(nyquist)));
    // The analog prototype's poles -exp(i pi m / 2N), m = N-1, N-3, ...,
    // scaled by the pre-warped cut-off and mapped by z = (1 + s) / (1 - s).
    const double warped = std::tan(M_PI * cutoffHz * interval);
    std::vector<Biquad> sections;
    for (int m = order - 1; m > 0; m -= 2) {
        const std::complex<double> s = -std::exp(std::complex<double>(0, M_PI * m / (2.0 * order))) * warped;
        const std::complex<double> z = (1.0 + s) / (1.0 - s);
        Biquad q;
        q.a1 = -2 * z.real();
        q.a2 = std::norm(z);
        const double g = (1 + q.a1 + q.a2) / 4;
        q.b0 = g;
        q.b1 = 2 * g;
        q.b2 = g;
        sections.push_back(q);
    }
    if (order % 2) {
        const double z = (1 - warped) / (1 + warped);
        Biquad q;
        q.a1 = -z;
        const double g = (1 + q.a1) / 2;
        q.b0 = g;
        q.b1 = g;
        sections.push_back(q);
    }
    return sections;
}

namespace {

// The cascade of S sections over x in place, forward (step 1) or backward
// (step -1), each section in direct form I
//   y(i) = b0 x(i) + b1 x(i-1) + b2 x(i-2) - a1 y(i-1) - a2 y(i-2)
// and all of them in one sweep, sample by sample, so that their recurrences
// overlap in the processor instead of following one another. Every section
// starts from its steady state for the input `start` (its gain at 0 Hz being
// 1, its earlier inputs and outputs are all `start`).
template <int S>
void runCascade(const Biquad* q, double* x, std::ptrdiff_t n, std::ptrdiff_t step, double start)
{
    double x1[S], x2[S], y1[S], y2[S];
    for (int k = 0; k < S; ++k) x1[k] = x2[k] = y1[k] = y2[k] = start;
    double* p = step > 0 ? x : x + (n - 1);
    for (std::ptrdiff_t i = 0; i < n; ++i, p += step) {
        double v = *p;
        for (int k = 0; k < S; ++k) {
            const double ff = q[k].b0 * v + q[k].b1 * x1[k] + q[k].b2 * x2[k];
            const double out = ff - q[k].a1 * y1[k] - q[k].a2 * y2[k];
            x2[k] = x1[k];
            x1[k] = v;
            y2[k] = y1[k];
            y1[k] = out;
            v = out;
        }
        *p = v;
    }
}

void runSections(const std::vector<Biquad>& q, double* x, std::ptrdiff_t n, std::ptrdiff_t step, double start)
{
    switch (q.size()) {
    case 1: runCascade<1>(q.data(), x, n, step, start); break;
    case 2: runCascade<2>(q.data(), x, n, step, start); break;
    case 3: runCascade<3>(q.data(), x, n, step, start); break;
    default: runCascade<4>(q.data(), x, n, step, start); break;
    }
}

}  // namespace

TArray butterworthFiltFilt(const TArray& y, int order, double cutoffHz, double interval)
{
    const std::vector<Biquad> sections = butterworthLowPass(order, cutoffHz, interval);
    requireFinite(y);
    const int n = int(y.size());
    if (n == 0) return {};
    const int pad = std::min(3 * (order + 1), n - 1);
    TArray x(size_t(n + 2 * pad));
    for (int k = 0; k < pad; ++k) {
        x[size_t(pad - 1 - k)] = 2 * y[0] - y[size_t(k + 1)];
        x[size_t(pad + n + k)] = 2 * y[size_t(n - 1)] - y[size_t(n - 2 - k)];
    }
    std::copy(y.begin(), y.end(), x.begin() + pad);
    const auto length = std::ptrdiff_t(x.size());
    runSections(sections, x.data(), length, 1, x.front());
    runSections(sections, x.data(), length, -1, x.back());
    // The extension is cut off in place.
    x.erase(x.begin() + pad + n, x.end());
    x.erase(x.begin(), x.begin() + pad);
    return x;
}

TArray applyFilter(const FilterSpec& f, const TArray& samples, const TimeBase& time, bool derivative)
{
    switch (f.kind) {
    case FilterSpec::MovingAverage: return movingAverage(samples, f.window);
    case FilterSpec::Median: return runningMedian(samples, f.window);
    case FilterSpec::SavitzkyGolay:
        if (derivative) time.requireEven();
        return savitzkyGolay(samples, f.window, f.order, derivative ? 1 : 0, time.interval());
    case FilterSpec::LowPass:
        time.requireEven();
        return butterworthFiltFilt(samples, f.order, f.cutoff, time.interval());
    }
    return samples;
}

QString filterSuffix(const FilterSpec& f)
{
    switch (f.kind) {
    case FilterSpec::MovingAverage: return QStringLiteral("-M%1").arg(f.window);
    case FilterSpec::Median: return QStringLiteral("-R%1").arg(f.window);
    case FilterSpec::SavitzkyGolay: return QStringLiteral("-SG%1.%2").arg(f.window).arg(f.order);
    case FilterSpec::LowPass: return QStringLiteral("-LP%1.%2").arg(f.order).arg(formatGeneral(f.cutoff));
    }
    return {};
}

}  // namespace kor
