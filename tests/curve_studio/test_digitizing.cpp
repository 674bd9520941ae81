// The Digitizing page and the pieces under it: reading bitmaps of every common
// kind safely, and the scan for the topmost pixel of one colour per column.
#include "tests/curve_studio/cs_test_util.h"

#include "core/curvefile.h"
#include "core/error.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QtEndian>
#include <QTest>

using namespace cs;
using cs::test::Studio;

namespace {

const QRgb kRed = 0xFF0000u;

QImage whitePicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

QString saveBmp(const Studio& s, const QImage& img, const QString& name)
{
    const QString p = s.path(name);
    EXPECT_TRUE(img.save(p, "BMP"));
    return p;
}

// A bitmap file written byte by byte, so the tests hold every kind of pixel
// layout. Pixels are given top row first as indexes into `palette` (for 1, 4
// and 8 bits) or as colours (16, 24, 32 bits).
struct BmpSpec {
    int width = 0, height = 0, bits = 24;
    quint32 compression = 0;  // 0 plain, 1 RLE8, 2 RLE4
    QList<QRgb> palette;
    std::vector<std::vector<quint32>> rows;  // top row first
};

void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

QByteArray encodeRows(const BmpSpec& s)
{
    QByteArray data;
    for (int r = s.height - 1; r >= 0; --r) {  // bottom row first
        const auto& row = s.rows[size_t(r)];
        if (s.compression == 1 || s.compression == 2) {
            // Runs of equal indexes, then end of line.
            int x = 0;
            while (x < s.width) {
                int n = 1;
                while (x + n < s.width && row[size_t(x + n)] == row[size_t(x)] && n < 255) ++n;
                data.append(char(n));
                data.append(char(s.compression == 1 ? row[size_t(x)] : (row[size_t(x)] << 4) | row[size_t(x)]));
                x += n;
            }
            data.append('\0');
            data.append('\0');
            continue;
        }
        QByteArray line;
        quint32 acc = 0;
        int accBits = 0;
        for (int x = 0; x < s.width; ++x) {
            const quint32 v = row[size_t(x)];
            switch (s.bits) {
            case 1: case 4: case 8:
                acc = (acc << s.bits) | v;
                accBits += s.bits;
                if (accBits == 8) {
                    line.append(char(acc));
                    acc = 0;
                    accBits = 0;
                }
                break;
            case 16:  // 5-5-5
                put16(line, quint16(((qRed(v) >> 3) << 10) | ((qGreen(v) >> 3) << 5) | (qBlue(v) >> 3)));
                break;
            case 24:
                line.append(char(qBlue(v))).append(char(qGreen(v))).append(char(qRed(v)));
                break;
            case 32:
                line.append(char(qBlue(v))).append(char(qGreen(v))).append(char(qRed(v))).append('\0');
                break;
            }
        }
        if (accBits) line.append(char(acc << (8 - accBits)));
        while (line.size() % 4) line.append('\0');
        data += line;
    }
    if (s.compression) data.append('\0').append('\1');
    return data;
}

QByteArray bmpBytes(const BmpSpec& s, qint32 claimedWidth = 0, qint32 claimedHeight = 0)
{
    const QByteArray data = encodeRows(s);
    QByteArray pal;
    for (QRgb c : s.palette) pal.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    QByteArray b("BM");
    const quint32 offset = 14 + 40 + quint32(pal.size());
    put32(b, offset + quint32(data.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, quint32(claimedWidth ? claimedWidth : s.width));
    put32(b, quint32(claimedHeight ? claimedHeight : s.height));
    put16(b, 1);
    put16(b, quint16(s.bits));
    put32(b, s.compression);
    put32(b, quint32(data.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, quint32(s.palette.size()));
    put32(b, 0);
    return b + pal + data;
}

// A 20 x 10 picture: white, a red curve at row (x % 7) + 1 in every column
// but 5 and 6, and black below the curve in the even columns.
BmpSpec curveSpec(int bits, quint32 compression = 0)
{
    BmpSpec s;
    s.width = 20;
    s.height = 10;
    s.bits = bits;
    s.compression = compression;
    const bool indexed = bits <= 8;
    if (indexed) s.palette = bits == 1 ? QList<QRgb>{0xFFFFFFu, kRed} : QList<QRgb>{0xFFFFFFu, kRed, 0x000000u};
    const quint32 white = indexed ? 0 : 0xFFFFFFu, red = indexed ? 1 : kRed, black = indexed ? 2 : 0;
    for (int y = 0; y < s.height; ++y) {
        std::vector<quint32> row;
        for (int x = 0; x < s.width; ++x) {
            const int curve = x % 7 + 1;
            quint32 v = white;
            if (x != 5 && x != 6) {
                if (y == curve) v = red;
                else if (y > curve && x % 2 == 0 && bits != 1) v = black;
            }
            row.push_back(v);
        }
        s.rows.push_back(row);
    }
    return s;
}

QList<int> expectedCurveHeights()
{
    QList<int> h;
    for (int x = 0; x < 20; ++x)
        if (x != 5 && x != 6) h.append(10 - (x % 7 + 1));
    return h;
}

QImage readBytes(const QByteArray& bytes)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    return kor::readBitmap(&buf, QStringLiteral("test.bmp"));
}

QString readError(const QByteArray& bytes)
{
    try {
        readBytes(bytes);
    } catch (const kor::Error& e) {
        return e.message();
    }
    return QString();
}

}  // namespace

TEST(ColumnScan, Cases)
{
    // A red line across a 100 x 50 picture at row 10.
    QImage line = whitePicture(100, 50);
    for (int x = 0; x < 100; ++x) line.setPixel(x, 10, kRed | 0xFF000000u);
    EXPECT_EQ(kor::topmostHeights(line, kRed), QList<int>(100, 40));
    // A column filled over several rows gives its topmost pixel.
    QImage filled = whitePicture(3, 50);
    for (int y = 20; y < 45; ++y) filled.setPixel(1, y, kRed | 0xFF000000u);
    EXPECT_EQ(kor::topmostHeights(filled, kRed), QList<int>{30});
    // One unit off in one channel is another colour.
    QImage off = whitePicture(10, 10);
    off.setPixel(3, 3, qRgb(254, 0, 0));
    off.setPixel(4, 3, qRgb(255, 1, 0));
    off.setPixel(5, 3, qRgb(255, 0, 1));
    EXPECT_TRUE(kor::topmostHeights(off, kRed).isEmpty());
    // Gaps shorten the list; rows 0 and H-1 give H and 1.
    QImage gaps = whitePicture(6, 8);
    gaps.setPixel(0, 0, kRed | 0xFF000000u);
    gaps.setPixel(5, 7, kRed | 0xFF000000u);
    EXPECT_EQ(kor::topmostHeights(gaps, kRed), (QList<int>{8, 1}));
    // Any format; alpha plays no part.
    QImage argb(4, 4, QImage::Format_ARGB32);
    argb.fill(Qt::transparent);
    argb.setPixel(2, 1, qRgba(255, 0, 0, 10));
    EXPECT_EQ(kor::topmostHeights(argb.convertToFormat(QImage::Format_RGB32), kRed), QList<int>{3});
    EXPECT_EQ(kor::heightLines({40, 3}), (QStringList{QStringLiteral("40"), QStringLiteral("3")}));
}

TEST(BitmapReading, EveryCommonKind)
{
    struct Kind {
        int bits;
        quint32 compression;
    } kinds[] = {{1, 0}, {4, 0}, {8, 0}, {16, 0}, {24, 0}, {32, 0}, {8, 1}, {4, 2}};
    for (const Kind& k : kinds) {
        const QByteArray bytes = bmpBytes(curveSpec(k.bits, k.compression));
        QImage img;
        try {
            img = readBytes(bytes);
        } catch (const kor::Error& e) {
            ADD_FAILURE() << k.bits << " bits, compression " << k.compression << ": " << e.message().toStdString();
            continue;
        }
        EXPECT_EQ(img.format(), QImage::Format_RGB32);
        // The colour is the one the picture shows, as a click picks it: 16 bits
        // hold five bits of red only.
        const QRgb curve = img.pixel(0, 1) & 0xFFFFFFu;
        if (k.bits != 16) { EXPECT_EQ(curve, kRed) << k.bits; }
        EXPECT_EQ(kor::topmostHeights(img, curve), expectedCurveHeights()) << k.bits << " bits, compression " << k.compression;
    }
}

TEST(BitmapReading, HostileAndBrokenFilesAreRefusedWithAMessage)
{
    // A small file whose header claims 5000 x 5000 pixels.
    BmpSpec tiny = curveSpec(24);
    QString e = readError(bmpBytes(tiny, 5000, 5000));
    EXPECT_TRUE(e.contains(QStringLiteral("too short"))) << e.toStdString();
    // The same claim with run-length encoding.
    e = readError(bmpBytes(curveSpec(8, 1), 5000, 5000));
    EXPECT_TRUE(e.contains(QStringLiteral("too short"))) << e.toStdString();
    // Far too many pixels, whatever the file holds.
    e = readError(bmpBytes(tiny, 20000, 20000));
    EXPECT_EQ(e, QStringLiteral("'test.bmp' is too large to open: 20000 x 20000 pixels (at most 100 megapixels)"));
    // Not a bitmap at all, an empty file, a damaged body.
    EXPECT_TRUE(readError("just some text\r\n").startsWith(QStringLiteral("'test.bmp' is not a readable bitmap picture")));
    EXPECT_FALSE(readError(QByteArray()).isEmpty());
    QByteArray damaged = bmpBytes(curveSpec(24));
    damaged[28] = 7;  // 7 bits per pixel
    EXPECT_FALSE(readError(damaged).isEmpty());
    QByteArray zero = bmpBytes(tiny);
    zero[18] = zero[19] = 0;  // no columns
    EXPECT_TRUE(readError(zero).contains(QStringLiteral("no pixels")));
}

TEST(Digitizing, StartState)
{
    Studio s;
    CurveStudioWindow& w = *s.form;
    EXPECT_TRUE(w.OpenPictureAction->isEnabled());
    EXPECT_FALSE(w.SavePictureAction->isEnabled());
    EXPECT_FALSE(w.DigitizeAction->isEnabled());
    EXPECT_FALSE(w.ClearPictureAction->isEnabled());
    EXPECT_EQ(w.OpenPictureAction->toolTip(), QStringLiteral("Open picture"));
    EXPECT_EQ(w.SavePictureAction->toolTip(), QStringLiteral("Save as..."));
    EXPECT_EQ(w.DigitizeAction->toolTip(), QStringLiteral("Digitize"));
    EXPECT_EQ(w.ClearPictureAction->toolTip(), QStringLiteral("Clear"));
    EXPECT_EQ(w.ColorSwatch->toolTip(), QStringLiteral("Graph color"));
    EXPECT_EQ(w.ColorSwatch->property("color").value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(w.ColorSwatch->size(), QSize(38, 38));
    EXPECT_EQ(w.PickedColor, 0u);
    EXPECT_TRUE(w.ScrollBox1->isHidden());
}

TEST(Digitizing, OpenPickSaveDigitize)
{
    Studio s;
    CurveStudioWindow& w = *s.form;
    w.PageControl1->setCurrentIndex(1);
    QImage pic = whitePicture(100, 50);
    for (int x = 0; x < 100; ++x) pic.setPixel(x, 10, kRed | 0xFF000000u);
    const QString bmp = saveBmp(s, pic, QStringLiteral("line.bmp"));

    s.dialogs.answerFile(bmp);
    w.OpenPictureAction->trigger();
    ASSERT_EQ(s.dialogs.fileRequests.size(), 1);
    EXPECT_EQ(s.dialogs.fileRequests[0].title, QStringLiteral("Open picture"));
    EXPECT_EQ(s.dialogs.fileRequests[0].filter, QStringLiteral("Bitmap file|*.bmp|Images|*.png;*.jpg;*.jpeg;*.gif;*.bmp"));
    EXPECT_EQ(s.dialogs.messages, QStringList{QStringLiteral("Choose the color that will be adopted for the color chart(click the mouse on the color)")});
    EXPECT_TRUE(w.ScrollBox1->isVisible());
    EXPECT_TRUE(w.SavePictureAction->isEnabled());
    EXPECT_TRUE(w.ClearPictureAction->isEnabled());
    EXPECT_FALSE(w.DigitizeAction->isEnabled());
    EXPECT_EQ(w.Image1->size(), QSize(100, 50));

    // A press beyond the picture picks nothing; one on the line picks red.
    w.Image1MouseDown(QPoint(150, 10));
    EXPECT_EQ(w.PickedColor, 0u);
    QTest::mouseClick(w.Image1, Qt::RightButton, {}, QPoint(30, 10));
    EXPECT_EQ(w.PickedColor, kRed);
    EXPECT_EQ(w.ColorSwatch->property("color").value<QColor>(), QColor(255, 0, 0));

    const QString out = s.path(QStringLiteral("line values.txt"));
    s.dialogs.answerFile(out);
    w.SavePictureAction->trigger();
    EXPECT_EQ(s.dialogs.fileRequests[1].title, QStringLiteral("Save as..."));
    EXPECT_EQ(s.dialogs.fileRequests[1].filter, QStringLiteral("TXT|*.txt|Data base|*.kvb"));
    EXPECT_EQ(s.dialogs.fileRequests[1].defaultSuffix, QStringLiteral("txt"));
    EXPECT_TRUE(w.DigitizeAction->isEnabled());
    EXPECT_FALSE(QFile::exists(out));  // nothing written yet

    s.dialogs.messages.clear();
    w.DigitizeAction->trigger();
    const QStringList lines = Studio::lines(out);
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines[0], QStringLiteral("line values.txt"));
    EXPECT_EQ(lines.mid(1), QStringList(100, QStringLiteral("40")));
    EXPECT_EQ(s.dialogs.messages, QStringList{QStringLiteral("Done")});
    // Back to the start, the picked colour kept.
    EXPECT_TRUE(w.ScrollBox1->isHidden());
    EXPECT_FALSE(w.SavePictureAction->isEnabled());
    EXPECT_FALSE(w.DigitizeAction->isEnabled());
    EXPECT_FALSE(w.ClearPictureAction->isEnabled());
    EXPECT_TRUE(w.OpenPictureAction->isEnabled());
    EXPECT_EQ(w.PickedColor, kRed);
    EXPECT_EQ(w.ColorSwatch->property("color").value<QColor>(), QColor(Qt::white));
    EXPECT_TRUE(w.OutputPath.isEmpty());
    EXPECT_TRUE(w.DigitizingValues.isEmpty());
}

TEST(Digitizing, WithoutAClickThePickedColourIsBlack)
{
    Studio s;
    CurveStudioWindow& w = *s.form;
    QImage pic = whitePicture(10, 20);
    for (int x = 2; x < 6; ++x) pic.setPixel(x, 4 + x, 0xFF000000u);  // black
    s.dialogs.answerFile(saveBmp(s, pic, QStringLiteral("black.bmp")));
    w.OpenPictureAction->trigger();
    const QString out = s.path(QStringLiteral("black.txt"));
    s.dialogs.answerFile(out);
    w.SavePictureAction->trigger();
    w.DigitizeAction->trigger();
    EXPECT_EQ(Studio::lines(out), (QStringList{QStringLiteral("black.txt"), QStringLiteral("14"), QStringLiteral("13"), QStringLiteral("12"), QStringLiteral("11")}));
}

TEST(Digitizing, ClearOpenErrorsAndWriteErrors)
{
    Studio s;
    CurveStudioWindow& w = *s.form;
    w.PageControl1->setCurrentIndex(1);
    QImage pic = whitePicture(8, 8);
    pic.setPixel(3, 2, kRed | 0xFF000000u);
    const QString bmp = saveBmp(s, pic, QStringLiteral("dot.bmp"));
    s.dialogs.answerFile(bmp);
    w.OpenPictureAction->trigger();
    w.Image1MouseDown(QPoint(3, 2));
    const QString out = s.path(QStringLiteral("dot.txt"));
    s.dialogs.answerFile(out);
    w.SavePictureAction->trigger();

    // A file that is not a bitmap changes nothing.
    const QString junk = kor::test::writeTemp(s.dir, QStringLiteral("junk.bmp"), "not a picture");
    s.dialogs.answerFile(junk);
    w.OpenPictureAction->trigger();
    ASSERT_EQ(s.dialogs.errors.size(), 1);
    EXPECT_TRUE(s.dialogs.errors[0].startsWith(QStringLiteral("'junk.bmp' is not a readable bitmap picture"))) << s.dialogs.errors[0].toStdString();
    EXPECT_EQ(w.WorkingBitmap.size(), QSize(8, 8));
    EXPECT_TRUE(w.DigitizeAction->isEnabled());
    EXPECT_EQ(w.OutputPath, out);

    // Opening another picture keeps the output and the digitize button.
    s.dialogs.answerFile(bmp);
    w.OpenPictureAction->trigger();
    EXPECT_TRUE(w.DigitizeAction->isEnabled());

    // A failed write shows the error, and the next scan starts afresh.
    s.dialogs.errors.clear();
    s.dialogs.messages.clear();
    w.OutputPath = s.path(QStringLiteral("missing/dot.txt"));
    w.DigitizeAction->trigger();
    EXPECT_EQ(s.dialogs.errors.size(), 1);
    EXPECT_TRUE(s.dialogs.messages.isEmpty());
    EXPECT_TRUE(w.ScrollBox1->isVisible());
    s.dialogs.answerFile(out);
    w.SavePictureAction->trigger();
    w.DigitizeAction->trigger();
    EXPECT_EQ(Studio::lines(out), (QStringList{QStringLiteral("dot.txt"), QStringLiteral("6")}));

    // Clear: back to the start but the clear button stays, and so does the colour.
    s.dialogs.answerFile(bmp);
    w.OpenPictureAction->trigger();
    s.dialogs.answerFile(out);
    w.SavePictureAction->trigger();
    w.Clear1->trigger();  // "Edit", "Clear" on this page clears the picture
    EXPECT_TRUE(w.ScrollBox1->isHidden());
    EXPECT_FALSE(w.SavePictureAction->isEnabled());
    EXPECT_FALSE(w.DigitizeAction->isEnabled());
    EXPECT_TRUE(w.ClearPictureAction->isEnabled());
    EXPECT_TRUE(w.OutputPath.isEmpty());
    EXPECT_EQ(w.PickedColor, kRed);
    EXPECT_EQ(w.ColorSwatch->property("color").value<QColor>(), QColor(Qt::white));
    w.DigitizeClick();  // no output chosen: nothing happens
    EXPECT_EQ(s.dialogs.messages.count(QStringLiteral("Done")), 1);
}
