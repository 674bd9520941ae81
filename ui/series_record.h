#pragma once
// What a chart's drawn series stand for in the user's own numbers: for each
// drawn point its time, the column's value before any scaling, the smoothed
// or derivative value before scaling, and the drawn (scaled) coordinate.
// Every page that draws keeps one record per drawn coordinate next to the
// chart series, filled as the points are drawn, so the readout and the
// curve export read the same values the picture was made from.
#include "core/timebase.h"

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
    QVector<double> intermediate;  // smoothed or derivative value; for the raw column the sample
    QVector<double> drawn;         // the drawn coordinate (scaled)

    int count() const { return int(drawn.size()); }
    bool hasIntermediate() const { return !intermediateName.isEmpty(); }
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
    double factor = 1;         // intermediate value = curve value * factor (1 / the sample interval: per sample step to per s)
    int pointsPerSample = 1;   // 50 for the points of a spline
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
    // The tab's clock when the curve was made: null for samples
    // kStandardInterval apart, else the interval or the time column in use.
    std::shared_ptr<const TimeBase> time;
    // Seconds between two samples (a time column's mean step), and between
    // two points of the curve.
    double sampleInterval() const { return time ? time->interval() : kStandardInterval; }
    double secondsPerPoint() const { return sampleInterval() / (pointsPerSample > 1 ? pointsPerSample : 1); }
    // The samples' times, for the statistics of a stretch.
    TimeBase sampleTimes() const { return time ? *time : TimeBase(); }
};

// What drawn point j of a series stands for: the one rule that the hover
// readout, the cursors, Export curves and the command line's export all
// read a point by.
//
// - The curve index is j, or the point's X where the source says so (the two
//   schedules under a portrait).
// - The time is the tab's clock (the source's time base, samples 0.5 s apart
//   without one), and a spline's 50 points share a sample interval evenly,
//   so curve point i is at i / (2 pointsPerSample) s on the designed clock;
//   point 50 k is drawn where sample k is.
// - A point stands at a sample when its time is that sample's: every point
//   of a curve over the samples, and every 50th spline point (50 k at sample
//   k). Only there does it have the column's value; between samples it has
//   none (NaN).
// - The curve's value is the smoothed value, or the derivative per second
//   (the derivative per sample step over the sample interval) with the unit "per s";
//   for the raw column it is the sample itself.
struct DrawnPoint {
    bool valid = false;  // the point has a place on its curve
    int index = 0;       // on the curve: sample or spline point
    double time = 0;
    bool atSample = false;
    int sample = 0;  // the sample it stands at, or the last one before it
    double original = 0;
    bool smoothed = false;  // a curve besides the samples: `value` is its value
    double value = 0;
    double drawn = 0;  // the drawn coordinate (scaled)
};
DrawnPoint drawnPoint(const SeriesSource& src, int j, double x, double y, bool horizontal);
// The same for point `index` of the curve itself (no drawn value).
DrawnPoint curvePoint(const SeriesSource& src, int index);

}  // namespace kor
