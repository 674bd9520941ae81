#pragma once
// The expression evaluator of the curve tool.
//
// It works on text and never builds a tree: it finds the innermost group in
// parentheses, the operator or function in it that comes first by precedence
// and position, reads the numbers on either side, computes, and writes the
// result back in place of the operator and its operands, until only a number
// is left. Every intermediate result is written in the evaluator number form:
// an optional "~" (the evaluator's own minus sign), digits, optionally a
// decimal comma and more digits; no exponent, no leading or trailing zeros,
// zero as "0". Inside an expression "-" always means subtraction.
//
// Precedence, tightest first: "^" (power); "&" (multiplication, inserted for
// factors written side by side) and "\" (division); the functions sin, cos,
// tan, ctg, log, sinh, cosh (name, one blank, argument); "*" and "/"; "+" and
// "-". Equal precedence works left to right. All arithmetic is in 80-bit
// extended precision (long double).
//
// Failures are thrown as kor::Error with the text the user sees.
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <functional>
#include <string>
#include <vector>

namespace cs {

// The result record of the last inner operation.
struct TOtv {
    QString Resh;      // result text in evaluator number form
    int StartStr = 0;  // first position (1-based) in the group of the replaced span
    int EndStr = 0;    // last position of that span (inclusive)
};

// Written by every inner operation; meaningful only until the splice that
// follows it. One evaluation at a time.
extern TOtv LastResult;

// Limits that keep any text, typed or made up, from taking unbounded time or
// memory. A formula may have 65535 characters; the texts made from it (its
// x replaced by numbers, results longer than their operands) may grow to
// kMaxTextLength. A long evaluation is stopped by the rewrite-step cap or by
// its poll (Evaluator::poll).
constexpr int kMaxExpressionLength = 65535;  // a formula, or a text handed to EvaluateExpression
constexpr int kMaxTextLength = 1 << 20;      // any intermediate text
constexpr int kMaxRewriteSteps = 200000;     // reductions and splices of one evaluation

// Makes implicit operators explicit ("2x" -> "2&x", "2sin" -> "2*sin",
// ",5" -> "0,5") and marks unary minus signs with "~". Unbalanced
// parentheses give "0".
QString PrepareExpression(const QString& text);

// Throws "The expression is too long" for a text above kMaxExpressionLength.
void CheckExpressionLength(QStringView text);

// Evaluates a text holding only numbers, operators, parentheses and function
// names. Returns the result as a number text with an ordinary "-" for a
// negative value (or, when letters are left that no rule reduces, that text).
QString EvaluateExpression(const QString& text);

// EvaluateExpression with its buffers kept from one evaluation to the next,
// for a formula evaluated at many samples. Each scan of the rewriting goes on
// from the place of its last rewrite (nothing before it can match again), so
// an evaluation costs about the length of its text plus its operations.
class Evaluator {
public:
    // Called about every thousand rewrite steps of a long evaluation; it may
    // throw to stop the evaluation.
    std::function<void()> poll;

    // Evaluates `text` as EvaluateExpression does. checkLength: refuse a text
    // longer than kMaxExpressionLength (off for a formula whose x was
    // replaced, the formula itself having been checked).
    void evaluate(QStringView text, bool checkLength = true);
    // The result of the last evaluation, as EvaluateExpression returns it.
    QString resultText() const;
    // That result converted as ToExtended converts it.
    long double resultValue() const;

private:
    void reduceGroup(std::u16string& g);
    void operatorPass(std::u16string& g, char16_t a, char16_t b);
    void functionPass(std::u16string& g, int nameLength);
    void step();

    std::u16string wrapped_, text_, out_, group_, pass_, number_;
    std::vector<size_t> opens_;
    int steps_ = 0;
};

// A prepared formula evaluated at many values of x with the same results as
// replacing its x by the plain text of each value and evaluating that text.
// The order in which the rewriting takes the operations depends only on where
// the numbers, operators, parentheses and names stand, and on whether x is
// written with a minus, so it is worked out once for each of the two, by the
// rewriting itself done on marks in place of numbers; each sample then
// computes the same operations in that order on numbers, every intermediate
// rounded exactly as writing it into the text and reading it back rounds it.
// Where that order cannot be shown to be the same (a number of x written next
// to other number characters, an operand missing, letters left over, a text
// that could outgrow the limits), the sample is evaluated by the rewriting.
class CompiledFormula {
public:
    // `prepared`: the formula after PrepareExpression.
    explicit CompiledFormula(const QString& prepared);
    ~CompiledFormula();
    CompiledFormula(const CompiledFormula&) = delete;
    CompiledFormula& operator=(const CompiledFormula&) = delete;

    // Called as Evaluator::poll is, about every thousand rewrite steps.
    std::function<void()> poll;

    // y for one x (the result value of the evaluation); throws its error.
    long double evaluate(long double x);

    // Samples computed together, each operation over all of them in turn.
    static constexpr int kBlock = 128;
    // y for up to kBlock values of x at once, each as evaluate(x) gives it:
    // the number of leading samples written to ys. When that is fewer than
    // n, the sample after them is left to evaluate(x) (it fails there, or is
    // one that only the rewriting computes).
    int evaluate(const long double* xs, long double* ys, int n);
    // Whether the samples where x is written with (negative) or without a
    // minus are computed without the rewriting.
    bool compiled(bool negative) const;

    struct Program;

private:
    long double rewrite(long double x);

    std::u16string prepared_, xText_, text_;
    Evaluator fallback_;
    Program* programs_[2];
};

// Inner operations. Positions are 1-based in `group`.
// One binary operation; word is "step", "umn", "drob", "del", "sum" or "min".
void ApplyOperation(const QString& group, int p, const QString& word);
// One function; name is the bare name ("sin", "cosh", ...).
void ApplyFunction(const QString& group, int p, const QString& name);
// Rewrites an exponent-form number (E at position p) into evaluator number
// form in LastResult.Resh.
void ExpandExponent(const QString& text, int p);
// Normalises the plain decimal text in r.Resh.
void TidyNumber(TOtv& r);

// The evaluator's text-to-number conversion: an optional leading "-", digits
// and an optional decimal comma. Throws "'%s' is not a valid floating point
// value" otherwise.
long double ToExtended(const QString& text);

// Conversion of a number typed in a field: blanks around, an optional sign,
// digits with a decimal comma, an optional exponent ("1E-5"). Throws the
// conversion error otherwise.
long double FieldToExtended(const QString& text);

// The general number-to-text form: 15 significant digits, shortest form,
// decimal comma, "-" for negative values, exponent notation for magnitudes
// from 1E15 and below 0,0001.
QString GeneralText(long double value);

// The evaluator number form of a value (as the result of an operation is
// written into the text): plain decimal, `minus` in front of a negative
// value, "0" for zero; with capAt30, "0" also for magnitudes of 1E31 and more
// and below 1E-30. Appended to out.
void appendNumberText(std::u16string& out, long double value, char16_t minus, bool capAt30);

// A finite value as writing it into an expression (appendNumberText with
// capAt30) and reading that text back gives it, by the fast rounding of the
// compiled formula where it decides (the tests hold it to the text).
long double WrittenValue(long double value);

// a + b, a - b, a * b or a / b (op "+", "-", "*", "/") as the compiled
// blocks compute it: in whole numbers on the 80-bit form's parts where they
// serve, else on long doubles; the same bits either way (the tests hold it to
// the long double operation).
long double BlockOperation(char16_t op, long double a, long double b);

// The same value without an exponent, all of its 15 significant digits
// written out in plain decimal form with "-" for negative values (1E-5 gives
// 0,00001, 1,5E20 gives 150000000000000000000). This is how a sample position
// is put into a formula, as the evaluator reads no exponents.
QString PlainText(long double value);

}  // namespace cs
