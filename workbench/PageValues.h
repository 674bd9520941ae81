#pragma once
// The status bar the values of the charts are told in (the series sources
// behind the readout are in workbench/CurveSources.h), and the tail option
// of the two portrait tabs.
#include "ui/chart.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QString>

class QGroupBox;
class QMainWindow;

namespace wb {

// The status bar of the window the charts' readouts are told in.
void addValuesBar(QMainWindow& w);
// The readout of every chart on `page` in the status bar.
void showChartValues(QMainWindow& w, QWidget& page);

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
