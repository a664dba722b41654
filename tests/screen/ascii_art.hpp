// Pictures of framebuffer windows as text, so raster tests can state expected images as
// ASCII art. '.' is attribute 0; other attributes are hex digits, or '#' in shape pictures.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "screen/types.hpp"

namespace screen::testing {

// The window of `width` x `height` pixels at (x, y), one text line per pixel row, each line
// preceded by a line end (so a failed comparison prints as a picture). Off-screen pixels are ' '.
std::string Art(const Framebuffer& fb, int x, int y, int width, int height);
// The same with every non-zero attribute shown as '#'.
std::string Shape(const Framebuffer& fb, int x, int y, int width, int height);
// Expected pictures in the format of Art and Shape.
std::string Picture(std::initializer_list<std::string_view> rows);
// Draws a picture in Art's format with its top-left pixel at (x, y); ' ' leaves a pixel alone.
void Draw(Framebuffer& fb, int x, int y, std::initializer_list<std::string_view> rows);

// The smallest rectangle holding every non-zero pixel; empty when there is none.
struct Extent {
  bool empty = true;
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};
Extent NonZeroExtent(const Framebuffer& fb);
int CountNonZero(const Framebuffer& fb);

// A test with a clear framebuffer (kept off the stack: it is 300 KB).
class RasterTest : public ::testing::Test {
 protected:
  std::unique_ptr<Framebuffer> owned_ = std::make_unique<Framebuffer>();
  Framebuffer& fb = *owned_;
  std::uint8_t& At(int x, int y) { return fb[static_cast<std::size_t>(y) * kWidth + x]; }
};

}  // namespace screen::testing
