#pragma once
// The digitizer's PNG and JPEG decoders (libpng, libjpeg), used by
// kor::readPicture(): each decodes straight into the Format_RGB32 picture
// it returns, 8 bits a channel whatever the file's depth (16-bit channels
// scaled down, palettes and grey expanded, transparent parts laid over
// white in place), so that reading a picture takes its 4 bytes a pixel and
// little more. What the decoder would need besides is told from the header
// and held against a budget before anything is decoded.
#include <QImage>
#include <QString>

class QIODevice;

namespace kor::pictures {

struct Decoded {
    enum Outcome {
        Done,
        NoPixels,      // a header without a size
        TooManyPixels, // more pixels than a picture may have (width, height set)
        OverBudget,    // decoding would need more memory than the budget (needed set)
        EndsEarly,     // the file ends before its picture does
        Damaged,       // the data is not what the format allows (reason set)
    };
    Outcome outcome = Done;
    QImage image;            // Format_RGB32 when Done
    qint64 width = 0, height = 0;
    qint64 needed = 0;       // the bytes decoding would take, the picture included
    QString kind;            // "progressive JPEG", "16-bit PNG", ...
    QString reason;          // the decoder's own words
};

Decoded decodePng(QIODevice* device, qint64 maxPixels, qint64 budget);
Decoded decodeJpeg(QIODevice* device, qint64 maxPixels, qint64 budget);

// Lays the picture's transparent parts over white, in place, and gives it
// as Format_RGB32 (a 32-bit picture with alpha is not copied).
void flattenOverWhite(QImage& image);

}  // namespace kor::pictures
