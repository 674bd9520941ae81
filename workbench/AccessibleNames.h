#pragma once
// The names and descriptions assistive tools read for the controls of the
// workbench's pages whose text on screen does not name them: the column
// lists by their role, the degree up-downs, the data grid and the charts.
class QWidget;

namespace wb {

// Names every control of the table below that `page` holds; run when a
// page is made and again when the language changes.
void nameControls(QWidget* page);

}  // namespace wb
