#pragma once
// The evaluator as it was written first, one QString rewrite after another
// and the C library for every number text: the reference that the fast
// evaluator is compared with, text for text.
#include "curve_studio/MyMath.h"
#include "core/error.h"
#include "tests/common/reference_general_format.h"

#include <charconv>
#include <cmath>
#include <string>

namespace csref {


struct TOtv {
    QString Resh;
    int StartStr = 0;
    int EndStr = 0;
};
inline TOtv LastResult;
using cs::kMaxExpressionLength;
using cs::kMaxTextLength;
using cs::kMaxRewriteSteps;
QString PrepareExpression(const QString& text);
QString EvaluateExpression(const QString& text);
void ApplyOperation(const QString& group, int p, const QString& word);
void ApplyFunction(const QString& group, int p, const QString& name);
void ExpandExponent(const QString& text, int p);
void TidyNumber(TOtv& r);
long double ToExtended(const QString& text);
QString GeneralText(long double value);
QString PlainText(long double value);


namespace {

const QChar kComma = QLatin1Char(',');
const QChar kSign = QLatin1Char('~');

inline bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
inline bool isNumberChar(QChar c) { return isDigit(c) || c == kComma || c == kSign; }
inline bool isLowerLatin(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); }

kor::Error divisionByZero() { return kor::Error(QStringLiteral("Floating point division by zero")); }
kor::Error invalidOperation() { return kor::Error(QStringLiteral("Invalid floating point operation")); }
kor::Error overflow() { return kor::Error(QStringLiteral("Floating point overflow")); }

kor::Error tooLong(int limit)
{
    return kor::Error(QStringLiteral("The expression is too long: at most %1 characters can be evaluated").arg(limit));
}

kor::Error grewTooLong()
{
    return kor::Error(QStringLiteral("The expression grew beyond %1 characters while being evaluated").arg(kMaxTextLength));
}

kor::Error tooManySteps()
{
    return kor::Error(QStringLiteral("The expression needs more than %1 steps to evaluate").arg(kMaxRewriteSteps));
}

// A finite result or the floating-point error that the value stands for.
long double checked(long double v)
{
    if (std::isnan(v)) throw invalidOperation();
    if (std::isinf(v)) throw overflow();
    return v;
}

// Reads ASCII "[-]digits[.digits]" (at least one digit) as long double.
// Out of range: overflow is no number, underflow is zero.
bool asciiToExtended(const std::string& s, long double* out)
{
    const char* b = s.data();
    const char* e = b + s.size();
    long double v = 0;
    const auto r = std::from_chars(b, e, v, std::chars_format::fixed);
    if (r.ptr != e) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // The first significant digit tells overflow from underflow.
        const size_t dot = s.find('.');
        const size_t intEnd = dot == std::string::npos ? s.size() : dot;
        for (size_t i = s[0] == '-' ? 1 : 0; i < intEnd; ++i)
            if (s[i] != '0') return false;
        *out = s[0] == '-' ? -0.0L : 0.0L;
        return true;
    }
    if (r.ec != std::errc()) return false;
    if (!std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Collects the longest run of number characters left of (and including)
// 0-based index `last`; returns its 0-based start.
int runLeft(const QString& s, int last)
{
    int i = last;
    while (i >= 0 && isNumberChar(s[i])) --i;
    return i + 1;
}

// The same to the right from 0-based index `first`; returns the end (exclusive).
int runRight(const QString& s, int first)
{
    int i = first;
    while (i < s.size() && isNumberChar(s[i])) ++i;
    return i;
}

// An operand as the conversion reads it: "~" is a minus sign.
QString operandText(const QString& s, int from, int to)
{
    QString t = s.mid(from, to - from);
    t.replace(kSign, QLatin1Char('-'));
    return t;
}

// Writes the result text of a value into LastResult.Resh.
void writeResult(long double v)
{
    QString t = GeneralText(checked(v));
    if (t.startsWith(QLatin1Char('-'))) t[0] = kSign;
    const int e = int(t.indexOf(QLatin1Char('E')));
    if (e >= 0) ExpandExponent(t, e + 1);
    else LastResult.Resh = t;
}

// The real power of the "step" operation.
long double power(long double base, long double exponent)
{
    if (exponent == 0) return 1;
    if (std::floor(exponent) == exponent && std::fabs(exponent) <= 2147483647.0L) {
        // Base multiplied by itself, by squaring; a negative exponent gives
        // the reciprocal.
        unsigned long n = static_cast<unsigned long>(std::fabs(exponent));
        long double result = 1, x = base;
        for (;;) {
            if (n & 1u) result = checked(result * x);
            n >>= 1;
            if (!n) break;
            x = checked(x * x);
        }
        if (exponent < 0) {
            if (result == 0) throw divisionByZero();
            result = 1 / result;
        }
        return checked(result);
    }
    if (base == 0) return 0;
    if (base < 0) throw invalidOperation();
    return checked(std::exp(checked(exponent * std::log(base))));
}

long double divide(long double a, long double b)
{
    if (b == 0) {
        if (a == 0) throw invalidOperation();
        throw divisionByZero();
    }
    return checked(a / b);
}

bool onlyNumbersAndParens(const QString& s, int from, int to)
{
    for (int i = from; i < to; ++i) {
        const QChar c = s[i];
        if (!isNumberChar(c) && c != QLatin1Char('(') && c != QLatin1Char(')')) return false;
    }
    return true;
}

// Removes one "(" at the start and one ")" at the end where present.
void stripOuter(QString& g)
{
    if (g.startsWith(QLatin1Char('('))) g.remove(0, 1);
    if (g.endsWith(QLatin1Char(')'))) g.chop(1);
}

struct Budget {
    int steps = 0;
    void step()
    {
        if (++steps > kMaxRewriteSteps) throw tooManySteps();
    }
};

void splice(QString& group, Budget& budget)
{
    const int from = LastResult.StartStr - 1;
    const int count = LastResult.EndStr - LastResult.StartStr + 1;
    group.replace(from, count, LastResult.Resh);
    if (group.size() > kMaxTextLength) throw grewTooLong();
    budget.step();
}

// 1-based position of the leftmost of the two operators, or 0.
int findOperator(const QString& g, QChar a, QChar b, QChar* which)
{
    for (int i = 0; i < g.size(); ++i)
        if (g[i] == a || g[i] == b) {
            *which = g[i];
            return i + 1;
        }
    return 0;
}

const char* const kShortNames[] = {"cos", "sin", "tan", "ctg", "log"};
const char* const kLongNames[] = {"cosh", "sinh"};

// Whether the k letters at 0-based index i spell `name`.
inline bool spells(const QString& g, int i, const char* name, int k)
{
    for (int j = 0; j < k; ++j)
        if (g[i + j] != QLatin1Char(name[j])) return false;
    return true;
}

// 1-based position of the first function of pass 3, its bare name in *name:
// first the 4-character windows (name and blank) at positions 1 to
// length - 4, then the 5-character ones at positions 1 to length - 5.
int findFunction(const QString& g, QString* name)
{
    const int len = int(g.size());
    for (int i = 0; i + 1 <= len - 4; ++i) {
        if (g[i + 3] != QLatin1Char(' ')) continue;
        for (const char* n : kShortNames)
            if (spells(g, i, n, 3)) {
                *name = QLatin1String(n, 3);
                return i + 1;
            }
    }
    for (int i = 0; i + 1 <= len - 5; ++i) {
        if (g[i + 4] != QLatin1Char(' ')) continue;
        for (const char* n : kLongNames)
            if (spells(g, i, n, 4)) {
                *name = QLatin1String(n, 4);
                return i + 1;
            }
    }
    return 0;
}

// The five passes over one group.
void reduceGroup(QString& g, Budget& budget)
{
    const QString step = QStringLiteral("step"), umn = QStringLiteral("umn"), drob = QStringLiteral("drob"),
                  del = QStringLiteral("del"), sum = QStringLiteral("sum"), min = QStringLiteral("min");
    QChar op;
    // Pass 1: powers.
    while (int p = findOperator(g, QLatin1Char('^'), QLatin1Char('^'), &op)) {
        ApplyOperation(g, p, step);
        splice(g, budget);
    }
    // Pass 2: "&" and the backslash.
    while (int p = findOperator(g, QLatin1Char('&'), QLatin1Char('\\'), &op)) {
        ApplyOperation(g, p, op == QLatin1Char('&') ? umn : drob);
        splice(g, budget);
    }
    // Pass 3: functions.
    QString name;
    while (int p = findFunction(g, &name)) {
        ApplyFunction(g, p, name);
        splice(g, budget);
    }
    // Pass 4: "*" and "/".
    while (int p = findOperator(g, QLatin1Char('*'), QLatin1Char('/'), &op)) {
        ApplyOperation(g, p, op == QLatin1Char('*') ? umn : del);
        splice(g, budget);
    }
    // Pass 5: "+" and "-".
    while (int p = findOperator(g, QLatin1Char('+'), QLatin1Char('-'), &op)) {
        ApplyOperation(g, p, op == QLatin1Char('+') ? sum : min);
        splice(g, budget);
    }
}

// The text holds nothing but a number, possibly inside the outermost pair of
// parentheses.
bool complete(const QString& s)
{
    if (!onlyNumbersAndParens(s, 0, int(s.size()))) return false;
    for (int i = 1; i + 1 < s.size(); ++i)
        if (s[i] == QLatin1Char('(') || s[i] == QLatin1Char(')')) return false;
    return true;
}

}  // namespace

inline long double ToExtended(const QString& text)
{
    std::string a;
    a.reserve(size_t(text.size()) + 1);
    int digits = 0;
    bool comma = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            a.push_back(char(c.unicode()));
            ++digits;
        } else if (c == kComma && !comma) {
            comma = true;
            a.push_back('.');
        } else if (c == QLatin1Char('-') && i == 0) {
            a.push_back('-');
        } else {
            throw kor::notAFloat(text);
        }
    }
    long double v = 0;
    if (digits == 0 || !asciiToExtended(a, &v)) throw kor::notAFloat(text);
    return v;
}

inline QString GeneralText(long double value) { return kor::test::referenceFormatGeneral(value, kComma, 15); }

inline QString PlainText(long double value)
{
    QString t = GeneralText(value);
    const int e = int(t.indexOf(QLatin1Char('E')));
    if (e < 0) return t;
    const bool negative = t.startsWith(QLatin1Char('-'));
    QString mantissa = t.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    const int exponent = t.mid(e + 1).toInt();
    const int comma = int(mantissa.indexOf(kComma));
    const int lead = comma < 0 ? int(mantissa.size()) : comma;
    mantissa.remove(kComma);
    QString out;
    if (exponent >= 0) {
        out = mantissa + QString(exponent, QLatin1Char('0'));
        const int at = lead + exponent;
        if (at < out.size()) out.insert(at, kComma);
    } else {
        out = QStringLiteral("0,") + QString(-exponent - 1, QLatin1Char('0')) + mantissa;
    }
    TOtv r;
    r.Resh = out;
    TidyNumber(r);
    return negative ? QLatin1Char('-') + r.Resh : r.Resh;
}

inline void TidyNumber(TOtv& r)
{
    QString& t = r.Resh;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        t.remove(0, 1);
        negative = true;
    }
    if (t.isEmpty()) {
        t = QStringLiteral("0");
        return;
    }
    qsizetype z = 0;
    while (z < t.size() && t[z] == QLatin1Char('0')) ++z;
    t.remove(0, z);
    if (t.isEmpty()) t = QStringLiteral("0");
    if (t.contains(kComma)) {
        qsizetype n = t.size();
        while (n > 0 && t[n - 1] == QLatin1Char('0')) --n;
        t.truncate(n);
    }
    if (t.endsWith(kComma)) t.chop(1);
    if (t.isEmpty()) t = QStringLiteral("0");
    if (t.startsWith(kComma)) t.prepend(QLatin1Char('0'));
    if (negative && t != QLatin1String("0")) t.prepend(QLatin1Char('-'));
}

inline void ExpandExponent(const QString& text, int p)
{
    QString t = text;
    const int e = p - 1;  // 0-based index of "E"
    if (e + 1 < t.size() && t[e + 1] == QLatin1Char('-')) t[e + 1] = kSign;
    // Mantissa: number characters left of the E.
    const int mFrom = runLeft(t, e - 1);
    QString mantissa = operandText(t, mFrom, e);
    bool negative = false;
    if (mantissa.startsWith(QLatin1Char('-'))) {
        negative = true;
        mantissa.remove(0, 1);
    }
    // Exponent: digits and "~" right of the E.
    int xEnd = e + 1;
    while (xEnd < t.size() && (isDigit(t[xEnd]) || t[xEnd] == kSign)) ++xEnd;
    const long double exponent = ToExtended(operandText(t, e + 1, xEnd));
    if (std::fabs(exponent) > 30) {
        LastResult.Resh = QStringLiteral("0");
        return;
    }
    const int n = int(exponent);
    const int comma = int(mantissa.indexOf(kComma));
    const int lead = comma < 0 ? int(mantissa.size()) : comma;
    mantissa.remove(kComma);
    if (n >= 0) {
        mantissa.append(QString(n, QLatin1Char('0')));
        const int at = lead + n;
        if (at < mantissa.size()) mantissa.insert(at, kComma);
    } else {
        mantissa.prepend(QString(-n, QLatin1Char('0')));
        mantissa.insert(1, kComma);
    }
    LastResult.Resh = mantissa;
    TidyNumber(LastResult);
    if (negative) LastResult.Resh.prepend(kSign);
}

inline void ApplyOperation(const QString& group, int p, const QString& word)
{
    const int at = p - 1;  // 0-based operator index
    const int lFrom = runLeft(group, at - 1);
    const int rTo = runRight(group, at + 1);
    LastResult.StartStr = int(p - (at - lFrom));
    LastResult.EndStr = int(p + (rTo - at - 1));
    const long double a = ToExtended(operandText(group, lFrom, at));
    const long double b = ToExtended(operandText(group, at + 1, rTo));
    long double v = 0;
    if (word == QLatin1String("step")) v = power(a, b);
    else if (word == QLatin1String("umn")) v = a * b;
    else if (word == QLatin1String("drob") || word == QLatin1String("del")) v = divide(a, b);
    else if (word == QLatin1String("sum")) v = a + b;
    else if (word == QLatin1String("min")) v = a - b;
    else throw invalidOperation();
    writeResult(v);
}

inline void ApplyFunction(const QString& group, int p, const QString& name)
{
    const int k = int(name.size());
    const int argFrom = p - 1 + k + 1;  // 0-based, past the blank
    const int argTo = runRight(group, argFrom);
    LastResult.StartStr = int(p);
    LastResult.EndStr = int(p + k + (argTo - argFrom));
    const long double x = ToExtended(operandText(group, argFrom, argTo));
    long double v = 0;
    if (name == QLatin1String("cos")) v = std::cos(x);
    else if (name == QLatin1String("sin")) v = std::sin(x);
    else if (name == QLatin1String("tan")) v = divide(std::sin(x), std::cos(x));
    else if (name == QLatin1String("ctg")) v = divide(std::cos(x), std::sin(x));
    else if (name == QLatin1String("log")) {
        if (x == 0) throw divisionByZero();
        if (x < 0) throw invalidOperation();
        v = std::log10(x);
    } else if (name == QLatin1String("sinh")) v = std::sinh(x);
    else if (name == QLatin1String("cosh")) v = std::cosh(x);
    else throw invalidOperation();
    writeResult(v);
}

inline QString PrepareExpression(const QString& text)
{
    // Balance: only the final count matters.
    int depth = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
    }
    if (depth != 0) return QStringLiteral("0");

    // A rewrite never creates a match at an earlier position, so each scan
    // goes on after its rewrite instead of starting again from the first
    // position: the result is the same, the cost linear.
    auto limit = [](const QString& s) {
        if (s.size() > kMaxTextLength) throw tooLong(kMaxTextLength);
    };

    // "*" between a digit or ")" and a function name.
    QString s;
    s.reserve(text.size() + 8);
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        s.append(c);
        if ((isDigit(c) || c == QLatin1Char(')')) && i + 3 < n) {
            const QStringView w = QStringView(text).mid(i + 1, 3);
            if (w == QLatin1String("sin") || w == QLatin1String("cos") || w == QLatin1String("tan") ||
                w == QLatin1String("ctg") || w == QLatin1String("log"))
                s.append(QLatin1Char('*'));
        }
    }
    limit(s);

    // "0" before a lone comma, "&" between side-by-side factors, "~" for a
    // minus that is a sign.
    if (s.size() < 2) return s;
    QString out;
    out.reserve(s.size() + 8);
    out.append(s[0]);
    for (int k = 1; k < s.size();) {
        const QChar a = out.back(), b = s[k];
        if (!isDigit(a) && b == kComma) {
            out.append(QLatin1Char('0'));
        } else if ((isDigit(a) || a == QLatin1Char(')')) && (b == QLatin1Char('(') || isLowerLatin(b))) {
            out.append(QLatin1Char('&'));
        } else if (b == QLatin1Char('-') &&
                   (a == QLatin1Char('*') || a == QLatin1Char('&') || a == QLatin1Char(' ') || a == QLatin1Char('/') ||
                    a == QLatin1Char('+') || a == QLatin1Char('-') || a == QLatin1Char('('))) {
            out.append(kSign);
            ++k;
        } else {
            out.append(b);
            ++k;
        }
        if (out.size() > kMaxTextLength) throw tooLong(kMaxTextLength);
    }
    return out;
}

inline QString EvaluateExpression(const QString& text)
{
    if (text.size() > kMaxExpressionLength) throw tooLong(kMaxExpressionLength);
    QString s = PrepareExpression(QLatin1Char('(') + text + QLatin1Char(')'));
    Budget budget;
    while (!complete(s)) {
        // The innermost group: from the latest "(" to the first ")".
        int open = -1, close = -1;
        for (int i = 0; i < s.size(); ++i) {
            if (s[i] == QLatin1Char('(')) open = i;
            else if (s[i] == QLatin1Char(')')) {
                close = i;
                break;
            }
        }
        if (close < 0) {
            // No group left: the whole text is the group.
            reduceGroup(s, budget);
            break;
        }
        // A ")" before any "(" closes a group that starts with the text.
        const int from = open < 0 ? 0 : open;
        QString g = s.mid(from, close - from + 1);
        if (!onlyNumbersAndParens(g, 0, int(g.size()))) reduceGroup(g, budget);
        stripOuter(g);
        s.replace(from, close - from + 1, g);
        if (s.size() > kMaxTextLength) throw grewTooLong();
        budget.step();
    }
    stripOuter(s);
    if (s.startsWith(kSign)) s[0] = QLatin1Char('-');
    return s;
}

}  // namespace csref
