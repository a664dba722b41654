// Points, lines, box outlines and filled boxes on the attribute framebuffer.
// Lines are exact for any int endpoints: only the steps that land on the screen are walked, so a
// line whose ends lie far off the screen costs no more than one that crosses it end to end.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "screen/raster.hpp"

namespace screen::raster {
namespace {

using i64 = std::int64_t;
using u64 = std::uint64_t;

bool OnScreen(i64 x, i64 y) {
  return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
}

void Plot(Framebuffer& fb, i64 x, i64 y, std::uint8_t colour) {
  if (OnScreen(x, y)) fb[static_cast<std::size_t>(y * kWidth + x)] = colour;
}

}  // namespace

void Point(Framebuffer& fb, int x, int y, int colour) {
  Plot(fb, x, y, static_cast<std::uint8_t>(colour & 15));
}

// The line walks its major axis (the one with the larger extent, x on a tie) from the end with
// the smaller major coordinate, so both argument orders give the same pixels. The minor
// coordinate at step i is the exact value rounded, a half away from the starting end:
// floor(i * minorExtent / n + 1/2), kept as a quotient and remainder as Bresenham's error term is.
void Line(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour) {
  const auto c = static_cast<std::uint8_t>(colour & 15);
  const bool xMajor = std::abs(i64{x2} - x1) >= std::abs(i64{y2} - y1);
  i64 u1 = xMajor ? x1 : y1, v1 = xMajor ? y1 : x1;
  i64 u2 = xMajor ? x2 : y2, v2 = xMajor ? y2 : x2;
  if (u1 > u2) std::swap(u1, u2), std::swap(v1, v2);
  const i64 majorLimit = xMajor ? kWidth - 1 : kHeight - 1;
  const i64 minorLimit = xMajor ? kHeight - 1 : kWidth - 1;

  const u64 n = static_cast<u64>(u2 - u1);
  const u64 extent = static_cast<u64>(v2 >= v1 ? v2 - v1 : v1 - v2);
  const i64 minorStep = v2 >= v1 ? 1 : -1;
  // Only the steps whose major coordinate is on the screen.
  const i64 first = std::max<i64>(0, -u1);
  const i64 last = std::min<i64>(u2 - u1, majorLimit - u1);
  if (first > last) return;
  if (n == 0) {
    Plot(fb, x1, y1, c);
    return;
  }
  // extent <= n < 2^32 and first <= n, so the product fits in 64 bits.
  u64 quotient = extent * static_cast<u64>(first) / n;
  u64 remainder = extent * static_cast<u64>(first) % n;
  for (i64 i = first; i <= last; ++i) {
    const u64 offset = quotient + (2 * remainder >= n ? 1 : 0);
    const i64 v = v1 + minorStep * static_cast<i64>(offset);
    if (v >= 0 && v <= minorLimit) {
      const i64 u = u1 + i;
      if (xMajor) {
        Plot(fb, u, v, c);
      } else {
        Plot(fb, v, u, c);
      }
    }
    remainder += extent;
    if (remainder >= n) remainder -= n, ++quotient;
  }
}

void Box(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour) {
  Line(fb, x1, y1, x2, y1, colour);
  Line(fb, x2, y1, x2, y2, colour);
  Line(fb, x2, y2, x1, y2, colour);
  Line(fb, x1, y2, x1, y1, colour);
}

void FilledBox(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour) {
  const auto c = static_cast<std::uint8_t>(colour & 15);
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), kWidth - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), kHeight - 1);
  if (left > right || top > bottom) return;
  for (int y = top; y <= bottom; ++y) {
    auto row = fb.begin() + static_cast<std::ptrdiff_t>(y) * kWidth;
    std::fill(row + left, row + right + 1, c);
  }
}

}  // namespace screen::raster
