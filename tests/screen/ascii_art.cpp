// Text pictures of framebuffer windows for the raster tests.
#include "ascii_art.hpp"

#include <algorithm>
#include <stdexcept>

namespace screen::testing {
namespace {

// Turns windows of a framebuffer into text and text back into pixels, so a raster test can compare
// images as strings. Art and Shape share Window and differ only in how a non-zero pixel prints.
// Picture joins expected rows with the same leading line ends, so both sides can match character
// for character. Draw goes the other way.
std::string Window(const Framebuffer& fb, int x, int y, int width, int height, bool shape) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int row = y; row < y + height; ++row) {
    out += '\n';
    for (int column = x; column < x + width; ++column) {
      if (column < 0 || column >= kWidth || row < 0 || row >= kHeight) {
        out += ' ';
        continue;
      }
      const int v = fb[static_cast<std::size_t>(row) * kWidth + column];
      // Only the low four bits pick the digit: 31 prints as 'f', and 16 as '0', which still
      // differs from the '.' of a zero pixel.
      out += v == 0 ? '.' : shape ? '#' : kHex[v & 15];
    }
  }
  return out;
}

}  // namespace

std::string Art(const Framebuffer& fb, int x, int y, int width, int height) {
  return Window(fb, x, y, width, height, false);
}

std::string Shape(const Framebuffer& fb, int x, int y, int width, int height) {
  return Window(fb, x, y, width, height, true);
}

std::string Picture(std::initializer_list<std::string_view> rows) {
  std::string out;
  for (const std::string_view row : rows) {
    out += '\n';
    out += row;
  }
  return out;
}

void Draw(Framebuffer& fb, int x, int y, std::initializer_list<std::string_view> rows) {
  int row = y;
  for (const std::string_view line : rows) {
    for (int i = 0; i < static_cast<int>(line.size()); ++i) {
      const char ch = line[i];
      if (ch == ' ') continue;
      // A '.' keeps this 0 and is written, clearing the pixel, unlike a space.
      int v = 0;
      if (ch >= '0' && ch <= '9') {
        v = ch - '0';
      } else if (ch >= 'a' && ch <= 'f') {
        v = ch - 'a' + 10;
      } else if (ch != '.') {
        throw std::invalid_argument("picture pixels are '.', ' ' or hex digits");
      }
      fb.at(static_cast<std::size_t>(row) * kWidth + x + i) = static_cast<std::uint8_t>(v);
    }
    ++row;
  }
}

Extent NonZeroExtent(const Framebuffer& fb) {
  Extent e;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (fb[static_cast<std::size_t>(y) * kWidth + x] == 0) continue;
      if (e.empty) {
        // The first non-zero pixel sets all four edges; starting from Extent's zeros would hold
        // left and top at 0. Edges are inclusive, so one pixel at (5, 7) has width 1.
        e = {false, x, y, x, y};
        continue;
      }
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.top = std::min(e.top, y);
      e.bottom = std::max(e.bottom, y);
    }
  }
  return e;
}

int CountNonZero(const Framebuffer& fb) {
  int n = 0;
  for (const std::uint8_t v : fb) n += v != 0;
  return n;
}

}  // namespace screen::testing
