#!/usr/bin/env python3
"""The same filters, spectra and statistics by scipy.signal and numpy, as an
outside check of the suite's own. Reads a JSON list of series
({"name", "interval", "values"}) from argv[1] and writes to argv[2] a JSON
object: for each series name, the results by case name. Each filter's edge
rule that scipy has no mode for is written out here plainly, from the
documented rule, beside scipy's result for the middle.
"""
import json
import sys

import numpy as np
from scipy import signal


def shrinking(x, window, reduce):
    half = window // 2
    n = len(x)
    out = np.empty(n)
    for i in range(n):
        k = min(half, i, n - 1 - i)
        out[i] = reduce(x[i - k:i + k + 1])
    return out


def moving_average(x, window):
    out = shrinking(x, window, np.mean)
    half = window // 2
    # The middle by scipy's own convolution.
    out[half:len(x) - half] = np.convolve(x, np.ones(window) / window, mode="valid")
    return out


def running_median(x, window):
    out = shrinking(x, window, np.median)
    half = window // 2
    out[half:len(x) - half] = signal.medfilt(x, window)[half:len(x) - half]
    return out


WINDOWS = {"rectangular": "boxcar", "hann": "hann", "hamming": "hamming", "blackman-harris": "blackmanharris"}


def amplitude(x, window):
    n = len(x)
    w = signal.get_window(WINDOWS[window], n)
    a = np.abs(np.fft.rfft(x * w)) / w.sum()
    a[1:] *= 2
    if n % 2 == 0:
        a[-1] /= 2
    return a


def series_results(s):
    x = np.asarray(s["values"], dtype=float)
    dt = s["interval"]
    fs = 1.0 / dt
    t = np.arange(len(x)) * dt
    r = {}
    r["average 9"] = moving_average(x, 9)
    r["average 31"] = moving_average(x, 31)
    r["median 7"] = running_median(x, 7)
    r["median 21"] = running_median(x, 21)
    r["savgol 11.3"] = signal.savgol_filter(x, 11, 3)
    r["savgol 21.5"] = signal.savgol_filter(x, 21, 5)
    r["savgol 15.4 d1"] = signal.savgol_filter(x, 15, 4, deriv=1, delta=dt)
    r["savgol 9.2 d2"] = signal.savgol_filter(x, 9, 2, deriv=2, delta=dt)
    for order, part in ((1, 0.1), (2, 0.3), (4, 0.2), (5, 0.15), (8, 0.25)):
        b, a = signal.butter(order, part * fs / 2, fs=fs)
        r["lowpass %d %g" % (order, part)] = signal.filtfilt(b, a, x)
    for w in WINDOWS:
        r["amplitude " + w] = amplitude(x, w)
    seg = 128 if len(x) < 2000 else 512
    for w in ("hann", "hamming", "rectangular"):
        f, p = signal.welch(x, fs=fs, window=WINDOWS[w], nperseg=seg)
        r["welch %d %s" % (seg, w)] = p
    r["welch frequency"] = f
    centred = x - x.mean()
    spectrum = np.abs(np.fft.rfft(centred))
    r["statistics"] = [len(x), np.mean(x), np.sqrt(np.mean(x * x)), np.std(x), np.min(x), np.max(x),
                       np.ptp(x), np.polyfit(t, x, 1)[0],
                       (np.argmax(spectrum[1:]) + 1) / (len(x) * dt)]
    return {k: [float(v) for v in vals] for k, vals in r.items()}


def main():
    with open(sys.argv[1]) as f:
        series = json.load(f)
    out = {s["name"]: series_results(s) for s in series}
    with open(sys.argv[2], "w") as f:
        json.dump(out, f)


if __name__ == "__main__":
    main()
