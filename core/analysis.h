#pragma once
// Column samples, least squares and the natural cubic spline, and the
// analysis state every construction of the workbench shares.
namespace kor {
}  // namespace kor
