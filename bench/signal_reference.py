#!/usr/bin/env python3
"""The reference timings of bench_signal: scipy.signal and numpy over the
same signal as the benchmark (built here by the same formula). Prints the
best of REPEATS calls of CASE in milliseconds.

    signal_reference.py CASE SAMPLES REPEATS
"""
import sys
import time

import numpy as np
from scipy import ndimage, signal


def main():
    case, n, repeats = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    i = np.arange(n, dtype=float)
    y = 3.0 * np.sin(0.013 * i) + 0.5 * np.cos(0.17 * i) + 0.1 * np.sin(1.7 * i)
    calls = {
        "moving-average": lambda: ndimage.uniform_filter1d(y, 21),
        "median": lambda: signal.medfilt(y, 21),
        # scipy's faster median, beside the one of scipy.signal.
        "median-ndimage": lambda: ndimage.median_filter(y, 21),
        "savgol": lambda: signal.savgol_filter(y, 21, 3),
        "savgol-derivative": lambda: signal.savgol_filter(y, 21, 3, deriv=1, delta=0.001),
        "lowpass": lambda: signal.filtfilt(*signal.butter(4, 50, fs=1000), y),
        "fft": lambda: np.fft.rfft(y),
        "welch": lambda: signal.welch(y, fs=1000, nperseg=1024),
    }
    call = calls[case]
    call()
    best = float("inf")
    for _ in range(repeats):
        t = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - t)
    print(best * 1e3)


if __name__ == "__main__":
    main()
