#include "core/curvefile.h"

#include "core/error.h"
#include "core/picture_decoders.h"
#include "core/textfile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <vector>

namespace kor {

QStringList curveFileLines(const QString& title, const QStringList& values)
{
    QStringList lines;
    lines.reserve(values.size() + 1);
    lines.append(title);
    lines.append(values);
    return lines;
}

void writeCurveFile(const QString& path, const QString& title, const QStringList& values)
{
    writeTextLines(path, curveFileLines(title, values));
}

QList<int> topmostHeights(const QImage& image, QRgb rgb)
{
    if (image.isNull()) return {};
    const QImage img = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    const QRgb want = rgb & 0xFFFFFFu;
    std::vector<int> top(size_t(w), -1);
    int remaining = w;
    for (int y = 0; y < h && remaining > 0; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if ((line[x] & 0xFFFFFFu) == want && top[size_t(x)] < 0) {
                top[size_t(x)] = y;
                --remaining;
            }
        }
    }
    QList<int> heights;
    heights.reserve(w - remaining);
    for (int x = 0; x < w; ++x)
        if (top[size_t(x)] >= 0) heights.append(h - top[size_t(x)]);
    return heights;
}

QStringList heightLines(const QList<int>& heights)
{
    QStringList out;
    out.reserve(heights.size());
    for (int v : heights) out.append(QString::number(v));
    return out;
}

namespace {

Error notABitmap(const QString& name, const QString& reason)
{
    return Error(QStringLiteral("'%1' is not a readable bitmap picture: %2").arg(name, reason));
}

// What the header of a bitmap file announces.
struct BitmapHeader {
    qint64 dataOffset = 0;
    qint64 width = 0, height = 0;
    int bits = 0;
    quint32 compression = 0;
};

// Reads the file and info headers; false when they are not those of a bitmap.
bool parseHeader(const QByteArray& head, BitmapHeader* h)
{
    if (head.size() < 26 || head[0] != 'B' || head[1] != 'M') return false;
    const auto* p = reinterpret_cast<const uchar*>(head.constData());
    h->dataOffset = qFromLittleEndian<quint32>(p + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(p + 14);
    if (infoSize == 12) {  // the old core header: 16-bit sizes
        h->width = qFromLittleEndian<quint16>(p + 18);
        h->height = qFromLittleEndian<quint16>(p + 20);
        h->bits = qFromLittleEndian<quint16>(p + 24);
        return true;
    }
    if (infoSize < 40 || head.size() < 34) return false;
    h->width = qFromLittleEndian<qint32>(p + 18);
    h->height = qAbs(qint64(qFromLittleEndian<qint32>(p + 22)));
    h->bits = qFromLittleEndian<quint16>(p + 28);
    h->compression = qFromLittleEndian<quint32>(p + 30);
    return true;
}

Error tooLarge(const QString& name, qint64 width, qint64 height)
{
    return Error(QStringLiteral("'%1' is too large to open: %2 x %3 pixels (at most %4 megapixels)")
                     .arg(name)
                     .arg(width)
                     .arg(height)
                     .arg(kMaxBitmapPixels / 1'000'000));
}

// Runs the reader with the decoder's allocations bounded by what the largest
// picture allowed needs, and returns its picture as Format_RGB32. With
// overWhite, a picture with transparent parts is laid over white, as it is
// shown, so its transparent pixels do not become black.
QImage boundedRead(QImageReader& reader, const QString& name, Error (*failure)(const QString&, const QString&),
                   bool overWhite = false)
{
    const int oldLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(int(kMaxPictureBytes / (1024 * 1024)));
    QImage img = reader.read();
    QImageReader::setAllocationLimit(oldLimit);
    if (img.isNull()) throw failure(name, reader.errorString());
    // In place where the depth stays (a 32-bit picture with or without alpha
    // is not copied: 4 bytes a pixel once, not twice); otherwise one copy
    // of the smaller picture the reader made.
    if (overWhite) pictures::flattenOverWhite(img);
    else if (img.format() != QImage::Format_RGB32) img.convertTo(QImage::Format_RGB32);
    if (img.isNull() || img.format() != QImage::Format_RGB32) throw Error(QStringLiteral("Out of memory"));
    return img;
}

Error overBudget(const QString& name, const QString& kind, qint64 width, qint64 height, qint64 needed)
{
    const qint64 mb = 1 << 20;
    return Error(QStringLiteral("'%1' is too large to open: a %2 of %3 x %4 pixels needs about %5 MB to read, more "
                                "than the %6 MB a picture may take")
                     .arg(name, kind)
                     .arg(width)
                     .arg(height)
                     .arg((needed + mb - 1) / mb)
                     .arg(kMaxPictureBytes / mb));
}

Error notAPicture(const QString& name, const QString& reason)
{
    return Error(QStringLiteral("'%1' is not a readable picture: %2").arg(name, reason));
}

}  // namespace

QImage readBitmap(QIODevice* device, const QString& name)
{
    const QByteArray head = device->peek(64);
    BitmapHeader h;
    if (!parseHeader(head, &h)) throw notABitmap(name, QStringLiteral("the file has no bitmap header"));
    if (h.width <= 0 || h.height <= 0) throw notABitmap(name, QStringLiteral("the picture has no pixels"));
    if (h.width * h.height > kMaxBitmapPixels)
        throw tooLarge(name, h.width, h.height);
    // The pixels must be in the file. Uncompressed rows are 4-byte aligned;
    // run-length encoded data packs at most a few hundred pixels into a byte
    // pair, so a file that small for its size is not a real picture.
    const qint64 data = device->size() - h.dataOffset;
    const bool rle = h.compression == 1 || h.compression == 2;
    if (rle) {
        if (data < 2 || h.width * h.height > data * 1024) throw notABitmap(name, QStringLiteral("the file is too short for its picture"));
    } else if (h.bits > 0 && h.bits <= 32) {
        const qint64 stride = ((h.width * h.bits + 31) / 32) * 4;
        const qint64 lastRow = (h.width * h.bits + 7) / 8;
        if (data < stride * (h.height - 1) + lastRow) throw notABitmap(name, QStringLiteral("the file is too short for its picture"));
    }

    // Qt's reader makes a picture of 8 bits or fewer a pixel, or of 16, in
    // their own depth first, then the 32-bit copy.
    const qint64 perPixel = h.bits > 16 ? 4 : h.bits > 8 ? 6 : 5;
    if (h.width * h.height * perPixel > kMaxPictureBytes)
        throw overBudget(name, QStringLiteral("%1-bit bitmap").arg(h.bits), h.width, h.height,
                         h.width * h.height * perPixel);

    QImageReader reader(device, "bmp");
    reader.setAutoDetectImageFormat(false);
    return boundedRead(reader, name, notABitmap);
}

QImage readBitmap(const QString& path)
{
    requireRegularFile(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Error(cannotOpenMessage(path, f.errorString()));
    return readBitmap(&f, QFileInfo(path).fileName());
}

QImage readPicture(QIODevice* device, const QString& name)
{
    const QByteArray head = device->peek(8);
    const char* format = nullptr;
    if (head.startsWith("\x89PNG\r\n\x1a\n")) format = "png";
    else if (head.startsWith("\xFF\xD8\xFF")) format = "jpeg";
    else if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) format = "gif";
    if (!format) {
        // A bitmap, or something a bitmap's name was given to: the bitmap
        // reader says what is wrong with it.
        if (head.startsWith("BM") || name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
            return readBitmap(device, name);
        throw notAPicture(name, QStringLiteral("it is not a BMP, PNG, JPEG or GIF file"));
    }
    if (qstrcmp(format, "gif") != 0) {
        const pictures::Decoded d = qstrcmp(format, "png") == 0
                                        ? pictures::decodePng(device, kMaxBitmapPixels, kMaxPictureBytes)
                                        : pictures::decodeJpeg(device, kMaxBitmapPixels, kMaxPictureBytes);
        switch (d.outcome) {
        case pictures::Decoded::Done: return d.image;
        case pictures::Decoded::NoPixels: throw notAPicture(name, QStringLiteral("the picture has no pixels"));
        case pictures::Decoded::TooManyPixels: throw tooLarge(name, d.width, d.height);
        case pictures::Decoded::OverBudget: throw overBudget(name, d.kind, d.width, d.height, d.needed);
        case pictures::Decoded::EndsEarly:
            throw notAPicture(name, QStringLiteral("the file ends before its picture does"));
        case pictures::Decoded::Damaged:
            throw notAPicture(name, QStringLiteral("its data is damaged (%1)").arg(d.reason));
        }
    }
    QImageReader reader(device, format);
    reader.setAutoDetectImageFormat(false);
    // The header's size, read before the pixels are.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) throw notAPicture(name, QStringLiteral("the picture has no pixels"));
    if (qint64(size.width()) * size.height() > kMaxBitmapPixels) throw tooLarge(name, size.width(), size.height());
    if (qint64(size.width()) * size.height() * 4 > kMaxPictureBytes)
        throw overBudget(name, QStringLiteral("GIF"), size.width(), size.height(), qint64(size.width()) * size.height() * 4);
    return boundedRead(reader, name, notAPicture, true);
}

QImage readPicture(const QString& path)
{
    requireRegularFile(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Error(cannotOpenMessage(path, f.errorString()));
    return readPicture(&f, QFileInfo(path).fileName());
}

}  // namespace kor
