#pragma once
// Filters of a sampled signal beyond least squares and the spline: the
// centred moving average, the running median, the Savitzky-Golay filter (and
// its derivative) and the zero-phase Butterworth low-pass.
//
// Each takes the samples in order (equally spaced) and returns as many
// values; each checks its parameters first and throws kor::RefusalError with
// the message for the user when they cannot be applied, computing nothing.
// None keeps any state, so they are safe on any thread.
//
// The edges (where a window would reach past the first or last sample):
// - moving average and running median: the window shrinks symmetrically to
//   the samples there are on both sides, so sample i uses the 2k+1 samples
//   i-k .. i+k with k = min(N/2, i, n-1-i). The first and the last value are
//   the samples themselves, and every value stays centred (no shift, no
//   invented samples).
// - Savitzky-Golay: the polynomial fitted to the first (last) W samples is
//   evaluated at the first (last) W/2 positions, so the edges follow the
//   same polynomial order as the middle.
// - Butterworth: forward and backward through the filter as a cascade of
//   second-order sections. The signal is first extended at both ends by
//   3 * (order + 1) samples reflected through the end sample (odd extension:
//   2 x[0] - x[k], 2 x[n-1] - x[n-1-k]), or by n - 1 samples when the record
//   is shorter than that; each pass starts from the filter's steady state for
//   its first input, and the extension is cut off afterwards.
#include "core/analysis.h"
#include "core/timebase.h"

namespace kor {

// The limits the parameters are checked against.
constexpr int kMaxFilterWindow = kMaxSamples;
constexpr int kMaxSavgolOrder = 10;
constexpr int kMaxButterworthOrder = 8;

// The centred moving average over an odd window of n samples (1 .. kMaxFilterWindow).
TArray movingAverage(const TArray& y, int window);

// The running median over an odd window (1 .. kMaxFilterWindow).
TArray runningMedian(const TArray& y, int window);

// The Savitzky-Golay filter: the least-squares polynomial of `order` over
// each odd `window` of samples (order < window, order <= kMaxSavgolOrder,
// window <= number of samples), evaluated at the window's centre, or its
// `derivative`-th derivative (0 .. order) in units per second for samples
// `interval` seconds apart.
TArray savitzkyGolay(const TArray& y, int window, int order, int derivative = 0, double interval = 1.0);

// The weights of the Savitzky-Golay filter at position `at` (0 .. window-1)
// of a window: the value there is the sum of weight(j) * y(j) over the window.
// For the derivative, the weights are per sample step.
TArray savitzkyGolayWeights(int window, int order, int derivative, int at);

// One second-order section: b0 + b1 z^-1 + b2 z^-2 over 1 + a1 z^-1 + a2 z^-2.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// The digital Butterworth low-pass of `order` (1 .. 8) and cut-off `cutoffHz`
// (-3 dB) for samples `interval` seconds apart, by the bilinear transform
// with the cut-off pre-warped, as ceil(order / 2) sections (a first-order one
// last for an odd order), each with a gain of 1 at 0 Hz. Refuses a cut-off
// outside 0 .. the Nyquist frequency 1 / (2 interval), exclusive.
std::vector<Biquad> butterworthLowPass(int order, double cutoffHz, double interval);

// The zero-phase low-pass: the Butterworth filter forward and backward, with
// the padding described at the top. Refuses fewer than two samples.
TArray butterworthFiltFilt(const TArray& y, int order, double cutoffHz, double interval);

// One of the filters above with its parameters, as a construction chooses it.
struct FilterSpec {
    enum Kind { MovingAverage, Median, SavitzkyGolay, LowPass } kind = MovingAverage;
    int window = 0;     // moving average, median, Savitzky-Golay
    int order = 0;      // Savitzky-Golay polynomial, low-pass order
    double cutoff = 0;  // low-pass, Hz
};

// The filter over the samples at the times of `time` (its derivative with
// `derivative`, Savitzky-Golay only, in units per second). The low-pass and a
// derivative refuse a time column more uneven than TimeBase::kMaxUnevenness.
TArray applyFilter(const FilterSpec& f, const TArray& samples, const TimeBase& time, bool derivative = false);

// The title suffix: -M21, -R7, -SG11.3, -LP4.50 (the cut-off in the general
// number format).
QString filterSuffix(const FilterSpec& f);

}  // namespace kor
