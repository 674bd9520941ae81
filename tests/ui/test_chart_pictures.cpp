// Vector pictures of a chart: a series of many points comes out reduced to
// a few vertices per quarter-pixel column with its extremes kept, and the
// stacked pictures of several charts.
#include "tests/ui/chart_setups.h"
#include "ui/chart.h"
#include "ui/pictures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// The vertices of the SVG's series lines (drawn in quarter pixels, under a
// scale of 0.25), in pixels.
std::vector<QPointF> seriesVertices(const QByteArray& svg)
{
    std::vector<QPointF> out;
    QXmlStreamReader xml(svg);
    QStringList transforms;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("g")) transforms.append(xml.attributes().value(QStringLiteral("transform")).toString());
        if (xml.name() != QLatin1String("polyline") || transforms.isEmpty() ||
            !transforms.last().startsWith(QStringLiteral("matrix(0.25,")))
            continue;
        for (const QString& pair : xml.attributes().value(QStringLiteral("points")).toString().split(' ', Qt::SkipEmptyParts)) {
            const QStringList xy = pair.split(',');
            if (xy.size() == 2) out.emplace_back(xy[0].toDouble() / 4, xy[1].toDouble() / 4);
        }
    }
    EXPECT_FALSE(xml.hasError());
    return out;
}

TEST(ChartPictures, ManyPointsBecomeFewVerticesWithTheirExtremes)
{
    kor::Chart c;
    kor::test::setUpSchedule(c);
    c.resize(400, 300);
    c.show();
    const int n = 65500;
    kor::ChartSeries* s = c.series(0);
    for (int i = 0; i < n; ++i) s->addXY(double(i) / (n - 1), 0.9 * std::sin(i * 0.05) * std::cos(i * 0.0007));
    c.replotNow(true);
    const QRect plot = c.drawing().plotArea();

    const std::vector<QPointF> v = seriesVertices(kor::chartsPicture({&c}, kor::PictureFormat::Svg));
    ASSERT_FALSE(v.empty());
    // At most four vertices a quarter-pixel column (and a few where lines meet).
    EXPECT_LE(v.size(), size_t(4 * 4 * plot.width() + 16));
    // The highest and lowest points are where the data puts them, to a
    // quarter pixel.
    double top = 1e9, bottom = -1e9;
    for (const QPointF& p : v) {
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    double hi = -1, lo = 1;
    for (int i = 0; i < n; ++i) {
        hi = std::max(hi, s->y(i));
        lo = std::min(lo, s->y(i));
    }
    const auto pixelY = [&](double y) {
        return plot.top() + (c.drawing().viewLeftMax() - y) / (c.drawing().viewLeftMax() - c.drawing().viewLeftMin()) *
                                plot.height();
    };
    EXPECT_NEAR(top, pixelY(hi), 0.5);
    EXPECT_NEAR(bottom, pixelY(lo), 0.5);
}

TEST(ChartPictures, SeveralChartsStackTopToBottom)
{
    kor::Chart a, b;
    kor::test::setUpSmallSchedule(a, 10);
    kor::test::setUpSmallSchedule(b, 10);
    a.resize(300, 100);
    b.resize(260, 120);
    a.show();
    b.show();
    for (int i = 0; i <= 10; ++i) b.series(2)->add(i % 2 ? 0.5 : -0.5);
    const QList<kor::Chart*> both = {&a, &b};
    EXPECT_EQ(kor::chartsPictureSize(both), QSize(300, 220));
    const QImage img = kor::chartsImage(both);
    ASSERT_EQ(img.size(), QSize(300, 220));
    EXPECT_TRUE(img.copy(0, 100, 260, 120) == b.pictures().toImage().convertToFormat(img.format()));
    // Right of the narrower chart: white.
    EXPECT_EQ(img.pixel(280, 150), qRgb(255, 255, 255));
    const QByteArray svg = kor::chartsPicture(both, kor::PictureFormat::Svg);
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 300 220\""));
    EXPECT_TRUE(kor::chartsPicture(both, kor::PictureFormat::Pdf).startsWith("%PDF-"));
}

}  // namespace
