// Digitizing pictures as they come: PNG, JPEG and GIF files read through the
// bounded reader, the colour tolerance for antialiased and compressed curves,
// and the calibration of the axes, on the page and under it.
#include "tests/curve_studio/cs_test_util.h"

#include "core/curvefile.h"
#include "core/digitizing.h"
#include "core/error.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QtEndian>

#include <cmath>

using namespace cs;
using cs::test::Studio;

namespace {

const QRgb kRed = 0xFF0000u;

// The true curve of the antialiased picture: its centre row at column x.
double curveRow(int x) { return 60 + 35 * std::sin(x / 25.0); }

// A 400 x 120 white chart with a red curve 2 pixels wide drawn antialiased,
// a grey grid under it and a black frame.
QImage antialiasedChart()
{
    QImage img(400, 120, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(QColor(200, 200, 200), 1));
    for (int y = 10; y < 120; y += 20) p.drawLine(0, y, 399, y);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(-2, curveRow(-2));
    for (double x = -2; x <= 402; x += 0.5) path.lineTo(x, 60 + 35 * std::sin(x / 25.0));
    p.setPen(QPen(QColor(255, 0, 0), 2));
    p.drawPath(path);
    p.end();
    return img;
}

QByteArray encoded(const QImage& img, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buf, format, quality)) << format;
    return bytes;
}

QImage readBytes(const QByteArray& bytes, const QString& name)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    return kor::readPicture(&buf, name);
}

QString readError(const QByteArray& bytes, const QString& name)
{
    return kor::failureOf([&] { readBytes(bytes, name); });
}

// A GIF file of a picture of at most four colours (Qt writes no GIF). The
// pixels are coded with 3-bit codes and a clear code after every two, so the
// code table never grows past them.
QByteArray gifBytes(const QImage& img, const QList<QRgb>& colours)
{
    QByteArray b("GIF89a");
    const auto put16 = [&b](int v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    put16(img.width());
    put16(img.height());
    b.append(char(0x81)).append('\0').append('\0');  // a global table of 4 colours
    for (int i = 0; i < 4; ++i) {
        const QRgb c = i < colours.size() ? colours[i] : 0u;
        b.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    b.append(',');
    put16(0);
    put16(0);
    put16(img.width());
    put16(img.height());
    b.append('\0').append('\2');  // no local table; minimum code size 2
    QByteArray codes;
    quint32 acc = 0;
    int bits = 0;
    const auto code = [&](quint32 c) {
        acc |= c << bits;
        bits += 3;
        while (bits >= 8) {
            codes.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (n++ % 2 == 0) code(4);  // clear
            code(quint32(qMax(0, int(colours.indexOf(img.pixel(x, y) & 0xFFFFFFu)))));
        }
    code(5);  // end
    if (bits) codes.append(char(acc & 0xFF));
    for (qsizetype i = 0; i < codes.size(); i += 255) {
        const QByteArray block = codes.mid(i, 255);
        b.append(char(block.size())).append(block);
    }
    b.append('\0').append(';');
    return b;
}

// The CRC of a PNG chunk (type and data).
quint32 pngCrc(const QByteArray& bytes)
{
    quint32 c = 0xFFFFFFFFu;
    for (char ch : bytes) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// A real PNG whose header announces another size, with a valid CRC.
QByteArray pngClaiming(quint32 width, quint32 height, QImage::Format format = QImage::Format_RGB32)
{
    QByteArray png = encoded(QImage(4, 4, format), "png");
    // Signature (8), then the IHDR chunk: length (4), type (4), data (13), CRC.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    qToBigEndian(pngCrc(png.mid(12, 17)), png.data() + 29);
    return png;
}

// A JPEG as Qt's writer makes it, progressive or not.
QByteArray jpegBytes(const QImage& img, bool progressive, int quality = 90)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "jpeg");
    w.setQuality(quality);
    w.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(w.write(img));
    return bytes;
}

// The same JPEG with its frame header announcing another size.
QByteArray jpegClaiming(QByteArray jpeg, quint16 width, quint16 height)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i)
        if (quint8(jpeg[i]) == 0xFF && (quint8(jpeg[i + 1]) == 0xC0 || quint8(jpeg[i + 1]) == 0xC2)) {
            qToBigEndian(height, jpeg.data() + i + 5);
            qToBigEndian(width, jpeg.data() + i + 7);
            return jpeg;
        }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

}  // namespace

TEST(PictureReading, PngJpegGifAndBmpGiveTheSamePixels)
{
    QImage img(30, 12, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int x = 0; x < 30; ++x) img.setPixel(x, 3 + x % 5, qRgb(255, 0, 0));
    const QList<int> heights = kor::topmostHeights(img, kRed);
    ASSERT_EQ(heights.size(), 30);
    for (const char* format : {"bmp", "png", "gif"}) {
        const QByteArray bytes = qstrcmp(format, "gif") == 0 ? gifBytes(img, {0xFFFFFFu, kRed}) : encoded(img, format);
        const QImage read = readBytes(bytes, QStringLiteral("curve.") + QLatin1String(format));
        EXPECT_EQ(read.format(), QImage::Format_RGB32) << format;
        EXPECT_EQ(read.size(), img.size()) << format;
        EXPECT_EQ(kor::topmostHeights(read, kRed), heights) << format;
    }
    // JPEG keeps the size; its colours are near, not exact.
    const QImage jpeg = readBytes(encoded(img, "jpeg", 95), QStringLiteral("curve.jpg"));
    EXPECT_EQ(jpeg.size(), img.size());
    EXPECT_EQ(jpeg.format(), QImage::Format_RGB32);
    // Transparent parts are white, as shown, not black.
    QImage clear(8, 4, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    clear.setPixel(2, 1, qRgba(0, 0, 0, 255));
    const QImage flat = readBytes(encoded(clear, "png"), QStringLiteral("clear.png"));
    EXPECT_EQ(kor::topmostHeights(flat, 0x000000u), QList<int>{3});
    EXPECT_EQ(flat.pixel(0, 0), qRgb(255, 255, 255));
    // The content tells the format, whatever the name says.
    EXPECT_EQ(readBytes(encoded(img, "png"), QStringLiteral("named.bmp")).size(), img.size());
}

TEST(PictureReading, RefusalsNameTheFile)
{
    // Far too many pixels announced: refused from the header, before decoding.
    EXPECT_EQ(readError(pngClaiming(20000, 20000), QStringLiteral("huge.png")),
              QStringLiteral("'huge.png' is too large to open: 20000 x 20000 pixels (at most 100 megapixels)"));
    // A header that promises pixels the file does not hold.
    EXPECT_TRUE(readError(pngClaiming(3000, 3000), QStringLiteral("short.png"))
                    .startsWith(QStringLiteral("'short.png' is not a readable picture")));
    // Not a picture at all, a cut-off JPEG and GIF, an empty file.
    EXPECT_EQ(readError("just some text", QStringLiteral("notes.png")),
              QStringLiteral("'notes.png' is not a readable picture: it is not a BMP, PNG, JPEG or GIF file"));
    EXPECT_TRUE(readError("just some text", QStringLiteral("notes.bmp"))
                    .startsWith(QStringLiteral("'notes.bmp' is not a readable bitmap picture")));
    EXPECT_FALSE(readError("\xFF\xD8\xFF", QStringLiteral("cut.jpg")).isEmpty());
    EXPECT_FALSE(readError("GIF89a", QStringLiteral("cut.gif")).isEmpty());
    EXPECT_FALSE(readError(QByteArray(), QStringLiteral("empty.gif")).isEmpty());
    EXPECT_TRUE(readError(QByteArray(), QStringLiteral("empty.png")).contains(QStringLiteral("empty.png")));
}

TEST(PictureReading, JpegPixelsAreQtsAndDeepPngsAreReadInto8Bits)
{
    // JPEG, baseline and progressive, colour and grey: the pixels Qt's reader gives.
    QImage grey = antialiasedChart().convertToFormat(QImage::Format_Grayscale8);
    for (const QImage& img : {antialiasedChart(), grey})
        for (bool progressive : {false, true}) {
            SCOPED_TRACE(progressive ? "progressive" : "baseline");
            const QByteArray bytes = jpegBytes(img, progressive);
            QImage qt = QImage::fromData(bytes, "jpeg").convertToFormat(QImage::Format_RGB32);
            const QImage ours = readBytes(bytes, QStringLiteral("chart.jpg"));
            ASSERT_EQ(ours.format(), QImage::Format_RGB32);
            EXPECT_TRUE(ours == qt);
        }
    // 16 bits a channel, with and without alpha, scaled to 8 (v / 257
    // rounded); transparent parts over white.
    QImage deep(3, 2, QImage::Format_RGBA64);
    deep.setPixelColor(0, 0, QColor::fromRgba64(65535, 0, 32896, 65535));
    deep.setPixelColor(1, 0, QColor::fromRgba64(257 * 200, 257 * 100 + 128, 300, 65535));
    deep.setPixelColor(2, 0, QColor::fromRgba64(0, 0, 0, 0));
    deep.setPixelColor(0, 1, QColor::fromRgba64(0, 0, 0, 32896));
    deep.setPixelColor(1, 1, QColor::fromRgba64(65535, 65535, 65535, 65535));
    deep.setPixelColor(2, 1, QColor::fromRgba64(257 * 10, 257 * 20, 257 * 30, 65535));
    const QImage read = readBytes(encoded(deep, "png"), QStringLiteral("deep.png"));
    ASSERT_EQ(read.format(), QImage::Format_RGB32);
    EXPECT_EQ(read.pixel(0, 0), qRgb(255, 0, 128));
    EXPECT_EQ(read.pixel(1, 0), qRgb(200, 100, 1));
    EXPECT_EQ(read.pixel(2, 0), qRgb(255, 255, 255));
    EXPECT_EQ(read.pixel(0, 1), qRgb(127, 127, 127));  // black half covering white
    EXPECT_EQ(read.pixel(2, 1), qRgb(10, 20, 30));
    // 16-bit grey, and a palette with a transparent entry.
    QImage grey16(2, 1, QImage::Format_Grayscale16);
    reinterpret_cast<quint16*>(grey16.scanLine(0))[0] = 257 * 77;
    reinterpret_cast<quint16*>(grey16.scanLine(0))[1] = 65535;
    const QImage g = readBytes(encoded(grey16, "png"), QStringLiteral("grey16.png"));
    EXPECT_EQ(g.pixel(0, 0), qRgb(77, 77, 77));
    EXPECT_EQ(g.pixel(1, 0), qRgb(255, 255, 255));
    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(0, 0, 0, 0), qRgb(10, 200, 30)});
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    const QImage pal = readBytes(encoded(indexed, "png"), QStringLiteral("palette.png"));
    EXPECT_EQ(pal.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(pal.pixel(1, 0), qRgb(10, 200, 30));
}

TEST(PictureReading, BombsShortAndCutPicturesAreRefusedSayingWhichLimit)
{
    const QImage small = antialiasedChart();
    const QString budget = QStringLiteral("more than the %1 MB a picture may take").arg(kor::kMaxPictureBytes >> 20);
    // A progressive JPEG's header announcing 10000 x 10000: its coefficients
    // and its pixels together pass the budget, told before decoding.
    const QString bomb = readError(jpegClaiming(jpegBytes(small, true), 10000, 10000), QStringLiteral("bomb.jpg"));
    EXPECT_TRUE(bomb.startsWith(QStringLiteral("'bomb.jpg' is too large to open: a progressive JPEG of 10000 x 10000 "
                                               "pixels needs about ")))
        << bomb.toStdString();
    EXPECT_TRUE(bomb.endsWith(budget)) << bomb.toStdString();
    // Within the budget, but the data ends early: baseline JPEG, PNG of 8
    // and 16 bits; and a JPEG or PNG cut short.
    const QByteArray png = encoded(small, "png"), jpeg = jpegBytes(small, false);
    const struct {
        const char* name;
        QByteArray bytes;
    } shortOnes[] = {
        {"claims.jpg", jpegClaiming(jpeg, 10000, 10000)},
        {"claims.png", pngClaiming(10000, 10000)},
        {"claims16.png", pngClaiming(10000, 10000, QImage::Format_RGBA64)},
        {"half.jpg", jpeg.left(jpeg.size() / 2)},
        {"half.png", png.left(png.size() / 2)},
        {"progressive-half.jpg", jpegBytes(small, true).left(jpegBytes(small, true).size() / 2)},
    };
    for (const auto& c : shortOnes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readError(c.bytes, QLatin1String(c.name)),
                  QStringLiteral("'%1' is not a readable picture: the file ends before its picture does")
                      .arg(QLatin1String(c.name)));
    }
    // Past the pixel cap, whatever the format.
    EXPECT_EQ(readError(jpegClaiming(jpeg, 65000, 65000), QStringLiteral("wide.jpg")),
              QStringLiteral("'wide.jpg' is too large to open: 65000 x 65000 pixels (at most 100 megapixels)"));
    // Damaged data is named by the decoder's own words.
    QByteArray broken = png;
    broken[40] = char(broken[40] ^ 0x55);
    EXPECT_TRUE(readError(broken, QStringLiteral("broken.png"))
                    .startsWith(QStringLiteral("'broken.png' is not a readable picture: its data is damaged (")));
}

TEST(ColourTolerance, FindsAnAntialiasedCurveSavedAsJpeg)
{
    const QImage jpeg = readBytes(encoded(antialiasedChart(), "jpeg", 75), QStringLiteral("chart.jpg"));
    // Exact red occurs nowhere: the exact scan finds no column.
    EXPECT_TRUE(kor::topmostHeights(jpeg, kRed).isEmpty());
    EXPECT_TRUE(kor::curvePixels(jpeg, kRed, 0).isEmpty());
    // With a tolerance nearly every column is found, each at the curve's
    // core: within two pixels of the true centre.
    const QList<kor::CurvePixel> found = kor::curvePixels(jpeg, kRed, 120);
    EXPECT_GE(found.size(), 396);
    // (A pixel row's centre is half a pixel below its top; where the curve
    // is steep its stroke spans rows, any of which is the curve.)
    int off = 0;
    for (const kor::CurvePixel& p : found)
        if (std::abs(p.row + 0.5 - curveRow(p.column)) > 2) ++off;
    EXPECT_LE(off, 2) << "of " << found.size();
    // The grid and the frame are never taken for the curve.
    const QList<kor::CurvePixel> grey = kor::curvePixels(jpeg, qRgb(200, 200, 200), 30);
    for (const kor::CurvePixel& p : kor::curvePixels(jpeg, kRed, 120))
        for (const kor::CurvePixel& g : grey)
            if (g.column == p.column) { EXPECT_NE(g.row, p.row); }
}

TEST(ColourTolerance, ZeroIsTheExactScan)
{
    // A noisy picture with the colour in runs, alone and next to near colours.
    QImage img(200, 80, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x) {
            const quint32 r = rng.bounded(10u);
            img.setPixel(x, y, r == 0 ? kRed : r == 1 ? qRgb(254, 0, 0) : qRgb(int(rng.bounded(256u)), 0, 0));
        }
    const QList<int> exact = kor::topmostHeights(img, kRed);
    QList<int> viaPixels;
    for (const kor::CurvePixel& p : kor::curvePixels(img, kRed, 0)) viaPixels.append(80 - p.row);
    EXPECT_EQ(viaPixels, exact);
    EXPECT_EQ(kor::digitizedValueLines(img, kRed, {}), kor::heightLines(exact));
    EXPECT_EQ(cs::scanLines(QStringLiteral("t.txt"), img, kRed).mid(1), kor::heightLines(exact));
}

TEST(ColourTolerance, NearestPixelOfTheTopmostRun)
{
    // Column 0: a faint fringe over a pure core; column 1: two strokes, the
    // lower one purer; column 2: a run whose pixels are equally near.
    QImage img(3, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setPixel(0, 2, qRgb(255, 90, 90));
    img.setPixel(0, 3, qRgb(255, 0, 0));
    img.setPixel(0, 4, qRgb(255, 60, 60));
    img.setPixel(1, 1, qRgb(255, 50, 50));
    img.setPixel(1, 6, qRgb(255, 0, 0));
    img.setPixel(2, 5, qRgb(255, 20, 0));
    img.setPixel(2, 6, qRgb(255, 0, 20));
    const QList<kor::CurvePixel> p = kor::curvePixels(img, kRed, 130);
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].row, 3);
    EXPECT_EQ(p[1].row, 1);
    EXPECT_EQ(p[2].row, 5);
    // Below the fringe's distance only the core matches.
    EXPECT_EQ(kor::curvePixels(img, kRed, 100)[0].row, 3);
    const QList<kor::CurvePixel> near = kor::curvePixels(img, kRed, 50);
    ASSERT_EQ(near.size(), 3);
    EXPECT_EQ(near[1].row, 6);  // the fringe above is too far now
    EXPECT_EQ(kor::curvePixels(img, kRed, 10).size(), 2);
}

TEST(AxisCalibration, LinearAndLogarithmic)
{
    struct Case {
        bool log;
        double p1, v1, p2, v2, pixel, value;
    } cases[] = {
        {false, 10, 0, 110, 100, 60, 50},       // between the points
        {false, 10, 0, 110, 100, 210, 200},     // beyond them
        {false, 300, 0, 20, 7, 20, 7},          // rows run downwards, values upwards
        {false, 300, 0, 20, 7, 160, 3.5},
        {false, 0, -1, 100, 1, 25, -0.5},
        {true, 0, 1, 100, 1000, 50, 31.6227766016838},
        {true, 0, 1, 100, 1000, 200, 1e6},
        {true, 380, 1, 20, 1000, 260, 10},
        {true, 10, 0.01, 20, 0.1, 15, 0.0316227766016838},
    };
    for (const Case& c : cases) {
        kor::AxisCalibration a;
        a.set = true;
        a.logarithmic = c.log;
        a.pixel1 = c.p1;
        a.value1 = c.v1;
        a.pixel2 = c.p2;
        a.value2 = c.v2;
        EXPECT_NO_THROW(a.check(QStringLiteral("Y")));
        EXPECT_NEAR(a.valueAt(c.pixel), c.value, std::abs(c.value) * 1e-12 + 1e-12) << c.p1 << " " << c.pixel;
        EXPECT_NEAR(a.valueAt(c.p1), c.v1, std::abs(c.v1) * 1e-12);
    }
    struct Bad {
        bool log;
        double p1, v1, p2, v2;
        const char* message;
    } bad[] = {
        {false, 10, 0, 10, 5, "The X axis: its two points lie on the same pixel 10; choose two points apart."},
        {false, 10, 5, 20, 5, "The X axis: its two points have the same value 5; give two different values."},
        {true, 10, 0, 20, 5, "The X axis is logarithmic: its values must be above zero, not 0."},
        {true, 10, 5, 20, -2, "The X axis is logarithmic: its values must be above zero, not -2."},
        {false, 10, NAN, 20, 5, "The X axis: its points need finite pixel positions and values."},
    };
    for (const Bad& b : bad) {
        kor::AxisCalibration a;
        a.set = true;
        a.logarithmic = b.log;
        a.pixel1 = b.p1;
        a.value1 = b.v1;
        a.pixel2 = b.p2;
        a.value2 = b.v2;
        EXPECT_EQ(kor::failureOf([&] { a.check(QStringLiteral("X")); }), QString::fromUtf8(b.message));
    }
    double v = 0;
    for (const char* text : {"2,5", "2.5", " 2,5 ", "0,25E1"}) {
        EXPECT_TRUE(kor::parseAxisValue(QString::fromLatin1(text), &v)) << text;
        EXPECT_EQ(v, 2.5);
    }
    for (const char* text : {"", "abc", "1,2,3", "inf", "1e999"})
        EXPECT_FALSE(kor::parseAxisValue(QString::fromLatin1(text), &v)) << text;
}

TEST(AxisCalibration, ValueLinesAndDataBase)
{
    // Red at rows 90, 50 and 10 of a 3 x 100 picture.
    QImage img(3, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setPixel(0, 90, qRgb(255, 0, 0));
    img.setPixel(1, 50, qRgb(255, 0, 0));
    img.setPixel(2, 10, qRgb(255, 0, 0));
    kor::DigitizeOptions o;
    EXPECT_EQ(kor::digitizedValueLines(img, kRed, o), (QStringList{"10", "50", "90"}));
    o.y = {true, false, 90, 0, 10, 8};
    EXPECT_EQ(kor::digitizedValueLines(img, kRed, o), (QStringList{"0", "4", "8"}));
    o.y = {true, true, 90, 1, 10, 100};
    EXPECT_EQ(kor::digitizedValueLines(img, kRed, o), (QStringList{"1", "10", "100"}));
    o.x = {true, false, 0, 0.5, 2, 1.5};
    EXPECT_EQ(kor::digitizedDataBaseLines(img, kRed, o),
              (QStringList{"2", "4", "X", "0,5", "1", "1,5", "Y", "1", "10", "100"}));
    // The data base of an uncalibrated scan holds pixel columns and heights.
    EXPECT_EQ(kor::digitizedDataBaseLines(img, kRed, {}),
              (QStringList{"2", "4", "X", "0", "1", "2", "Y", "10", "50", "90"}));
    o.x.value2 = 0.5;
    EXPECT_EQ(kor::failureOf([&] { kor::digitizedDataBaseLines(img, kRed, o); }),
              QStringLiteral("The X axis: its two points have the same value 0,5; give two different values."));
}

// ------------------------------------------------------------------ the page

TEST(DigitizingPage, NewControlsFollowTheDesignedOnes)
{
    Studio s;
    CurveStudioWindow& w = *s.form;
    w.PageControl1->setCurrentIndex(1);
    QApplication::processEvents();
    // The designed tools keep their places; the new ones come after the swatch.
    auto* open = w.ToolBar2->widgetForAction(w.OpenPictureAction);
    EXPECT_EQ(open->geometry().topLeft(), QPoint(0, 0));
    const int swatchRight = w.ColorSwatch->geometry().right();
    for (QWidget* c : std::initializer_list<QWidget*>{w.ToleranceSpin, w.PickModeBox, w.AxisValueEdit, w.LogXCheck, w.LogYCheck}) {
        EXPECT_GT(c->geometry().left(), swatchRight) << c->objectName().toStdString();
        EXPECT_LE(c->height(), 38);
    }
    EXPECT_EQ(w.ToleranceSpin->value(), 0);
    EXPECT_EQ(w.ToleranceSpin->maximum(), kor::kMaxColorTolerance);
    EXPECT_EQ(w.PickModeBox->currentIndex(), 0);
    EXPECT_FALSE(w.AxisValueEdit->isEnabled());

    w.OpenPictureAction->trigger();  // cancelled
    ASSERT_EQ(s.dialogs.fileRequests.size(), 1);
    EXPECT_EQ(s.dialogs.fileRequests[0].filter, QStringLiteral("Bitmap file|*.bmp|Images|*.png;*.jpg;*.jpeg;*.gif;*.bmp"));
}

TEST(DigitizingPage, JpegWithToleranceAndCalibratedAxes)
{
    Studio s;
    CurveStudioWindow& w = *s.form;
    w.PageControl1->setCurrentIndex(1);
    // Axis ticks: x = 0 at column 0, x = 400 at column 400 (beyond, which is
    // fine); y = 1 at row 95 and y = -1 at row 25.
    const QString jpg = s.path(QStringLiteral("chart.jpg"));
    ASSERT_TRUE(antialiasedChart().save(jpg, "JPEG", 75));
    s.dialogs.answerFile(jpg, 2);
    w.OpenPictureAction->trigger();
    ASSERT_TRUE(s.dialogs.errors.isEmpty()) << s.dialogs.errors.join(' ').toStdString();
    EXPECT_EQ(w.WorkingBitmap.size(), QSize(400, 120));

    // The colour picked from the picture's own pixels at the curve's core,
    // its reddest pixel in column 100.
    QPoint core(100, 0);
    for (int y = 0; y < 120; ++y) {
        const QRgb c = w.WorkingBitmap.pixel(100, y), b = w.WorkingBitmap.pixel(core);
        if (qRed(c) - qGreen(c) - qBlue(c) > qRed(b) - qGreen(b) - qBlue(b)) core.setY(y);
    }
    QTest::mouseClick(w.Image1, Qt::LeftButton, {}, core);
    const QRgb picked = w.PickedColor;
    EXPECT_GT(qRed(picked), 180);
    // The axis points: clicking with a point chosen places it; the value is typed.
    const auto place = [&](int mode, QPoint at, const char* value) {
        w.PickModeBox->setCurrentIndex(mode);
        EXPECT_TRUE(w.AxisValueEdit->isEnabled());
        QTest::mouseClick(w.Image1, Qt::LeftButton, {}, at);
        w.AxisValueEdit->clear();
        QTest::keyClicks(w.AxisValueEdit, QString::fromLatin1(value));
    };
    place(CurveStudioWindow::kPickY1, QPoint(5, 95), "1");
    place(CurveStudioWindow::kPickY2, QPoint(7, 25), "-1");
    EXPECT_EQ(w.PickedColor, picked);  // an axis click picks no colour
    EXPECT_EQ(w.AxisPoints[2].pixel, 95);
    EXPECT_EQ(w.AxisPoints[3].pixel, 25);
    EXPECT_EQ(w.AxisPoints[3].value, QStringLiteral("-1"));
    EXPECT_EQ(w.PickModeBox->itemText(CurveStudioWindow::kPickY1), QStringLiteral("Y point 1: 95"));
    // Going back to a point shows its value.
    w.PickModeBox->setCurrentIndex(CurveStudioWindow::kPickY1);
    EXPECT_EQ(w.AxisValueEdit->text(), QStringLiteral("1"));
    w.PickModeBox->setCurrentIndex(CurveStudioWindow::kPickColor);
    EXPECT_FALSE(w.AxisValueEdit->isEnabled());

    const QString out = s.path(QStringLiteral("chart.txt"));
    s.dialogs.answerFile(out);
    w.SavePictureAction->trigger();
    // At tolerance 0 the JPEG's curve is found in few columns.
    w.DigitizeAction->trigger();
    ASSERT_TRUE(s.dialogs.errors.isEmpty()) << s.dialogs.errors.join(' ').toStdString();
    EXPECT_LT(Studio::lines(out).size(), 100);

    s.dialogs.answerFile(jpg, 2);
    w.OpenPictureAction->trigger();
    // Opening a picture removes the axis points, not the colour or the tolerance.
    EXPECT_EQ(w.AxisPoints[2].pixel, -1);
    EXPECT_EQ(w.PickModeBox->itemText(CurveStudioWindow::kPickY1), QStringLiteral("Y point 1"));
    w.ToleranceSpin->setValue(120);
    w.Image1MouseDown(core);
    place(CurveStudioWindow::kPickY1, QPoint(5, 95), "1");
    place(CurveStudioWindow::kPickY2, QPoint(7, 25), "-1");
    s.dialogs.answerFile(out);
    w.SavePictureAction->trigger();
    w.DigitizeAction->trigger();
    ASSERT_TRUE(s.dialogs.errors.isEmpty()) << s.dialogs.errors.join(' ').toStdString();
    const QStringList lines = Studio::lines(out);
    EXPECT_EQ(lines[0], QStringLiteral("chart.txt"));
    EXPECT_GE(lines.size(), 1 + 396);
    // Data values: row 95 is 1 and row 25 is -1, so a column's value is
    // 1 + (row - 95) * 2 / 70 at the true curve's row, within two pixels.
    const QList<kor::CurvePixel> columns = kor::curvePixels(w.WorkingBitmap, picked, 120);
    ASSERT_EQ(lines.size() - 1, columns.size());
    int close = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        bool ok = false;
        const double v = QString(lines[i + 1]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        ASSERT_TRUE(ok) << lines[i + 1].toStdString();
        if (std::abs(v - (1 + (curveRow(columns[i].column) - 0.5 - 95) * 2 / 70)) <= 2 * 2 / 70.0) ++close;
    }
    EXPECT_GE(close, 396);
    EXPECT_EQ(s.dialogs.messages.last(), QStringLiteral("Done"));
}

TEST(DigitizingPage, DataBaseOutputAndCalibrationErrors)
{
    Studio s;
    CurveStudioWindow& w = *s.form;
    w.PageControl1->setCurrentIndex(1);
    QImage pic(50, 20, QImage::Format_RGB32);
    pic.fill(Qt::white);
    for (int x = 10; x < 13; ++x) pic.setPixel(x, 15, qRgb(255, 0, 0));
    const QString png = s.path(QStringLiteral("dots.png"));
    ASSERT_TRUE(pic.save(png, "PNG"));
    s.dialogs.answerFile(png, 2);
    w.OpenPictureAction->trigger();
    w.Image1MouseDown(QPoint(11, 15));
    // The data base filter: the name ends in .kvb, once.
    s.dialogs.answerFile(s.path(QStringLiteral("dots.txt")), 2);
    w.SavePictureAction->trigger();
    EXPECT_EQ(s.dialogs.fileRequests.last().filter, QStringLiteral("TXT|*.txt|Data base|*.kvb"));
    EXPECT_EQ(w.OutputPath, s.path(QStringLiteral("dots.kvb")));

    // One X point only: refused, nothing written, the page as it was.
    w.PickModeBox->setCurrentIndex(CurveStudioWindow::kPickX1);
    w.Image1MouseDown(QPoint(10, 3));
    // The point's column is marked on the picture shown, not in the picture scanned.
    EXPECT_NE(w.Image1->pixmap().toImage().pixel(10, 0) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(w.WorkingBitmap.pixel(10, 0) & 0xFFFFFFu, 0xFFFFFFu);
    w.DigitizeAction->trigger();
    ASSERT_EQ(s.dialogs.errors.size(), 1);
    EXPECT_EQ(s.dialogs.errors[0], QStringLiteral("The X axis needs two points: choose \"X point 1\" and \"X point 2\", "
                                                  "click each on the picture and type its value."));
    EXPECT_FALSE(QFile::exists(w.OutputPath));
    EXPECT_TRUE(w.DigitizeAction->isEnabled());
    EXPECT_TRUE(w.ScrollBox1->isVisible());

    // A value that is no number, then a log axis through zero.
    w.AxisPoints[0].value = QStringLiteral("ten");
    w.AxisPoints[1] = {20, QStringLiteral("100")};
    w.DigitizeAction->trigger();
    EXPECT_EQ(s.dialogs.errors.last(), QStringLiteral("'ten' is not a valid value for the X axis."));
    w.AxisPoints[0].value = QStringLiteral("0");
    w.LogXCheck->setChecked(true);
    w.DigitizeAction->trigger();
    EXPECT_EQ(s.dialogs.errors.last(), QStringLiteral("The X axis is logarithmic: its values must be above zero, not 0."));
    EXPECT_EQ(s.dialogs.errors.size(), 3);

    w.AxisPoints[0].value = QStringLiteral("10");
    w.DigitizeAction->trigger();
    EXPECT_EQ(s.dialogs.errors.size(), 3);
    const QStringList lines = Studio::lines(s.path(QStringLiteral("dots.kvb")));
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"2", "4", "X"}));
    EXPECT_EQ(lines[3], QStringLiteral("10"));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("12,589254117941"))) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("15,848931924611"))) << lines[5].toStdString();
    EXPECT_EQ(lines.mid(6), (QStringList{"Y", "5", "5", "5"}));
}
