// Compares a screenshot of the show's window with the frame it should show: the frame's
// attributes through its palette, at a whole scale from a given top-left corner, black outside.
// Returns a description of the first differing pixel, or the empty text when all match.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "screen/palette.hpp"
#include "screen/types.hpp"
#include "tests/host/sdl/x_display.hpp"

namespace desktoptest {

struct Placement {
  int x = 0;
  int y = 0;
  int scale = 1;  // 0: a scale that is not whole, the picture `width` x `height`
  int width = 0;
  int height = 0;
};

// The window columns [first, last) that frame column x covers in the placement (rows alike, with
// `rows`): the frame pixel under each window pixel is the one at its place times 640 / width
// (480 / height), rounded down.
std::pair<int, int> Covered(const Placement& placement, int x, bool rows = false);

// A rectangle of the frame, in frame pixels.
struct FrameRegion {
  int x = 0, y = 0, width = screen::kWidth, height = screen::kHeight;
};

// Every window pixel outside the placed frame must be black, and every pixel inside it that
// shows `region` of the frame must have the colour of its frame pixel.
std::string CompareShown(const Screenshot& shot, const screen::Framebuffer& frame,
                         const screen::Palette& palette, Placement placement,
                         FrameRegion region = {});

}  // namespace desktoptest
