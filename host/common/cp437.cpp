// Code page 437 from 0x80 to 0xFF as Unicode code points, searched backwards from a character;
// and every code's glyph as the character it draws.
#include "host/common/cp437.hpp"

#include <array>

namespace hostcommon {
namespace {

constexpr std::array<char32_t, 128> kCp437High = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',      U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä',
    U'Å', U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û',      U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥',
    U'₧', U'ƒ', U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ',      U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼',
    U'¡', U'«', U'»', U'░', U'▒', U'▓', U'│', U'┤',      U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗',
    U'╝', U'╜', U'╛', U'┐', U'└', U'┴', U'┬', U'├',      U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩',
    U'╦', U'╠', U'═', U'╬', U'╧', U'╨', U'╤', U'╥',      U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘',
    U'┌', U'█', U'▄', U'▌', U'▐', U'▀', U'α', U'ß',      U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ',
    U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩', U'≡',      U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈',
    U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// The pictures of the codes below 0x20, from 0x01 (0x00 draws nothing).
constexpr std::array<char32_t, 31> kCp437Low = {
    U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼', U'►',
    U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

}  // namespace

char32_t Cp437Glyph(std::uint8_t code) {
  if (code == 0) return U' ';
  if (code < 0x20) return kCp437Low[code - 1];
  if (code == 0x7F) return U'⌂';
  if (code < 0x80) return code;
  return kCp437High[code - 0x80];
}

std::optional<std::uint8_t> Cp437Code(char32_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  for (std::size_t i = 0; i < kCp437High.size(); ++i)
    if (kCp437High[i] == c) return static_cast<std::uint8_t>(0x80 + i);
  return std::nullopt;
}

}  // namespace hostcommon
