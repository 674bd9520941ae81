#include "ui/chart.h"

#include "ui/chart_accessible.h"

#include <QResizeEvent>
#include <qcustomplot.h>

namespace kor {

Chart::Chart(QWidget* parent) : QWidget(parent)
{
    installChartAccessible();
    m_store = std::make_unique<ChartSeriesStore>(this);
    m_drawing = std::make_unique<ChartDrawing>(this);
    m_interaction = std::make_unique<ChartInteraction>(this);
    m_pictures = std::make_unique<ChartPictures>(this);
    m_drawing->applyAxes();
}

Chart::~Chart()
{
    // The parts go before the plot, a child widget: it tells this chart nothing more.
    plot()->removeEventFilter(this);
}

void Chart::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    plot()->setGeometry(rect());
    m_drawing->seriesChanged();
    emit resized();
}

bool Chart::eventFilter(QObject* watched, QEvent* event)
{
    // The plot sends events while the parts are still being made.
    if (m_interaction && watched == plot() && m_interaction->handleEvent(event)) return true;
    return QWidget::eventFilter(watched, event);
}

}  // namespace kor
