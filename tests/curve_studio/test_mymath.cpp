// The evaluator: its edge cases, the preparation pass and texts that must
// finish quickly with a message however they are made.
#include "curve_studio/MyMath.h"
#include "curve_studio/Creation.h"

#include "tests/curve_studio/cs_test_util.h"
#include "core/error.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>

using namespace cs;

namespace {

// The evaluator's result as a number text, or the message of its failure
// (the conversion of the result text included, as the plotter does it).
QString run(const QString& text)
{
    try {
        const QString r = EvaluateExpression(text);
        // The value is dropped; the call is there for its throw when the result text is no number.
        // An exception of another type than kor::Error passes through and fails the test.
        ToExtended(r);
        return r;
    } catch (const kor::Error& e) {
        return QStringLiteral("error: ") + e.message();
    }
}

// The quoted part is the piece that could not be converted, often an empty one, and not the whole
// expression.
QString notAFloat(const char* t) { return QStringLiteral("error: '%1' is not a valid floating point value").arg(QLatin1String(t)); }
const QString kDivZero = QStringLiteral("error: Floating point division by zero");
const QString kInvalid = QStringLiteral("error: Invalid floating point operation");
const QString kOverflow = QStringLiteral("error: Floating point overflow");

}  // namespace

// Equal operators group from the left, powers too: 2^3^2 is 8^2 = 64, not 2^9. A leading minus
// belongs to its number, so -5^2 is 25. A function comes after a power but before a product: sin
// 1^2 is sin(1^2), while sin 1*2 is twice sin 1. It also needs a space after its name: in sin(1+2)
// the parentheses become 3 and the leftover sin3 is no number.
TEST(Evaluator, Cases)
{
    // Results of operations carry 15 significant digits with trailing zeros dropped, which is why
    // 2^0,5 ends in 731 and not 7310. 10^30 is written out in full, but 10^31 and 0,1^31 come out
    // as 0. The overflow cases go beyond the range of an 80-bit long double, which ends near
    // 10^4932.
    struct Case {
        const char* text;
        QString expected;
    } cases[] = {
        // Precedence and order.
        {"2+3*4", "14"},
        {"3-2-1", "0"},
        {"8/2/2", "2"},
        {"2^3^2", "64"},
        {"-5^2", "25"},
        {"1-2-3", "-4"},
        {"5--3", "8"},
        {"2*-3", "-6"},
        {"2(3+4)", "14"},
        {"(1+2)(3+4)", "21"},
        {"1\\2^2", "0,25"},
        {"2\\4*2", "1"},
        {"((2+3)*(4-1))/5", "3"},
        // Functions.
        {"sin 1^2", "0,841470984807897"},
        {"2*sin 1", "1,68294196961579"},
        {"sin 1*2", "1,68294196961579"},
        {"2sin 1", "1,68294196961579"},
        {"sin (1+2)", "0,141120008059867"},
        {"sin -1", "-0,841470984807897"},
        {"cos 0", "1"},
        {"tan 0", "0"},
        {"ctg 1", "0,642092615934331"},
        {"log 100", "2"},
        {"cosh 0", "1"},
        {"sinh 1", "1,1752011936438"},
        {"cos 1+cosh 1", "2,08338294068338"},
        // Numbers.
        {",5+1", "1,5"},
        {"1/3", "0,333333333333333"},
        {"2^0,5", "1,4142135623731"},
        {"100000000*100000000", "10000000000000000"},
        {"0,000001*0,000001", "0,000000000001"},
        {"10^15", "1000000000000000"},
        {"10^30", "1" + QString(30, QLatin1Char('0'))},
        {"10^31", "0"},
        {"0,1^31", "0"},
        {"10^(0-5)", "0,00001"},
        {"(0-2)^3", "-8"},
        {"0^0", "1"},
        {"0^0,5", "0"},
        {"(5)", "5"},
        {"-(5)", "-5"},
        {"((1,25))", "1,25"},
        // Unbalanced parentheses are no error.
        {"(1+2", "0"},
        {"1+2)", "0"},
        // Conversion errors.
        {"1 + 2", notAFloat("")},
        {"", notAFloat("")},
        {"sin(1+2)", notAFloat("sin3")},
        {"sin sin 1", notAFloat("")},
        {"2^-3", notAFloat("")},
        {"4\\-2", notAFloat("")},
        {"1+", notAFloat("")},
        {"1,2,3+1", notAFloat("1,2,3")},
        {"x+1", notAFloat("")},
        {"abc", notAFloat("abc")},
        // Arithmetic faults.
        {"1/0", kDivZero},
        {"1\\0", kDivZero},
        {"0/0", kInvalid},
        {"ctg 0", kDivZero},
        {"log 0", kDivZero},
        {"log -1", kInvalid},
        {"0^(0-2)", kDivZero},
        {"(0-2)^0,5", kInvalid},
        {"10^5000", kOverflow},
        {"sinh 20000", kOverflow},
        {"2^3000000000", kOverflow},
    };
    for (const Case& c : cases) EXPECT_EQ(run(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// An implied product becomes & before x or a parenthesis, but * before a function name; a capital
// X gets neither. A minus after an operator, an opening parenthesis or a function becomes the sign
// ~, except after ^ and \, where it stays and the evaluator later refuses it, as in 2^-3. Unequal
// numbers of parentheses give 0, yet )( passes because the numbers agree.
TEST(Evaluator, PrepareExpression)
{
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"2x+1", "2&x+1"},
        {"2X+1", "2X+1"},
        {"2,5x", "2,5&x"},
        {"2sin x", "2*sin x"},
        {"(1)sinh 2", "(1)*sinh 2"},
        {"x^2", "x^2"},
        {",5", ",5"},
        {"x*,5", "x*0,5"},
        {"(,5)", "(0,5)"},
        {"2(3)", "2&(3)"},
        {"(1)(2)", "(1)&(2)"},
        {"1*-2", "1*~2"},
        {"1&-2", "1&~2"},
        {"1/-2", "1/~2"},
        {"1+-2", "1+~2"},
        {"1--2", "1-~2"},
        {"1---2", "1-~-2"},
        {"(-1)", "(~1)"},
        {"sin -1", "sin ~1"},
        {"-1", "-1"},
        {"1^-2", "1^-2"},
        {"1\\-2", "1\\-2"},
        {"(1+2", "0"},
        {"((1)", "0"},
        {")(", ")&("},
        {"", ""},
        {"sin x^2+cos (2x)*x", "sin x^2+cos (2&x)*x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrepareExpression(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(Evaluator, InnerOperationsWriteTheRecord)
{
    // "(2+~3)": the span of "2+~3" is positions 2 to 5.
    ApplyOperation(QStringLiteral("(2+~3)"), 3, QStringLiteral("sum"));
    // The second argument is the 1-based position of the operator, here the + at 3. The sum 2 +
    // (-3) is written with ~ for its sign. LastResult is shared and overwritten by the next call,
    // so it is checked right after each one.
    EXPECT_EQ(LastResult.Resh, QStringLiteral("~1"));
    EXPECT_EQ(LastResult.StartStr, 2);
    EXPECT_EQ(LastResult.EndStr, 5);
    ApplyFunction(QStringLiteral("(cosh 0)"), 2, QStringLiteral("cosh"));
    EXPECT_EQ(LastResult.Resh, QStringLiteral("1"));
    EXPECT_EQ(LastResult.StartStr, 2);
    EXPECT_EQ(LastResult.EndStr, 7);
    // Here the position is that of the E, the fifth character. Its exponent moves the comma:
    // 1,5E-5 becomes 0,000015, and the sign ~ is kept.
    ExpandExponent(QStringLiteral("~1,5E-5"), 5);
    EXPECT_EQ(LastResult.Resh, QStringLiteral("~0,000015"));
    ExpandExponent(QStringLiteral("1,5E15"), 4);
    EXPECT_EQ(LastResult.Resh, QStringLiteral("1500000000000000"));
    ExpandExponent(QStringLiteral("9,9E31"), 4);
    EXPECT_EQ(LastResult.Resh, QStringLiteral("0"));
    struct Tidy {
        const char* in;
        const char* out;
    } tidy[] = {{"000", "0"}, {"0,500", "0,5"}, {"-0,0", "0"}, {"-007,10", "-7,1"}, {",25", "0,25"}, {"", "0"}, {"12,", "12"}};
    // TidyNumber changes the record in place. It strips needless zeros at both ends and a comma
    // with nothing behind it, puts a zero before a bare comma, and drops the sign of a zero:
    // -007,10 becomes -7,1 and -0,0 becomes 0.
    for (const Tidy& t : tidy) {
        TOtv r;
        r.Resh = QString::fromLatin1(t.in);
        TidyNumber(r);
        EXPECT_EQ(r.Resh, QString::fromLatin1(t.out)) << t.in;
    }
}

TEST(Evaluator, NumberTexts)
{
    EXPECT_EQ(PlainText(1e-5L), QStringLiteral("0,00001"));
    EXPECT_EQ(PlainText(-1.5e-7L), QStringLiteral("-0,00000015"));
    EXPECT_EQ(PlainText(1.5e20L), QStringLiteral("150000000000000000000"));
    EXPECT_EQ(PlainText(2.5L), QStringLiteral("2,5"));
    // No exponent even here: 1E-40 is 39 zeros after the comma and then the 1.
    EXPECT_EQ(PlainText(1e-40L), QStringLiteral("0,") + QString(39, QLatin1Char('0')) + QLatin1Char('1'));
    EXPECT_EQ(GeneralText(1e-5L), QStringLiteral("1E-5"));
    // Text from a field may have spaces around it and an exponent, but needs a comma as decimal
    // sign. ToExtended, used on expression results, refuses the exponent. The comparisons are
    // exact, so the conversion must give the same long double as the compiler's literal.
    EXPECT_EQ(FieldToExtended(QStringLiteral(" -0,3 ")), -0.3L);
    EXPECT_EQ(FieldToExtended(QStringLiteral("1E-5")), 1e-5L);
    EXPECT_THROW(FieldToExtended(QStringLiteral("1.5")), kor::Error);
    EXPECT_THROW(FieldToExtended(QStringLiteral("1E99999")), kor::Error);
    EXPECT_EQ(ToExtended(QStringLiteral("-,5")), -0.5L);
    EXPECT_THROW(ToExtended(QStringLiteral("1E5")), kor::Error);
    EXPECT_THROW(ToExtended(QStringLiteral("--1")), kor::Error);
}

TEST(Evaluator, HostileTextsFinishQuicklyWithAMessage)
{
    // One clock runs over the whole test, so the limit at the end covers all these texts together.
    // Work that grows with the square of the length would show up here.
    QElapsedTimer t;
    t.start();
    // Far too long.
    EXPECT_EQ(run(QString(100000, QLatin1Char('1'))),
              QStringLiteral("error: The expression is too long: at most 65535 characters can be evaluated"));
    // Deeply nested, at the length limit.
    const int depth = kMaxExpressionLength / 2 - 1;
    // The text has 2 * depth + 1 characters, which stays within the limit.
    EXPECT_EQ(run(QString(depth, QLatin1Char('(')) + QLatin1Char('7') + QString(depth, QLatin1Char(')'))), QStringLiteral("7"));
    QString nested = QStringLiteral("1");
    for (int i = 0; i < 1600; ++i) nested = QLatin1Char('(') + nested + QStringLiteral("+1)");
    // Each of the 1600 rounds adds 1 to the starting 1.
    EXPECT_EQ(run(nested), QStringLiteral("1601"));
    // Many rewrites: thousands of operations in one group.
    QString sum = QStringLiteral("1");
    while (sum.size() + 2 <= kMaxExpressionLength) sum += QStringLiteral("+1");
    // A text of n characters holds (n + 1) / 2 ones: 1+1+1 has 5 characters and gives 3.
    EXPECT_EQ(run(sum), QString::number((sum.size() + 1) / 2));
    QString mixed;
    while (mixed.size() + 12 <= kMaxExpressionLength) mixed += QStringLiteral("1+sin 0*1^1+");
    // The loop leaves a + at the end; without this operand the text would fail like 1+ does.
    mixed += QLatin1Char('0');
    EXPECT_FALSE(run(mixed).startsWith(QStringLiteral("error")));
    // Every comma gets a zero in front of it.
    EXPECT_TRUE(run(QString(9000, QLatin1Char(','))).startsWith(QStringLiteral("error: '0,0,0")));
    // Results much longer than their operands.
    QString growing = QStringLiteral("9^~29");
    while (growing.size() + 6 <= kMaxExpressionLength) growing += QStringLiteral("+9^~29");
    // With 65535 characters allowed there are 10922 terms. Each is 9^-29, about 2,12E-28, so the
    // sum is about 2,32E-24. Five characters turn into a number text of some forty, so the working
    // text must be able to grow.
    EXPECT_EQ(run(growing), QStringLiteral("0,00000000000000000000000231883260563164"));
    // A formula at the length limit whose x is written out in 43 characters.
    QString xs = QStringLiteral("x");
    while (xs.size() + 2 <= kMaxExpressionLength) xs += QStringLiteral("+x");
    std::vector<long double> positions, values;
    try {
        // At the first sample x is -1E-40, written as a sign, "0,", 39 zeros and a 1: 43
        // characters. With a limit of 65535 the formula has 32768 x's, so the text would reach
        // 32768 * 43 + 32767 = 1441791 characters, above the second limit of 1048576.
        sampleFormula(xs, -1e-40L, 1, 1, positions, values);
        ADD_FAILURE() << "a text of 1.4 million characters was evaluated";
    } catch (const kor::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The expression is too long: at most 1048576 characters can be evaluated"));
    }
    QString tooLong = xs + QStringLiteral("+x");
    // Here x is 0 and the text would not grow, so it is the length of the formula itself that is
    // refused.
    EXPECT_THROW(sampleFormula(tooLong, 0, 1, 1, positions, values), kor::Error);
    EXPECT_LT(t.elapsed(), 20000);
}

TEST(Evaluator, RandomTextsEndWithANumberOrAMessage)
{
    const QString alphabet = QStringLiteral("0123456789,~()^&\\*/+- sincotaglhxX");
    // The fixed seed makes the same texts on each run, so a failure can be repeated.
    QRandomGenerator rng(20240601);
    for (int n = 0; n < 3000; ++n) {
        QString s;
        const int len = int(rng.bounded(1, 60));
        for (int i = 0; i < len; ++i) s += alphabet[int(rng.bounded(alphabet.size()))];
        try {
            const QString r = EvaluateExpression(s);
            (void)r;
        } catch (const kor::Error&) {
        } catch (...) {
            // Anything but kor::Error counts as a failure, and the text that caused it is printed.
            ADD_FAILURE() << qPrintable(s);
        }
    }
}
