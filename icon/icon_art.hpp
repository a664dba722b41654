// The show's icon: the flight's saucer figure, drawn by the show's own procedure on a machine of
// its own and cropped to a square of the show's black screen around it.
// Each icon size is one of the figure's sizes, scaled up by a whole number, so every pixel of an
// icon is a pixel the show draws. Used by the icon tool and meant for the desktop window's icon.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "screen/palette.hpp"

namespace icon {

// An indexed picture: each pixel an attribute 0..15, with the palette it is shown in.
struct IconArt {
  int side = 0;
  std::vector<std::uint8_t> pixels;  // side * side, row by row
  std::array<screen::Rgb8, screen::kAttributes> colours{};

  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) +
                  static_cast<std::size_t>(x)];
  }
};

// How one icon size is made: the figure at size `figureSize` (1..5) cropped to `side` pixels,
// then scaled up `scale` times.
struct IconPlan {
  int size;
  int side;
  int figureSize;
  int scale;
};

// The sizes of the installed icons, 16 to 256; the first plan whose size is 32 is also the
// scalable icon's picture.
const std::vector<IconPlan>& IconPlans();

// The saucer of size figureSize (1..5) on a fresh machine, cropped to a side x side square
// centred on it. False (art untouched) when the figure does not fit the square.
bool DrawSaucerIcon(int side, int figureSize, IconArt& art);

// Each pixel becomes a factor x factor block.
IconArt ScaleUp(const IconArt& art, int factor);

// The picture as 8-bit RGBA, row by row, every pixel opaque.
std::vector<std::uint8_t> ToRgba(const IconArt& art);

}  // namespace icon
