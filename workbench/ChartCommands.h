#pragma once
// The main window's commands over the charts of the current tab: Save as a
// picture in BMP (as designed), PNG, SVG or PDF; Copy chart (the picture on
// the clipboard); Export curves (the drawn curves as a CSV file).
#include "ui/curves_csv.h"
#include "ui/pictures.h"

#include <QList>
#include <QString>
#include <QVector>

class QMenu;

namespace kor {
class Chart;
}

namespace wb {

class Shell;

// The filters of the picture save dialog: the designed bitmap filter first,
// then PNG, SVG and PDF.
QString pictureFilter();
// The format of the picture save dialog's filter (1-based); BMP for any other.
kor::PictureFormat pictureFormatOfFilter(int filterIndex);

// The charts a tab's picture shows: Chart1, Chart2, Chart3, or the five
// schedules stacked; none on the Data Base tab.
QList<kor::Chart*> pictureCharts(const Shell& w, int tab);
// The charts whose curves a tab exports: those of its picture and the
// portrait's second chart while it is shown.
QList<kor::Chart*> curveCharts(const Shell& w, int tab);
// The curves drawn on a tab, as numbers.
QVector<kor::CurveColumns> tabCurves(const Shell& w, int tab);

// Save as a picture on the current tab (SaveToBitmapActionExecute).
void saveTabPicture(Shell& w);
// Copy chart: the current tab's picture on the clipboard; nothing on the
// Data Base tab.
void copyTabChart(Shell& w);
// Export curves: asks for a file and writes the current tab's curves; a
// tab without curves says so.
void exportTabCurves(Shell& w);

// Makes the actions CopyChartAction ("Copy chart", Ctrl+Shift+C) and
// ExportCurvesAction ("Export curves…") and their items after the designed
// ones of the Edit and File menus.
void addChartCommands(Shell& w);
// Their entries at the end of a chart's pop-up menu (the schedule's).
void addChartCommandsTo(Shell& w, QMenu* popup);

}  // namespace wb
