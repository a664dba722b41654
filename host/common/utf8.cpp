// The UTF-8 decoder: the well-formed byte sequences of the Unicode standard's table 3-7.
#include "host/common/utf8.hpp"

namespace hostcommon {
namespace {

struct Decoded {
  char32_t code;
  bool wellFormed;
};

Decoded Decode(std::string_view text, std::size_t& at) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(at++);
  if (lead < 0x80) return {lead, true};
  int extra = 0;
  char32_t code = 0;
  // The range the first continuation byte must fall in: narrower after E0 (no overlong forms),
  // ED (no surrogates), F0 (no overlong forms) and F4 (nothing above U+10FFFF).
  unsigned low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {kReplacementCharacter, false};  // a continuation byte, C0, C1 or F5..FF
  }
  for (; extra > 0; --extra) {
    // A byte that cannot continue the sequence ends the malformed part and is read again.
    if (at >= text.size() || byte(at) < low || byte(at) > high)
      return {kReplacementCharacter, false};
    code = (code << 6) | (byte(at++) & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return {code, true};
}

}  // namespace

char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  return Decode(text, at).code;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string codes;
  for (std::size_t at = 0; at < text.size();) codes.push_back(NextCodePoint(text, at));
  return codes;
}

std::optional<char32_t> SingleCodePoint(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t at = 0;
  const Decoded d = Decode(text, at);
  if (!d.wellFormed || at != text.size()) return std::nullopt;
  return d.code;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace hostcommon
