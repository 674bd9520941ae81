#pragma once
// What the two portrait pages and the five schedules share when they draw.
#include "core/analysis.h"
#include "ui/chart.h"

#include <QString>

#include <initializer_list>

namespace wb {

double maxm(const kor::TArray& a);
double mina(const kor::TArray& a);
double maxa(const kor::TArray& a);

// name + " max= " + the largest raw sample of the column just read.
QString withMaximum(const QString& name, const kor::TArray& samples);

// Room for a run's points, so a growing series is never copied mid-run: the
// portrait always, its two schedules while they are shown.
void reservePoints(std::initializer_list<kor::ChartSeries*> portraitAndSchedules, bool schedulesShown, int n);

// The last point a portrait tick starting at point p draws: p itself (a long
// record: the last of kor::pointsPerTick(length) points), or the end of its
// 50-point spline interval; never past the run.
int lastPointOfTick(int p, bool spline, int length);

// A portrait page's layout: the portrait chart and, while it is shown, the
// second chart docked at the bottom with the legend labels and the
// "Properties" group beside the portrait.
void layoutPortrait(kor::Chart* c, kor::Chart* second, QWidget* red, QWidget* blue, QWidget* props, int pw, int ph);

}  // namespace wb
