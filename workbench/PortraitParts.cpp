/*
 * Holds the arithmetic that portrait pages share: curve extremes, the reach of a timer tick,
 * reserved space and the placing of the charts. The functions keep no state and work on what the
 * caller passes in.
 */
#include "workbench/PortraitParts.h"

#include "core/numbers.h"

#include <kvn.h>

#include <algorithm>

namespace wb {

double maxm(const kor::TArray& a) { return kvn::Maxm(a.data(), a.size()); }
double mina(const kor::TArray& a) { return kvn::Mina(a.data(), a.size()); }
double maxa(const kor::TArray& a) { return kvn::Maxa(a.data(), a.size()); }

QString withMaximum(const QString& name, const kor::TArray& samples)
{
    return name + QStringLiteral(" max= ") + kor::formatGeneral(maxm(samples));
}

void reservePoints(std::initializer_list<kor::ChartSeries*> portraitAndSchedules, bool schedulesShown, int n)
{
    // The portrait must come first in the list, since position 0 is reserved whether or not the
    // schedules are shown.
    int i = 0;
    for (kor::ChartSeries* s : portraitAndSchedules)
        if (i++ == 0 || schedulesShown) s->reserve(n);
}

int lastPointOfTick(int p, bool spline, int length)
{
    // The result is an inclusive index. A spline tick from 980 in a run of 1000 would reach 1029
    // and is cut to 999.
    return std::min(spline ? p + kor::kSplineStepsPerInterval - 1 : p + kor::pointsPerTick(length) - 1, length - 1);
}

void layoutPortrait(kor::Chart* c, kor::Chart* second, QWidget* red, QWidget* blue, QWidget* props, int pw, int ph)
{
    auto nonNeg = [](int v) { return v < 0 ? 0 : v; };
    if (!second->isHidden()) {
        // A page 600 high gives a portrait 500 wide and 400 high, and a second chart 200 high from
        // y = 400.
        const int h = (ph / 3) * 2;
        c->setGeometry(c->x(), c->y(), nonNeg(h + 100), nonNeg(h));
        const int h2 = c->height() / 2;
        second->setGeometry(0, ph - h2, nonNeg(pw), nonNeg(h2));
        red->move(c->x() + c->width() + 20, red->y());
        blue->move(red->x(), blue->y());
        props->move(c->x() + c->width() + 10, props->y());
    } else {
        // 139 is the x at which PhasePage places its chart, so the chart fills the rest of the
        // page.
        c->setGeometry(c->x(), c->y(), nonNeg(pw - 139), nonNeg(ph));
    }
    // The two name labels reach to the page's edge and no further.
    for (QWidget* l : {red, blue}) l->resize(std::max(1, pw - l->x() - 2), l->height());
}

}  // namespace wb
