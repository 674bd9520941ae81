/*
 * Reads the bounds, step and sample count of a construction from field texts, evaluates the
 * formula at evenly spaced positions and formats the results as lines of text. creationBounds goes
 * first, creationStep needs its result, and the lower bound, step and count then go to a
 * sampleFormula overload. Both overloads share one block loop and differ in whether they keep the
 * samples. Bad input and failed evaluations leave as exceptions.
 */
#include "curve_studio/Creation.h"

#include "curve_studio/MyMath.h"
#include "core/curvefile.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace cs {

BadStepError::BadStepError() : kor::Error(QStringLiteral("Неверный шаг")) {}

CreationBounds creationBounds(const QString& fromText, const QString& toText)
{
    CreationBounds b;
    b.upper = FieldToExtended(toText);
    b.lower = FieldToExtended(fromText);
    if (b.lower > b.upper) {
        std::swap(b.lower, b.upper);
        b.swapped = true;
    }
    return b;
}

CreationStep creationStep(const CreationBounds& bounds, const QString& stepText)
{
    CreationStep s;
    s.step = FieldToExtended(stepText);
    const long double span = std::fabs(bounds.upper - bounds.lower);
    // A step of zero passes this test and gets its own error below. Over an empty interval a
    // positive step already fails here, so no step is accepted for it.
    if (s.step > span || s.step < 0) throw BadStepError();
    if (s.step == 0) {
        throw kor::Error(span == 0 ? QCoreApplication::translate("MyMath", "Invalid floating point operation")
                                   : QCoreApplication::translate("MyMath", "Floating point division by zero"));
    }
    // Bounds -10 and 10 with step 3 give floor(6.67) + 1 = 7 samples, the last at 8: the upper
    // bound is reached only when the step divides the interval.
    const long double count = std::floor(span / s.step) + 1;
    // Negated so that a NaN count is refused too, and done before the conversion to int, which is
    // undefined for a value out of range.
    if (!(count <= kMaxCreationSamples))
        throw kor::Error(QCoreApplication::translate("cs::Creation", "The step is too small: it gives more than %1 samples")
                             .arg(qint64(kMaxCreationSamples)));
    s.count = int(count);
    return s;
}

namespace {

// before(i, x) runs when x is made, after(i, x, y) when its y is.
template <typename Before, typename After>
void sampleLoop(const QString& formula, long double lower, long double step, int count,
                const std::function<void()>& poll, Before before, After after)
{
    // The preparation and the order of the operations depend on the formula
    // only: worked out once for all samples.
    CompiledFormula compiled(PrepareExpression(formula));
    compiled.poll = poll;
    // A block of samples at a time, each operation over all of them; a
    // sample the block leaves (it fails, or only the rewriting serves it)
    // on its own, in its place.
    constexpr int kBlock = CompiledFormula::kBlock;
    long double xs[kBlock], ys[kBlock];
    for (int i0 = 0; i0 < count; i0 += kBlock) {
        const int n = std::min(kBlock, count - i0);
        for (int k = 0; k < n; ++k) {
            // Worked out from the index, not by adding the step again and again, so rounding
            // errors do not build up.
            xs[k] = (i0 + k) * step + lower;
            before(i0 + k, xs[k]);
        }
        for (int k = 0; k < n;) {
            // The return value is how many samples from k on were done. With k = 0 and 5 done,
            // samples 0 to 4 are handed on, sample 5 is evaluated alone and the block resumes at
            // 6.
            const int done = compiled.evaluate(xs + k, ys + k, n - k);
            for (int j = k; j < k + done; ++j) after(i0 + j, xs[j], ys[j]);
            k += done;
            if (k < n) {
                after(i0 + k, xs[k], compiled.evaluate(xs[k]));
                // Moves on even when the block call did nothing, so the loop ends.
                ++k;
            }
        }
    }
}

}  // namespace

void sampleFormula(const QString& formula, long double lower, long double step, int count,
                   const SampleCallback& onSample, const std::function<void()>& poll)
{
    CheckExpressionLength(formula);
    // onSample is called untested here and must hold a function; the other overload accepts an
    // empty one.
    sampleLoop(formula, lower, step, count, poll, [](int, long double) {}, onSample);
}

void sampleFormula(const QString& formula, long double lower, long double step, int count,
                   std::vector<long double>& positions, std::vector<long double>& values,
                   const SampleCallback& onSample, const std::function<void()>& poll)
{
    CheckExpressionLength(formula);
    positions.assign(size_t(count), 0);
    values.assign(size_t(count), 0);
    sampleLoop(
        formula, lower, step, count, poll, [&](int i, long double x) { positions[size_t(i)] = x; },
        [&](int i, long double x, long double y) {
            values[size_t(i)] = y;
            if (onSample) onSample(i, x, y);
        });
}

QStringList creationValueLines(const std::vector<long double>& values)
{
    QStringList lines;
    lines.reserve(qsizetype(values.size()));
    for (long double y : values) lines.append(GeneralText(y));
    return lines;
}

QStringList scanLines(const QString& title, const QImage& picture, QRgb rgb)
{
    return kor::curveFileLines(title, kor::heightLines(kor::topmostHeights(picture, rgb)));
}

}  // namespace cs
