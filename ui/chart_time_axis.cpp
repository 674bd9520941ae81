// Numbers of time under a chart whose X counts samples or curve points: an
// axis of its own below the plot's bottom axis, kept on the same stretch of
// X read as seconds, so the bottom axis, its ticks and its grid stay as they
// are. Without it the chart is drawn exactly as before.
#include "ui/chart_drawing.h"

#include "core/numbers.h"

#include <qcustomplot.h>

namespace kor {

namespace {

// Round times, written as the suite writes numbers (the locale's separator).
class TimeTicker : public QCPAxisTicker {
protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        // A tick at a whole multiple of a round step: the step's last digits
        // are rounding, not time.
        return formatGeneral(static_cast<long double>(tick), decimalSeparator(), 10);
    }
};

}  // namespace

void ChartDrawing::setBottomTimeScale(double secondsPerX, double offset)
{
    m_secondsPerX = secondsPerX > 0 ? secondsPerX : 1;
    m_timeOffset = offset;
    m_timeScaled = true;
    if (m_timeAxis) followTimeAxis();
}

void ChartDrawing::setBottomTimeNumbers(bool on)
{
    if (on == (m_timeAxis != nullptr)) return;
    QCPAxisRect* rect = plot()->axisRect();
    if (!on) {
        rect->removeAxis(m_timeAxis);
        m_timeAxis = nullptr;
        seriesChanged();
        return;
    }
    m_timeAxis = rect->addAxis(QCPAxis::atBottom);
    m_timeAxis->setTicker(QSharedPointer<QCPAxisTicker>(new TimeTicker));
    m_timeAxis->setBasePen(Qt::NoPen);
    m_timeAxis->setTickPen(QPen(Qt::gray));
    m_timeAxis->setSubTicks(false);
    m_timeAxis->setTickLength(0, 3);
    m_timeAxis->setOffset(0);
    m_timeAxis->setPadding(2);
    m_timeAxis->setTickLabelFont(plot()->yAxis->tickLabelFont());
    m_timeAxis->grid()->setVisible(false);
    QObject::connect(plot()->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), m_timeAxis,
                     [this](const QCPRange&) { followTimeAxis(); });
    followTimeAxis();
    seriesChanged();
}

void ChartDrawing::followTimeAxis()
{
    // Until a construction tells the seconds of X, the axis keeps its room
    // but shows no numbers.
    m_timeAxis->setTickLabels(m_timeScaled);
    const QCPRange x = plot()->xAxis->range();
    m_timeAxis->setRange(m_timeOffset + m_secondsPerX * x.lower, m_timeOffset + m_secondsPerX * x.upper);
}

}  // namespace kor
