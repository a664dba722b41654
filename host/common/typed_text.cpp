// Typed characters as keystrokes, through the one UTF-8 decoder and the code page.
#include "host/common/typed_text.hpp"

#include "host/common/cp437.hpp"
#include "host/common/utf8.hpp"

namespace hostcommon {

std::optional<screen::KeyStroke> CharacterStroke(char32_t c) {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return std::nullopt;
  const std::optional<std::uint8_t> code = Cp437Code(c);
  return code ? screen::KeyStroke{*code, 0} : screen::KeyStroke{0, 0};
}

std::vector<screen::KeyStroke> TextStrokes(std::string_view utf8) {
  std::vector<screen::KeyStroke> keys;
  for (std::size_t at = 0; at < utf8.size();)
    if (const auto key = CharacterStroke(NextCodePoint(utf8, at))) keys.push_back(*key);
  return keys;
}

}  // namespace hostcommon
