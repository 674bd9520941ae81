// The chart component: series, zoom, the incremental drawing, pictures and
// printing. Offscreen.
#include "chart.h"
#include "chart_setups.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace kor;
using namespace kor::test;

// Saves pictures of the three kinds of chart into $KORVANE_CHART_SHOTS, for
// looking at them; skipped without it.
TEST(ChartLook, SavesScreenshots)
{
    const QString dir = qEnvironmentVariable("KORVANE_CHART_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "set KORVANE_CHART_SHOTS to a folder";
    QDir().mkpath(dir);
    for (bool d3 : {false, true}) {
        Chart c;
        c.resize(1000, 620);
        setUpSchedule(c);
        c.setView3D(d3);
        const int n[6] = {65500, 4000, 900, 300, 120, 40};
        const char* titles[6] = {"Pulse", "Pulse-L7", "Pressure-S", "d(Pulse-S)", "Flow-L3", "T1"};
        for (int k = 0; k < 6; ++k) {
            c.series(k)->setTitle(QString::fromLatin1(titles[k]));
            fillSchedule(c.series(k), k, n[k]);
        }
        c.show();
        c.toImage().save(dir + (d3 ? "/chart1_3d.png" : "/chart1.png"));
    }
    {
        Chart c;
        c.resize(620, 600);
        setUpPortrait(c);
        c.setLegendVisible(true);
        c.series(0)->setTitle(QStringLiteral("P1-Spline"));
        fillPortrait(c.series(0), 20000);
        c.show();
        c.toImage().save(dir + "/chart2.png");
    }
    {
        Chart c;
        c.resize(1000, 140);
        setUpSmallSchedule(c, 24);
        for (int i = 0; i < 25; ++i) c.series(0)->add(signalValue(0, i, 25));
        c.show();
        c.toImage().save(dir + "/chart4.png");
    }
}
