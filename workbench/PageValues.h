#pragma once
// What the pages tell their charts about the values they draw (the series
// sources behind the hover readout, the cursors and the curve records), the
// status bar those values are told in, and the tail option of the two
// portrait tabs.
#include "core/analysis.h"
#include "ui/chart.h"
#include "ui/series_record.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QString>

class QGroupBox;

namespace wb {

class MainWindow;

// The source of a curve drawn from a column: `samples` are the column's,
// `curve` the smoothed curve or its derivative (nullptr for the raw column).
// A derivative is per sample step; samples lie 0.5 s apart, so its values
// are told per second. Spline points are 100 a second, samples 2.
kor::SeriesSource curveSource(const QString& title, const QString& column, const kor::TArray& samples,
                              const kor::TArray* curve, bool spline, bool derivative);

// A portrait's X and Y sources, and those of the two schedules under it
// (red: X, blue: Y; their points stand at their curve index).
void describePortrait(kor::Chart* portrait, kor::Chart* schedules, const kor::SeriesSource& x,
                      const kor::SeriesSource& y);

// The status bar of the window and every chart's readout in it; the
// cursor entries after the schedule chart's designed pop-up menu.
void showChartValues(MainWindow& w);

// ------------------------------------------------------------------ the tail

constexpr int kTailMin = 50;
constexpr int kTailMax = 5000;
constexpr int kTailDefault = 500;

// "Tail" and its length N, on a portrait tab and in the options dialog.
struct TailControls {
    QCheckBox* on = nullptr;
    QSpinBox* length = nullptr;
    int points() const { return on && on->isChecked() ? length->value() : 0; }
};

// The pair of controls at (x, y) of parent, named `name` and `name`Length.
TailControls makeTailControls(QWidget* parent, const char* name, int x, int y);
// Two pairs that show the same choice: a change of either is given to the other.
void mirrorTail(const TailControls& a, const TailControls& b);

}  // namespace wb
