// UTF-8 decoding for typed text, as Unicode defines it: overlong forms, surrogates, code points
// above U+10FFFF, stray continuation bytes and cut sequences are malformed, and each maximal
// malformed part (a lead byte with the continuation bytes that could still have completed it, or
// one byte that can start nothing) decodes as one U+FFFD.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hostcommon {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Decodes the code point that starts at `at` (< text.size()) and moves `at` past it.
char32_t NextCodePoint(std::string_view text, std::size_t& at);

// Every code point of `text`.
std::u32string DecodeUtf8(std::string_view text);

// Appends code point `c` (a Unicode scalar value) to `text` as UTF-8.
void AppendUtf8(std::string& text, char32_t c);

// The one code point `text` holds when it is well-formed UTF-8 of exactly one code point.
std::optional<char32_t> SingleCodePoint(std::string_view text);

}  // namespace hostcommon
