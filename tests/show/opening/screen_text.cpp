// Glyph matching over the embedded code page 437 font; printable ASCII wins over look-alikes.
#include "tests/show/opening/screen_text.hpp"

#include <array>
#include <cstdint>
#include <map>

#include "screen/font8x16.hpp"

namespace opening_testing {
namespace {

using Cell = std::array<std::uint8_t, 16>;

// Turns screen cells back into characters by looking up their pixels in a map keyed by glyph
// picture. The map is built once, on the first lookup, and then shared by later ones. ReadText
// goes cell by cell through ReadCell, so one unreadable cell does not spoil its neighbours.
const std::map<Cell, char>& GlyphsByPicture() {
  static const std::map<Cell, char> glyphs = [] {
    std::map<Cell, char> m;
    auto add = [&m](int code) {
      Cell cell;
      for (int r = 0; r < 16; ++r) cell[r] = screen::kFont8x16[16 * code + r];
      m.emplace(cell, static_cast<char>(code));  // keeps the first code for a picture
    };
    // Printable codes go in first because emplace ignores a picture already present; the second
    // pass adds just the missing ones.
    for (int code = 32; code < 127; ++code) add(code);
    for (int code = 0; code < 256; ++code) add(code);
    return m;
  }();
  return glyphs;
}

char ReadCell(const screen::Framebuffer& fb, int row, int column, int ink) {
  Cell cell{};
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 8; ++c) {
      // Text positions count from 1: column 5 starts at x = 32.
      const int x = 8 * (column - 1) + c;
      const int y = 16 * (row - 1) + r;
      const int v = fb[static_cast<std::size_t>(y) * screen::kWidth + x];
      if (v != 0 && v != ink) return kUnreadable;
      // The leftmost pixel is the high bit: c = 0 sets 0x80, c = 7 sets 0x01.
      if (v == ink) cell[r] |= static_cast<std::uint8_t>(0x80 >> c);
    }
  }
  const auto found = GlyphsByPicture().find(cell);
  return found == GlyphsByPicture().end() ? kUnreadable : found->second;
}

}  // namespace

std::string ReadText(const screen::Framebuffer& fb, int row, int column, int count, int ink) {
  std::string text;
  for (int i = 0; i < count; ++i) text += ReadCell(fb, row, column + i, ink);
  return text;
}

}  // namespace opening_testing
