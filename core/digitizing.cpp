/*
 * Scans a picture column by column for pixels near a given colour and turns the rows found into
 * text lines, either plain values or a two-column data base. Both line builders first check the
 * two axis calibrations against the picture's size, then scan, then convert pixel positions into
 * numbers. An axis that is not set passes its checks and leaves pixel counts in the output. Errors
 * are thrown before any line is returned, so a caller gets a whole result or none.
 */
#include "core/digitizing.h"

#include "core/curvefile.h"
#include "core/database.h"
#include "core/datatable.h"
#include "core/error.h"
#include "core/numbers.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kor {

QList<CurvePixel> curvePixels(const QImage& image, QRgb rgb, int tolerance)
{
    if (image.isNull()) return {};
    // The scan lines are read as QRgb below, which needs exactly this 32-bit layout.
    const QImage img = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    // At the upper bound 442 the limit is 195364, above the largest possible squared distance 3 *
    // 255 * 255 = 195075, so every pixel matches. Comparing squares avoids a root per pixel.
    const int t = qBound(0, tolerance, kMaxColorTolerance);
    const int limit = t * t;
    const int wr = qRed(rgb), wg = qGreen(rgb), wb = qBlue(rgb);
    // Per column: the best row of its topmost run so far (-1: no match yet),
    // its squared distance, and whether the run has ended.
    std::vector<int> best(size_t(w), -1), bestDistance(size_t(w), 0);
    std::vector<char> done(size_t(w), 0);
    // Counts the columns whose run has not ended; at zero the rows further down cannot change
    // anything. A run that reaches the bottom edge is never marked done but still keeps its best
    // row.
    int remaining = w;
    for (int y = 0; y < h && remaining > 0; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (done[size_t(x)]) continue;
            const int dr = qRed(line[x]) - wr, dg = qGreen(line[x]) - wg, db = qBlue(line[x]) - wb;
            const int d = dr * dr + dg * dg + db * db;
            int& b = best[size_t(x)];
            if (d <= limit) {
                // Strictly less, so equals keep the upper row: squared distances 9, 4, 4 in rows
                // 5, 6, 7 give row 6.
                if (b < 0 || d < bestDistance[size_t(x)]) {
                    b = y;
                    bestDistance[size_t(x)] = d;
                }
            } else if (b >= 0) {
                done[size_t(x)] = 1;
                --remaining;
            }
        }
    }
    QList<CurvePixel> out;
    for (int x = 0; x < w; ++x)
        if (best[size_t(x)] >= 0) out.append({x, best[size_t(x)]});
    return out;
}

// Every comma becomes a point, so "1,5" gives 1.5 while "1,234.5" turns into "1.234.5" and is
// refused. `value` is written even when the result is false.
bool parseAxisValue(const QString& text, double* value)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    *value = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(*value);
}

double AxisCalibration::valueAt(double pixel) const
{
    const double f = (pixel - pixel1) / (pixel2 - pixel1);
    if (logarithmic) return std::exp(std::log(value1) + f * (std::log(value2) - std::log(value1)));
    return value1 + f * (value2 - value1);
}

void AxisCalibration::check(const QString& axis) const
{
    if (!set) return;
    if (!std::isfinite(pixel1) || !std::isfinite(pixel2) || !std::isfinite(value1) || !std::isfinite(value2))
        throw Error(QStringLiteral("The %1 axis: its points need finite pixel positions and values.").arg(axis));
    if (pixel1 == pixel2)
        throw Error(QStringLiteral("The %1 axis: its two points lie on the same pixel %2; choose two points apart.")
                        .arg(axis, formatGeneral(pixel1)));
    if (value1 == value2)
        throw Error(QStringLiteral("The %1 axis: its two points have the same value %2; give two different values.")
                        .arg(axis, formatGeneral(value1)));
    if (logarithmic && (value1 <= 0 || value2 <= 0))
        throw Error(QStringLiteral("The %1 axis is logarithmic: its values must be above zero, not %2.")
                        .arg(axis, formatGeneral(value1 <= 0 ? value1 : value2)));
}

void AxisCalibration::check(const QString& axis, int extent) const
{
    check(axis);
    if (!set) return;
    const double last = std::max(0, extent - 1);
    for (double p : {pixel1, pixel2})
        if (p < 0 || p > last)
            throw Error(QStringLiteral("The %1 axis: its point at pixel %2 lies outside the picture (pixels 0 to %3).")
                            .arg(axis, formatGeneral(p), formatGeneral(last)));
    // The values run in one direction along the axis, so finite ends bound all pixels between
    // them. The difference is tested too: -1e308 and 1e308 are finite, but their distance
    // overflows.
    const double a = valueAt(0), b = valueAt(last);
    if (!std::isfinite(value2 - value1) || !std::isfinite(a) || !std::isfinite(b))
        throw Error(QStringLiteral("The %1 axis: its points %2 and %3 give values beyond the finite numbers at the "
                                   "picture's edges; give values closer together.")
                        .arg(axis, formatGeneral(value1), formatGeneral(value2)));
}

namespace {

// A calibrated value as written; a value that is not finite is never written.
QString valueText(double v)
{
    if (!std::isfinite(v)) throw Error(QStringLiteral("The calibration gives a value that is not a finite number."));
    // The decimal comma matches the files' number form.
    return formatGeneral(static_cast<long double>(v), QLatin1Char(','), 15);
}

// Returns one line per pixel in the same order, which lets the caller pair them by index.
// Uncalibrated, row 0 of a picture 100 high gives 100 and row 99 gives 1.
QStringList yLines(const QList<CurvePixel>& pixels, int height, const AxisCalibration& y)
{
    QStringList out;
    out.reserve(pixels.size());
    for (const CurvePixel& p : pixels)
        out.append(y.set ? valueText(y.valueAt(p.row)) : QString::number(height - p.row));
    return out;
}

}  // namespace

QStringList digitizedValueLines(const QImage& image, QRgb rgb, const DigitizeOptions& options)
{
    // A bad X calibration is refused here as well, although only Y values are written.
    options.x.check(QStringLiteral("X"), image.width());
    options.y.check(QStringLiteral("Y"), image.height());
    // The exact scan without calibration is the one the tool has always made.
    if (options.tolerance <= 0 && !options.y.set) return heightLines(topmostHeights(image, rgb));
    return yLines(curvePixels(image, rgb, options.tolerance), image.height(), options.y);
}

QStringList digitizedDataBaseLines(const QImage& image, QRgb rgb, const DigitizeOptions& options)
{
    options.x.check(QStringLiteral("X"), image.width());
    options.y.check(QStringLiteral("Y"), image.height());
    const QList<CurvePixel> pixels = curvePixels(image, rgb, options.tolerance);
    const QStringList ys = yLines(pixels, image.height(), options.y);
    DataTable table;
    table.setColCount(2);
    // One row more than the pixels, as row 0 holds the names; pixel i therefore goes to row i + 1,
    // and a scan without matches leaves the names alone.
    table.setRowCount(pixels.size() + 1);
    table.setCell(0, 0, QStringLiteral("X"));
    table.setCell(1, 0, QStringLiteral("Y"));
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        const int c = pixels[i].column;
        table.setCell(0, int(i + 1), options.x.set ? valueText(options.x.valueAt(c)) : QString::number(c));
        table.setCell(1, int(i + 1), ys[i]);
    }
    return dataBaseLines(table, 2, int(pixels.size() + 1));
}

}  // namespace kor
