#include "workbench/TabPage.h"

namespace wb {

TabPage::TabPage(const char* name, QWidget* parent) : QWidget(parent) { setObjectName(QLatin1String(name)); }

void TabPage::make()
{
    if (m_made) return;
    m_made = true;
    makeControls();
    // Controls made on a page already on screen are shown as the page's own
    // show would have shown them: all but those hidden on purpose.
    if (isVisible())
        for (QWidget* c : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!c->isWindow() && !c->testAttribute(Qt::WA_WState_ExplicitShowHide)) c->show();
    if (m_whenMade) m_whenMade();
}

void TabPage::setVisible(bool visible)
{
    // The controls are made before the page shows, so it shows them at once.
    if (visible && m_makeWhenShown) make();
    QWidget::setVisible(visible);
}

}  // namespace wb
