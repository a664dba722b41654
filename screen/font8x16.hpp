// The 8x16 code page 437 glyphs, generated at build time from Debian's console font.
// Glyph c occupies bytes [16 * c, 16 * c + 16), one byte per row, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

namespace screen {
extern const std::uint8_t kFont8x16[256 * 16];
}  // namespace screen
