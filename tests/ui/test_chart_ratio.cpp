// The chart on screens of any device pixel ratio: at ratio 1 the pictures
// are those of the reference files (made from the chart as designed); at
// ratio 2 (QT_SCALE_FACTOR=2, in a child process) the series and the legend
// are drawn at the screen's full resolution, not at 1x and scaled up.
#include "ui/chart.h"
#include "tests/ui/chart_setups.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <qcustomplot.h>

#include <functional>
#include <set>

using namespace kor;
using namespace kor::test;

namespace {

struct RefCase {
    const char* name;
    std::function<void(Chart&)> setUp;
};

void diagonal(Chart& c)
{
    c.addSeries(QStringLiteral("Series1"), QColor(255, 0, 0));
    c.drawing().setLeftAxisRange(0, 1);
    c.drawing().setBottomAxisRange(0, 1);
    c.drawing().setAxisLabelsVisible(true, true);
    c.series(0)->setTitle(QStringLiteral("Диагональ"));
    c.drawing().setLegendVisible(true);
    c.series(0)->addXY(0, 0);
    c.series(0)->addXY(1, 0.37);
    c.series(0)->addXY(0.2, 1);
}

const RefCase kCases[] = {
    {"schedule",
     [](Chart& c) {
         setUpSchedule(c);
         for (int k = 0; k < 6; ++k) {
             c.series(k)->setTitle(QStringLiteral("Сигнал %1").arg(k + 1));
             fillSchedule(c.series(k), k, 3000);
         }
     }},
    {"schedule3d",
     [](Chart& c) {
         setUpSchedule(c);
         c.drawing().setView3D(true);
         c.series(0)->setPenWidth(2);
         for (int k = 0; k < 3; ++k) {
             c.series(k)->setTitle(QStringLiteral("Ось %1").arg(k + 1));
             fillSchedule(c.series(k), k, 800);
         }
     }},
    {"portrait",
     [](Chart& c) {
         setUpPortrait(c);
         c.series(0)->setTitle(QStringLiteral("Фазовый портрет"));
         fillPortrait(c.series(0), 4000);
     }},
    {"small",
     [](Chart& c) {
         setUpSmallSchedule(c, 20);
         for (int k = 0; k < 6; ++k) fillSchedule(c.series(k), k, 500);
     }},
    {"diagonal", diagonal},
};

QString refPath(const char* name)
{
    return QStringLiteral(KORVANE_SOURCE_DIR "/tests/data/charts/%1.png").arg(QString::fromLatin1(name));
}

QImage drawnAtRatioOne(const RefCase& rc)
{
    Chart c;
    c.resize(420, 280);
    rc.setUp(c);
    c.show();
    c.replotNow();
    return c.pictures().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(ChartAtRatioOne, PicturesAreTheDesignedOnes)
{
    // KORVANE_WRITE_CHART_REFS=1 writes the reference files anew.
    const bool write = qEnvironmentVariableIntValue("KORVANE_WRITE_CHART_REFS") == 1;
    for (const RefCase& rc : kCases) {
        SCOPED_TRACE(rc.name);
        const QImage now = drawnAtRatioOne(rc);
        ASSERT_DOUBLE_EQ(now.devicePixelRatio(), 1.0);
        if (write) {
            QDir().mkpath(QStringLiteral(KORVANE_SOURCE_DIR "/tests/data/charts"));
            ASSERT_TRUE(now.save(refPath(rc.name)));
            continue;
        }
        const QImage ref = QImage(refPath(rc.name)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(ref.isNull()) << qPrintable(refPath(rc.name));
        ASSERT_EQ(ref.size(), now.size());
        int differing = 0;
        for (int y = 0; y < ref.height(); ++y)
            for (int x = 0; x < ref.width(); ++x)
                if (ref.pixel(x, y) != now.pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0);
    }
}

namespace {

// Runs one test of this program again in a child process at scale factor 2.
bool runAtScaleTwo(const char* test, QString* output)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    env.insert(QStringLiteral("KORVANE_CHART_CHILD"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QString::fromLatin1(test)});
    const bool finished = p.waitForFinished(120000);
    *output = QString::fromLocal8Bit(p.readAll());
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Rows of the red diagonal's leftmost pixel, from the picture of the plot.
std::vector<int> leftmostRed(const QImage& img)
{
    std::vector<int> xs;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xffffff) == 0xff0000) {
                xs.push_back(x);
                break;
            }
    return xs;
}

QRect toDevice2(const QRect& r) { return QRect(r.left() * 2, r.top() * 2, r.width() * 2, r.height() * 2); }

}  // namespace

// Only in the child process, at scale factor 2.
TEST(ChartAtRatioTwo, Child)
{
    if (!qEnvironmentVariableIsSet("KORVANE_CHART_CHILD")) GTEST_SKIP() << "run by ChartAtRatioTwo.SeriesAndLegendAreDrawnAtFullResolution";
    Chart c;
    c.resize(420, 280);
    diagonal(c);
    c.show();
    c.replotNow();
    ASSERT_DOUBLE_EQ(c.devicePixelRatioF(), 2.0);
    const QImage img = c.plot()->grab().toImage();
    ASSERT_EQ(img.size(), QSize(840, 560));
    // The rising line climbs 0.37 in a plot about twice as wide as high: at
    // 1x scaled up every step would start on an even pixel; drawn at 2x, a
    // good share of the rows start on odd ones.
    const std::vector<int> xs = leftmostRed(img);
    ASSERT_GT(xs.size(), 200u);
    int odd = 0;
    for (int x : xs) odd += x % 2;
    EXPECT_GT(odd, int(xs.size()) / 4);
    // Runs of the line one device pixel high: rows where the leftmost pixel
    // moved by exactly one.
    int halfSteps = 0;
    for (size_t i = 1; i < xs.size(); ++i) halfSteps += std::abs(xs[i] - xs[i - 1]) == 1;
    EXPECT_GT(halfSteps, 50);
    // The legend's text is sharp: its dark glyph pixels are not all in
    // 2 x 2 blocks.
    const QRect legend = toDevice2(c.drawing().legendArea());
    ASSERT_FALSE(legend.isEmpty());
    int lone = 0;
    for (int y = legend.top(); y < legend.bottom(); y += 2)
        for (int x = legend.left(); x < legend.right(); x += 2) {
            const auto dark = [&](int px, int py) { return qGray(img.pixel(px, py)) < 128; };
            const int n = dark(x, y) + dark(x + 1, y) + dark(x, y + 1) + dark(x + 1, y + 1);
            lone += n == 1 || n == 3;
        }
    EXPECT_GT(lone, 20);
    // Growing point by point equals drawing at once, at 2x too.
    Chart grown;
    grown.resize(420, 280);
    grown.addSeries(QStringLiteral("Series1"), QColor(0, 0, 255));
    grown.drawing().setView3D(true);
    grown.show();
    grown.replotNow();
    const int full = grown.drawing().fullReplotCount();
    for (int i = 0; i < 200; ++i) {
        grown.series(0)->addXY(i / 199.0, std::sin(i / 15.0) * 0.8);
        grown.replotNow();
    }
    EXPECT_EQ(grown.drawing().fullReplotCount(), full);
    const QImage a = grown.plot()->grab().toImage();
    grown.replotNow(true);
    EXPECT_EQ(a, grown.plot()->grab().toImage());
}

TEST(ChartAtRatioTwo, SeriesAndLegendAreDrawnAtFullResolution)
{
    if (qEnvironmentVariableIsSet("KORVANE_CHART_CHILD")) GTEST_SKIP();
    QString out;
    EXPECT_TRUE(runAtScaleTwo("ChartAtRatioTwo.Child", &out)) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}
