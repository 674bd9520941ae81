// korvane_batch spectrum, and smooth with the filters and the time base: a
// known sine's frequency and amplitude, the titles of the filtered curves,
// pictures by their extension, and the calls refused.
#include "tests/batch/batch_test_util.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <cmath>

using kb::test::batch;
using kor::test::readAll;
using kor::test::writeTemp;

namespace {

// 64 samples 0,01 s apart of 3 + 2 sin(2 pi 12,5 t + 0,3), with their times,
// as a delimited text of decimal commas.
QByteArray sineCsv()
{
    // The 64 rows hold exactly 8 periods, so the sine falls on one bin of the spectrum: 8 / (64 *
    // 0,01 s) = 12,5 Hz. A count that leaves a broken period would spread it over neighbouring
    // bins, and the exact amplitudes expected below would no longer hold.
    QByteArray csv = "t;v\r\n";
    for (int j = 0; j < 64; ++j) {
        const double v = 3 + 2 * std::sin(2 * M_PI * 8 * j / 64.0 + 0.3);
        // Seventeen significant digits carry a double through text without loss, which the
        // tolerances of 1e-12 rely on.
        csv += QByteArray::number(j * 0.01, 'g', 17).replace('.', ',') + ';' +
               QByteArray::number(v, 'g', 17).replace('.', ',') + "\r\n";
    }
    return csv;
}

// The rows of a spectrum CSV as numbers (the header line left out).
std::vector<std::pair<double, double>> rowsOf(const QByteArray& csv)
{
    std::vector<std::pair<double, double>> rows;
    const QList<QByteArray> lines = csv.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> cells = lines[i].trimmed().split(';');
        // The piece after the last line break is empty and has one cell, so it is skipped here.
        if (cells.size() != 2) continue;
        rows.emplace_back(QByteArray(cells[0]).replace(',', '.').toDouble(),
                          QByteArray(cells[1]).replace(',', '.').toDouble());
    }
    return rows;
}

}  // namespace

TEST(BatchAnalysis, SpectrumOfAKnownSineByIntervalOrTimeColumn)
{
    QTemporaryDir dir;
    const QString in = writeTemp(dir, QStringLiteral("sine.csv"), sineCsv());
    for (const QStringList& time : {QStringList{"--interval", "0,01"}, QStringList{"--time-column", "t"}}) {
        SCOPED_TRACE(time.join(' ').toStdString());
        const QString out = dir.filePath(QStringLiteral("spectrum.csv"));
        const kb::test::Result r = batch(QStringList{"spectrum", in, "--column", "v", "-o", out} + time);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // With -o the table goes to the file and standard output keeps only the peak. The mean, 3
        // at 0 Hz, is larger than the sine's 2, so the row at 0 Hz must not count as the peak.
        EXPECT_EQ(r.out, QByteArray("Peak: 12,5 Hz, 2\n"));
        const QByteArray csv = readAll(out);
        EXPECT_TRUE(csv.startsWith("Frequency (Hz);Amplitude\r\n")) << csv.left(60).toStdString();
        const auto rows = rowsOf(csv);
        // 64 real samples give 64 / 2 + 1 = 33 rows, 100 / 64 = 1,5625 Hz apart: row 8 is 12,5 Hz,
        // row 32 is half the sampling rate and row 0 holds the mean.
        ASSERT_EQ(rows.size(), 33u);
        EXPECT_NEAR(rows[8].first, 12.5, 1e-12);
        EXPECT_NEAR(rows[8].second, 2, 1e-12);
        EXPECT_NEAR(rows[0].second, 3, 1e-12);
        EXPECT_NEAR(rows[32].first, 50, 1e-12);
    }
    // Welch's density to standard output, one row per bin of the segment.
    const kb::test::Result welch = batch({"spectrum", in, "--column", "v", "--interval", "0,01", "--welch", "16"});
    ASSERT_EQ(welch.code, 0) << welch.err.toStdString();
    EXPECT_TRUE(welch.out.startsWith("Frequency (Hz);Density (units^2/Hz)\r\n"));
    const auto rows = rowsOf(welch.out);
    // A segment of 16 gives 16 / 2 + 1 = 9 rows, 100 / 16 = 6,25 Hz apart, so the sine moves to
    // row 2.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_NEAR(rows[2].first, 12.5, 1e-12);
    for (size_t k = 0; k < rows.size(); ++k)
        if (k != 2) {
            EXPECT_LT(rows[k].second, rows[2].second) << k;
        }
    // Under a point locale the numbers take the point and ',' between them.
    const kb::test::Result us = batch({"spectrum", in, "--column", "v", "--interval", "0.01"}, "en_US.UTF-8");
    ASSERT_EQ(us.code, 0) << us.err.toStdString();
    // The input keeps its decimal commas; only the option and the output follow the locale.
    EXPECT_TRUE(us.out.contains("\r\n12.5,2")) << us.out.left(400).toStdString();
}

TEST(BatchAnalysis, SpectrumPicturesByTheirExtension)
{
    QTemporaryDir dir;
    const QString in = writeTemp(dir, QStringLiteral("sine.csv"), sineCsv());
    for (const char* name : {"s.png", "s.bmp", "s.svg", "s.pdf"}) {
        SCOPED_TRACE(name);
        const QString out = dir.filePath(QLatin1String(name));
        const kb::test::Result r = batch({"spectrum", in, "--column", "v", "--interval", "0,01", "--window", "hann",
                                          "--db", "--size", "400x300", "-o", out});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QByteArray bytes = readAll(out);
        ASSERT_FALSE(bytes.isEmpty());
        // The two raster formats are decoded to check their size in pixels; SVG and PDF need only
        // be written and not empty.
        if (QByteArray(name).endsWith(".png") || QByteArray(name).endsWith(".bmp")) {
            const QImage image = QImage::fromData(bytes);
            EXPECT_EQ(image.size(), QSize(400, 300));
        }
    }
}

// The filtered curves' values and titles; the designed smoothings unchanged.
TEST(BatchAnalysis, SmoothWithTheFilters)
{
    QTemporaryDir dir;
    // The times jump from 1 to 3, yet the expected values go by rows, not by time. The jump to 10
    // tells the filters apart: over 3, 4, 10 the mean is 5,667 and the median 4.
    const QString in = writeTemp(dir, QStringLiteral("v.csv"), "t;v\r\n0;1\r\n1;2\r\n3;3\r\n4;4\r\n5;10\r\n");
    // At the ends the moving average and the median keep the value itself, while --savgol reads
    // its fitted line there: over 3, 4, 10 a slope of 3,5 about the mean 5,667 gives 9,167 in the
    // last row. The moving average's derivative is half the difference of the smoothed neighbours,
    // (5,667 - 2) / 2 = 1,833, and a one-sided difference at the ends, 10 - 5,667 = 4,333.
    const struct {
        QStringList args;
        QByteArray out;
    } cases[] = {
        {{"--moving-average", "3"}, "v-M3\r\n1\r\n2\r\n3\r\n5,66666666666667\r\n10\r\n"},
        {{"--median", "3"}, "v-R3\r\n1\r\n2\r\n3\r\n4\r\n10\r\n"},
        {{"--savgol", "3,1"}, "v-SG3.1\r\n1\r\n2\r\n3\r\n5,66666666666667\r\n9,16666666666667\r\n"},
        // Derivatives per sample step, as the designed ones (the interval changes nothing).
        {{"--savgol", "3;1", "--derivative", "--interval", "0,5"}, "d(v-SG3.1)\r\n1\r\n1\r\n1\r\n3,5\r\n3,5\r\n"},
        {{"--moving-average", "3", "--derivative"},
         "d(v-M3)\r\n1\r\n1\r\n1,83333333333333\r\n3,5\r\n4,33333333333333\r\n"},
        {{"--lowpass", "1,0,2", "--interval", "1"}, ""},
        {{"--none"}, "v\r\n1\r\n2\r\n3\r\n4\r\n10\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const kb::test::Result r = batch(QStringList{"smooth", in, "--column", "v"} + c.args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // An empty expectation marks the low-pass, of which only the title is checked. Its "1,0,2"
        // is read as order 1 and cut-off 0,2: the first comma parts the two, the second is the
        // decimal mark.
        if (c.out.isEmpty()) {
            EXPECT_TRUE(r.out.startsWith("v-LP1.0,2\r\n")) << r.out.toStdString();
        } else {
            EXPECT_EQ(r.out, c.out);
        }
    }
}

// Status 2 goes to calls that are wrong in themselves, status 1 to well-formed calls whose work
// the data or its sampling makes impossible.
TEST(BatchAnalysis, CallsRefusedAndWorkThatFails)
{
    QTemporaryDir dir;
    // The cases of status 1 need this data: the time 1 comes twice, so the times do not rise, and
    // five rows are too few for a window of 7 or a segment of 8.
    const QString in = writeTemp(dir, QStringLiteral("v.csv"), "t;v\r\n0;1\r\n1;2\r\n1;3\r\n4;4\r\n5;10\r\n");
    const struct {
        QStringList args;
        int code;
        const char* message;
    } cases[] = {
        {{"smooth", "--median", "3", "--moving-average", "3"}, 2, "choose one smoothing"},
        {{"smooth", "--median", "4"}, 2, "odd number"},
        {{"smooth", "--lowpass", "9,1"}, 2, "the order of --lowpass"},
        {{"smooth", "--savgol", "5"}, 2, "two values"},
        {{"smooth", "--median", "3", "--lsm", "3"}, 2, "choose one smoothing"},
        {{"smooth", "--median", "3,5"}, 2, "the window of --median is a whole number"},
        {{"smooth", "--lowpass", "2,x"}, 2, "the cut-off of --lowpass is a number above zero"},
        {{"smooth", "--median", "3", "--interval", "0"}, 2, "above zero"},
        {{"smooth", "--median", "3", "--interval", "1", "--time-column", "t"}, 2, "not both"},
        {{"spectrum", "--window", "kaiser"}, 2, "--window is"},
        {{"spectrum", "--welch", "1"}, 2, "the segment of --welch"},
        {{"spectrum", "-o", "out.txt"}, 2, "told by its extension"},
        {{"spectrum", "--median", "3", "--spline"}, 2, "choose one smoothing"},
        {{"smooth", "--lowpass", "2,1", "--interval", "1"}, 1, "below 0,5 Hz"},
        {{"smooth", "--savgol", "7,2"}, 1, "longer than the column"},
        {{"spectrum", "--time-column", "t"}, 1, "must rise"},
        {{"spectrum", "--welch", "8"}, 1, "segment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QStringList args{c.args[0], in, "--column", "v"};
        args += c.args.mid(1);
        const kb::test::Result r = batch(args);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// The filters on every tab of render and export, through the tab's filter
// box: the curves are named by their suffix.
TEST(BatchAnalysis, FiltersOnEveryTab)
{
    QTemporaryDir dir;
    // The counts declare 2 columns of 41 rows, the name and 40 values, so they must change
    // together with the loops below.
    QByteArray kvb = "2\r\n41\r\nA\r\n";
    for (int j = 0; j < 40; ++j) kvb += QByteArray::number(std::sin(j * 0.3) * 10, 'g', 12).replace('.', ',') + "\r\n";
    kvb += "B\r\n";
    for (int j = 0; j < 40; ++j) kvb += QByteArray::number(std::cos(j * 0.3) * 10, 'g', 12).replace('.', ',') + "\r\n";
    const QString in = writeTemp(dir, QStringLiteral("ab.kvb"), kvb);
    // The phase tab names a derivative although its case has no --derivative, since it draws the
    // curve against its rate of change.
    const struct {
        QStringList args;
        const char* header;
    } cases[] = {
        {{"--tab", "schedule", "--column", "A", "--moving-average", "5"}, "A-M5: smoothed"},
        {{"--tab", "schedule", "--column", "A", "--savgol", "7,2", "--derivative"}, "d(A-SG7.2): derivative"},
        {{"--tab", "phase", "--column", "B", "--median", "3"}, "d(B-R3): derivative"},
        {{"--tab", "pseudo-phase", "--x", "A", "--y", "B", "--lowpass", "2,0,3"}, "B-LP2.0,3"},
        {{"--tab", "five", "--column", "A", "--column", "B", "--median", "5"}, "B-R5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const kb::test::Result r = batch(QStringList{"export", in} + c.args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.left(r.out.indexOf('\n')).contains(c.header)) << r.out.left(300).toStdString();
        const QString png = dir.filePath(QStringLiteral("tab.png"));
        // The picture is overwritten in each round, so the exit status alone tells whether the tab
        // was drawn.
        EXPECT_EQ(batch(QStringList{"render", in} + c.args + QStringList{"-o", png}).code, 0);
    }
}
