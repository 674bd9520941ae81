#pragma once
// KVN: the numeric helper library shared by the workbench and the converter.
// Array extremes, the two plotting normalisations and the two text clean-ups
// that prepare table cells for number conversion.

#include <QString>
#include <cstddef>

#if defined(KVN_BUILDING)
#define KVN_API __attribute__((visibility("default")))
#else
#define KVN_API
#endif

namespace kvn {

// Largest absolute value of a[0..n-1]; 0 for an empty array.
KVN_API double Maxa(const double* a, std::size_t n);
// Largest value of a[0..n-1]; 0 for an empty array.
KVN_API double Maxm(const double* a, std::size_t n);
// Smallest value of a[0..n-1]; 0 for an empty array.
KVN_API double Mina(const double* a, std::size_t n);
// a[i] / obmax; 0 when obmax is zero or the quotient is not finite.
KVN_API double Normir(const double* a, std::size_t i, double obmax);
// Normir of a[0..n-1] into out[0..n-1] (out may be a).
KVN_API void NormirAll(const double* a, std::size_t n, double obmax, double* out);
// Linear map of [lower, upper] onto [-1, 1]; 0 when the bounds are equal.
KVN_API double NormirMM(const double* a, std::size_t i, double upper, double lower);
// The text without its blanks.
KVN_API QString ProbelDel(const QString& s);
// The text with every decimal point turned into a comma.
KVN_API QString TchkVZpt(const QString& s);

}  // namespace kvn
