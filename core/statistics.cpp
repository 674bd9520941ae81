/*
 * Computes the figures of a stretch of samples and lays them out as text. sampleStatistics() fills
 * the struct, statisticsFigures() turns it into an array, and statisticsText() pairs two such
 * arrays with the names from statisticsNames(). Array and names are matched by index alone, so
 * their orders must change together.
 */
#include "core/statistics.h"

#include "core/numbers.h"
#include "core/fourier.h"

#include <algorithm>
#include <cmath>

namespace kor {

SampleStatistics sampleStatistics(const TArray& y, int first, int last, const TimeBase& time)
{
    if (first > last) std::swap(first, last);
    // Clipping follows the exchange, so a stretch wholly outside the array ends with last below
    // first and is refused, as is an empty array.
    first = std::max(first, 0);
    last = std::min(last, int(y.size()) - 1);
    if (last < first) throw RefusalError(QStringLiteral("There are no samples between the cursors."));
    SampleStatistics s;
    s.count = last - first + 1;
    const double* v = y.data() + first;
    const int n = s.count;
    double sum = 0, squares = 0;
    s.minimum = s.maximum = v[0];
    for (int i = 0; i < n; ++i) {
        sum += v[i];
        squares += v[i] * v[i];
        s.minimum = std::min(s.minimum, v[i]);
        s.maximum = std::max(s.maximum, v[i]);
    }
    s.mean = sum / n;
    s.rms = std::sqrt(squares / n);
    s.peakToPeak = s.maximum - s.minimum;
    // Two passes: the deviations from the mean, not the difference of two
    // large sums.
    double dev = 0, tMean = 0;
    // Times are taken relative to their mean, so the slope is the sum of t * d over the sum of t *
    // t. Values 1 and 3 at 0 s and 1 s give 1 / 0.5, a slope of 2 per second, with a deviation of
    // 1.
    for (int i = 0; i < n; ++i) tMean += time.at(first + i);
    tMean /= n;
    double stt = 0, sty = 0;
    for (int i = 0; i < n; ++i) {
        const double d = v[i] - s.mean;
        const double t = time.at(first + i) - tMean;
        dev += d * d;
        stt += t * t;
        sty += t * d;
    }
    s.deviation = std::sqrt(dev / n);
    // A single sample has no spread in time; the test avoids dividing by zero and gives 0.
    s.slope = stt > 0 ? sty / stt : 0.0;
    if (n >= 4) {
        TArray centred(v, v + n);
        // The mean is taken off so that a constant offset does not swamp the spectrum.
        for (double& e : centred) e -= s.mean;
        s.dominantFrequency = spectrumPeak(amplitudeSpectrum(centred, time.interval())).frequency;
    }
    return s;
}

std::array<double, kStatisticsFigures> statisticsFigures(const SampleStatistics& s)
{
    // The order must match the rows of the table in statisticsNames().
    return {double(s.count), s.mean,       s.rms,   s.deviation,        s.minimum,
            s.maximum,       s.peakToPeak, s.slope, s.dominantFrequency};
}

QStringList statisticsNames(bool russian)
{
    static const char* const names[kStatisticsFigures][2] = {
        {"Count", "Количество"},
        {"Mean", "Среднее"},
        {"RMS", "Среднеквадратичное"},
        {"Standard deviation", "Стандартное отклонение"},
        {"Minimum", "Минимум"},
        {"Maximum", "Максимум"},
        {"Peak to peak", "Размах"},
        {"Slope, per s", "Наклон, в секунду"},
        {"Dominant frequency, Hz", "Основная частота, Гц"},
    };
    QStringList out;
    for (const auto& n : names) out.append(QString::fromUtf8(n[russian ? 1 : 0]));
    return out;
}

QString statisticsText(const SampleStatistics& original, const SampleStatistics& drawn, bool russian)
{
    const auto a = statisticsFigures(original), b = statisticsFigures(drawn);
    const QStringList names = statisticsNames(russian);
    // The header starts with a tab because the names' column has no title.
    QString out = QLatin1Char('\t') + QString::fromUtf8(russian ? "Столбец" : "Column") + QLatin1Char('\t') +
                  QString::fromUtf8(russian ? "Кривая" : "Curve") + QLatin1Char('\n');
    for (int i = 0; i < kStatisticsFigures; ++i)
        out += names[i] + QLatin1Char('\t') + formatGeneral(a[size_t(i)]) + QLatin1Char('\t') +
               formatGeneral(b[size_t(i)]) + QLatin1Char('\n');
    return out;
}

}  // namespace kor
