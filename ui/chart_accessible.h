#pragma once
// What assistive tools are told of a chart: its name (the accessible name
// its page gives it) and a description of what it shows, made when asked.
#include <QString>

namespace kor {

class Chart;

// "A: 40 points, x from 0 to 39, y from -1 to 1; B: ..." over the visible
// series that hold points, or that none is drawn.
QString describeChart(const Chart& chart);

// Makes every kor::Chart answer the accessibility bus as a chart whose
// description is describeChart(); installed once, by the first chart.
void installChartAccessible();

}  // namespace kor
