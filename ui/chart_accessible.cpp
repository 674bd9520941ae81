/*
 * Puts a chart into words for assistive tools. Constructing a chart makes sure a factory is
 * registered with Qt, which wraps the widget when its accessible interface is wanted. The
 * wrapper's text() works the description out from the series at each request, so appended points
 * need no notice here.
 */
#include "ui/chart_accessible.h"

#include "core/numbers.h"
#include "ui/chart.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>

#include <algorithm>

namespace kor {

namespace {

// Four significant digits are enough to be read out.
QString shortNumber(double v) { return formatGeneral(static_cast<long double>(v), decimalSeparator(), 4); }

class ChartAccessible : public QAccessibleWidget {
public:
    explicit ChartAccessible(Chart* c) : QAccessibleWidget(c, QAccessible::Chart) {}
    QString text(QAccessible::Text t) const override
    {
        const auto* chart = static_cast<const Chart*>(widget());
        // A description set on the widget wins; the computed one only fills an empty place.
        if (t == QAccessible::Description && chart->accessibleDescription().isEmpty()) return describeChart(*chart);
        if (t == QAccessible::Name && chart->accessibleName().isEmpty()) return QCoreApplication::translate("kor::Chart", "Chart");
        return QAccessibleWidget::text(t);
    }
};

// Qt tries the class name and then those of the base classes, so a subclass of Chart is matched
// too. The name check is what makes the cast below valid.
QAccessibleInterface* chartAccessible(const QString& className, QObject* o)
{
    if (className == QLatin1String("kor::Chart") && o && o->isWidgetType())
        return new ChartAccessible(static_cast<Chart*>(o));
    return nullptr;
}

}  // namespace

QString describeChart(const Chart& chart)
{
    QStringList parts;
    for (int s = 0; s < chart.seriesCount(); ++s) {
        const ChartSeries* series = chart.series(s);
        // Empty series must be passed over before x(0) is read.
        if (!series->isVisible() || series->count() == 0) continue;
        double x0 = series->x(0), x1 = x0, y0 = series->y(0), y1 = y0;
        for (int i = 1; i < series->count(); ++i) {
            x0 = std::min(x0, series->x(i));
            x1 = std::max(x1, series->x(i));
            y0 = std::min(y0, series->y(i));
            y1 = std::max(y1, series->y(i));
        }
        // The number is the place in the store, hidden series counted: with the first hidden, the
        // second is still "series 2".
        const QString title = series->title().trimmed().isEmpty() ? QCoreApplication::translate("kor::Chart", "series %1").arg(s + 1) : series->title().trimmed();
        parts << QCoreApplication::translate("kor::Chart", "%1: %2 points, x from %3 to %4, y from %5 to %6")
                     .arg(title)
                     .arg(series->count())
                     .arg(shortNumber(x0), shortNumber(x1), shortNumber(y0), shortNumber(y1));
    }
    return parts.isEmpty() ? QCoreApplication::translate("kor::Chart", "Nothing is drawn.") : parts.join(QStringLiteral("; "));
}

void installChartAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(chartAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace kor
