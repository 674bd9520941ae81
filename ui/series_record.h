#pragma once
// What a chart's drawn series stand for in the user's own numbers: for each
// drawn point its time, the column's value before any scaling, the smoothed
// or derivative value before scaling, and the drawn (scaled) coordinate.
// Every page that draws keeps one record per drawn coordinate next to the
// chart series, filled as the points are drawn, so the readout and the
// curve export read the same values the picture was made from.
#include <QString>
#include <QVector>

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

}  // namespace kor
