/*
 * Supplies the default colours, stores changes cut to 6 bits a component, and widens components to
 * 8 bits for display.
 */
#include "screen/palette.hpp"

#include <cmath>

namespace screen {

const std::array<PaletteColor, kAttributes>& DefaultColours() {
  static constexpr std::array<PaletteColor, kAttributes> kDefault = {
      PackColor(0, 0, 0),    PackColor(0, 0, 42),   PackColor(0, 42, 0),   PackColor(0, 42, 42),
      PackColor(42, 0, 0),   PackColor(42, 0, 42),  PackColor(42, 21, 0),  PackColor(42, 42, 42),
      PackColor(21, 21, 21), PackColor(21, 21, 63), PackColor(21, 63, 21), PackColor(21, 63, 63),
      PackColor(63, 21, 21), PackColor(63, 21, 63), PackColor(63, 63, 21), PackColor(63, 63, 63),
  };
  return kDefault;
}

void Palette::Reset() {
  colours_ = DefaultColours();
}

void Palette::Set(int attribute, PaletteColor colour) {
  if (attribute < 0 || attribute >= kAttributes) return;
  // Masks each component's byte, so a component of 64 becomes 0.
  colours_[attribute] = colour & 0x3F3F3F;
}

Rgb8 ToRgb8(PaletteColor colour) {
  // Adding 31, just under half of 63, rounds to the nearest: 11 gives 2836 / 63 = 45, where plain
  // division gives 44.
  auto eight = [](int v) { return static_cast<std::uint8_t>((v * 255 + 31) / 63); };
  return {eight(colour & 63), eight((colour >> 8) & 63), eight((colour >> 16) & 63)};
}

}  // namespace screen
