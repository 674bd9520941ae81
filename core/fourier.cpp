#include "core/fourier.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace kor {

std::optional<SpectrumWindow> spectrumWindowNamed(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("rectangular")) return SpectrumWindow::Rectangular;
    if (n == QLatin1String("hann")) return SpectrumWindow::Hann;
    if (n == QLatin1String("hamming")) return SpectrumWindow::Hamming;
    if (n == QLatin1String("blackman-harris")) return SpectrumWindow::BlackmanHarris;
    return std::nullopt;
}

QString spectrumWindowName(SpectrumWindow w)
{
    switch (w) {
    case SpectrumWindow::Rectangular: return QStringLiteral("rectangular");
    case SpectrumWindow::Hann: return QStringLiteral("hann");
    case SpectrumWindow::Hamming: return QStringLiteral("hamming");
    case SpectrumWindow::BlackmanHarris: return QStringLiteral("blackman-harris");
    }
    return {};
}

TArray spectrumWindowValues(SpectrumWindow w, int n)
{
    TArray v(size_t(std::max(n, 0)), 1.0);
    if (w == SpectrumWindow::Rectangular) return v;
    // Cosine sums a0 - a1 cos x + a2 cos 2x - a3 cos 3x, x = 2 pi j / n.
    double a[4] = {0.5, 0.5, 0, 0};
    if (w == SpectrumWindow::Hamming) a[0] = 0.54, a[1] = 0.46;
    if (w == SpectrumWindow::BlackmanHarris) a[0] = 0.35875, a[1] = 0.48829, a[2] = 0.14128, a[3] = 0.01168;
    for (int j = 0; j < n; ++j) {
        const double x = 2 * M_PI * j / n;
        v[size_t(j)] = a[0] - a[1] * std::cos(x) + a[2] * std::cos(2 * x) - a[3] * std::cos(3 * x);
    }
    return v;
}

namespace {

// FFTW's planner is not thread-safe and its plans are worth keeping: one
// plan per length and alignment of the two arrays, made once (FFTW_ESTIMATE:
// no trial runs, so the first spectrum of a length costs no more than the
// later ones; it never writes to the arrays it plans for) and run through the
// new-array interface, which is thread-safe, on any arrays of that alignment.
// An out-of-place real transform leaves its input as it was.
// The plans of the process, given back (with FFTW's own memory) at its end.
struct PlanCache {
    std::mutex lock;
    std::map<std::tuple<int, int, int>, fftw_plan> plans;
    ~PlanCache()
    {
        for (auto& entry : plans)
            if (entry.second) fftw_destroy_plan(entry.second);
        fftw_cleanup();
    }
};

fftw_plan realPlan(int n, double* in, fftw_complex* out)
{
    static PlanCache cache;
    const auto key = std::make_tuple(n, fftw_alignment_of(in), fftw_alignment_of(reinterpret_cast<double*>(out)));
    std::lock_guard<std::mutex> guard(cache.lock);
    fftw_plan& p = cache.plans[key];
    if (!p) p = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
    if (!p) throw std::bad_alloc();
    return p;
}

// The transform of x(0 .. n-1) into out(0 .. n/2).
void transform(int n, const double* x, std::complex<double>* out)
{
    // std::complex<double> has the layout of fftw_complex.
    double* in = const_cast<double*>(x);
    auto* o = reinterpret_cast<fftw_complex*>(out);
    fftw_execute_dft_r2c(realPlan(n, in, o), in, o);
}

void requireInterval(double interval)
{
    if (!(interval > 0) || !std::isfinite(interval))
        throw RefusalError(QStringLiteral("The sample interval must be a number above zero."));
}

void requireFinite(const TArray& y)
{
    for (double v : y)
        if (!std::isfinite(v))
            throw RefusalError(QStringLiteral("The column holds a value that is not a finite number."));
}

TArray binFrequencies(int n, double interval)
{
    TArray f(size_t(n / 2 + 1));
    for (size_t k = 0; k < f.size(); ++k) f[k] = double(k) / (n * interval);
    return f;
}

// c(k) of the one-sided spectra: 1 at 0 Hz and at an even length's Nyquist bin.
inline double sideFactor(size_t k, int n) { return (k == 0 || (n % 2 == 0 && k == size_t(n / 2))) ? 1.0 : 2.0; }

}  // namespace

std::vector<std::complex<double>> realFft(const TArray& x)
{
    const int n = int(x.size());
    if (n == 0) return {};
    std::vector<std::complex<double>> out(size_t(n / 2 + 1));
    transform(n, x.data(), out.data());
    return out;
}

Spectrum amplitudeSpectrum(const TArray& y, double interval, SpectrumWindow w)
{
    requireInterval(interval);
    requireFinite(y);
    const int n = int(y.size());
    if (n < 2) throw RefusalError(QStringLiteral("A spectrum needs at least two numbers."));
    const TArray win = spectrumWindowValues(w, n);
    double sum = 0;
    for (double v : win) sum += v;
    TArray in(y.size());
    for (size_t j = 0; j < in.size(); ++j) in[j] = y[j] * win[j];
    std::vector<std::complex<double>> out(size_t(n / 2 + 1));
    transform(n, in.data(), out.data());
    Spectrum s;
    s.frequency = binFrequencies(n, interval);
    s.value.resize(s.frequency.size());
    for (size_t k = 0; k < s.value.size(); ++k) s.value[k] = sideFactor(k, n) * std::abs(out[k]) / sum;
    return s;
}

Spectrum welchDensity(const TArray& y, double interval, int segment, SpectrumWindow w)
{
    requireInterval(interval);
    requireFinite(y);
    const int n = int(y.size());
    if (segment < 2 || segment > n)
        throw RefusalError(QStringLiteral("The segment of the density must hold from 2 samples to the whole column "
                                          "(%1).")
                               .arg(n));
    const TArray win = spectrumWindowValues(w, segment);
    double power = 0;
    for (double v : win) power += v * v;
    const int step = segment - segment / 2;
    const int count = (n - segment) / step + 1;
    Spectrum s;
    s.power = true;
    s.frequency = binFrequencies(segment, interval);
    s.value.assign(s.frequency.size(), 0.0);
    TArray in(static_cast<size_t>(segment));
    std::vector<std::complex<double>> out(s.value.size());
    for (int c = 0; c < count; ++c) {
        const double* seg = y.data() + size_t(c) * size_t(step);
        double mean = 0;
        for (int j = 0; j < segment; ++j) mean += seg[j];
        mean /= segment;
        for (int j = 0; j < segment; ++j) in[size_t(j)] = (seg[j] - mean) * win[size_t(j)];
        transform(segment, in.data(), out.data());
        for (size_t k = 0; k < s.value.size(); ++k) s.value[k] += std::norm(out[k]);
    }
    const double scale = interval / (power * count);
    for (size_t k = 0; k < s.value.size(); ++k) s.value[k] *= sideFactor(k, segment) * scale;
    return s;
}

SpectrumPeak spectrumPeak(const Spectrum& s)
{
    SpectrumPeak p;
    if (s.value.empty()) return p;
    const size_t from = s.value.size() > 1 ? 1 : 0;
    p.index = int(std::max_element(s.value.begin() + long(from), s.value.end()) - s.value.begin());
    p.frequency = s.frequency[size_t(p.index)];
    p.value = s.value[size_t(p.index)];
    return p;
}

TArray spectrumDecibels(const Spectrum& s)
{
    TArray db(s.value.size());
    const double factor = s.power ? 10.0 : 20.0;
    for (size_t k = 0; k < db.size(); ++k)
        db[k] = s.value[k] > 0 ? std::max(-400.0, factor * std::log10(s.value[k])) : -400.0;
    return db;
}

}  // namespace kor
