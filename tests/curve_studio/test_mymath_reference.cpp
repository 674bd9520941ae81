// The evaluator against the first one (tests/curve_studio/reference_mymath.h:
// QString rewrites and the C library's number texts): the same result text or
// the same message, the same record, the same samples, for formulas made up
// by the hundred thousand.
#include "curve_studio/Creation.h"
#include "curve_studio/MyMath.h"
#include "tests/curve_studio/cs_test_util.h"
#include "tests/curve_studio/reference_mymath.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

// Result and message end up in one string, so a single comparison covers both, including the case
// where one evaluator fails and the other does not.
template <typename Evaluate>
QString outcome(Evaluate evaluate, const QString& text)
{
    try {
        return evaluate(text);
    } catch (const kor::Error& e) {
        return QStringLiteral("error: ") + e.message();
    }
}

QString fast(const QString& t)
{
    return outcome([](const QString& s) { return cs::EvaluateExpression(s); }, t);
}
QString reference(const QString& t)
{
    return outcome([](const QString& s) { return csref::EvaluateExpression(s); }, t);
}

// The same result and the same record of the last inner operation.
void expectSame(const QString& text)
{
    // Both records are global. Without the reset, a formula that runs no inner operation would be
    // compared on what an earlier one left behind.
    cs::LastResult = {};
    csref::LastResult = {};
    const QString a = fast(text), b = reference(text);
    ASSERT_EQ(a, b) << qPrintable(text);
    ASSERT_EQ(cs::LastResult.Resh, csref::LastResult.Resh) << qPrintable(text);
    ASSERT_EQ(cs::LastResult.StartStr, csref::LastResult.StartStr) << qPrintable(text);
    ASSERT_EQ(cs::LastResult.EndStr, csref::LastResult.EndStr) << qPrintable(text);
}

// Stricter than ==, which takes 0 and -0 for equal. It relies on the x86 extended format, whose
// value fills the first ten bytes.
bool sameBits(long double a, long double b)
{
    // The 80 significant bits only: the padding bytes are unspecified.
    return std::memcmp(&a, &b, 10) == 0;
}

// A number as a user types it: digits, maybe a comma, maybe a sign.
QString randomNumber(QRandomGenerator& rng)
{
    QString s;
    if (rng.bounded(6) == 0) s += QLatin1Char('-');
    // Kind 0 has no digits before the comma, kind 1 has no comma, kind 3 has up to 29 decimals and
    // kind 4 up to 24 leading digits. Kind 0 without decimals is a lone comma, which is no number.
    const int kind = int(rng.bounded(5));
    const int lead = kind == 0 ? 0 : int(rng.bounded(1, kind == 4 ? 25 : 6));
    // A number of several digits starts with 1 to 9; a single digit may be 0.
    for (int i = 0; i < lead; ++i) s += QChar(u'0' + char16_t(rng.bounded(i == 0 && lead > 1 ? 1 : 0, 10)));
    if (kind != 1) {
        s += QLatin1Char(',');
        const int frac = int(rng.bounded(0, kind == 3 ? 30 : 8));
        for (int i = 0; i < frac; ++i) s += QChar(u'0' + char16_t(rng.bounded(10)));
    }
    return s;
}

// A formula from the grammar the evaluator reads, with now and then a slip.
QString randomFormula(QRandomGenerator& rng, int depth)
{
    // The last two entries are slips: a name without its space and a parenthesis that is not
    // closed here.
    static const char* const functions[] = {"sin ", "cos ", "tan ", "ctg ", "log ", "sinh ", "cosh ", "sin", "cos("};
    static const char* const operators[] = {"+", "-", "*", "/", "^", "&", "\\", "", " + "};
    // Beyond depth 3 the pick is 0 to 2, a number or x, so the recursion ends at depth 4. Above
    // that, 3 picks in 8 join two formulas with an operator.
    const int pick = int(rng.bounded(depth > 3 ? 3 : 8));
    if (pick < 2) return randomNumber(rng);
    if (pick == 2) return rng.bounded(2) ? QStringLiteral("x") : QStringLiteral("X");
    if (pick == 3) return QLatin1Char('(') + randomFormula(rng, depth + 1) + QLatin1Char(')');
    if (pick == 4) return QLatin1String(functions[rng.bounded(9)]) + randomFormula(rng, depth + 1);
    // Nine times in ten the operator is one of the first seven. Otherwise the empty one and the
    // one with spaces can come up as well.
    return randomFormula(rng, depth + 1) + QLatin1String(operators[rng.bounded(rng.bounded(10) ? 7 : 9)]) +
           randomFormula(rng, depth + 1);
}

}  // namespace

TEST(EvaluatorReference, MadeUpFormulasGiveTheSameTextsAndMessages)
{
    QRandomGenerator rng(7022);
    // Negative, very small and 20-digit values, so that putting them in for x also makes texts
    // such as 2--0,5 and operands longer than the evaluator's results.
    const QString values[] = {QStringLiteral("2"), QStringLiteral("-0,5"), QStringLiteral("0,000012345"),
                              QStringLiteral("12345678901234567890"), QStringLiteral("-3,14159265358979")};
    // A formula counts here if it has more than 8 characters, so trivial ones cannot fill the
    // quotas checked after the loop.
    int numbers = 0, messages = 0;
    for (int n = 0; n < 150000; ++n) {
        QString f = randomFormula(rng, 0);
        const QString x = values[rng.bounded(5)];
        // No function name contains an x, so the plain replacement cannot damage one.
        f.replace(QLatin1Char('x'), x);
        f.replace(QLatin1Char('X'), x);
        expectSame(f);
        (fast(f).startsWith(QLatin1String("error")) ? messages : numbers) += f.size() > 8;
        // The prepared form brings in & and ~, which the generated numbers and signs lack.
        expectSame(cs::PrepareExpression(f));
        // A failed ASSERT inside expectSame leaves that helper and not this test, so the loop has
        // to be stopped here.
        if (HasFatalFailure()) return;
    }
    // Both kinds of outcome, plenty of each, from formulas of some length.
    EXPECT_GT(numbers, 30000);
    EXPECT_GT(messages, 10000);
    // Character soup.
    const QString alphabet = QStringLiteral("0123456789,,~~()((^&\\*/+-- sincotaghlxX\u00e9");
    // Repeated characters in the alphabet come up more often, above all the opening parenthesis.
    // The accented letter takes the texts outside ASCII.
    for (int n = 0; n < 100000; ++n) {
        QString s;
        const int len = int(rng.bounded(1, 50));
        for (int i = 0; i < len; ++i) s += alphabet[int(rng.bounded(alphabet.size()))];
        expectSame(s);
        ASSERT_EQ(cs::PrepareExpression(s), csref::PrepareExpression(s)) << qPrintable(s);
        if (HasFatalFailure()) return;
    }
    // Long ones, nested and flat.
    QString growing = QStringLiteral("9^~29");
    while (growing.size() + 6 <= 20000) growing += QStringLiteral("+9^~29");
    expectSame(growing);
    QString nested = QStringLiteral("1");
    for (int i = 0; i < 300; ++i)
        nested = QStringLiteral("(2*") + nested + (i % 3 ? QStringLiteral("-1)") : QStringLiteral("+sin 1)"));
    // Round 0 gives (2*1+sin 1); the next two double the value and take 1 away, and so on, so
    // results of inner groups are read back 300 levels deep.
    expectSame(nested);
}

// One sample of a compiled formula against the first evaluator (the prepared
// formula, its x replaced by the plain text of the value, evaluated and
// converted): the same message or the same bits. Returns whether it failed.
bool expectSameSample(const QString& formula, cs::CompiledFormula& compiled, long double x)
{
    const QString prepared = cs::PrepareExpression(formula);
    const QString xt = csref::PlainText(x);
    QString text = prepared;
    text.replace(QLatin1Char('x'), xt);
    text.replace(QLatin1Char('X'), xt);
    QString want, got;
    long double a = 0, b = 0;
    try {
        a = csref::ToExtended(csref::EvaluateExpression(text));
    } catch (const kor::Error& e) {
        want = e.message();
    }
    try {
        b = compiled.evaluate(x);
    } catch (const kor::Error& e) {
        got = e.message();
    }
    EXPECT_EQ(got, want) << qPrintable(formula) << " at " << double(x);
    if (want.isEmpty()) {
        EXPECT_TRUE(sameBits(a, b)) << qPrintable(formula) << " at " << double(x);
    }
    return !want.isEmpty();
}

// The samples of xs a block at a time, as the sampling takes them: each value
// the block gives is the one evaluate(x) gives (which the test above holds to
// the first evaluator); a sample it leaves goes to evaluate(x).
void expectSameBlocks(const QString& formula, cs::CompiledFormula& compiled, const long double* xs, int n)
{
    std::vector<long double> ys(size_t(n) + 1);
    for (int k = 0; k < n;) {
        const int done = compiled.evaluate(xs + k, ys.data() + k, n - k);
        ASSERT_LE(done, n - k);
        for (int j = k; j < k + done; ++j) {
            long double y = 0;
            try {
                y = compiled.evaluate(xs[j]);
            } catch (const kor::Error& e) {
                ADD_FAILURE() << qPrintable(formula) << " at " << double(xs[j]) << ": " << qPrintable(e.message());
                return;
            }
            EXPECT_TRUE(sameBits(y, ys[size_t(j)])) << qPrintable(formula) << " at " << double(xs[j]);
        }
        k += done + (done < n - k ? 1 : 0);
    }
}

TEST(EvaluatorReference, CompiledFormulasGiveTheSameValuesAndMessages)
{
    QRandomGenerator rng(3607);
    // Both signs, zero, the texts of the widest and narrowest magnitudes, and
    // beyond them (evaluated by the rewriting).
    const long double xs[] = {2,     -0.5L,  0.000012345L, 12345678901234567890.0L, -3.14159265358979L, 0, -0.0L,
                              1e-29L, -9.99999999999999e29L, 1e-35L, -7e31L, 0.1L, -1234.5L};
    // Many of one sign, of every magnitude, for the blocks.
    std::vector<long double> spread;
    for (int i = 0; i < 300; ++i)
        spread.push_back((i < 150 ? 1 : -1) * std::pow(10.0L, static_cast<long double>(rng.bounded(70.0) - 35)) *
                         (1 + rng.bounded(1.0)));
    int compiled = 0, numbers = 0, messages = 0;
    for (int n = 0; n < 40000; ++n) {
        const QString f = randomFormula(rng, 0);
        cs::CompiledFormula formula(cs::PrepareExpression(f));
        compiled += formula.compiled(false) + formula.compiled(true);
        for (const long double x : xs) (expectSameSample(f, formula, x) ? messages : numbers) += 1;
        expectSameBlocks(f, formula, xs, int(std::size(xs)));
        expectSameBlocks(f, formula, spread.data(), int(spread.size()));
        if (HasFailure()) return;
    }
    // Most formulas take the compiled path, and both outcomes are plenty.
    EXPECT_GT(compiled, 40000);
    EXPECT_GT(numbers, 100000);
    EXPECT_GT(messages, 50000);
    // Numbers of x that run into others, letters left over, names without a
    // blank, a group closed before it opens, signs after "^".
    const char* const odd[] = {"2X",      "xx",     "x,5",  "(x)3", "~(x)",     "sin(x)",    "x+",
                               "5,sin x", "x)+(x",  "x^-x", "-x^2", "2^x",      "1/(x-x)",   "log x",
                               "ctg x",   "10^(x*40)", "x-~x", "(((x)))", "(x)(x)", "x~", "sin x sin x"};
    for (const char* o : odd) {
        cs::CompiledFormula formula(cs::PrepareExpression(QString::fromUtf8(o)));
        for (const long double x : xs) expectSameSample(QString::fromUtf8(o), formula, x);
    }
}

TEST(EvaluatorReference, SamplingGivesTheSameValues)
{
    // The cases include samples that fail: 10^x at -40 becomes 10^-40, and a minus after ^ is
    // refused. In 2X+x the capital gets no product sign, so at -0,001 the text starts with
    // 2-0,001, a difference.
    struct Case {
        const char* formula;
        long double lower, step;
        int count;
    } cases[] = {
        {"sin x^2+cos (2x)*x", -50, 0.001L, 20001},
        {"x^3-2x+1/x", -3, 0.0007L, 8000},
        {"2X+x", -1e-3L, 1e-7L, 3000},
        {"10^x", -40, 0.01L, 8000},
        {"x*x*x*x*x", 1e5L, 0.37L, 2000},
        {"log x+tan x-ctg x", 0.0001L, 0.013L, 2000},
        {"sinh x/cosh x", -12, 0.01L, 2400},
    };
    for (const Case& c : cases) {
        // Declared outside the try so that they can be read after a throw. The loop below checks
        // the position of the failing sample too, so sampleFormula must have stored it before
        // throwing.
        std::vector<long double> positions, values;
        QString error;
        try {
            cs::sampleFormula(QString::fromUtf8(c.formula), c.lower, c.step, c.count, positions, values);
        } catch (const kor::Error& e) {
            error = e.message();
        }
        const QString prepared = csref::PrepareExpression(QString::fromUtf8(c.formula));
        QString refError;
        int i = 0;
        for (; i < c.count; ++i) {
            // The position is computed from the index and not by adding up steps, so rounding
            // errors do not pile up. Equal bits require the same calculation in sampleFormula.
            const long double x = i * c.step + c.lower;
            ASSERT_TRUE(sameBits(x, positions[size_t(i)])) << c.formula << " " << i;
            const QString xt = csref::PlainText(x);
            ASSERT_EQ(cs::PlainText(x), xt) << c.formula << " " << i;
            // The formula is prepared once, and each sample starts again from that text, since the
            // replacement uses up the x's.
            QString text = prepared;
            text.replace(QLatin1Char('x'), xt);
            text.replace(QLatin1Char('X'), xt);
            try {
                const long double y = csref::ToExtended(csref::EvaluateExpression(text));
                ASSERT_TRUE(sameBits(y, values[size_t(i)])) << c.formula << " " << i << " " << qPrintable(text);
            } catch (const kor::Error& e) {
                refError = e.message();
                // sampleFormula stops at its first failure, so the reference does too. If neither
                // fails, both messages stay empty and compare equal.
                break;
            }
        }
        EXPECT_EQ(error, refError) << c.formula << " at sample " << i;
    }
}

TEST(EvaluatorReference, NumberTextsReadTheSame)
{
    QRandomGenerator rng(515);
    for (int n = 0; n < 300000; ++n) {
        QString s = randomNumber(rng);
        // Every seventh number gets a stray character anywhere from its start to its end: ~ for an
        // odd n such as 7, a comma for an even one such as 14.
        if (n % 7 == 0) s.insert(int(rng.bounded(s.size() + 1)), QLatin1Char(n % 2 ? '~' : ','));
        const QString a = outcome([](const QString& t) { return cs::PlainText(cs::ToExtended(t)); }, s);
        const QString b = outcome([](const QString& t) { return csref::PlainText(csref::ToExtended(t)); }, s);
        ASSERT_EQ(a, b) << qPrintable(s);
        if (!a.startsWith(QLatin1String("error"))) {
            // Equal texts do not prove equal values, so the bits are compared as well. This is
            // done for convertible texts, because ToExtended would throw here for the others.
            ASSERT_TRUE(sameBits(cs::ToExtended(s), csref::ToExtended(s))) << qPrintable(s);
        }
    }
    // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit integer, followed by the first
    // value that no longer fits. Nineteen nines still fit in 64 bits, twenty do not. The zeros
    // with a minus check that the sign is treated alike.
    const char* const edges[] = {"0",
                                 "-0",
                                 "-0,000",
                                 ",5",
                                 "5,",
                                 "-,5",
                                 "18446744073709551615",
                                 "18446744073709551616",
                                 "9999999999999999999",
                                 "99999999999999999999",
                                 "0,0000000000000000000000000001",
                                 "1000000000000000000000000000000000000000",
                                 "123456789012345678901234567890,5"};
    for (const char* e : edges) {
        const QString s = QString::fromLatin1(e);
        ASSERT_TRUE(sameBits(cs::ToExtended(s), csref::ToExtended(s))) << e;
    }
}

// The rounding of every intermediate result: the value the text of it reads
// back as, bit for bit, over every magnitude, next to rounding ties, next to
// powers of ten and at the ends of the range.
TEST(EvaluatorReference, WrittenValuesAreTheTextsReadBack)
{
    long checked = 0;
    const auto expectText = [&](long double v) {
        std::u16string t;
        cs::appendNumberText(t, v, u'-', true);
        const long double want = cs::ToExtended(QString::fromStdU16String(t));
        const long double got = cs::WrittenValue(v);
        ++checked;
        if (!sameBits(got, want)) {
            ADD_FAILURE() << double(v) << " " << t.size();
            return false;
        }
        return true;
    };
    const auto around = [&](long double v) {
        long double up = v, down = v;
        for (int i = 0; i < 3; ++i) {
            if (std::isfinite(up) && (!expectText(up) || !expectText(-up))) return false;
            if (!expectText(down)) return false;
            up = std::nextafter(up, 1e4000L);
            down = std::nextafter(down, 0.0L);
        }
        return true;
    };
    QRandomGenerator rng(8128);
    // Every binade from 2^-130 to 2^130 (the texts' cap lies at 1E-30 and
    // 1E31), all 64 bits of the mantissa random.
    for (int n = 0; n < 1500000; ++n) {
        const unsigned long long m = rng.generate64() | (1ULL << 63);
        const long double v = std::ldexp(static_cast<long double>(m), int(rng.bounded(-130 - 63, 131 - 63)));
        if (!expectText(n % 2 ? v : -v)) return;
    }
    // Halfway between two 15-digit numbers, and the digits themselves.
    for (int n = 0; n < 300000; ++n) {
        const long double digits = static_cast<long double>(100000000000000ULL + rng.bounded(900000000000000ULL));
        const long double scale = std::pow(10.0L, static_cast<long double>(int(rng.bounded(-44, 18))));
        if (!around((digits + 0.5L) * scale) || !expectText(digits * scale)) return;
    }
    // Powers of ten, the caps, and the ends of the range.
    for (int k = -45; k <= 45; ++k) {
        const long double p = std::pow(10.0L, static_cast<long double>(k));
        if (!around(p) || !around(p * (1 - 0x1p-50L)) || !around(p * 0.999999999999999L) || !around(p * 9.999999999999995L))
            return;
    }
    for (long double v : {std::numeric_limits<long double>::denorm_min(), std::numeric_limits<long double>::min(),
                          std::numeric_limits<long double>::max(), 1e-4000L, 1e4000L, 0.0L})
        if (!around(v)) return;
    EXPECT_GT(checked, 2500000);
}

// The operations in whole numbers against the long double ones: every
// exponent distance (cancellation, operands far apart), the ends of the
// range, zeros, equal operands, products and quotients rounded at a tie.
TEST(EvaluatorReference, BlockOperationsAreTheLongDoubleOnes)
{
    QRandomGenerator rng(4099);
    const auto random = [&](int lowExponent, int highExponent) {
        unsigned long long m = rng.generate64() | (1ULL << 63);
        if (rng.bounded(4) == 0) m &= ~0ULL << rng.bounded(64);  // few bits: exact results, ties
        const long double v = std::ldexp(static_cast<long double>(m), int(rng.bounded(lowExponent, highExponent)) - 63);
        return rng.bounded(2) ? -v : v;
    };
    const auto expectSame = [](char16_t op, long double a, long double b) {
        const long double want = op == u'*'   ? a * b
                                 : op == u'/' ? a / b
                                 : op == u'-' ? a - b
                                              : a + b;
        const long double got = cs::BlockOperation(op, a, b);
        if (std::isnan(want)) return std::isnan(got);
        return sameBits(got, want);
    };
    const char16_t ops[] = {u'+', u'-', u'*', u'/'};
    for (int n = 0; n < 2000000; ++n) {
        const char16_t op = ops[n % 4];
        long double a = 0, b = 0;
        switch (n / 4 % 6) {
        case 0: a = random(-200, 200), b = random(-200, 200); break;  // anywhere near
        case 1: a = random(-3, 3), b = a * (1 + std::ldexp(static_cast<long double>(rng.bounded(-99, 99)), -int(rng.bounded(1, 70)))); break;
        case 2: a = random(-16382, 16384), b = random(-16382, 16384); break;  // the whole range
        case 3: a = random(16300, 16384), b = random(-20, 100); break;        // near overflow
        case 4: a = random(-16382, -16300), b = random(-100, 20); break;     // near the subnormals
        default: {
            // b at half a unit of a's last place and a little more, or less.
            a = random(-3, 3);
            const unsigned long long m = (1ULL << 63) | 1ULL | (rng.bounded(2) ? 1ULL << rng.bounded(1, 63) : 0);
            b = std::ldexp(static_cast<long double>(m), std::ilogb(a) - 63 - int(rng.bounded(62, 67)));
            if (rng.bounded(2)) b = -b;
        }
        }
        if (n % 97 == 0) b = n % 2 ? 0.0L : a;
        ASSERT_TRUE(expectSame(op, a, b)) << char(op) << " " << double(a) << " " << double(b);
    }
}

// A long formula polls as often when compiled as when rewritten, and a poll
// that throws stops the sample.
TEST(EvaluatorReference, CompiledFormulasPollAsTheRewritingDoes)
{
    QString f = QStringLiteral("x");
    for (int i = 0; i < 3000; ++i) f += i % 2 ? QStringLiteral("+1") : QStringLiteral("*(x-1)");
    const QString prepared = cs::PrepareExpression(f);
    cs::CompiledFormula compiled(prepared);
    ASSERT_TRUE(compiled.compiled(false));
    int polls = 0;
    compiled.poll = [&] { ++polls; };
    const long double y = compiled.evaluate(2);

    QString text = prepared;
    text.replace(QLatin1Char('x'), QStringLiteral("2"));
    cs::Evaluator rewriting;
    int rewritingPolls = 0;
    rewriting.poll = [&] { ++rewritingPolls; };
    rewriting.evaluate(text, false);
    EXPECT_TRUE(sameBits(y, rewriting.resultValue()));
    EXPECT_GT(polls, 2);
    EXPECT_EQ(polls, rewritingPolls);

    struct Stop {};
    compiled.poll = [] { throw Stop{}; };
    EXPECT_THROW(compiled.evaluate(3), Stop);
}
