// One composed frame of attributes as 32-bit RGBA pixels through the palette, for hosts that
// hand a true-colour picture to a display, an encoder or a file. Each output pixel has the value
// 0xFF000000 | blue << 16 | green << 8 | red of its attribute's ToRgb8 colour: the bytes red,
// green, blue, alpha in memory on a little-endian machine. Only the low 4 bits of an attribute
// count, as Palette::Get does.
#pragma once

#include <cstdint>

#include "screen/palette.hpp"
#include "screen/types.hpp"

namespace screen {

// The value of one output pixel for a palette colour.
std::uint32_t ToRgbaPixel(PaletteColor colour);

// Writes kPixels values to `out`, row by row from the top-left pixel. Uses SSSE3 byte shuffles
// where the processor has them and a 16-entry table lookup elsewhere; both give the same values.
void ToRgba(const Framebuffer& fb, const Palette& palette, std::uint32_t* out);

}  // namespace screen
