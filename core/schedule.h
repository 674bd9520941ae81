#pragma once
// What one schedule of the Schedule tab shows, apart from the chart: the
// title of its series and the curve it draws with the normaliser its points
// are scaled by (kvn::Normir). The window's graph and korvane_batch both use
// these, so a curve written from the command line is the one on the chart.
#include "core/analysis.h"

#include <QString>

namespace kor {

// The column's name; with least squares "-L" and the degree text (Pulse-L7),
// with the spline "-S" (Pulse-S); a derivative wraps it as d(Pulse-S).
// smoothing: kSmoothLsm, kSmoothSpline or kSmoothNone.
QString scheduleTitle(const QString& name, int smoothing, const QString& degreeText, bool derivative);

// The array a schedule draws and its normaliser: the column samples with the
// sample normaliser for kSmoothNone (a raw curve has no derivative), the
// least-squares values or derivative, or the spline values or derivative.
struct ScheduleCurve {
    const TArray* points = nullptr;
    double norm = 0.0;
};
ScheduleCurve scheduleCurve(const AnalysisState& st, int smoothing, bool derivative);

}  // namespace kor
