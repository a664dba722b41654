// The GIF variant of LZW for images of at most 32 symbols a frame, where a pixel may be written
// as any of several symbols that look the same (a pixel that keeps its colour may be the
// transparent symbol or its colour).
//
// Each pixel comes as a byte, a value whose set of acceptable symbols (a bit for each) a table of
// 256 gives: an image's pixels take a byte each however many symbols they may be, and the sets
// are worked out once for each value instead of once for each pixel. Each symbol is written as the
// colour table index it is given (so the symbols may name indices anywhere in a table of 256).
// Every code is the longest string of the dictionary that the next pixels can be written as,
// found by following every acceptable symbol where the dictionary goes on with more than one
// (the preferred symbol first; a bounded number of branches per code, past which it follows the
// preferred one). The dictionary is a table of children per code, one per symbol (no hashing). When
// it is full (4095 codes) it is kept as it is to the end of the image: no clear code but the first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace headless {

// The symbols a pixel may be written as, a bit for each (bit s: symbol s); never empty.
using SymbolChoices = std::uint32_t;
// The values a pixel byte may take, each with its own SymbolChoices.
constexpr std::size_t kPixelValues = 256;
// The most symbols a frame may have: a colour for each of the 16 attributes, and a transparent
// symbol besides them where every attribute's colour is one some changed pixel takes.
constexpr int kMaxSymbols = 32;

class LzwEncoder {
 public:
  LzwEncoder();

  // Appends the image data of `count` pixels to `out`: the minimum code size byte (2 to 8), the
  // codes in sub-blocks of up to 255 bytes, and the empty block that ends them. A pixel of value
  // v may be any symbol of `choices[v]` (kPixelValues entries; those of values no pixel takes are
  // best left empty, as the dictionary is laid out for every symbol the table names). Symbol s is
  // written as index
  // `indices[s]`, which must be below 2^minCodeSize for every symbol a pixel may be; `preferred`
  // is the symbol tried first, which strings of equal length favour (-1 or one no pixel may be
  // leaves the order of the symbols).
  void Encode(const std::uint8_t* pixels, std::size_t count, const SymbolChoices* choices,
              const std::uint8_t* indices, int minCodeSize, int preferred,
              std::vector<std::uint8_t>& out);
  // How many codes the last image took.
  std::size_t codes() const { return codes_; }

 private:
  struct Match {
    std::uint16_t code = 0;
    std::size_t length = 0;
    std::uint8_t first = 0;  // the symbol the string starts with
  };
  Match Longest(std::size_t at);
  void Extend(std::uint16_t code, std::size_t from, std::size_t at, Match& best, int& branches);
  void Put(unsigned code);
  void Forget();

  const std::uint8_t* pixels_ = nullptr;
  const SymbolChoices* choices_ = nullptr;     // the symbols of each pixel value
  unsigned preferred_ = 0, preferredBit_ = 1;  // the index tried first where a pixel has a choice
  const std::uint8_t* indices_ = nullptr;      // each symbol's index
  std::uint8_t first_ = 0;                     // the index the strings being followed start with
  std::size_t count_ = 0;
  // children_[(code << shift_) + symbol]: the code of that string followed by the symbol; 0 for
  // none (no string's code is 0: codes from the first free one on are the only children).
  std::vector<std::uint16_t> children_;
  int shift_ = 4;
  unsigned nextCode_ = 0;
  int width_ = 0;
  std::size_t codes_ = 0;
  std::uint64_t bits_ = 0;
  int bitCount_ = 0;
  std::vector<std::uint8_t> packed_;  // the codes, before they are cut into sub-blocks
};

}  // namespace headless
