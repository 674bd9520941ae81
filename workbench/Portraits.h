#pragma once
// State of the phase portrait, pseudo-phase portrait and five-schedules tabs
// that belongs to those tabs alone (MainPortraits.cpp): the curves a run
// draws, its length and smoothing. A tick reads only what its own run set up,
// so it never reads beyond a curve, whatever the shared analysis state holds.
#include "analysis.h"

#include <QString>

#include <array>

namespace wb {

// A phase-portrait run draws st's least-squares or spline curves.
struct PhaseRun {
    bool running = false;  // Timer2's run is under way (running or paused)
    bool spline = false;   // the run draws the spline curves
    int length = 0;        // points of the run
};

// The pseudo-phase portrait keeps its own copies of the two smoothed columns.
struct PseudoRun {
    kor::TArray x, y;  // X curve and Y curve
    double xNorm = 0.0, yNorm = 0.0;
    bool running = false;
    bool spline = false;
    int length = 0;  // points paired: the shorter of the two curves
};

// The five schedules: one curve per position, the positions chosen at
// Construct, and the run length (that of the lowest chosen position).
struct FiveRun {
    std::array<kor::TArray, 5> curves;
    std::array<bool, 5> chosen{};
    bool splineRun = false;  // the run's ticks come from Timer5, else Timer4
    bool running = false;
    int length = 0;
};

struct PortraitState {
    PhaseRun phase;
    PseudoRun pseudo;
    FiveRun five;
};

// Copies the first n values of rarray into mas, which then holds n values
// (n is limited to what rarray holds).
void graphspostr(kor::TArray& mas, const kor::TArray& rarray, int n);

// The caption of a Stop button after a press: "Stop" <-> "Start",
// "Пауза" <-> "Возобн."; any other caption is left as it is.
QString toggledStopCaption(const QString& caption);
// The caption a Stop button gets back when its run is aborted: "Stop" for
// "Stop" or "Start", "Пауза" for "Пауза" or "Возобн.", else unchanged.
QString resetStopCaption(const QString& caption);

}  // namespace wb
