#include "core/timebase.h"

#include "core/numbers.h"

#include <cmath>

namespace kor {

TimeBase::TimeBase(double interval) : m_interval(interval)
{
    if (!(interval > 0) || !std::isfinite(interval))
        throw RefusalError(QStringLiteral("The sample interval must be a number above zero."));
}

TimeBase TimeBase::fromTimes(TArray times)
{
    if (times.size() < 2) throw RefusalError(QStringLiteral("The time column needs at least two numbers."));
    for (size_t i = 1; i < times.size(); ++i)
        if (!(times[i] > times[i - 1]) || !std::isfinite(times[i]) || !std::isfinite(times[i - 1]))
            throw RefusalError(QStringLiteral("The time column must rise from row to row: row %1 holds %2 after %3.")
                                   .arg(i + 1)
                                   .arg(formatGeneral(times[i]), formatGeneral(times[i - 1])));
    TimeBase tb((times.back() - times.front()) / double(times.size() - 1));
    tb.m_times = std::move(times);
    return tb;
}

double TimeBase::at(int i) const
{
    if (m_times.empty()) return i * m_interval;
    const int n = int(m_times.size());
    if (i < n) return m_times[size_t(i)];
    return m_times.back() + (i - n + 1) * (m_times[size_t(n - 1)] - m_times[size_t(n - 2)]);
}

double TimeBase::interval() const { return m_interval; }

double TimeBase::unevenness() const
{
    double worst = 0;
    for (size_t i = 1; i < m_times.size(); ++i)
        worst = std::max(worst, std::abs((m_times[i] - m_times[i - 1]) - m_interval) / m_interval);
    return worst;
}

void TimeBase::requireEven() const
{
    if (unevenness() > kMaxUnevenness)
        throw RefusalError(QStringLiteral("The time column's steps differ by more than 1 % from their mean (%1 s): "
                                          "a spectrum or a filter in Hz needs equally spaced samples.")
                               .arg(formatGeneral(m_interval)));
}

TimeBase timeBaseOfColumn(const DataTable& table, int column, int samples)
{
    TArray times = columnSamples(table, column);
    if (int(times.size()) < samples)
        throw Error(QStringLiteral("The time column holds %1 numbers, fewer than the %2 of the column.")
                        .arg(times.size())
                        .arg(samples));
    times.resize(size_t(samples));
    return TimeBase::fromTimes(std::move(times));
}

}  // namespace kor
