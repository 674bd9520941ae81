#pragma once
// The digitizer's scan beyond the exact colour: a colour tolerance for
// antialiased or compressed pictures, and the calibration of the picture's
// axes by two known points each, so a scan gives data values instead of
// pixel heights. The Digitizing page and korvane_batch both call these.
//
// Pixel positions are counted as the picture shows them: a column x from the
// left edge and a row y from the top edge, both from 0.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace kor {

// The largest tolerance that means anything: the distance from black to white.
constexpr int kMaxColorTolerance = 442;

// The pixel found for the curve in one column.
struct CurvePixel {
    int column = 0;
    int row = 0;
};

// For each pixel column, left to right, the pixel taken for the curve of
// colour `rgb` (0xRRGGBB; alpha ignored). A pixel matches when its distance
// to the colour in RGB, sqrt(dr^2 + dg^2 + db^2), is at most `tolerance`.
// In each column the topmost run of matching pixels (the first match from the
// top and the matching pixels right below it) is the curve's stroke there;
// its pixel nearest to the colour is taken, the upper one of equals. So an
// antialiased or JPEG-blurred line is read at its core rather than at its
// faint upper fringe, and with tolerance 0 the topmost exact match is taken,
// as topmostHeights() does. A column without a match gives nothing.
QList<CurvePixel> curvePixels(const QImage& image, QRgb rgb, int tolerance);

// One axis calibrated by two known points: the pixel position (column for
// the X axis, row for the Y axis) and the data value there; linear, or
// logarithmic (the values' logarithms are linear in the pixel position).
struct AxisCalibration {
    bool set = false;
    bool logarithmic = false;
    double pixel1 = 0, value1 = 0;
    double pixel2 = 0, value2 = 0;

    // The data value at a pixel position; call check() first.
    double valueAt(double pixel) const;
    // Throws kor::Error when the two points cannot calibrate the axis: the
    // same pixel twice, the same value twice, a value that is not finite, or
    // a value not above zero on a logarithmic axis. `axis` names it ("X").
    void check(const QString& axis) const;
    // check(), and then against the picture's extent along the axis (its
    // width for X, its height for Y): both points must lie on the picture,
    // and the values at its two edges must be finite numbers, so no pixel
    // of the picture gives an infinite or undefined value.
    void check(const QString& axis, int extent) const;
};

// A value of an axis point as the user types it: a decimal comma or a
// decimal point, an exponent allowed. False when it is not a finite number.
bool parseAxisValue(const QString& text, double* value);

struct DigitizeOptions {
    int tolerance = 0;
    AxisCalibration x, y;
};

// The value lines of a scan's curve text file (below its title line): with
// the Y axis calibrated, the data value of each column's pixel in the general
// number form with the decimal comma; without, its height above the bottom
// edge (1 for the bottom row), as the exact scan has always written it.
// Throws the calibration's error.
QStringList digitizedValueLines(const QImage& image, QRgb rgb, const DigitizeOptions& options);

// The scan as the lines of a data base file of two columns, "X" (the column's
// data value with the X axis calibrated, else its pixel column) and "Y" (as
// in digitizedValueLines()), one row per column found.
QStringList digitizedDataBaseLines(const QImage& image, QRgb rgb, const DigitizeOptions& options);

}  // namespace kor
