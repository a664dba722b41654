// The GIF variant of LZW for images of at most 16 colour indices, where a pixel may be written
// as any of several indices that look the same (a pixel that keeps its colour may be the
// transparent index or that colour; a colour may sit at two indices of the table).
//
// Each pixel comes as a set of acceptable indices, a bit for each. Every code is the longest
// string of the dictionary that the next pixels can be written as, found by following every
// acceptable index where the dictionary has more than one (up to a bounded number of branches
// per code, so that a long run of choices cannot cost more than a few steps a pixel). The
// dictionary is a table of 16 children per code (no hashing). When it is full (4096 codes) it is
// kept as it is to the end of the image: no clear code is written after the first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace headless {

// The indices a pixel may be written as, a bit for each (bit i: index i); never empty.
using SymbolChoices = std::uint16_t;

class LzwEncoder {
 public:
  LzwEncoder();

  // Appends the image data of `count` pixels to `out`: the minimum code size byte (2 to 4, so
  // the indices 0 .. 2^minCodeSize - 1), the codes in sub-blocks of up to 255 bytes, and the
  // empty block that ends them. Every choice must name only indices below 2^minCodeSize.
  void Encode(const SymbolChoices* pixels, std::size_t count, const std::uint8_t* indices,
              int minCodeSize, int preferred, std::vector<std::uint8_t>& out);
  // How many codes the last image took.
  std::size_t codes() const { return codes_; }

 private:
  struct Match {
    std::uint16_t code = 0;
    std::size_t length = 0;
    std::uint8_t first = 0;  // the index the string starts with
  };
  Match Longest(std::size_t at);
  void Extend(std::uint16_t code, std::size_t from, std::size_t at, Match& best, int& branches);
  void Put(unsigned code);
  void Forget();

  const SymbolChoices* pixels_ = nullptr;
  unsigned preferred_ = 0, preferredBit_ = 1;  // the index tried first where a pixel has a choice
  const std::uint8_t* indices_ = nullptr;  // each symbol's index
  std::uint8_t first_ = 0;  // the index the strings being followed start with
  std::size_t count_ = 0;
  // children_[code * 16 + index]: the code of that string followed by the index; 0 for none
  // (no string's code is 0: codes from the first free one on are the only children).
  std::vector<std::uint16_t> children_;
  unsigned nextCode_ = 0;
  int width_ = 0;
  std::size_t codes_ = 0;
  std::uint64_t bits_ = 0;
  int bitCount_ = 0;
  std::vector<std::uint8_t> packed_;  // the codes, before they are cut into sub-blocks
};

}  // namespace headless
