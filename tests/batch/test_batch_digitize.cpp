// korvane_batch digitize over pictures as they come: a JPEG with the colour
// tolerance, calibrated axes, the data base output, and the calls it refuses.
#include "curve_studio/CurveStudioWindow.h"

#include "tests/batch/batch_test_util.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSpinBox>
#include <QTemporaryDir>

#include <cmath>

using kb::test::batch;
using kb::test::Result;
using kor::test::readAll;

namespace {

// Each test gets a fixture object of its own, so its files lie in a fresh directory that
// QTemporaryDir removes afterwards.
class BatchDigitize : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    // A 300 x 100 chart with an antialiased blue curve, saved as a JPEG.
    QString jpegChart()
    {
        QImage img(300, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath curve;
        curve.moveTo(-2, 50);
        // The curve starts and ends outside the picture so that it crosses every column, 0 and 299
        // included. Its rows run from 50 - 30 = 20 to 50 + 30 = 80, and 300 columns hold more than
        // one period of 188,5, so both extremes occur; the calibrations below lean on these two
        // rows.
        for (double x = -2; x <= 302; x += 0.5) curve.lineTo(x, 50 - 30 * std::sin(x / 30.0));
        p.setPen(QPen(QColor(0, 0, 255), 2));
        p.drawPath(curve);
        // Painting ends before the save, so that the picture is complete and no longer held by the
        // painter.
        p.end();
        const QString file = path(QStringLiteral("chart.jpg"));
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns one.
        EXPECT_TRUE(img.save(file, "JPEG", 75));
        return file;
    }
};

QStringList linesOf(const QByteArray& bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    // Drops the empty piece after the final line break, so that the size is the number of lines;
    // empty input gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

// One chart goes through text output, linear and logarithmic axes, the window and a data base, so
// the parts must agree on the same pixels.
TEST_F(BatchDigitize, JpegWithToleranceAndCalibration)
{
    const QString jpg = jpegChart();
    const QString D = QStringLiteral("digitize");
    // Exactly blue is nowhere in the JPEG; near blue is in every column.
    Result r = batch({D, jpg, QStringLiteral("--color"), QStringLiteral("0000FF")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Finding no pixel of the colour is no failure: the status is 0 and the output is just its
    // first line, the picture's name with .txt.
    EXPECT_EQ(linesOf(r.out), QStringList{QStringLiteral("chart.txt")});
    r = batch({D, jpg, QStringLiteral("--color"), QStringLiteral("0000FF"), QStringLiteral("--tolerance"), QStringLiteral("150")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_GE(linesOf(r.out).size(), 1 + 297);

    // Row 80 is 0 and row 20 is 2; the curve's rows 20 .. 80 give 0 .. 2.
    // The two spellings of the points give the same file.
    for (const QStringList& y : {QStringList{QStringLiteral("--y"), QStringLiteral("80=0,20=2")},
                                 QStringList{QStringLiteral("--y=80=0;20=2,0")}}) {
        // The first '=' of "--y=80=0;20=2,0" ends the option's name, the later ones part pixel
        // from value. With ';' between the points, the comma in 2,0 can be a decimal mark.
        r = batch(QStringList{D, jpg, QStringLiteral("--color=0000FF"), QStringLiteral("--tolerance=150")} + y);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QStringList lines = linesOf(r.out);
        ASSERT_GE(lines.size(), 298);
        int inRange = 0;
        for (const QString& l : lines.mid(1)) {
            const double v = QString(l).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            // One row is worth 2 / 60 = 0,033, so the margin of 0,1 allows three rows for the
            // pen's width and the blur of the JPEG.
            if (v >= -0.1 && v <= 2.1) ++inRange;
        }
        EXPECT_EQ(inRange, lines.size() - 1);
    }

    // The window with the same settings writes the same file.
    kor::FakeDesktop dlg;
    cs::CurveStudioWindow w;
    // The file dialog's answer is set before the action that opens the dialog, here and again for
    // the output file.
    dlg.answerFile(jpg, 2);
    w.OpenPictureAction->trigger();
    ASSERT_TRUE(dlg.errors.isEmpty());
    w.PickedColor = 0x0000FFu;
    w.ToleranceSpin->setValue(150);
    // The pick mode decides which axis point the next click sets, so it is chosen before each
    // click: the first Y point is stored in AxisPoints[2], the second in AxisPoints[3]. Only the
    // click's row matters for them, and it returns as the pixel in --y below.
    w.PickModeBox->setCurrentIndex(cs::CurveStudioWindow::kPickY1);
    w.Image1MouseDown(QPoint(3, 20));
    w.AxisPoints[2].value = QStringLiteral("1000");
    w.PickModeBox->setCurrentIndex(cs::CurveStudioWindow::kPickY2);
    w.Image1MouseDown(QPoint(3, 80));
    w.AxisPoints[3].value = QStringLiteral("1");
    // From 1000 at row 20 to 1 at row 80 is three decades over 60 rows, so row 40 stands for 100
    // and row 60 for 10.
    w.LogYCheck->setChecked(true);
    const QString winFile = path(QStringLiteral("win.txt"));
    dlg.answerFile(winFile);
    w.SavePictureAction->trigger();
    w.DigitizeAction->trigger();
    ASSERT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join(' ').toStdString();
    r = batch({D, jpg, QStringLiteral("--color"), QStringLiteral("0000ff"), QStringLiteral("--tolerance"), QStringLiteral("150"),
               QStringLiteral("--y"), QStringLiteral("20=1000,80=1"), QStringLiteral("--log-y")});
    QByteArray expected = readAll(winFile);
    // The first line holds the output's own name, the one difference allowed; the rest must match
    // byte for byte.
    expected.replace(0, int(strlen("win.txt")), "chart.txt");
    EXPECT_EQ(r.out, expected);

    // A .kvb output: the columns X and Y, X calibrated (log) by two columns.
    const QString kvb = path(QStringLiteral("chart.kvb"));
    r = batch({D, jpg, QStringLiteral("--color"), QStringLiteral("0000FF"), QStringLiteral("--tolerance"), QStringLiteral("150"),
               QStringLiteral("--x"), QStringLiteral("0=1,200=100"), QStringLiteral("--log-x"), QStringLiteral("--y"),
               QStringLiteral("80=0,20=2"), QStringLiteral("-o"), kvb});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList db = linesOf(readAll(kvb));
    // Two counts, then two columns of a name and at least 297 values. This also keeps the indices
    // used below, up to 303, inside the list.
    ASSERT_GE(db.size(), 2 + 2 * 298);
    EXPECT_EQ(db[0], QStringLiteral("2"));
    // Every column is found: the rows below the names are columns 0 .. 299.
    ASSERT_EQ(db[1], QStringLiteral("301"));
    EXPECT_EQ(db[2], QStringLiteral("X"));
    EXPECT_EQ(db[3], QStringLiteral("1"));
    // db[3 + c] is the X of pixel column c. Two decades over 200 columns make it 10^(c / 100), so
    // column 100 gives 10.
    EXPECT_EQ(db[3 + 100], QStringLiteral("10"));
    EXPECT_EQ(db[3 + 200], QStringLiteral("100"));
    EXPECT_EQ(db[3 + 300], QStringLiteral("Y"));
}

// Everything wrong in the options alone ends with status 2, nothing on standard output and a
// pointer to --help. Such faults are reported ahead of the picture's bounds: "10=4,20=4" lies
// below the 10 rows of this picture, yet the message is about the equal values.
TEST_F(BatchDigitize, CallsItRefuses)
{
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QString png = path(QStringLiteral("small.png"));
    ASSERT_TRUE(img.save(png, "PNG"));
    const QStringList base = {QStringLiteral("digitize"), png, QStringLiteral("--color"), QStringLiteral("FF0000")};
    // The tolerance ends at 442 because the farthest two colours, black and white, are 255 *
    // sqrt(3) = 441,7 apart. "10=2,5,20=3" is refused since its commas cannot be told apart as
    // separators and decimal marks.
    struct Case {
        QStringList extra;
        const char* message;
    } cases[] = {
        {{"--tolerance", "-1"}, "--tolerance is a whole number from 0 to 442 (a distance in RGB), not '-1'"},
        {{"--tolerance", "443"}, "--tolerance is a whole number from 0 to 442 (a distance in RGB), not '443'"},
        {{"--tolerance", "near"}, "not 'near'"},
        {{"--x", "10=0"}, "--x is two points PIXEL=VALUE,PIXEL=VALUE (with ';' between them when a value has a decimal comma), not '10=0'"},
        {{"--x", "10=0,20=1,30=2"}, "not '10=0,20=1,30=2'"},
        {{"--y", "10=2,5,20=3"}, "not '10=2,5,20=3'"},
        {{"--y", "a=1,20=3"}, "not 'a=1,20=3'"},
        {{"--y", "10:1,20:3"}, "not '10:1,20:3'"},
        {{"--x", "10=0,10=5"}, "--x: The X axis: its two points lie on the same pixel 10; choose two points apart."},
        {{"--y", "10=4,20=4"}, "--y: The Y axis: its two points have the same value 4; give two different values."},
        {{"--y", "10=0,20=100", "--log-y"}, "--y: The Y axis is logarithmic: its values must be above zero, not 0."},
        {{"--x", "10=-1;20=100", "--log-x"}, "--x: The X axis is logarithmic: its values must be above zero, not -1."},
        {{"--log-y"}, "--log-y needs the two points of --y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra.join(' ').toStdString());
        const Result r = batch(base + c.extra);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.isEmpty());
        const QString err = QString::fromUtf8(r.err);
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("--help"))) << err.toStdString();
    }
    // A file that is no picture fails with the reader's message.
    const QString junk = kor::test::writeTemp(dir, QStringLiteral("junk.gif"), "GIF89a and nothing more");
    const Result r = batch({QStringLiteral("digitize"), junk, QStringLiteral("--color"), QStringLiteral("FF0000")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).startsWith(QStringLiteral("'junk.gif' is not a readable picture"))) << r.err.toStdString();
}

// These calibrations are well formed and fail only against the picture's size, hence status 1 and
// not 2.
TEST_F(BatchDigitize, CalibrationOutsideThePictureOrBeyondFiniteNumbersWritesNothing)
{
    // A red line across a 20 x 10 picture: every column has a pixel.
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int x = 0; x < 20; ++x) img.setPixel(x, 5, qRgb(255, 0, 0));
    const QString png = path(QStringLiteral("line.png"));
    ASSERT_TRUE(img.save(png, "PNG"));
    // The limit applies to the whole picture, not just to the pixels found: with 1e300 at row 4
    // and 1e308 at row 5 the red line itself would get a finite 1e308, but row 6 would already
    // need 1e316. Pixel 10 is one past the last row, 9.
    struct Case {
        QStringList extra;
        const char* message;
    } cases[] = {
        {{"--x", "10=1e308;19=-1e308"}, "The X axis: its points 1E308 and -1E308 give values beyond the finite numbers"},
        {{"--y", "4=1e300;5=1e308", "--log-y"}, "The Y axis: its points 1E300 and 1E308 give values beyond"},
        {{"--x", "0=0,99999999999=1"}, "The X axis: its point at pixel 99999999999 lies outside the picture (pixels 0 to 19)."},
        {{"--y", "-1=0,5=1"}, "The Y axis: its point at pixel -1 lies outside the picture (pixels 0 to 9)."},
        {{"--y", "0=0,10=1"}, "The Y axis: its point at pixel 10 lies outside the picture (pixels 0 to 9)."},
    };
    for (const Case& c : cases) {
        for (const char* out : {"scan.kvb", "scan.txt"}) {
            SCOPED_TRACE((c.extra.join(' ') + QLatin1Char(' ') + QLatin1String(out)).toStdString());
            const QString file = path(QLatin1String(out));
            // The cases share the two file names, so a file left by an earlier round would be
            // blamed on this one.
            QFile::remove(file);
            const Result r = batch(QStringList{QStringLiteral("digitize"), png, QStringLiteral("--color"),
                                               QStringLiteral("FF0000"), QStringLiteral("-o"), file} +
                                   c.extra);
            EXPECT_EQ(r.code, 1) << r.err.toStdString();
            EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.message))) << r.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(file));
        }
    }
    // Values that stay finite over the whole picture are written.
    const QString file = path(QStringLiteral("ok.kvb"));
    // The values grow by 2e307 / 19, about 1,05e306 per column, and stay between the two given
    // ends, far below the largest double of about 1,8e308.
    const Result r = batch({QStringLiteral("digitize"), png, QStringLiteral("--color"), QStringLiteral("FF0000"),
                            QStringLiteral("-o"), file, QStringLiteral("--x"), QStringLiteral("0=-1e307;19=1e307")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray written = readAll(file);
    EXPECT_FALSE(written.contains("INF") || written.contains("NAN") || written.contains("inf")) << written.toStdString();
}
