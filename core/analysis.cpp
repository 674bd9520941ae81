/*
 * Reads the numbers of a table column and fits a curve through them, either a least-squares
 * polynomial or a natural cubic spline, each with its derivative and norms. Sample k lies at
 * position k, counted from 0, and both methods rely on this unit spacing. AnalysisState ties the
 * steps together: readColumn fills the samples, and the two smoothing methods then work on them
 * and store their results beside them. Input that cannot be used leaves as an exception, thrown
 * before a smoothing method replaces its previous results.
 */
#include "core/analysis.h"

#include "core/datatable.h"
#include "core/numbers.h"

#include <QCoreApplication>
#include <kvn.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <stdexcept>

namespace kor {

namespace {

// NaN fails this test as infinity does, so one check after a calculation catches both an overflow
// and a division 0/0.
bool allFinite(const TArray& a)
{
    for (double v : a)
        if (!std::isfinite(v)) return false;
    return true;
}

double maxa(const TArray& a) { return kvn::Maxa(a.data(), a.size()); }

// The numbers of the column from `row` down to the first cell left empty
// by the clean-up, counted without converting them.
qint64 numbersFrom(const DataTable& table, int column, int row, qint64 counted)
{
    // Bounds the walk when no empty cell follows the numbers.
    const int end = table.storedRows(column);
    for (; row < end; ++row) {
        const QStringView cell = table.cellView(column, row);
        if (cell.trimmed().isEmpty()) break;
        ++counted;
    }
    return counted;
}

// Called at the row whose number no longer fits, with `limit` numbers already taken, so the count
// goes on from `limit` and includes this row: a limit of 100 with three filled cells from here on
// reports 103. The cells are only tested for being empty, so text among them counts too.
RefusalError tooManyNumbers(const DataTable& table, int column, int row, int limit)
{
    const qint64 count = numbersFrom(table, column, row, limit);
    const QString name = excerpt(table.cellView(column, 0));
    const QString which = name.isEmpty() ? QCoreApplication::translate("kor::Error", "Column %1").arg(column)
                                         : QCoreApplication::translate("kor::Error", "The column \"%1\"").arg(name);
    // Only the ordinary limit can be lifted by the option, so only then does the message offer it.
    if (limit == kMaxSamples)
        return RefusalError(QCoreApplication::translate("kor::Error", "%1 holds %2 numbers, more than the %3 that can be used, so nothing was drawn. "
                                           "The option \"Long records\" (Options; --long in korvane_batch) uses and "
                                           "draws all of them.")
                                .arg(which)
                                .arg(count)
                                .arg(limit));
    return RefusalError(QCoreApplication::translate("kor::Error", "%1 holds %2 numbers, more than the %3 that can be used, so nothing was drawn.")
                            .arg(which)
                            .arg(count)
                            .arg(limit));
}

}  // namespace

// A type of its own, so that readColumn can tell a column without numbers from other errors.
NoNumberError::NoNumberError() : Error(QCoreApplication::translate("kor::Error", "There is no number in column!")) {}

// ---- Column samples --------------------------------------------------------

namespace {

// Tells whether a cell needs the clean-up in columnSamples; without a space or a point it can be
// converted in place, which saves a string copy.
bool hasBlankOrPoint(QStringView text)
{
    for (const QChar c : text)
        if (c == QLatin1Char(' ') || c == QLatin1Char('.')) return true;
    return false;
}

}  // namespace

// Row 0 holds the column's name, so reading starts at row 1 and ends at the first empty cell;
// cells under a gap are not read. A column of name, 1, 2, empty, 4 gives 1 and 2. The result holds
// between 1 and `limit` numbers; text that is not a number throws.
TArray columnSamples(const DataTable& table, int column, int limit)
{
    // The comma reads under every locale, the locale's own separator too.
    const QChar separator = readingSeparator();
    // Rows from the one below the stored cells on read as empty and end the
    // column; the loop never runs past them.
    const int end = table.storedRows(column);
    TArray out;
    // One less than the stored rows for the name; the lower bound of 0 keeps a column with no rows
    // from turning -1 into a huge size.
    out.reserve(size_t(std::min(std::max(end - 1, 0), limit)));
    for (int row = 1; row < end; ++row) {
        // A cell without blanks or points is its own clean-up: converted in
        // place, the usual short decimal at once.
        double quick = 0.0;
        // A number kept packed is its value at once.
        if (table.packedNumber(column, row, &quick)) {
            if (int(out.size()) == limit) throw tooManyNumbers(table, column, row, limit);
            out.push_back(quick);
            continue;
        }
        const QStringView cell = table.cellView(column, row);
        if (parseShortDecimal(cell, separator, &quick)) {
            if (int(out.size()) == limit) throw tooManyNumbers(table, column, row, limit);
            out.push_back(quick);
            continue;
        }
        // An empty cell must not be parsed here, as it would throw; it goes on to the clean-up
        // below, which ends the column.
        if (!cell.isEmpty() && !hasBlankOrPoint(cell)) {
            if (int(out.size()) == limit) throw tooManyNumbers(table, column, row, limit);
            double v = 0.0;
            if (!parseNumber(cell, separator, &v)) throw notAFloat(cell);
            out.push_back(v);
            continue;
        }
        QString text = kvn::ProbelDel(cell.toString());
        // Tested before the limit, so a column of exactly `limit` numbers followed by a blank cell
        // is accepted.
        if (text.isEmpty()) break;
        if (int(out.size()) == limit) throw tooManyNumbers(table, column, row, limit);
        // The clean-up leaves a decimal comma, which reads under any locale.
        text = kvn::TchkVZpt(text);
        double v = 0.0;
        if (!parseNumber(text, separator, &v)) throw notAFloat(text);
        out.push_back(v);
    }
    if (out.empty()) throw NoNumberError();
    return out;
}

void requireCurveSamples(int sampleCount)
{
    if (sampleCount <= 0) throw NoNumberError();
    if (sampleCount == 1)
        throw RefusalError(QCoreApplication::translate("kor::Error", "The column holds only one number: a curve needs at least two."));
}

// ---- Least squares ---------------------------------------------------------

LeastSquaresFit mnk(const TArray& y, int m) { return mnk(y, m, nullptr); }

LeastSquaresFit mnk(const TArray& y, int m, LeastSquaresSums* sums)
{
    const int n = int(y.size());
    requireCurveSamples(n);
    if (m < 0 || m > kMaxDegree)
        throw RefusalError(QCoreApplication::translate("kor::Error", "The least-squares degree %1 cannot be used: it must lie between 0 and %2.")
                        .arg(m)
                        .arg(kMaxDegree));
    // With fewer than m + 1 samples the equations have no unique solution, and elimination would
    // meet a zero pivot.
    if (m >= n)
        throw RefusalError(QCoreApplication::translate("kor::Error", "A least-squares curve of degree %1 needs at least %2 numbers; the column holds %3.")
                        .arg(m)
                        .arg(m + 1)
                        .arg(n));

    // 1, 2. The entry a(r, i) is the sum of j^(r + i), so the 2m + 1 distinct
    // power sums are formed once, each over j in rising order. A power is 1
    // multiplied e times by j, which the running product p reproduces.
    const int m1 = m + 1;
    TArray powerSum(size_t(2 * m + 1), 0.0);
    TArray b(size_t(m1), 0.0);
    int from = 0;
    // A record that only grew: the sums of its old samples, in the same
    // order, are where the loop would stand after them.
    if (sums && sums->degree == m && sums->samples.size() <= y.size() && !sums->samples.empty() &&
        std::equal(sums->samples.begin(), sums->samples.end(), y.begin(),
                   [](double a, double c) { return std::memcmp(&a, &c, sizeof a) == 0; })) {
        // The samples were compared bit by bit, so a NaN matches itself and 0.0 differs from -0.0,
        // and the continued sums equal those of a full run. With 1000 old samples and 1010 now,
        // only the last 10 are added.
        powerSum = sums->powerSum;
        b = sums->b;
        from = int(sums->samples.size());
    }
    for (int j = from; j < n; ++j) {
        const double x = double(j);
        const double yj = y[size_t(j)];
        // Starting at 1 makes the zeroth power count 1 at j = 0 too, so powerSum[0] ends as the
        // number of samples.
        double p = 1.0;
        for (int e = 0; e <= 2 * m; ++e) {
            powerSum[size_t(e)] += p;
            if (e <= m) b[size_t(e)] += yj * p;
            p *= x;
        }
    }
    // Saved before the elimination, which overwrites b.
    if (sums) {
        // Starting from 0 means the kept sums did not apply, so their samples go too; otherwise
        // only the new tail is appended, and samples and sums keep describing the same record.
        if (from == 0) sums->samples.clear();
        sums->samples.insert(sums->samples.end(), y.begin() + from, y.end());
        sums->degree = m;
        sums->powerSum = powerSum;
        sums->b = b;
    }
    TMatr a(size_t(m1), TArray(size_t(m1), 0.0));
    for (int r = 0; r <= m; ++r)
        for (int i = r; i <= m; ++i) {
            a[size_t(r)][size_t(i)] = powerSum[size_t(r + i)];
            a[size_t(i)][size_t(r)] = a[size_t(r)][size_t(i)];
        }

    // 3. Forward elimination, no pivoting, no scaling; the entries below the
    // diagonal are not read again.
    for (int j = 0; j < m; ++j) {
        const TArray& pivotRow = a[size_t(j)];
        // Not tested for zero: a division by it yields an infinity or NaN, which the check of the
        // finished fit turns into a refusal.
        const double pivot = pivotRow[size_t(j)];
        for (int r = j + 1; r <= m; ++r) {
            TArray& row = a[size_t(r)];
            const double arj = row[size_t(j)];
            for (int k = j + 1; k <= m; ++k) row[size_t(k)] = row[size_t(k)] - arj * pivotRow[size_t(k)] / pivot;
            b[size_t(r)] = b[size_t(r)] - b[size_t(j)] * arj / pivot;
        }
    }

    // 4. Back substitution.
    LeastSquaresFit fit;
    TArray& c = fit.coefficients;
    c.assign(size_t(m1), 0.0);
    // From the highest degree down, since each row needs the coefficients above its own already
    // solved.
    for (int r = m; r >= 0; --r) {
        double v = b[size_t(r)];
        for (int k = r + 1; k <= m; ++k) v = v - a[size_t(r)][size_t(k)] * c[size_t(k)];
        c[size_t(r)] = v / a[size_t(r)][size_t(r)];
    }

    // 5. Evaluation at the sample positions, in rising powers.
    fit.values.resize(size_t(n));
    fit.derivative.resize(size_t(n));
    for (int k = 0; k < n; ++k) {
        const double x = double(k);
        double value = c[0];
        double slope = 0.0;
        double p = 1.0;  // k^(l - 1)
        // The slope term must be added before p is multiplied, as it takes the power l - 1 and the
        // value takes l. With c = 1, 0, 3 and k = 2, the last pass adds 2 * (2 * 3) = 12 to the
        // slope, then p becomes 4 and the value 1 + 4 * 3 = 13.
        for (int l = 1; l <= m; ++l) {
            slope = slope + p * (double(l) * c[size_t(l)]);
            p *= x;
            value = value + p * c[size_t(l)];
        }
        fit.values[size_t(k)] = value;
        fit.derivative[size_t(k)] = slope;
    }

    if (!allFinite(c) || !allFinite(fit.values) || !allFinite(fit.derivative))
        // What can be done instead: a lower degree only where a lower one
        // still fits a curve.
        throw RefusalError(QCoreApplication::translate("kor::Error", "The least-squares curve of degree %1 cannot be computed for this column: "
                                          "the calculation overflows or divides by zero. %2")
                               .arg(m)
                               .arg(m > 1 ? QStringLiteral("Choose a lower degree, the spline or another column.")
                                          : QStringLiteral("Choose the spline or another column.")));

    // 6. Normalisers.
    fit.valuesNorm = maxa(fit.values);
    fit.derivativeNorm = maxa(fit.derivative);
    return fit;
}

// ---- Natural cubic spline --------------------------------------------------

void System_3D(const TArray& a, TArray& b, const TArray& c, TArray& d)
{
    if (b.size() != a.size() || c.size() != a.size() || d.size() != a.size())
        throw std::invalid_argument("System_3D: arrays of different lengths");
    // The unknowns are rows 1 to N - 1; entries 0 and N are never touched. Without an inner row
    // there is nothing to solve.
    const int N = int(a.size()) - 1;
    if (N < 2) return;
    // Each row uses the already reduced row above it, so the order must rise. b and d are changed
    // in place, and b is of no further use to the caller.
    for (int i = 2; i <= N - 1; ++i) {
        const size_t u = size_t(i);
        b[u] = b[u] - c[u - 1] * a[u] / b[u - 1];
        d[u] = d[u] - d[u - 1] * a[u] / b[u - 1];
    }
    // The solution x replaces d row by row from the bottom.
    d[size_t(N - 1)] = d[size_t(N - 1)] / b[size_t(N - 1)];
    for (int i = N - 2; i >= 1; --i) {
        const size_t u = size_t(i);
        d[u] = (d[u] - d[u + 1] * c[u]) / b[u];
    }
}

// Piece i runs from sample i - 1 to sample i and is written in t = u - i, from -1 to 0, so a(i) is
// the value at its right end. Entry 0 of the arrays belongs to no piece. For y = 0, 1, 0 the
// single equation gives c(1) = -2 / (4/3) = -1.5, hence b(1) = 0 and d(1) = -0.5; at t = -1 piece
// 1 returns 1 - 1.5 + 0.5 = 0, the first sample.
SplineCoefficients SetSystem3D(const TArray& y)
{
    const size_t n = y.size();
    SplineCoefficients s;
    s.a.assign(n, 0.0);
    s.b.assign(n, 0.0);
    s.c.assign(n, 0.0);
    s.d.assign(n, 0.0);
    // Fewer than two samples have no piece, and entry 1, written below, would not exist.
    if (n < 2) return s;

    // 1. Rows 1 .. n-2 in the curvature terms c(1) .. c(n-2); c(0) = c(n-1) = 0.
    TArray sub(n, 0.0), diag(n, 0.0), super(n, 0.0), rhs(n, 0.0);
    for (size_t i = 1; i + 1 < n; ++i) {
        sub[i] = 1.0 / 3.0;
        // Larger than its two neighbours together, 4/3 against 2/3, which keeps the pivots away
        // from zero, so System_3D manages without exchanging rows.
        diag[i] = 4.0 / 3.0;
        super[i] = 1.0 / 3.0;
        rhs[i] = y[i + 1] - 2.0 * y[i] + y[i - 1];
    }
    // 2. Solve.
    System_3D(sub, diag, super, rhs);
    for (size_t i = 1; i + 1 < n; ++i) s.c[i] = rhs[i];
    // The natural end condition. With two samples there is no inner row, every c stays 0 and the
    // curve is a straight line.
    s.c[n - 1] = 0.0;
    // 3. a(i) = y(i).
    for (size_t i = 1; i < n; ++i) s.a[i] = y[i];
    // 4. Piece 1.
    s.b[1] = y[1] - y[0] + 2.0 * s.c[1] / 3.0;
    s.d[1] = s.c[1] / 3.0;
    // 5. Pieces 2 .. n-1.
    for (size_t i = 2; i < n; ++i) {
        s.d[i] = (s.c[i] - s.c[i - 1]) / 3.0;
        s.b[i] = y[i] - y[i - 1] + s.c[i - 1] / 3.0 + 2.0 * s.c[i] / 3.0;
    }
    return s;
}

namespace {

// Powers as 1 multiplied by t, e times.
inline double piece(const SplineCoefficients& s, size_t i, double t)
{
    return s.a[i] + s.b[i] * t + s.c[i] * (t * t) + s.d[i] * (t * t * t);
}

inline double pieceSlope(const SplineCoefficients& s, size_t i, double t)
{
    return 3.0 * s.d[i] * (t * t) + 2.0 * s.c[i] * t + s.b[i];
}

// Valid pieces are 1 to n - 1. The sign is tested before the conversion to size_t, where a
// negative index would become a huge one.
size_t pieceIndex(const SplineCoefficients& s, int i)
{
    if (i < 1 || size_t(i) >= s.a.size() || s.b.size() != s.a.size() || s.c.size() != s.a.size()
        || s.d.size() != s.a.size())
        throw std::out_of_range("spline piece out of range");
    return size_t(i);
}

}  // namespace

// u is a position on the sample axis, not an offset. It is not checked against the piece: outside
// i - 1 to i the polynomial of piece i is simply continued.
double F3(const SplineCoefficients& s, int i, double u)
{
    return piece(s, pieceIndex(s, i), u - double(i));
}

double F3p(const SplineCoefficients& s, int i, double u)
{
    return pieceSlope(s, pieceIndex(s, i), u - double(i));
}

SplineFit spline(const TArray& y)
{
    const int n = int(y.size());
    requireCurveSamples(n);
    if (n > kMaxSplineSamples)
        throw RefusalError(QCoreApplication::translate("kor::Error", "A spline can be drawn over at most %1 numbers; the column holds %2.")
                        .arg(kMaxSplineSamples)
                        .arg(n));

    SplineFit fit;
    fit.coefficients = SetSystem3D(y);
    const SplineCoefficients& s = fit.coefficients;
    const size_t points = size_t(kSplineStepsPerInterval) * size_t(n - 1);
    fit.values.reserve(points);
    fit.derivative.reserve(points);
    for (int k = 1; k <= n - 1; ++k) {
        for (int step = 1; step <= kSplineStepsPerInterval; ++step) {
            // For k = 3 and step 10, u = 2.2 and t = -0.8. Steps start at 1, so a sample shared by
            // two pieces is not emitted twice, and position 0 itself is not among the points.
            const double u = double(k - 1) + 0.02 * double(step);
            const double t = u - double(k);
            fit.values.push_back(piece(s, size_t(k), t));
            fit.derivative.push_back(pieceSlope(s, size_t(k), t));
        }
    }
    fit.pointCount = int(fit.values.size());

    // The a terms need no check of their own, since each is part of the values of its piece.
    if (!allFinite(s.b) || !allFinite(s.c) || !allFinite(s.d) || !allFinite(fit.values)
        || !allFinite(fit.derivative))
        throw RefusalError(QCoreApplication::translate("kor::Error", "The spline cannot be computed for this column: the calculation overflows "
                                   "(its numbers are too large)."));

    fit.valuesNorm = maxa(fit.values);
    fit.derivativeNorm = maxa(fit.derivative);
    return fit;
}

// ---- Shared analysis state -------------------------------------------------

void AnalysisState::readColumn(const DataTable& table, int column)
{
    // Emptied first, so that a failed read cannot leave the previous column's numbers to be
    // smoothed as if they were the new ones.
    samples.clear();
    sampleCount = 0;
    try {
        samples = columnSamples(table, column, sampleLimit);
    } catch (const NoNumberError&) {
        // The flag records this one cause for later, while the exception still reaches the caller;
        // other errors pass without setting it.
        noNumber = true;
        throw;
    }
    sampleCount = int(samples.size());
    // columnSamples never returns an empty array, so there is at least one number here.
    sampleNorm = maxa(samples);
}

void AnalysisState::requireCurve() const { requireCurveSamples(int(samples.size())); }

void AnalysisState::smoothLeastSquares(int degree)
{
    // The fit goes into a local first: if mnk throws, the former curve and its norms stay
    // together. lsmSums lives on between calls, so a column that only grew is refitted from its
    // new samples.
    LeastSquaresFit fit = mnk(samples, degree, &lsmSums);
    lsmValues = std::move(fit.values);
    lsmDerivative = std::move(fit.derivative);
    lsmNorm = fit.valuesNorm;
    lsmDerivativeNorm = fit.derivativeNorm;
}

void AnalysisState::smoothSpline()
{
    // Computed afresh each time, as nothing is carried over from an earlier spline; a throw here
    // also leaves the stored one whole.
    SplineFit fit = spline(samples);
    splineCoefficients = std::move(fit.coefficients);
    splineValues = std::move(fit.values);
    splineDerivative = std::move(fit.derivative);
    splinePointCount = fit.pointCount;
    splineNorm = fit.valuesNorm;
    splineDerivativeNorm = fit.derivativeNorm;
}

}  // namespace kor
