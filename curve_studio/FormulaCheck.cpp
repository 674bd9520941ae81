/*
 * Finds the first point in a formula and throws an error quoting the digits that touch it, as
 * typed and with a comma.
 */
#include "curve_studio/FormulaCheck.h"

#include "core/error.h"

namespace cs {

void refuseDecimalPoint(const QString& formula)
{
    const qsizetype at = formula.indexOf(QLatin1Char('.'));
    if (at < 0) return;
    // The number around the point, as it would be written with the comma.
    qsizetype from = at, to = at + 1;
    while (from > 0 && formula[from - 1].isDigit()) --from;
    while (to < formula.size() && formula[to].isDigit()) ++to;
    // For "2*1.5+1", at is 3, from 2 and to 5, giving "1.5"; the point sits at index at - from =
    // 1.
    const QString written = formula.mid(from, to - from);
    QString comma = written;
    comma[at - from] = QLatin1Char(',');
    // A point without digits beside it leaves one character, so "1,5" serves as the example.
    throw kor::Error(QStringLiteral("The formula holds a point at position %1 (\"%2\"), where the decimal comma belongs: "
                                    "numbers are written with the decimal comma here, as in %3.")
                         .arg(at + 1)
                         .arg(kor::excerpt(written))
                         .arg(kor::excerpt(written.size() > 1 ? comma : QStringLiteral("1,5"))));
}

}  // namespace cs
