#pragma once
// What a chart's drawn series stand for in the user's own numbers: for each
// drawn point its time, the column's value before any scaling, the smoothed
// or derivative value before scaling, and the drawn (scaled) coordinate.
// Every page that draws keeps one record per drawn coordinate next to the
// chart series, filled as the points are drawn, so the readout and the
// curve export read the same values the picture was made from.
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

namespace kor {

struct SeriesRecord {
    // The record's name in a readout or a file header: the series title
    // (P1-L7, d(P1-S)), or the caption of the portrait axis it gives.
    QString title;
    // The chart series it describes (its object name: Series1, Series6, ...)
    // and which of that series' coordinates it gives: a schedule gives Y
    // only; a portrait has one record for X and one for Y.
    QString series;
    bool horizontal = false;
    // The column the values come from.
    QString column;
    // What `intermediate` holds ("P1-L7", "d(P1-S)"; empty when the series is
    // the raw column) and its unit ("per s" for a derivative, else empty).
    QString intermediateName;
    QString unit;

    // One entry per drawn point, index for index with the chart series.
    QVector<double> time;          // seconds, by the tab's own clock
    QVector<int> sample;           // the sample of the column the point stands at
    QVector<double> original;      // the column's value at that sample
    QVector<double> intermediate;  // smoothed or derivative value; empty when none
    QVector<double> drawn;         // the drawn coordinate (scaled)

    int count() const { return int(drawn.size()); }
    bool hasIntermediate() const { return !intermediate.isEmpty(); }
    void clear()
    {
        time.clear();
        sample.clear();
        original.clear();
        intermediate.clear();
        drawn.clear();
    }
};

// The records of one chart, in the order of its series (X before Y).
using SeriesRecords = std::vector<SeriesRecord>;

// Where the points of one coordinate of a drawn series come from, kept by
// the chart beside the series (Chart::setSeriesSource): the column's
// samples and the curve before scaling, taken when the construction is
// made, so that a later construction on another tab changes nothing here.
// The record of any drawn point follows from it in constant time. It is the
// one record of the series' numbers: the readout, the cursors and the curve
// export read it, and its arrays are shared, never copied, by the sources
// that show the same curve (a portrait's second chart, a curve that is the
// samples themselves).
struct SeriesSource {
    using Numbers = std::shared_ptr<const std::vector<double>>;
    QString title;             // the record's name (series title or axis caption)
    QString column;            // the column's name
    QString intermediateName;  // what `intermediate` is; empty for the raw column
    QString unit;              // "per s" for a derivative
    Numbers original;          // the column's samples (never null in a kept source)
    Numbers intermediate;      // the curve before scaling; null: the raw column
    double factor = 1;         // intermediate value = curve value * factor
    int pointsPerSample = 1;   // 50 for the points of a spline
    double secondsPerPoint = 0.5;
    // The curve index of a point is its X (the two schedules under a
    // portrait start wherever a run stood when they were shown).
    bool indexFromX = false;
    // In an exported curves file: the name of the series' columns and what
    // its middle column holds ("smoothed", "derivative" or "unsmoothed").
    QString fileTitle;
    QString fileIntermediateName;

    // The raw column: no curve besides the samples.
    bool raw() const { return !intermediate || intermediate->empty(); }
    // The curve a point's index counts along: the samples for the raw column.
    const std::vector<double>& curve() const { return intermediate ? *intermediate : *original; }

    struct Value {
        int index = 0;  // index into the curve
        double time = 0;
        int sample = 0;
        double original = 0;
        double intermediate = 0;
        bool hasIntermediate = false;
        bool valid = false;
    };
    // The values of curve point `index` (valid false beyond the curve).
    Value at(int index) const;
};

}  // namespace kor
