// The 16-entry lookup from attributes to a host's pixels: each palette colour, as 8-bit RGB,
// through the host's mapping (a display's pixel word, an encoder's colour entry). Every frame
// conversion builds its table here, so all agree on the colours.
#pragma once

#include <array>
#include <type_traits>

#include "screen/palette.hpp"
#include "screen/types.hpp"

namespace screen {

// `map` takes an Rgb8 and gives the pixel for it; entry a is the pixel of attribute a.
template <class Map>
auto PixelTable(const std::array<PaletteColor, kAttributes>& colours, Map map)
    -> std::array<std::invoke_result_t<Map&, Rgb8>, kAttributes> {
  std::array<std::invoke_result_t<Map&, Rgb8>, kAttributes> table{};
  for (int a = 0; a < kAttributes; ++a) table[a] = map(ToRgb8(colours[a]));
  return table;
}

}  // namespace screen
