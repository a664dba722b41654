// Unicode characters as code page 437 codes, for keys that type a character outside ASCII.
// Shared by the hosts that turn typed text into the show's key codes (desktop, browser). And the
// other way, for text the show printed: each code as the character its glyph draws.
#pragma once

#include <cstdint>
#include <optional>

namespace hostcommon {

// The code page 437 code of `c`: itself below 0x80, the table's code from 0x80 up; none when the
// code page lacks the character.
std::optional<std::uint8_t> Cp437Code(char32_t c);

// The character the glyph of `code` draws: below 0x20 the code page's pictures (0x1A is "→",
// 0x1B "←"), 0x7F "⌂", 0 a space, the rest as Cp437Code reads them.
char32_t Cp437Glyph(std::uint8_t code);

}  // namespace hostcommon
