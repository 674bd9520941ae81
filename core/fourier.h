#pragma once
// Spectra of equally spaced samples: the amplitude spectrum by one real FFT
// (FFTW) of the windowed record, and Welch's power spectral density.
//
// Amplitude spectrum of n samples x with window w (one-sided, bins
// k = 0 .. n/2 at k / (n T) Hz for samples T seconds apart):
//   A(k) = c(k) |sum x(j) w(j) e^(-2 pi i j k / n)| / sum w(j)
// with c = 1 for 0 Hz and, n even, the Nyquist bin, c = 2 elsewhere, so that a
// sine of amplitude a on a bin shows a at that bin (exactly so with the
// rectangular window).
//
// Welch's density: segments of L samples, each L/2 after the last (a
// remainder too short for a segment is left out), each less its own mean and
// windowed (Hann by default), P(k) = c(k) |X(k)|^2 / (fs sum w^2) averaged
// over the segments, in units^2 per Hz (fs = 1/T; c as above).
//
// The windows are the periodic ones of length n (w(j) for j = 0 .. n-1 of the
// symmetric window of length n + 1).
#include "core/analysis.h"

#include <QString>

#include <complex>
#include <optional>

namespace kor {

enum class SpectrumWindow { Rectangular, Hann, Hamming, BlackmanHarris };

// "rectangular", "hann", "hamming", "blackman-harris" (any case).
std::optional<SpectrumWindow> spectrumWindowNamed(const QString& name);
QString spectrumWindowName(SpectrumWindow w);
TArray spectrumWindowValues(SpectrumWindow w, int n);

// The one-sided DFT of n real samples: n/2 + 1 values.
std::vector<std::complex<double>> realFft(const TArray& x);

struct Spectrum {
    TArray frequency;    // Hz
    TArray value;        // amplitude (units) or density (units^2/Hz)
    bool power = false;  // Welch's density rather than an amplitude
};

// Refuses fewer than two samples and an interval that is not above zero.
Spectrum amplitudeSpectrum(const TArray& y, double interval, SpectrumWindow w = SpectrumWindow::Rectangular);
// Refuses a segment below 2 or longer than the record.
Spectrum welchDensity(const TArray& y, double interval, int segment, SpectrumWindow w = SpectrumWindow::Hann);

// The largest value above 0 Hz (at 0 Hz only for a spectrum of one bin).
struct SpectrumPeak {
    int index = -1;
    double frequency = 0;
    double value = 0;
};
SpectrumPeak spectrumPeak(const Spectrum& s);

// The values in decibels: 20 log10 of an amplitude, 10 log10 of a density;
// nothing goes below -400 dB (a value of 0 included).
TArray spectrumDecibels(const Spectrum& s);

}  // namespace kor
