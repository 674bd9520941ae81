#pragma once
// Column samples, least-squares and cubic spline smoothing, and the analysis
// state that every construction of the workbench shares.
//
// How a construction uses this unit (all on the UI thread):
//
//   kor::AnalysisState& s = ...;            // owned by the main window
//   s.noNumber = false;                      // every Construct clears it
//   try {
//       s.readColumn(table, column);         // the data part of CM
//       s.requireCurve();                    // one number: refused in every view
//       s.smoothLeastSquares(degree);        // mnk, or:
//       s.smoothSpline();                    // spline
//   } catch (const kor::NoNumberError& e) {  // "There is no number in column!"
//       // s.noNumber is already set; show e.message(), restore the controls
//   } catch (const kor::Error& e) {          // conversion error or a refusal
//       // show e.message(), restore the controls
//   }
//
// Every function here either does its whole work or throws kor::Error and
// leaves the state as it was (readColumn excepted: a failed read leaves no
// samples, as the command it serves starts by emptying them). Results are
// never drawn from a refused computation.
//
// The free functions are the computations themselves, step by step, for the
// tests and for any caller that keeps its own arrays: columnSamples (CM),
// mnk, SetSystem3D, System_3D, F3, F3p and spline.
#include "core/error.h"
#include "core/smoothing.h"

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <vector>

namespace kor {

class DataTable;

// A growable 0-based array of doubles; every sample, curve and coefficient
// array is one. TMatr: an array of rows.
using TArray = std::vector<double>;
using TMatr = std::vector<TArray>;

// Counts are kept as int; these are the limits the computations refuse beyond.
constexpr int kMaxSamples = 65535;            // numbers in a column
// Numbers in a column with the option "Long records" (the spline keeps its own limits).
constexpr int kMaxLongSamples = 100000000;
constexpr int kSplineStepsPerInterval = 50;   // spline points per sample interval
constexpr int kMaxSplinePoints = 65535;
constexpr int kMaxSplineSamples = 1311;       // 50 * (1311 - 1) = 65500 points
constexpr int kMaxDegree = 255;               // the degree is an 8-bit setting

// The points one tick of an animation draws for a curve of n points: one,
// and for a long record as many as make its run last the ticks of a run of
// kMaxSamples points (at the speed bar's time a tick).
inline int pointsPerTick(int n) { return n > kMaxSamples ? int((qint64(n) + kMaxSamples - 1) / kMaxSamples) : 1; }

// "There is no number in column!": the column's first data cell is empty.
// Distinct from every other kor::Error (a cell that is not a number, a
// refusal), because only this one sets the no-number flag.
class NoNumberError : public Error {
public:
    NoNumberError();
};

// A column the analysis refuses to smooth or draw (one number, a degree of n
// or more, too many numbers for a spline, a result that is not finite): the
// construction is not made, and a replay goes on with the next one.
class RefusalError : public Error {
public:
    explicit RefusalError(const QString& message) : Error(message) {}
};

// ---- Column samples --------------------------------------------------------

// The numbers of a data-table column, top to bottom, from row 1 (row 0 holds
// the name and is never read). Each cell loses its blanks (kvn::ProbelDel);
// the first cell left empty ends the column, and so does the row below the
// column's last stored cell. The cleaned text gets a decimal comma
// (kvn::TchkVZpt) and is converted with the locale's decimal separator (a
// decimal comma is accepted under any locale).
// Throws NoNumberError when no number is read; kor::Error "'%s' is not a valid
// floating point value" (%s the cleaned text) for a cell that does not
// convert; kor::Error when the column holds more than `limit` numbers (the
// message names the column and its count, and at kMaxSamples the option that
// uses all of them).
TArray columnSamples(const DataTable& table, int column, int limit = kMaxSamples);

// Refuses a curve over fewer than two samples: NoNumberError for none,
// kor::Error "The column holds only one number: a curve needs at least two."
// for one. Every view runs it after the column is read.
void requireCurveSamples(int sampleCount);

// ---- Least squares ---------------------------------------------------------

struct LeastSquaresFit {
    TArray coefficients;  // c(0) .. c(m)
    TArray values;        // the polynomial at sample positions 0 .. n-1
    TArray derivative;    // its first derivative (per sample step) there
    double valuesNorm = 0.0;      // kvn::Maxa over values
    double derivativeNorm = 0.0;  // kvn::Maxa over derivative
};

// The least-squares polynomial of degree m in the plain monomial basis of the
// sample index: normal equations summed in rising index order, elimination
// without pivoting or scaling, back substitution, evaluation in rising powers.
// Refuses (kor::Error, nothing computed) fewer than two samples, a degree
// outside 0 .. kMaxDegree, a degree of n or more, and a result that is not
// finite (a zero pivot or an overflow).
LeastSquaresFit mnk(const TArray& y, int m);

// The normal equations' sums of a least-squares fit over the first samples of
// a record, kept so that a record that grew (a followed file) sums only its
// new samples: mnk(y, m, &sums) gives mnk(y, m) to the last bit, reading the
// kept samples again only to see that they are unchanged.
struct LeastSquaresSums {
    int degree = -1;
    TArray samples;      // the samples summed, in order
    TArray powerSum, b;  // sum of j^e (e <= 2m) and of y(j) j^e (e <= m)
};
LeastSquaresFit mnk(const TArray& y, int m, LeastSquaresSums* sums);

// ---- Natural cubic spline --------------------------------------------------

// Piece i (1 .. n-1) on the interval from knot i-1 to knot i:
// S(i, t) = a(i) + b(i) t + c(i) t^2 + d(i) t^3 with t = x - i in [-1, 0].
// Four arrays of n entries; entry 0 of b and d is unused, c(0) = 0.
struct SplineCoefficients {
    TArray a, b, c, d;
};

// Solves the tridiagonal system a(i) x(i-1) + b(i) x(i) + c(i) x(i+1) = d(i)
// for rows 1 .. N-1, N + 1 being the length of a (Thomas algorithm, no
// pivoting). The solution replaces d in those rows; b is working storage and
// is changed too. Nothing is done when N is below 2. All four arrays must
// have the length of a.
void System_3D(const TArray& a, TArray& b, const TArray& c, TArray& d);

// The coefficients of the natural cubic spline through y at the knots
// 0 .. n-1 (n >= 2; nothing is checked here, spline() does the refusals).
SplineCoefficients SetSystem3D(const TArray& y);

// S(i, u - i) and its derivative 3 d(i) t^2 + 2 c(i) t + b(i), t = u - i.
double F3(const SplineCoefficients& s, int i, double u);
double F3p(const SplineCoefficients& s, int i, double u);

struct SplineFit {
    SplineCoefficients coefficients;
    TArray values;      // 50 (n - 1) points; point p at (p + 1) / 50 samples
    TArray derivative;  // the derivative (per sample step) at the same points
    int pointCount = 0;           // 50 (n - 1)
    double valuesNorm = 0.0;      // kvn::Maxa over values
    double derivativeNorm = 0.0;  // kvn::Maxa over derivative
};

// The spline through y evaluated at 50 points per piece, t = -0.98 .. 0, so
// the left knot of a piece is not evaluated and its right knot is (the last
// value is the last sample). Refuses (kor::Error, nothing computed) fewer than
// two samples, more than kMaxSplineSamples, and a result that is not finite.
SplineFit spline(const TArray& y);

// ---- Shared analysis state -------------------------------------------------

// Settings of the latest press of the schedule's Construct.
struct LastConstruction {
    bool made = false;  // no Construct yet
    int column = 0;
    Smoothing smoothing;  // with the up-down's degree, whatever the kind
    bool derivative = false;
};

// The values every construction shares; the main window owns one for the
// whole run. Everything starts empty or zero.
struct AnalysisState {
    // Column samples (readColumn).
    TArray samples;
    // n; an animated spline construction sets it to splinePointCount, and it
    // keeps that value until the next readColumn. The smoothings read
    // samples.size(), never this.
    int sampleCount = 0;
    double sampleNorm = 0.0;  // kvn::Maxa over samples
    bool noNumber = false;    // the last readColumn found no number
    // The most numbers readColumn takes: kMaxSamples as designed,
    // kMaxLongSamples with the option "Long records".
    int sampleLimit = kMaxSamples;

    // Least squares (smoothLeastSquares).
    TArray lsmValues, lsmDerivative;
    double lsmNorm = 0.0, lsmDerivativeNorm = 0.0;
    LeastSquaresSums lsmSums;  // kept from one smoothLeastSquares to the next

    // Spline (smoothSpline); the coefficient arrays of its last run.
    SplineCoefficients splineCoefficients;
    TArray splineValues, splineDerivative;
    int splinePointCount = 0;
    double splineNorm = 0.0, splineDerivativeNorm = 0.0;

    // The results of the kinds of smoothing beyond these two, by kind.
    struct SmoothedResult {
        TArray values, derivative;
        double valuesNorm = 0.0, derivativeNorm = 0.0;
        int pointCount = 0;
    };
    std::map<SmoothingKind, SmoothedResult> otherResults;

    int pointCursor = 0;  // next point to draw
    int slotCounter = 0;  // schedule series in use, 0 .. 6

    LastConstruction last;

    // Curve maxima and minima; slot k (1 .. 5) is at index k - 1.
    std::array<double, 5> curveMax{};
    std::array<double, 5> curveMin{};

    // The data part of CM: samples, sampleCount and sampleNorm from the
    // column (columnSamples, up to sampleLimit). On any error the samples are left empty and
    // sampleCount 0; on NoNumberError noNumber is also set. Rethrows.
    void readColumn(const DataTable& table, int column);
    // requireCurveSamples(int(samples.size())).
    void requireCurve() const;
    // mnk over samples; fills lsm* only when it succeeds.
    void smoothLeastSquares(int degree);
    // spline over samples; fills spline* only when it succeeds.
    void smoothSpline();
};

}  // namespace kor
