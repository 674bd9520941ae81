#pragma once
// Charts set up the way the workbench sets up its schedule chart, its phase
// portrait and one of its five small charts, with signals to draw; shared by
// the chart tests and the chart benchmark.
#include "ui/chart.h"
#include "ui/schedule_palette.h"

#include <QColor>

#include <cmath>
#include <cstdint>

namespace kor::test {

inline const char* const kScheduleNames[6] = {"Series1", "Series7", "Series2", "Series3", "Series4", "Series5"};

inline void setUpSchedule(Chart& c)
{
    for (int i = 0; i < 6; ++i) c.addSeries(QString::fromLatin1(kScheduleNames[i]), kSchedulePalette[size_t(i)]);
    c.drawing().setLeftAxisRange(-1.01, 1.01);
    c.drawing().setBottomAxisRange(0, 1);
    c.drawing().setAxisLabelsVisible(true, false);
    c.drawing().setAxesThroughMiddle(true, false);
    c.drawing().setLeftGridDashed(true);
    c.drawing().setLegendVisible(true);
    c.drawing().setLegendPlace(Chart::LegendPlace::Right);
    c.interaction().setZoomEnabled(true, 100);
    c.interaction().setPanEnabled(true);
}

inline void setUpPortrait(Chart& c)
{
    c.addSeries(QStringLiteral("Series6"), QColor(128, 0, 0));
    c.drawing().setLeftAxisRange(-1.01, 1.01);
    c.drawing().setBottomAxisRange(-1.01, 1.01);
    c.drawing().setAxisLabelsVisible(false, false);
    c.drawing().setAxesThroughMiddle(true, true);
    c.drawing().setLegendPlace(Chart::LegendPlace::Top);
    c.drawing().setLegendSymbols(false);
    c.interaction().setZoomEnabled(true, 10);
    c.interaction().setPanEnabled(true);
}

inline void setUpSmallSchedule(Chart& c, double bottomMax)
{
    for (int i = 0; i < 6; ++i) c.addSeries(QStringLiteral("LineSeries%1").arg(2 + 7 * i), kSchedulePalette[size_t(i)]);
    c.drawing().setLeftAxisRange(-1.02, 1.02);
    c.drawing().setBottomAxisRange(0, bottomMax);
    c.drawing().setAxisLabelsVisible(false, false);
    c.drawing().setLeftGridDashed(true);
    c.drawing().setBottomGridDashed(true, 5);
}

// A measured-looking signal in -1..1: a few waves plus reproducible noise.
inline double signalValue(int series, int i, int n)
{
    const double t = double(i) / std::max(1, n - 1);
    std::uint32_t h = std::uint32_t(i) * 2654435761u + std::uint32_t(series) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    const double noise = (double(h % 10000) / 10000.0 - 0.5) * 0.12;
    const double v = 0.75 * std::sin(2 * M_PI * (t * (2 + series) + series * 0.15)) * std::cos(2 * M_PI * t * 0.5) + noise;
    return std::clamp(v, -1.0, 1.0);
}

// Fills series s of c with n points of signal k at X = i / (n - 1).
inline void fillSchedule(ChartSeries* s, int k, int n, int from = 0, int to = -1)
{
    if (to < 0) to = n;
    for (int i = from; i < to; ++i) s->addXY(double(i) / (n - 1), signalValue(k, i, n));
}

// A phase-portrait trajectory: a damped oscillation against its derivative.
inline void fillPortrait(ChartSeries* s, int n, int from = 0, int to = -1)
{
    if (to < 0) to = n;
    for (int i = from; i < to; ++i) {
        const double t = 12 * M_PI * i / std::max(1, n - 1);
        const double a = std::exp(-t / 60);
        s->addXY(a * std::cos(t) * 0.95, a * (-std::sin(t) * 0.95 - std::cos(t) / 60) * 0.97);
    }
}

}  // namespace kor::test
