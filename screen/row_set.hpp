// A set of framebuffer rows, one bit a row: the machine marks the rows each drawing call may
// have written, so that a host converts and sends only those rows of a frame.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "screen/types.hpp"

namespace screen {

class RowSet {
 public:
  static constexpr int kWords = (kHeight + 63) / 64;

  constexpr RowSet() = default;
  static constexpr RowSet Every() {
    RowSet all;
    all.MarkAll();
    return all;
  }

  // Rows top..bottom inclusive, either order; rows off the screen are left out. Most calls mark
  // rows of one 64-row word: one mask of the rows from the top and one up to the bottom.
  constexpr void Mark(int top, int bottom) {
    if (top > bottom) {
      const int t = top;
      top = bottom;
      bottom = t;
    }
    if (bottom < 0 || top >= kHeight) return;
    top = top < 0 ? 0 : top;
    bottom = bottom >= kHeight ? kHeight - 1 : bottom;
    const auto first = static_cast<unsigned>(top) / 64, last = static_cast<unsigned>(bottom) / 64;
    const std::uint64_t fromTop = ~std::uint64_t{0} << (static_cast<unsigned>(top) % 64);
    const std::uint64_t toBottom = ~std::uint64_t{0} >> (63 - static_cast<unsigned>(bottom) % 64);
    if (first == last) {
      words_[first] |= fromTop & toBottom;
      return;
    }
    words_[first] |= fromTop;
    for (unsigned w = first + 1; w < last; ++w) words_[w] = ~std::uint64_t{0};
    words_[last] |= toBottom;
  }
  constexpr void MarkAll() { Mark(0, kHeight - 1); }
  constexpr void Clear() { words_ = {}; }

  constexpr bool Has(int y) const {
    return y >= 0 && y < kHeight &&
           ((words_[static_cast<std::size_t>(y / 64)] >> (y % 64)) & 1) != 0;
  }
  constexpr bool Empty() const {
    for (const std::uint64_t w : words_)
      if (w != 0) return false;
    return true;
  }

  // The first marked row at or after `y`, or kHeight.
  constexpr int NextMarked(int y) const { return Next(y, false); }
  // The first unmarked row at or after `y`, or kHeight.
  constexpr int NextUnmarked(int y) const { return Next(y, true); }

  // Calls fn(top, bottom) for each run [top, bottom) of marked rows, top to bottom.
  template <class Fn>
  constexpr void ForEachRun(Fn&& fn) const {
    for (int y = NextMarked(0); y < kHeight;) {
      const int end = NextUnmarked(y);
      fn(y, end);
      y = NextMarked(end);
    }
  }

  constexpr RowSet& operator|=(const RowSet& other) {
    for (int w = 0; w < kWords; ++w)
      words_[static_cast<std::size_t>(w)] |= other.words_[static_cast<std::size_t>(w)];
    return *this;
  }
  constexpr bool operator==(const RowSet&) const = default;

 private:
  constexpr int Next(int y, bool unmarked) const {
    if (y < 0) y = 0;
    while (y < kHeight) {
      std::uint64_t w = words_[static_cast<std::size_t>(y / 64)];
      if (unmarked) w = ~w;
      w >>= y % 64;
      if (w != 0) {
        const int at = y + std::countr_zero(w);
        return at < kHeight ? at : kHeight;
      }
      y = (y / 64 + 1) * 64;
    }
    return kHeight;
  }

  std::array<std::uint64_t, kWords> words_{};
};

// Every row: what a frame reports when nothing narrower is known.
inline constexpr RowSet kEveryRow = RowSet::Every();

}  // namespace screen
