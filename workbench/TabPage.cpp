#include "workbench/TabPage.h"

namespace wb {

TabPage::TabPage(const char* name, QWidget* parent) : QWidget(parent) { setObjectName(QLatin1String(name)); }

void TabPage::make()
{
    if (m_made) return;
    m_made = true;
    // The page is hidden here (setVisible makes the controls before it
    // shows), so its show shows them.
    makeControls();
    if (m_whenMade) m_whenMade();
}

void TabPage::setVisible(bool visible)
{
    // The controls are made before the page shows, so it shows them at once.
    if (visible && m_makeWhenShown) make();
    QWidget::setVisible(visible);
}

}  // namespace wb
