#pragma once
// What each drawn series of the workbench's charts was made from, kept beside
// its chart for as long as the series shows it: the column's samples and the
// curve before scaling. Construct remembers them; Export curves and the
// command line's export read them back with the values the series holds.
#include "core/analysis.h"
#include "ui/curves_csv.h"

#include <QList>
#include <QString>
#include <QVector>

#include <memory>

namespace kor {
class Chart;
}

namespace wb {

struct CurveSource {
    QString title;             // names the series' columns in the file
    QString intermediateName;  // "smoothed", "derivative" or "unsmoothed"
    // Shared, not copied: the copies of a source (a portrait's second chart)
    // and a curve that is the samples themselves hold one array.
    std::shared_ptr<const kor::TArray> original;      // the column's samples
    std::shared_ptr<const kor::TArray> intermediate;  // the curve before scaling, one value a drawn point
    bool spline = false;       // spline points (100 a second), else samples (2 a second)
    bool horizontal = false;   // drawn as the X of its series (a portrait), else as Y
};

// The source of a curve drawn from a column: its samples and the curve of
// the smoothing (the samples themselves without one); `derivative` names
// what the curve is.
CurveSource curveSource(const QString& title, const kor::TArray& samples, const kor::TArray& curve, int smoothing,
                        bool derivative);

// Series `series` of the chart shows these sources (one for a time curve,
// two for a portrait: horizontal and vertical); replaces what it had.
void rememberCurves(kor::Chart* chart, int series, const QVector<CurveSource>& sources);

// A portrait and its second chart: the portrait's series 0 draws x
// horizontally and y vertically, the second chart's series 0 and 1 the same
// two curves against time.
void rememberPortraitCurves(kor::Chart* portrait, kor::Chart* second, CurveSource x, CurveSource y);

// Every visible series with points of the charts that has a source, as
// numbers: one record a source, with one row a drawn point.
QVector<kor::CurveColumns> drawnCurves(const QList<kor::Chart*>& charts);

}  // namespace wb
