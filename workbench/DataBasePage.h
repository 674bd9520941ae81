#pragma once
// The "Data Base" tab (TabSheet1): the data table shown in StringGrid1.
#include "workbench/PageContext.h"
#include "workbench/TabPage.h"

class QTableView;

namespace wb {

class DataTableModel;

class DataBasePage : public TabPage {
    Q_OBJECT
public:
    DataBasePage(PageContext& context, QWidget* parent);

    QTableView* StringGrid1 = nullptr;
    DataTableModel* StringGrid1Model = nullptr;

    // Shows the table's shown size and cells anew after the table changed;
    // before the page's controls are made, when they are made.
    void refreshDataGrid();

private:
    void makeControls() override;

    PageContext& m_ctx;
    bool m_refreshWhenMade = false;
};

}  // namespace wb
