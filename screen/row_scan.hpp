// Byte searches along one framebuffer row, eight bytes at a time where the machine is
// little-endian (one byte at a time elsewhere). The raster operations use them to find where a
// run of pixels ends; each returns exactly what the plain byte loop would.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace screen::raster::rowscan {

inline constexpr bool kWordWise = std::endian::native == std::endian::little;
inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

inline std::uint64_t Load(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The top bit of every byte of `w` that equals `value`, and no other bit.
inline std::uint64_t EqualBytes(std::uint64_t w, std::uint8_t value) {
  const std::uint64_t x = w ^ (kOnes * value);
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The first i in [from, limit) with row[i] == value, or limit.
inline int FindEqual(const std::uint8_t* row, int from, int limit, std::uint8_t value) {
  int i = from;
  if constexpr (kWordWise) {
    for (; i + 8 <= limit; i += 8) {
      const std::uint64_t m = EqualBytes(Load(row + i), value);
      if (m != 0) return i + std::countr_zero(m) / 8;
    }
  }
  for (; i < limit; ++i)
    if (row[i] == value) return i;
  return limit;
}

// The first i in [from, limit) with row[i] != value, or limit.
inline int FindOther(const std::uint8_t* row, int from, int limit, std::uint8_t value) {
  int i = from;
  if constexpr (kWordWise) {
    for (; i + 8 <= limit; i += 8) {
      const std::uint64_t m = ~EqualBytes(Load(row + i), value) & (kOnes << 7);
      if (m != 0) return i + std::countr_zero(m) / 8;
    }
  }
  for (; i < limit; ++i)
    if (row[i] != value) return i;
  return limit;
}

// The last i in [0, from] with row[i] == value, or -1.
inline int FindEqualBackward(const std::uint8_t* row, int from, std::uint8_t value) {
  int i = from;
  if constexpr (kWordWise) {
    for (; i >= 7; i -= 8) {
      const std::uint64_t m = EqualBytes(Load(row + i - 7), value);
      if (m != 0) return i - 7 + (63 - std::countl_zero(m)) / 8;
    }
  }
  for (; i >= 0; --i)
    if (row[i] == value) return i;
  return -1;
}

}  // namespace screen::raster::rowscan
