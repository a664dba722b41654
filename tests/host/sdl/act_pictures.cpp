// Colour counts over the places each act draws in.
#include "tests/host/sdl/act_pictures.hpp"

#include <cstdio>
#include <initializer_list>

#include "screen/palette.hpp"

namespace desktoptest {
namespace {

constexpr std::uint32_t kMixed = 0xFF000000;

// The ground's speckles: attribute 6 as the flight sets it, a dark blue-grey (10, 11, 12).
std::uint32_t GroundSpeckle() {
  const screen::Rgb8 c = screen::ToRgb8(65536 * 10 + 256 * 11 + 12);
  return static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b;
}

// How many frame pixels in rows [top, bottom) show `colour`.
int Count(const Screenshot& shot, Placement placement, int top, int bottom, std::uint32_t colour,
          double* meanX = nullptr) {
  int count = 0;
  double sumX = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < screen::kWidth; ++x)
      if (FramePixel(shot, placement, x, y) == colour) {
        ++count;
        sumX += x;
      }
  if (meanX) *meanX = count ? sumX / count : -1;
  return count;
}

std::string Hex(std::uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof text, "#%06x", colour);
  return text;
}

}  // namespace

std::uint32_t FramePixel(const Screenshot& shot, Placement placement, int x, int y) {
  const auto [left, right] = Covered(placement, x);
  const auto [top, bottom] = Covered(placement, y, true);
  if (left < 0 || top < 0 || right > shot.width || bottom > shot.height || left == right ||
      top == bottom)
    return kMixed;
  const std::uint32_t colour = shot.at(left, top);
  for (int wy = top; wy < bottom; ++wy)
    for (int wx = left; wx < right; ++wx)
      if (shot.at(wx, wy) != colour) return kMixed;
  return colour;
}

std::string CheckOpeningBox(const Screenshot& shot, Placement placement) {
  for (int x = 28; x <= 592; ++x)
    for (const int y : {136, 256})
      if (FramePixel(shot, placement, x, y) != kLightBlue)
        return "box edge at (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
               Hex(FramePixel(shot, placement, x, y));
  for (int y = 136; y <= 256; ++y)
    for (const int x : {28, 592})
      if (FramePixel(shot, placement, x, y) != kLightBlue)
        return "box edge at (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
               Hex(FramePixel(shot, placement, x, y));
  return "";
}

std::string CheckFlightScene(const Screenshot& shot, Placement placement) {
  // The ground's blocks are speckled through a mask: a light-grey block shows the speckles in
  // the ground's blue-grey, a dark-grey one in dark grey, both on black.
  const int groundPixels = screen::kWidth * (470 - 380);
  const int speckle = Count(shot, placement, 380, 470, GroundSpeckle());
  const int dark = Count(shot, placement, 380, 470, kDarkGrey);
  if (speckle < groundPixels / 8 || dark < groundPixels / 8)
    return "ground has " + std::to_string(speckle) + " blue-grey and " + std::to_string(dark) +
           " dark grey pixels of " + std::to_string(groundPixels);
  int stars = 0;
  for (const std::uint32_t c : {kLightGrey, kDarkGrey, kWhite})
    stars += Count(shot, placement, 0, 300, c);
  // 200 stars in the sky above 350, some hidden behind the saucer and the villagers' heads.
  if (stars < 60 || stars > 400) return "the sky has " + std::to_string(stars) + " star pixels";
  return "";
}

std::string CheckWalker(const Screenshot& shot, Placement placement, double& x) {
  const int grey = Count(shot, placement, 320, 353, kLightGrey, &x);
  if (grey < 150) return "the walker's lane has only " + std::to_string(grey) + " grey pixels";
  return "";
}

}  // namespace desktoptest
