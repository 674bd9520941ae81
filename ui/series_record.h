#pragma once
// One drawn series as numbers: for each of its drawn points the time by its
// tab's rule (two samples a second, 100 spline points a second), the value of
// the column before anything was done to it (NaN where the point lies
// between samples), the smoothed or derivative value before scaling, and the
// value drawn (scaled into -1 .. 1).
#include <QString>
#include <QVector>

namespace kor {

struct SeriesRecord {
    QString title;
    QVector<double> time, original, intermediate, drawn;
};

}  // namespace kor
