/*
 * Turns sample indices into times, from a constant interval or from a strictly rising list of
 * times whose mean step then serves as the interval. timeBaseOf() chooses between the two: it
 * finds the column by name, cuts it to the sample count and has it checked, and a caught Error
 * makes it fall back to the constant interval.
 */
#include "core/timebase.h"

#include "core/datatable.h"
#include "core/numbers.h"

#include <QCoreApplication>

#include <cmath>

namespace kor {

TimeBase::TimeBase(double interval) : m_interval(interval)
{
    // The negated comparison also refuses NaN, which compares false with everything.
    if (!(interval > 0) || !std::isfinite(interval))
        throw RefusalError(QCoreApplication::translate("kor::Error", "The sample interval must be a number above zero."));
}

TimeBase TimeBase::fromTimes(TArray times)
{
    if (times.size() < 2) throw RefusalError(QCoreApplication::translate("kor::Error", "The time column needs at least two numbers."));
    // Equal neighbours are refused as well, so each step is above zero.
    for (size_t i = 1; i < times.size(); ++i)
        if (!(times[i] > times[i - 1]) || !std::isfinite(times[i]) || !std::isfinite(times[i - 1]))
            throw RefusalError(QCoreApplication::translate("kor::Error", "The time column must rise from row to row: row %1 holds %2 after %3.")
                                   .arg(i + 1)
                                   .arg(formatGeneral(times[i]), formatGeneral(times[i - 1])));
    // The mean over n - 1 steps: 0, 1, 3 give 1.5.
    TimeBase tb((times.back() - times.front()) / double(times.size() - 1));
    tb.m_times = std::move(times);
    return tb;
}

double TimeBase::at(int i) const
{
    if (m_times.empty()) return i * m_interval;
    const int n = int(m_times.size());
    if (i < n) return m_times[size_t(i)];
    // Past the end the last step repeats: with 0, 1, 3, index 4 gives 3 + 2 * 2 = 7. Index n - 2
    // exists because fromTimes() demands two times.
    return m_times.back() + (i - n + 1) * (m_times[size_t(n - 1)] - m_times[size_t(n - 2)]);
}

double TimeBase::atPoint(int point, int perSample) const
{
    if (perSample <= 1) return at(point);
    if (m_times.empty()) return point * m_interval / perSample;
    const int sample = point / perSample, within = point % perSample;
    const double t = at(sample);
    // Linear between neighbouring samples: with 0, 1, 3 and perSample 4, point 6 is sample 1,
    // within 2, so 1 + 2 * 2 / 4 = 2. After the last sample, at() supplies the extrapolated
    // neighbour.
    return within == 0 ? t : t + within * (at(sample + 1) - t) / perSample;
}

double TimeBase::interval() const { return m_interval; }

double TimeBase::unevenness() const
{
    // Stays 0 for a constant interval, which therefore passes requireEven(). Times 0, 1, 3 give
    // 0.5 / 1.5, about 0.33.
    double worst = 0;
    for (size_t i = 1; i < m_times.size(); ++i)
        worst = std::max(worst, std::abs((m_times[i] - m_times[i - 1]) - m_interval) / m_interval);
    return worst;
}

void TimeBase::requireEven() const
{
    if (unevenness() > kMaxUnevenness)
        throw RefusalError(QCoreApplication::translate("kor::Error", "The time column's steps differ by more than 1 % from their mean (%1 s): "
                                                                "a spectrum or a filter in Hz needs equally spaced samples.")
                               .arg(formatGeneral(m_interval)));
}

TimeBase timeBaseOfColumn(const DataTable& table, int column, int samples)
{
    TArray times = columnSamples(table, column);
    if (int(times.size()) < samples)
        throw Error(QCoreApplication::translate("kor::Error", "The time column holds %1 numbers, fewer than the %2 of the column.")
                        .arg(times.size())
                        .arg(samples));
    // Cut before the check, so surplus entries affect neither the rising test nor the mean step.
    times.resize(size_t(samples));
    return TimeBase::fromTimes(std::move(times));
}

bool readInterval(const QString& text, double* seconds)
{
    QString t = text.trimmed();
    // A decimal comma is accepted: "0,5" reads as 0.5.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    double v = 0;
    if (!parseNumber(t, QLatin1Char('.'), &v) || !(v > 0) || !std::isfinite(v)) return false;
    *seconds = v;
    return true;
}

int columnNamed(const DataTable& table, const QString& name)
{
    if (name.isEmpty()) return -1;
    // The leftmost column wins when several carry the same name in row 0.
    for (int c = 0; c < table.colCount(); ++c)
        if (table.cell(c, 0) == name) return c;
    return -1;
}

TimeBase timeBaseOf(const TimeChoice& choice, const DataTable& table, int samples, QString* fallback)
{
    if (fallback) fallback->clear();
    if (choice.column.isEmpty()) return TimeBase(choice.interval);
    QString why;
    try {
        const int column = columnNamed(table, choice.column);
        if (column < 0) throw Error(QCoreApplication::translate("kor::Error", "The table has no column \"%1\".").arg(choice.column));
        return timeBaseOfColumn(table, column, samples);
    } catch (const Error& e) {
        why = e.message();
    }
    if (fallback)
        *fallback = QCoreApplication::translate("kor::TimeBase", "Time from the column \"%1\": %2 Samples %3 s apart are used.")
                        .arg(choice.column, why, formatGeneral(choice.interval));
    // Outside the try, so an interval the constructor refuses still throws to the caller.
    return TimeBase(choice.interval);
}

}  // namespace kor
