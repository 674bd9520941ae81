// Every chart of every tab, drawn by the window's own constructions, is the
// picture of the reference files in tests/data/charts/tabs/ (made from the
// charts as designed, at device pixel ratio 1). Whatever is added to the
// charts later must leave these pictures as they are while it is not used.
#include "tests/workbench/tab_fixture.h"

#include <QDir>
#include <QImage>

namespace {

QString tabRefPath(const QString& name)
{
    return QStringLiteral(KORVANE_SOURCE_DIR "/tests/data/charts/tabs/%1.png").arg(name);
}

class TabPictures : public kor::test::TabCharts {};

}  // namespace

TEST_F(TabPictures, EveryChartIsTheDesignedPicture)
{
    drawAll();
    // KORVANE_WRITE_CHART_REFS=1 writes the reference files anew.
    const bool write = qEnvironmentVariableIntValue("KORVANE_WRITE_CHART_REFS") == 1;
    for (kor::Chart* c : allCharts()) {
        SCOPED_TRACE(c->objectName().toStdString());
        ASSERT_FALSE(c->size().isEmpty());
        const QImage now = c->pictures().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_DOUBLE_EQ(now.devicePixelRatio(), 1.0);
        if (write) {
            QDir().mkpath(QStringLiteral(KORVANE_SOURCE_DIR "/tests/data/charts/tabs"));
            ASSERT_TRUE(now.save(tabRefPath(c->objectName())));
            continue;
        }
        const QImage ref = QImage(tabRefPath(c->objectName())).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(ref.isNull()) << qPrintable(tabRefPath(c->objectName()));
        ASSERT_EQ(ref.size(), now.size());
        int differing = 0;
        for (int y = 0; y < ref.height(); ++y)
            for (int x = 0; x < ref.width(); ++x)
                if (ref.pixel(x, y) != now.pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0);
        // Something was drawn: the picture is not a blank chart.
        bool drawn = false;
        for (int i = 0; i < c->seriesCount(); ++i) drawn = drawn || c->series(i)->count() > 0;
        if (!drawn) continue;
        int coloured = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) {
                const QColor p = now.pixelColor(x, y);
                coloured += std::abs(p.red() - p.green()) > 60 || std::abs(p.green() - p.blue()) > 60;
            }
        EXPECT_GT(coloured, 20);
    }
}
