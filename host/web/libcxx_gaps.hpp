// What the C++ library of Debian 12's emscripten lacks of C++20 and the project uses, filled in
// from the compiler's builtins. Included ahead of every source in the web build only; does
// nothing where the library has it.
#pragma once

#ifdef __cplusplus
#include <bit>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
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

// from_chars for double (key scripts' times), through strtod in the page's "C" locale. Like
// from_chars it takes no leading space or '+' and no hexadecimal form.
#if !defined(__cpp_lib_to_chars) && defined(_LIBCPP_VERSION)
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  const string text(first, last);
  if (text.empty() || text[0] == '+' || text.find_first_of(" \t\n\v\f\rxX") != string::npos)
    return {first, errc::invalid_argument};
  char* end = nullptr;
  const double parsed = strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  value = parsed;
  return {first + (end - text.c_str()), errc{}};
}
}  // namespace std
#endif
#endif
