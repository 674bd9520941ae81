#include "workbench/DataBasePage.h"

#include "workbench/DataGrid.h"
#include "workbench/PageParts.h"

#include <QHBoxLayout>
#include <QTableView>

namespace wb {

DataBasePage::DataBasePage(PageContext& context, QWidget* parent) : TabPage("TabSheet1", parent), m_ctx(context) {}

void DataBasePage::makeControls()
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    StringGrid1 = named(new QTableView(this), "StringGrid1");
    StringGrid1Model = named(new DataTableModel(&m_ctx.table(), StringGrid1), "StringGrid1Model");
    // The rows' size set before the rows come: setting it after walks them all.
    setUpGridView(StringGrid1);
    StringGrid1->setModel(StringGrid1Model);
    lay->addWidget(StringGrid1);
    if (m_refreshWhenMade) refreshDataGrid();
}

void DataBasePage::refreshDataGrid()
{
    // A page not made yet (korvane_batch never shows it) keeps no grid of
    // the table: the grid is made from the table when the page is.
    m_refreshWhenMade = !made();
    if (m_refreshWhenMade) return;
    StringGrid1Model->reload();
    fitColumnsToHeader(StringGrid1);
}

}  // namespace wb
