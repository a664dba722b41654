// The 16-entry palette of 6-bit colour components, and its conversion to 8-bit RGB.
#pragma once

#include <array>
#include <cstdint>

#include "screen/types.hpp"

namespace screen {

// 65536 * blue + 256 * green + red, from components 0..63.
constexpr PaletteColor PackColor(int red, int green, int blue) {
  return 65536 * blue + 256 * green + red;
}

class Palette {
 public:
  Palette() { Reset(); }
  void Reset();
  // Attributes outside 0..15 are ignored; each component is kept to its 6 bits.
  void Set(int attribute, PaletteColor colour);
  PaletteColor Get(int attribute) const { return colours_[attribute & 15]; }
  const std::array<PaletteColor, kAttributes>& colours() const { return colours_; }
  bool operator==(const Palette&) const = default;

 private:
  std::array<PaletteColor, kAttributes> colours_{};
};

const std::array<PaletteColor, kAttributes>& DefaultColours();

// 8-bit red, green and blue of a palette colour: each 6-bit v becomes round(v * 255 / 63).
struct Rgb8 {
  std::uint8_t r, g, b;
  bool operator==(const Rgb8&) const = default;
};
Rgb8 ToRgb8(PaletteColor colour);

}  // namespace screen
