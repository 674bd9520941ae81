#pragma once
// The names and descriptions assistive tools read for the controls of the
// workbench's pages whose text on screen does not name them: the column
// lists by their role, the degree up-downs, the data grid and the charts.
class QProgressBar;
class QSlider;
class QWidget;

namespace wb {

// Names every control of the table below that `page` holds, and its speed
// bars, progress bars and up-down arrows; run when a page is made and again
// when the language changes.
void nameControls(QWidget* page);

// A speed bar's name with its value ("50 ms a point"); a progress bar's.
void nameSpeedBar(QSlider* speed);
void nameProgressBar(QProgressBar* progress);

}  // namespace wb
