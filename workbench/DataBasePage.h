#pragma once
// The "Data Base" tab (TabSheet1): the data table shown in StringGrid1.
#include <QWidget>

class QTableView;

namespace wb {

class DataTableModel;
class MainWindow;

class DataBasePage : public QWidget {
    Q_OBJECT
public:
    explicit DataBasePage(MainWindow& main);

    QTableView* StringGrid1 = nullptr;
    DataTableModel* StringGrid1Model = nullptr;

    // Shows the table's shown size and cells anew after the table changed.
    void refreshDataGrid();
};

}  // namespace wb
