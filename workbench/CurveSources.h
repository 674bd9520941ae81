#pragma once
// What each drawn series of the workbench's charts was made from, kept by
// its chart for as long as the series shows it (kor::SeriesSource, one
// record a coordinate): the column's samples and the curve before scaling,
// taken once at Construct. The hover readout and the cursors read the record,
// and so do Export curves and the command line's export, with the values the
// series holds.
#include "core/analysis.h"
#include "core/timebase.h"
#include "ui/curves_csv.h"

#include <QList>
#include <QString>
#include <QVector>

#include <memory>

namespace kor {
class Chart;
}

namespace wb {

// A curve as Construct has it, nothing copied yet: the column's samples and
// the curve drawn from them before scaling (the samples themselves without a
// smoothing).
struct DrawnCurve {
    QString title;   // the series title or the portrait axis caption (P1-L7, d(P1-S))
    QString column;  // the column's name
    const kor::TArray& samples;
    const kor::TArray& curve;
    kor::Smoothing smoothing;
    // The curve is the derivative: per sample step, told per second (over
    // the sample interval).
    bool derivative = false;
    // The clock of the construction: null for samples 0.5 s apart.
    std::shared_ptr<const kor::TimeBase> time;
};

// Series `series` of the chart draws the curve as its Y against time;
// replaces what it had. Spline points are 50 a sample interval.
void rememberCurve(kor::Chart* chart, int series, const DrawnCurve& curve);

// A portrait and its second chart: the portrait's series 0 draws x
// horizontally and y vertically, the second chart's series 0 (red: X) and 1
// (blue: Y) the same two curves against time, their points standing at their
// curve index. One copy of each curve's numbers serves all four.
void rememberPortrait(kor::Chart* portrait, kor::Chart* second, const DrawnCurve& x, const DrawnCurve& y);

// Every visible series with points of the charts that has a source, as
// numbers: one record a source (X before Y), with one row a drawn point.
QVector<kor::CurveColumns> drawnCurves(const QList<kor::Chart*>& charts);

}  // namespace wb
