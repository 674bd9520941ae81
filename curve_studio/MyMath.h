#pragma once
// The expression evaluator of the curve tool.
#include <QString>

namespace cs {
}  // namespace cs
