#pragma once
// What the curve tool checks in a formula before its evaluator sees it. The
// evaluator knows the decimal comma only: a point is no number character of
// it, so "1.5+1" would be rewritten around the point into a wrong number
// (1.6). Such a formula is refused with a message that names the point.
#include <QString>

namespace cs {

// Throws kor::Error naming the first point of `formula` (positions counted
// from 1) and the decimal comma that belongs there; returns for a formula
// without a point.
void refuseDecimalPoint(const QString& formula);

}  // namespace cs
