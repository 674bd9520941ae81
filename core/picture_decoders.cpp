/*
 * Decodes PNG and JPEG data from a QIODevice into a 32-bit QImage, with any transparency laid over
 * white. Each public decoder fills a job with the device and limits, passes it to a run function
 * that drives the library, and turns the result into a Decoded. The run functions read the header
 * first, check the pixel count and then the memory estimate, and only afterwards allocate and
 * decode. The job carries everything across a long jump: callbacks record the cause in it, and the
 * public decoder then releases what it holds or hands the pixels to the image.
 */
#include "core/picture_decoders.h"

#include <QIODevice>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <png.h>
extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

// The decoders write the pixels as the bytes B, G, R, A: Format_RGB32 and
// Format_ARGB32 on a little-endian machine.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the picture decoders write BGRA bytes");

namespace kor::pictures {

namespace {

// x / 255 rounded, for x up to 255 * 255.
inline unsigned div255(unsigned x) { return (x + (x >> 8) + 0x80) >> 8; }

// Both decoders report errors by a long jump out of the library's code: the
// functions that call the libraries keep their state in a job of plain data
// (no object with a destructor lives between setjmp and a jump), and their
// callers free it.

// ------------------------------------------------------------------ PNG

struct PngJob {
    QIODevice* device = nullptr;
    qint64 maxPixels = 0, budget = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Allocated by runPng with malloc and released by decodePng, unless the finished image has
    // taken the pixels over.
    unsigned char* pixels = nullptr;
    png_bytep* rows = nullptr;
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    bool alpha = false, endsEarly = false;
    qint64 needed = 0;
    char message[256] = {};
};

// A device may hand over fewer bytes than asked, so the read repeats until n bytes are there. An
// end of data and a read error both give r <= 0 and count as an early end. The flag is set before
// png_error, which does not return.
void pngRead(png_structp png, png_bytep out, size_t n)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    size_t got = 0;
    while (got < n) {
        const qint64 r = job->device->read(reinterpret_cast<char*>(out) + got, qint64(n - got));
        if (r <= 0) break;
        got += size_t(r);
    }
    if (got < n) {
        job->endsEarly = true;
        png_error(png, "the file ends early");
    }
}

// libpng requires that its error handler not return. The text is copied into the job first,
// because libpng may have built it in a local buffer that is gone after the jump.
void pngError(png_structp png, png_const_charp message)
{
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    // The pixel data stops before the picture is whole.
    if (std::strcmp(message, "Not enough image data") == 0) job->endsEarly = true;
    std::snprintf(job->message, sizeof job->message, "%s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

enum Run { kDone, kFailed, kTooManyPixels, kOverBudget };

int runPng(PngJob* job)
{
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, pngError, pngWarning);
    if (!job->png) return kFailed;
    job->info = png_create_info_struct(job->png);
    if (!job->info) return kFailed;
    // A png_error raised below comes back here as a nonzero return. What was allocated by then is
    // reachable through the job, so the caller can free it.
    if (setjmp(png_jmpbuf(job->png))) return kFailed;
    png_set_read_fn(job->png, job, pngRead);
    // Lifts libpng's own limit on width and height, so that maxPixels decides below which sizes
    // are refused.
    png_set_user_limits(job->png, 0x7fffffffU, 0x7fffffffU);
    // Text, profiles and other side chunks: a few megabytes at most.
    png_set_chunk_malloc_max(job->png, 8u << 20);
    png_read_info(job->png, job->info);
    job->width = png_get_image_width(job->png, job->info);
    job->height = png_get_image_height(job->png, job->info);
    job->depth = png_get_bit_depth(job->png, job->info);
    job->colorType = png_get_color_type(job->png, job->info);
    // The product is taken in 64 bits: 70000 x 70000 is 4.9 billion, too much for 32 bits.
    if (qint64(job->width) * job->height > job->maxPixels) return kTooManyPixels;
    // A tRNS chunk gives transparency to a file whose colour type has no alpha; png_set_expand
    // turns it into a real alpha channel, so such a file gets no filler byte.
    job->alpha = (job->colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(job->png, job->info, PNG_INFO_tRNS) != 0;
    // Palette, grey and fewer bits expanded, 16 bits scaled to 8, B G R A.
    png_set_expand(job->png);
    png_set_scale_16(job->png);
    png_set_gray_to_rgb(job->png);
    png_set_bgr(job->png);
    if (!job->alpha) png_set_filler(job->png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(job->png);
    // Applies the transformations requested above to the info, so that the row size read next is
    // that of the output, not of the file. They all have to be set before this call.
    png_read_update_info(job->png, job->info);
    const size_t rowBytes = png_get_rowbytes(job->png, job->info);
    // The row pointers and the QImage both rely on exactly 4 bytes a pixel without padding.
    if (rowBytes != size_t(job->width) * 4) png_error(job->png, "an unexpected pixel layout");
    // The picture, its table of rows, and the decoder's two rows of the
    // file's own depth (8 bytes a pixel at most), with the inflater's room.
    job->needed = qint64(rowBytes) * job->height + qint64(job->height) * qint64(sizeof(png_bytep)) +
                  qint64(job->width) * 16 + (1 << 20);
    // With 8-byte pointers, 1000 x 1000 pixels need 4,000,000 + 8,000 + 16,000 + 1,048,576 =
    // 5,072,576 bytes.
    if (job->needed > job->budget) return kOverBudget;
    job->pixels = static_cast<unsigned char*>(std::malloc(rowBytes * job->height));
    job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * job->height));
    if (!job->pixels || !job->rows) png_error(job->png, "not enough memory");
    // The rows point into one block, so libpng writes straight into the final picture. An
    // interlaced file is read in several passes over the same rows, which is why all of them must
    // be there at once.
    for (png_uint_32 y = 0; y < job->height; ++y) job->rows[y] = job->pixels + size_t(y) * rowBytes;
    png_read_image(job->png, job->rows);
    return kDone;
}

// ------------------------------------------------------------------ JPEG

struct JpegJob {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    jpeg_source_mgr source;
    std::jmp_buf jump;
    QIODevice* device = nullptr;
    qint64 maxPixels = 0, budget = 0;
    // Until created is set, cinfo must be neither read nor destroyed; decodeJpeg tests it for
    // both.
    bool created = false, endsEarly = false, damaged = false, cmyk = false;
    unsigned char* pixels = nullptr;
    JDIMENSION width = 0, height = 0;
    qint64 needed = 0;
    char message[JMSG_LENGTH_MAX] = {};
    JOCTET buffer[65536];
};

JpegJob* jobOf(j_common_ptr cinfo) { return static_cast<JpegJob*>(cinfo->client_data); }

// Nothing to prepare: runJpeg starts with an empty buffer, so the first byte wanted leads to
// jpegFill.
void jpegInit(j_decompress_ptr) {}
void jpegTerm(j_decompress_ptr) {}

// Jumps out at the end of the data instead of supplying a made-up end marker, which would let
// libjpeg complete a cut-off picture. Returning FALSE would mean suspension, which this source
// does not use.
boolean jpegFill(j_decompress_ptr cinfo)
{
    JpegJob* job = jobOf(reinterpret_cast<j_common_ptr>(cinfo));
    const qint64 r = job->device->read(reinterpret_cast<char*>(job->buffer), qint64(sizeof job->buffer));
    if (r <= 0) {
        job->endsEarly = true;
        std::longjmp(job->jump, 1);
    }
    job->source.next_input_byte = job->buffer;
    job->source.bytes_in_buffer = size_t(r);
    return TRUE;
}

// A skip may reach beyond the buffer: with 30 bytes left and n = 100, the 30 are used up, the
// buffer is refilled, and the pointer moves on by 70. If the data ends on the way, jpegFill jumps
// out.
void jpegSkip(j_decompress_ptr cinfo, long n)
{
    JpegJob* job = jobOf(reinterpret_cast<j_common_ptr>(cinfo));
    if (n <= 0) return;
    while (size_t(n) > job->source.bytes_in_buffer) {
        n -= long(job->source.bytes_in_buffer);
        jpegFill(cinfo);
    }
    job->source.next_input_byte += n;
    job->source.bytes_in_buffer -= size_t(n);
}

void jpegErrorExit(j_common_ptr cinfo)
{
    JpegJob* job = jobOf(cinfo);
    cinfo->err->format_message(cinfo, job->message);
    std::longjmp(job->jump, 1);
}

// libjpeg goes on over damaged data with a warning, filling in grey: that
// would be a picture other than the file's, so it is refused.
void jpegMessage(j_common_ptr cinfo, int level)
{
    // Level -1 marks a warning; 0 and above are trace messages. Warnings not listed below are
    // ignored and decoding goes on.
    if (level != -1) return;
    const int code = cinfo->err->msg_code;
    if (code == JWRN_HUFF_BAD_CODE || code == JWRN_ARITH_BAD_CODE || code == JWRN_MUST_RESYNC) {
        JpegJob* job = jobOf(cinfo);
        job->damaged = true;
        cinfo->err->format_message(cinfo, job->message);
        std::longjmp(job->jump, 1);
    }
    // The file's end, or a marker where the picture's data should go on.
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) {
        JpegJob* job = jobOf(cinfo);
        job->endsEarly = true;
        std::longjmp(job->jump, 1);
    }
}

int runJpeg(JpegJob* job)
{
    j_decompress_ptr cinfo = &job->cinfo;
    cinfo->err = jpeg_std_error(&job->err);
    job->err.error_exit = jpegErrorExit;
    job->err.emit_message = jpegMessage;
    if (setjmp(job->jump)) return kFailed;
    jpeg_create_decompress(cinfo);
    job->created = true;
    cinfo->client_data = job;
    job->source.init_source = jpegInit;
    job->source.fill_input_buffer = jpegFill;
    job->source.skip_input_data = jpegSkip;
    // libjpeg's standard recovery begins by warning with JWRN_MUST_RESYNC, which jpegMessage turns
    // into a refusal.
    job->source.resync_to_restart = jpeg_resync_to_restart;
    job->source.term_source = jpegTerm;
    job->source.bytes_in_buffer = 0;
    job->source.next_input_byte = nullptr;
    cinfo->src = &job->source;
    jpeg_read_header(cinfo, TRUE);
    job->width = cinfo->image_width;
    job->height = cinfo->image_height;
    if (qint64(job->width) * job->height > job->maxPixels) return kTooManyPixels;
    job->cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but neither of them into RGB, so these files come out as CMYK
    // and are converted row by row below.
    cinfo->out_color_space = job->cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    cinfo->dct_method = JDCT_ISLOW;
    // A file of several scans (progressive) keeps every coefficient of the
    // picture while it is read: 128 bytes a block of 8 x 8 of each component.
    qint64 coefficients = 0;
    if (jpeg_has_multiple_scans(cinfo)) {
        for (int c = 0; c < cinfo->num_components; ++c) {
            const jpeg_component_info& comp = cinfo->comp_info[c];
            const qint64 h = comp.h_samp_factor, v = comp.v_samp_factor;
            // Block counts are rounded up to a multiple of the sampling factor, as libjpeg
            // allocates them: 13 blocks with h = 2 become 14.
            const qint64 across = (qint64(comp.width_in_blocks) + h - 1) / h * h;
            const qint64 down = (qint64(comp.height_in_blocks) + v - 1) / v * v;
            coefficients += across * down * qint64(DCTSIZE2 * sizeof(JCOEF));
        }
    }
    const qint64 picture = qint64(job->width) * job->height * 4;
    // Besides: a few rows of samples of every component, and the tables.
    job->needed = picture + coefficients + qint64(job->width) * cinfo->num_components * 64 + (2 << 20);
    // A progressive 1600 x 1200 file with chroma halved both ways has 30,000 + 7,500 + 7,500
    // blocks, or 5,760,000 bytes of coefficients. With 7,680,000 for the picture, 307,200 for rows
    // and 2,097,152 for tables, it needs 15,844,352.
    if (job->needed > job->budget) return kOverBudget;
    // The picture is allocated outside libjpeg's memory manager, so its share is taken off first.
    // The check above ensures that the difference is positive.
    cinfo->mem->max_memory_to_use = long(job->budget - picture);
    job->pixels = static_cast<unsigned char*>(std::malloc(size_t(picture)));
    if (!job->pixels) {
        std::snprintf(job->message, sizeof job->message, "not enough memory");
        return kFailed;
    }
    jpeg_start_decompress(cinfo);
    // The pixel block was sized from the header, so a different output size would make the rows
    // below overrun it.
    if (cinfo->output_width != job->width || cinfo->output_height != job->height || cinfo->output_components != 4) {
        std::snprintf(job->message, sizeof job->message, "an unexpected pixel layout");
        return kFailed;
    }
    const size_t stride = size_t(job->width) * 4;
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = job->pixels + size_t(cinfo->output_scanline) * stride;
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) continue;
        if (job->cmyk) {
            // Inverted CMYK, as Adobe's programs write it: each channel times K.
            for (JDIMENSION x = 0; x < job->width; ++x) {
                unsigned char* p = row + size_t(x) * 4;
                const unsigned k = p[3];
                // All three are computed before p is written, because the output overwrites the
                // input bytes. With k = 200 and p[0] = 128, red is 25600 / 255 = 100.
                const unsigned r = k * p[0] / 255, g = k * p[1] / 255, b = k * p[2] / 255;
                p[0] = (unsigned char)b;
                p[1] = (unsigned char)g;
                p[2] = (unsigned char)r;
                p[3] = 0xFF;
            }
        }
    }
    return kDone;
}

void freePixels(void* p) { std::free(p); }

Decoded outcomeOf(int run, bool endsEarly, bool damaged, const char* message)
{
    Decoded d;
    switch (run) {
    case kDone: d.outcome = Decoded::Done; break;
    case kTooManyPixels: d.outcome = Decoded::TooManyPixels; break;
    case kOverBudget: d.outcome = Decoded::OverBudget; break;
    default:
        // Damage takes precedence over an early end when both were recorded.
        d.outcome = endsEarly && !damaged ? Decoded::EndsEarly : Decoded::Damaged;
        d.reason = QString::fromLocal8Bit(message).trimmed();
        // jpegFill and the early-end branch of jpegMessage leave no message, so a cut-off JPEG
        // gets this text.
        if (d.reason.isEmpty()) d.reason = QStringLiteral("it cannot be decoded");
        break;
    }
    return d;
}

}  // namespace

Decoded decodePng(QIODevice* device, qint64 maxPixels, qint64 budget)
{
    PngJob job;
    job.device = device;
    job.maxPixels = maxPixels;
    job.budget = budget;
    const int run = runPng(&job);
    Decoded d = outcomeOf(run, job.endsEarly, false, job.message);
    d.width = job.width;
    d.height = job.height;
    d.needed = job.needed;
    d.kind = job.depth == 16 ? QStringLiteral("16-bit PNG") : QStringLiteral("PNG");
    if (run == kDone) {
        unsigned char* pixels = job.pixels;
        // Ownership passes to the image, which calls freePixels when its last copy goes. Clearing
        // the pointer keeps the free below from releasing the same block.
        job.pixels = nullptr;
        d.image = QImage(pixels, int(job.width), int(job.height), qsizetype(job.width) * 4,
                         job.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32, freePixels, pixels);
        if (job.alpha) flattenOverWhite(d.image);
    }
    // Reached for every outcome, so each part may be missing: png is null if its creation failed,
    // and free accepts null.
    if (job.png) png_destroy_read_struct(&job.png, job.info ? &job.info : nullptr, nullptr);
    std::free(job.rows);
    std::free(job.pixels);
    return d;
}

Decoded decodeJpeg(QIODevice* device, qint64 maxPixels, qint64 budget)
{
    // The job holds the input buffer: on the heap, not the stack.
    const auto job = std::make_unique<JpegJob>();
    job->device = device;
    job->maxPixels = maxPixels;
    job->budget = budget;
    const int run = runJpeg(job.get());
    Decoded d = outcomeOf(run, job->endsEarly, job->damaged, job->message);
    d.width = job->width;
    d.height = job->height;
    d.needed = job->needed;
    // A failure before the header is read leaves the plain name.
    d.kind = job->created && job->cinfo.progressive_mode ? QStringLiteral("progressive JPEG") : QStringLiteral("JPEG");
    if (run == kDone) {
        unsigned char* pixels = job->pixels;
        job->pixels = nullptr;
        d.image = QImage(pixels, int(job->width), int(job->height), qsizetype(job->width) * 4, QImage::Format_RGB32,
                         freePixels, pixels);
    }
    if (job->created) jpeg_destroy_decompress(&job->cinfo);
    std::free(job->pixels);
    return d;
}

void flattenOverWhite(QImage& image)
{
    if (!image.hasAlphaChannel()) {
        if (image.format() != QImage::Format_RGB32) image.convertTo(QImage::Format_RGB32);
        return;
    }
    // These two formats share the 32-bit layout the loop works on, so they are changed in place;
    // others are converted first.
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32);
    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            const unsigned a = unsigned(qAlpha(c));
            if (a == 255) continue;
            const auto over = [&](int v) {
                // Straight alpha: v = 100 with a = 128 gives div255(12800) = 50, plus 127 of
                // white, 177. A premultiplied value is already the 50. With a = 0 the result is
                // white.
                return int((premultiplied ? unsigned(v) : div255(unsigned(v) * a)) + 255 - a);
            };
            line[x] = qRgb(over(qRed(c)), over(qGreen(c)), over(qBlue(c)));
        }
    }
    // Every pixel now has alpha 255, either skipped as opaque or written by qRgb, so changing the
    // format label is enough and no pixel is converted.
    image.reinterpretAsFormat(QImage::Format_RGB32);
}

}  // namespace kor::pictures
