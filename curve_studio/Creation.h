#pragma once
// The work of the "Creation" page without the page: the interval and step
// read from their field texts, the formula sampled over them, the samples
// written as a curve text file, and the scan of a picture for one colour.
// The window and korvane_batch both call these, so they always agree.
#include "core/error.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace cs {

// Most samples one construction makes.
constexpr long double kMaxCreationSamples = 1000000;

// "Неверный шаг": a step greater than the interval or below zero. The window
// shows it as a message, not as an error.
class BadStepError : public kor::Error {
public:
    BadStepError();
};

// The two bounds read from the "from" and "to" fields (the decimal comma,
// FieldToExtended), upper first as the page reads them. swapped: the lower
// bound was greater, so the fields exchange their texts.
struct CreationBounds {
    long double lower = 0, upper = 0;
    bool swapped = false;
};
CreationBounds creationBounds(const QString& fromText, const QString& toText);

// The step read from its field and the number of samples it gives over the
// bounds: the whole part of |upper - lower| / step, plus 1. Throws the
// conversion error, BadStepError, the floating-point error of a zero step
// ("Floating point division by zero", or "Invalid floating point operation"
// over an empty interval) and a refusal above kMaxCreationSamples.
struct CreationStep {
    long double step = 0;
    int count = 0;
};
CreationStep creationStep(const CreationBounds& bounds, const QString& stepText);

// Samples `formula` (at most kMaxExpressionLength characters) at
// x = i * step + lower for i = 0 .. count - 1: the formula is prepared once,
// every "x" and "X" replaced by the plain text of x, evaluated and converted.
// positions and values are sized to count first and filled as the samples
// are made (positions a block of samples ahead); onSample runs after each
// one, poll every thousand rewrite steps of a long evaluation (either may
// throw to stop). An error of the evaluator stops the sampling there and is
// thrown, the samples made so far kept.
using SampleCallback = std::function<void(int i, long double x, long double y)>;
void sampleFormula(const QString& formula, long double lower, long double step, int count,
                   std::vector<long double>& positions, std::vector<long double>& values,
                   const SampleCallback& onSample = {}, const std::function<void()>& poll = {});

// The same sampling keeping nothing: each sample only handed to onSample.
void sampleFormula(const QString& formula, long double lower, long double step, int count,
                   const SampleCallback& onSample, const std::function<void()>& poll = {});

// The value lines of a construction's curve text file (below its title
// line): every value in the general number-to-text form (decimal comma).
QStringList creationValueLines(const std::vector<long double>& values);

// The scan of a picture as the lines of a curve text file: `title`, then the
// height of the topmost pixel of exactly `rgb` (0xRRGGBB) in each pixel column.
QStringList scanLines(const QString& title, const QImage& picture, QRgb rgb);

}  // namespace cs
