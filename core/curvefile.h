#pragma once
// The curve text file that the curve tool writes and the workbench opens as
// a single-column text data base: line 0 is a title, every further line one
// value and nothing else. Written by the text file conventions (CR LF after
// every line, an existing file replaced safely).
//
// Also the two steps that turn a picture into such a column: reading a
// picture (bitmap, PNG, JPEG, GIF) safely, and finding the topmost pixel of one colour in each
// pixel column.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace kor {

QStringList curveFileLines(const QString& title, const QStringList& values);
// Throws kor::Error when the file cannot be written; the old file then stays whole.
void writeCurveFile(const QString& path, const QString& title, const QStringList& values);

// For each pixel column x, left to right, the first row y from the top whose
// pixel has exactly the 24-bit colour `rgb` (0xRRGGBB; alpha ignored) gives
// the height H - y (1 for the bottom row, H for the top row). A column without
// that colour gives nothing, so gaps shorten the list.
QList<int> topmostHeights(const QImage& image, QRgb rgb);
QStringList heightLines(const QList<int>& heights);

// Pictures above this many pixels are refused before they are decoded.
constexpr qint64 kMaxBitmapPixels = 100'000'000;
// What reading one picture may take in memory, the picture itself (4 bytes
// a pixel) and the decoder's own buffers together, told from the header
// before anything is decoded.
constexpr qint64 kMaxPictureBytes = qint64(448) << 20;

// Reads a Windows bitmap (1, 4, 8, 16, 24 or 32 bits, uncompressed, with bit
// fields or run-length encoded) into a Format_RGB32 image. The header is
// checked before anything is decoded: a picture of more than
// kMaxBitmapPixels, or one whose file is far too short for the pixels its
// header announces, is refused. Throws kor::Error with the message the user
// sees; `name` is the file name shown in it.
QImage readBitmap(const QString& path);
QImage readBitmap(QIODevice* device, const QString& name);

// Reads a picture for the digitizer, told by its first bytes: a Windows
// bitmap through readBitmap(), a PNG or JPEG by the decoders of
// core/picture_decoders.h (8 bits a channel, whatever the file's depth), a
// GIF (its first frame) through Qt's reader: the size its header announces
// is checked against kMaxBitmapPixels, and what decoding would take against
// kMaxPictureBytes, before anything is decoded. A file that ends before its
// picture does, or whose data is damaged, is refused. The result is a
// Format_RGB32 image; the transparent parts of a PNG or GIF are laid over
// white, as they are shown. Anything else is refused with a message that
// names the file and the limit met.
QImage readPicture(const QString& path);
QImage readPicture(QIODevice* device, const QString& name);

}  // namespace kor
