// Pixel-by-pixel comparison of a screenshot with a letterboxed, scaled frame.
#include "tests/host/sdl/frame_check.hpp"

#include <cstdio>

namespace desktoptest {
namespace {

// Packs the colour as 0xRRGGBB, the layout of the screenshot's pixels, so the two compare with a
// plain !=.
std::uint32_t Rgb(const screen::Palette& palette, int attribute) {
  const screen::Rgb8 c = screen::ToRgb8(palette.Get(attribute));
  return static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b;
}

// snprintf cuts a text longer than the buffer instead of overrunning it.
std::string Mismatch(int x, int y, std::uint32_t got, std::uint32_t want, const char* where) {
  char text[160];
  std::snprintf(text, sizeof text, "window pixel (%d,%d) %s is #%06x, expected #%06x", x, y, where,
                got, want);
  return text;
}

}  // namespace

std::pair<int, int> Covered(const Placement& placement, int x, bool rows) {
  const int origin = rows ? placement.y : placement.x;
  if (placement.scale > 0)
    return {origin + x * placement.scale, origin + (x + 1) * placement.scale};
  const long long size = rows ? placement.height : placement.width;
  const long long frame = rows ? screen::kHeight : screen::kWidth;
  // Rounds c * size / frame up: the first window pixel whose rounded-down source is c or later. At
  // width 1024, column 1 starts at ceil(1.6) = 2 and column 2 at ceil(3.2) = 4, so column 1 covers
  // [2, 4). When shrunk to 320, column 1 gets [1, 1), an empty range.
  const auto first = [&](long long c) { return static_cast<int>((c * size + frame - 1) / frame); };
  return {origin + first(x), origin + first(x + 1)};
}

std::string CompareShown(const Screenshot& shot, const screen::Framebuffer& frame,
                         const screen::Palette& palette, Placement placement, FrameRegion region) {
  if (shot.width == 0) return "no screenshot";
  // The extent comes from the scale alone, not from the placement's width and height, so the
  // placement needs a whole scale of at least 1.
  const int right = placement.x + screen::kWidth * placement.scale;
  const int bottom = placement.y + screen::kHeight * placement.scale;
  // Checked first, since the loop visits only window pixels and would pass over a cut-off part of
  // the frame.
  if (placement.x < 0 || placement.y < 0 || right > shot.width || bottom > shot.height)
    return "the frame does not fit a window of " + std::to_string(shot.width) + "x" +
           std::to_string(shot.height);
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const bool inside = x >= placement.x && x < right && y >= placement.y && y < bottom;
      // Tested before the region, so the bars must be black however small the region is.
      if (!inside) {
        if (shot.at(x, y) != 0) return Mismatch(x, y, shot.at(x, y), 0, "in the black bars");
        continue;
      }
      // With x = 320 and scale 2, window columns 322 and 323 both give frame column 1.
      const int fx = (x - placement.x) / placement.scale;
      const int fy = (y - placement.y) / placement.scale;
      if (fx < region.x || fx >= region.x + region.width || fy < region.y ||
          fy >= region.y + region.height)
        continue;
      const std::uint32_t want =
          Rgb(palette, frame[static_cast<std::size_t>(fy) * screen::kWidth + fx]);
      if (shot.at(x, y) != want) {
        const std::string where =
            "(frame pixel " + std::to_string(fx) + "," + std::to_string(fy) + ")";
        return Mismatch(x, y, shot.at(x, y), want, where.c_str());
      }
    }
  return "";
}

}  // namespace desktoptest
