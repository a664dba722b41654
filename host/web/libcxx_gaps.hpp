// What the C++ library of Debian 12's emscripten lacks of C++20 and the project uses, filled in
// from the compiler's builtins and the C library. Included ahead of every source in the web build
// only; does nothing where the library has it. The floating-point from_chars is a small one (the
// C library's strtod would more than double the page's size): see FromCharsReal for its limits.
#pragma once

#ifdef __cplusplus
#include <algorithm>
#include <bit>
#include <charconv>
#include <type_traits>

#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if !defined(__cpp_lib_to_chars) && defined(_LIBCPP_VERSION)
namespace std {
namespace libcxx_gaps {
// [-]digits[.digits][e[+-]digits], read exactly when the digits and the power of ten are exact in
// `Real` (the result is then one correctly rounded operation, as from_chars gives); other numbers
// are out of range here.
template <class Real>
from_chars_result FromCharsReal(const char* first, const char* last, Real& value) {
  const char* at = first;
  const bool negative = at < last && *at == '-';
  if (negative) ++at;
  unsigned long long digits = 0;
  int power = 0, seen = 0;
  bool exact = true;
  auto digit = [&](bool fraction) {
    const unsigned d = static_cast<unsigned>(*at - '0');
    if (digits <= (~0ULL - 9) / 10)
      digits = digits * 10 + d, power -= fraction ? 1 : 0;
    else if (d != 0 || !fraction)
      exact = exact && d == 0, power += fraction ? 0 : 1;
    ++seen, ++at;
  };
  while (at < last && *at >= '0' && *at <= '9') digit(false);
  if (at < last && *at == '.') {
    ++at;
    while (at < last && *at >= '0' && *at <= '9') digit(true);
  }
  if (seen == 0) return {first, errc::invalid_argument};
  if (at < last && (*at == 'e' || *at == 'E')) {
    const char* e = at + 1;
    const bool down = e < last && *e == '-';
    if (e < last && (*e == '-' || *e == '+')) ++e;
    if (e < last && *e >= '0' && *e <= '9') {
      int exponent = 0;
      for (; e < last && *e >= '0' && *e <= '9'; ++e)
        exponent = min(exponent * 10 + (*e - '0'), 9999);
      power += down ? -exponent : exponent;
      at = e;
    }
  }
  constexpr bool single = is_same_v<Real, float>;
  constexpr unsigned long long kExactDigits = single ? 1ULL << 24 : 1ULL << 53;
  constexpr int kExactPower = single ? 10 : 22;
  if (!exact || digits > kExactDigits || power > kExactPower || power < -kExactPower) {
    if (digits != 0) return {at, errc::result_out_of_range};
    power = 0;
  }
  Real scale = 1;
  for (int i = 0; i < (power < 0 ? -power : power); ++i) scale *= 10;
  const Real magnitude =
      power < 0 ? static_cast<Real>(digits) / scale : static_cast<Real>(digits) * scale;
  value = negative ? -magnitude : magnitude;
  return {at, errc{}};
}
}  // namespace libcxx_gaps
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return libcxx_gaps::FromCharsReal(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return libcxx_gaps::FromCharsReal(first, last, value);
}
}  // namespace std
#endif
#endif
