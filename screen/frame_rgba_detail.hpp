// The two loops behind ToRgba, exposed so that tests and benchmarks can hold them against each
// other: the portable one-pixel-at-a-time lookup and, on x86 processors with SSSE3, the byte
// shuffle that looks up 16 attributes at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/palette.hpp"
#include "screen/types.hpp"

namespace screen::detail {

using RgbaLookup = std::array<std::uint32_t, kAttributes>;

// Each attribute's ToRgbaPixel value.
RgbaLookup RgbaLookupFor(const Palette& palette);

// `count` pixels of `in` through `lookup` (the low 4 bits of each attribute) into `out`.
void ToRgbaPortable(const std::uint8_t* in, std::size_t count, const RgbaLookup& lookup,
                    std::uint32_t* out);

// Whether ToRgbaShuffle runs here: an x86 processor with SSSE3 (with AVX2 it takes 32 at a time).
bool HasShuffle();

// The same as ToRgbaPortable for a `count` that is a multiple of 16; call only when HasShuffle.
// Each of a word's four bytes is looked up, so any table of 32-bit words (a display's pixel
// words as well as RgbaLookupFor's) gives the same words as ToRgbaPortable.
void ToRgbaShuffle(const std::uint8_t* in, std::size_t count, const RgbaLookup& lookup,
                   std::uint32_t* out);

}  // namespace screen::detail
