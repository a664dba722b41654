// One 8x16 code page 437 glyph drawn into a text cell: set bits in the colour, the rest 0.
// Row bytes come from the embedded font; bit 7 is the leftmost pixel. Clipped at the edges.
#include <cstddef>
#include <cstdint>

#include "screen/font8x16.hpp"
#include "screen/raster.hpp"

namespace screen::raster {

void Glyph(Framebuffer& fb, int x, int y, std::uint8_t code, int colour) {
  const auto c = static_cast<std::uint8_t>(colour & 15);
  const std::uint8_t* rows = &kFont8x16[std::size_t{code} * 16];
  for (int row = 0; row < 16; ++row) {
    const std::int64_t py = std::int64_t{y} + row;
    if (py < 0 || py >= kHeight) continue;
    for (int column = 0; column < 8; ++column) {
      const std::int64_t px = std::int64_t{x} + column;
      if (px < 0 || px >= kWidth) continue;
      const bool set = (rows[row] >> (7 - column)) & 1;
      fb[static_cast<std::size_t>(py * kWidth + px)] = set ? c : 0;
    }
  }
}

}  // namespace screen::raster
