// The digitizer's picture reading and scan: any bytes as a .bmp file (a PNG,
// JPEG or GIF is told by its content), then the topmost pixel of a colour in
// every column, exact and with a tolerance, and the lines of the curve file.
#include "fuzz/common/fuzz_common.h"

#include "core/curvefile.h"
#include "core/digitizing.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = korfuzz::bytesOf(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    korfuzz::refusalsAllowed([&] {
        const QImage image = kor::readPicture(&buffer, QStringLiteral("fuzz.bmp"));
        KORFUZZ_CHECK(!image.isNull() && qint64(image.width()) * image.height() <= kor::kMaxBitmapPixels);
        // The colour of the first pixel, as a click on it picks it.
        const QList<int> heights = kor::topmostHeights(image, image.pixel(0, 0) & 0xFFFFFF);
        KORFUZZ_CHECK(heights.size() <= image.width());
        for (int h : heights) KORFUZZ_CHECK(h >= 1 && h <= image.height());
        kor::heightLines(heights);
        const QList<kor::CurvePixel> near = kor::curvePixels(image, image.pixel(0, 0) & 0xFFFFFF, 60);
        KORFUZZ_CHECK(near.size() >= heights.size() && near.size() <= image.width());
        for (const kor::CurvePixel& p : near) KORFUZZ_CHECK(p.row >= 0 && p.row < image.height());
    });
    return 0;
}
