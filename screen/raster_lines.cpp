// Points, lines, box outlines and filled boxes on the attribute framebuffer.
// Lines are exact for any int endpoints: only the steps that land on the screen are walked, so a
// line whose ends lie far off the screen costs no more than one that crosses it end to end.
// A line wholly on the screen takes a faster walk that gives the same pixels.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// ceil(2^40 / (2n)) for every major extent n of a line wholly on the screen (0 < n < 640).
// Computed on first use rather than stored: its 5 KB of digits hardly compress, and the web page
// carries every byte of the program.
constexpr int kShift = 40;
std::array<u64, kWidth> ComputeReciprocals() {
  std::array<u64, kWidth> table{};
  for (std::size_t n = 1; n < table.size(); ++n)
    table[n] = ((u64{1} << kShift) + 2 * n - 1) / (2 * n);
  return table;
}
const std::array<u64, kWidth>& Reciprocals() {
  static const std::array<u64, kWidth> table = ComputeReciprocals();
  return table;
}

// A line wholly on the screen, n > 0 steps along the major axis from `start`. The minor offset at
// step i, floor((2 * i * extent + n) / (2 * n)), is taken as a fixed-point product: with
// m = ceil(2^40 / (2n)) and numerators below 2^21, (numerator * m) >> 40 is that quotient
// exactly (the rounding error of m times the numerator stays below 2^32). Below the diagonal
// the step 2 * extent * m is less than 2^40, so the offset grows by one exactly when adding the
// step carries out of the low 40 bits: those bits are kept at the top of a 64-bit word, where
// the processor's carry flag is that carry, and each step moves one major step plus, on a
// carry, one minor step. Horizontal and vertical lines, and the diagonal, have no minor
// offsets to compute. The strides are template arguments, so the walk adds constants only.
template <std::ptrdiff_t kMajorStride, std::ptrdiff_t kMinorStride>
void WalkWholeLine(std::uint8_t* start, int n, int extent, std::uint8_t c) {
  if (extent == 0) {
    if constexpr (kMajorStride == 1) {
      std::memset(start, c, static_cast<std::size_t>(n) + 1);
    } else {
#pragma GCC unroll 4
      for (int i = 0; i <= n; ++i) start[i * kMajorStride] = c;
    }
    return;
  }
  if (extent == n) {
#pragma GCC unroll 4
    for (int i = 0; i <= n; ++i) start[i * (kMajorStride + kMinorStride)] = c;
    return;
  }
  const u64 m = Reciprocals()[static_cast<std::size_t>(n)];
  constexpr int kUp = 64 - kShift;
  const u64 step = (2 * static_cast<u64>(extent) * m) << kUp;
  u64 fraction = (static_cast<u64>(n) * m) << kUp;  // n * m < 2^40: its offset is 0
  // The major step and the minor one are kept apart: each step moves the minor line (a one-cycle
  // dependency) while the major step is the store's constant offset.
  std::uint8_t* minor = start;
#pragma GCC unroll 8
  for (int i = 0; i <= n; ++i) {
    minor[i * kMajorStride] = c;
    const u64 next = fraction + step;
    const std::ptrdiff_t carry = next < fraction ? 1 : 0;
    fraction = next;
    minor += kMinorStride & -carry;
  }
}

void WholeLine(Framebuffer& fb, i64 u1, i64 v1, int n, int extent, int minorStep, bool xMajor,
               std::uint8_t c) {
  std::uint8_t* start = fb.data() + (xMajor ? v1 * kWidth + u1 : u1 * kWidth + v1);
  if (xMajor) {
    if (minorStep > 0) return WalkWholeLine<1, kWidth>(start, n, extent, c);
    return WalkWholeLine<1, -kWidth>(start, n, extent, c);
  }
  if (minorStep > 0) return WalkWholeLine<kWidth, 1>(start, n, extent, c);
  WalkWholeLine<kWidth, -1>(start, n, extent, c);
}

// One row of a filled box, without a library call: narrow rows (a villager's body is 3 pixels
// wide) are written with two overlapping fixed-size stores, wide ones 16 bytes at a time with a
// last store that overlaps the one before. A call per row would cost more than the row's
// stores for every box the show draws.
void FillRow(std::uint8_t* row, std::size_t count, std::uint8_t c) {
  if (count > 32) {
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) std::memset(row + i, c, 16);
    if (i < count) std::memset(row + count - 16, c, 16);
  } else if (count >= 16) {
    std::memset(row, c, 16);
    std::memset(row + count - 16, c, 16);
  } else if (count >= 8 && count < 16) {
    std::memset(row, c, 8);
    std::memset(row + count - 8, c, 8);
  } else if (count >= 4 && count < 8) {
    std::memset(row, c, 4);
    std::memset(row + count - 4, c, 4);
  } else {
    for (std::size_t i = 0; i < count; ++i) row[i] = c;
  }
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
  if (first == 0 && last == static_cast<i64>(n) && std::min(v1, v2) >= 0 &&
      std::max(v1, v2) <= minorLimit) {
    return WholeLine(fb, u1, v1, static_cast<int>(n), static_cast<int>(extent),
                     static_cast<int>(minorStep), xMajor, c);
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
  const int width = right - left + 1;
  const auto count = static_cast<std::size_t>(width);
  for (int y = top; y <= bottom; ++y) {
    FillRow(fb.data() + static_cast<std::ptrdiff_t>(y) * kWidth + left, count, c);
  }
}

}  // namespace screen::raster
