// The CSV of drawn curves: the merged time column, empty cells where a
// series has no point or no original value, titles quoted where they hold
// the delimiter, the delimiter and separator of each decimal separator.
#include "ui/curves_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const double kNone = std::numeric_limits<double>::quiet_NaN();

kor::CurveColumns series(const QString& title, QVector<double> time, QVector<double> original, const QString& kind)
{
    kor::CurveColumns c;
    c.record.title = title;
    c.record.time = time;
    c.record.original = original;
    for (double t : time) {
        c.record.intermediate.append(t * 10);
        c.record.drawn.append(-t / 4);
    }
    c.intermediateName = kind;
    return c;
}

TEST(CurvesCsv, TimesMergedEmptyCellsQuotedTitlesUnderBothSeparators)
{
    // Samples at two a second and spline points at 100 a second.
    const QVector<kor::CurveColumns> curves = {
        series(QStringLiteral("A"), {0, 0.5, 1}, {3, 4.5, 6}, QStringLiteral("unsmoothed")),
        series(QStringLiteral("B;1, \"x\""), {0, 0.01, 0.5}, {7, kNone, 8}, QStringLiteral("smoothed")),
    };
    struct Case {
        QChar separator;
        QByteArray expected;
    };
    const Case cases[] = {
        {QLatin1Char(','),
         "Time (s);A: original;A: unsmoothed;A: on the chart;\"B;1, \"\"x\"\": original\";\"B;1, \"\"x\"\": smoothed\";"
         "\"B;1, \"\"x\"\": on the chart\"\r\n"
         "0;3;0;0;7;0;0\r\n"
         "0,01;;;;;0,1;-0,0025\r\n"
         "0,5;4,5;5;-0,125;8;5;-0,125\r\n"
         "1;6;10;-0,25;;;\r\n"},
        {QLatin1Char('.'),
         "Time (s),A: original,A: unsmoothed,A: on the chart,\"B;1, \"\"x\"\": original\",\"B;1, \"\"x\"\": smoothed\","
         "\"B;1, \"\"x\"\": on the chart\"\r\n"
         "0,3,0,0,7,0,0\r\n"
         "0.01,,,,,0.1,-0.0025\r\n"
         "0.5,4.5,5,-0.125,8,5,-0.125\r\n"
         "1,6,10,-0.25,,,\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.separator).toStdString());
        EXPECT_EQ(kor::curvesCsv(curves, c.separator), c.expected);
    }
    EXPECT_EQ(kor::csvDelimiter(QLatin1Char(',')), QLatin1Char(';'));
    EXPECT_EQ(kor::csvDelimiter(QLatin1Char('.')), QLatin1Char(','));
    // Nothing drawn: the header alone.
    EXPECT_EQ(kor::curvesCsv({}, QLatin1Char(',')), QByteArray("Time (s)\r\n"));
}

}  // namespace
