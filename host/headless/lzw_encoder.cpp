// GIF LZW with a choice of symbols per pixel (see lzw_encoder.hpp).
#include "host/headless/lzw_encoder.hpp"

#include <algorithm>
#include <bit>

namespace headless {
namespace {

// Codes are at most 12 bits; like giflib's encoder this one makes none past 4094, one short of
// the most a decoder must hold.
constexpr unsigned kMaxCodes = 4095;
constexpr int kMaxWidth = 12;
// The branches one code's search may take where the dictionary goes on with more than one of
// a pixel's symbols; past them it follows the preferred symbol. No path it follows is longer
// than the string it finds, so a code costs at most one step per pixel it covers for each path
// (257 and one per other first symbol). On the whole show 256 make the file 0.3 % smaller than
// 16 and 5 % smaller than none; more gain next to nothing.
constexpr int kBranchesPerCode = 256;
constexpr std::size_t kSubBlock = 255;

}  // namespace

LzwEncoder::LzwEncoder() : children_(std::size_t{kMaxCodes} * kMaxSymbols, 0) {}

// Follows the dictionary from `code` (the pixels from `from` to `at`) as far as the pixels allow,
// branching where it goes on with more than one of a pixel's symbols, and keeps the longest
// string found in `best` (the first found of equal ones), starting with the symbol `first_`.
void LzwEncoder::Extend(std::uint16_t code, std::size_t from, std::size_t at, Match& best,
                        int& branches) {
  for (; at < count_; ++at) {
    const unsigned choices = choices_[pixels_[at]];
    const std::uint16_t* next = &children_[std::size_t{code} << shift_];
    if ((choices & (choices - 1)) == 0) {
      const std::uint16_t child = next[std::countr_zero(choices)];
      if (child == 0) break;
      code = child;
      continue;
    }
    std::uint16_t found[kMaxSymbols];
    int n = 0;
    if ((choices & preferredBit_) != 0 && next[preferred_] != 0) found[n++] = next[preferred_];
    for (unsigned left = choices & ~preferredBit_; left != 0; left &= left - 1) {
      const std::uint16_t child = next[std::countr_zero(left)];
      if (child != 0) found[n++] = child;
    }
    if (n == 0) break;
    if (n > 1 && branches > 0) {
      --branches;
      for (int i = 0; i + 1 < n; ++i) Extend(found[i], from, at + 1, best, branches);
      code = found[n - 1];
    } else {
      code = found[0];
    }
  }
  if (at - from > best.length) best = {code, at - from, first_};
}

LzwEncoder::Match LzwEncoder::Longest(std::size_t at) {
  Match best;
  int branches = kBranchesPerCode;
  const unsigned choices = choices_[pixels_[at]];
  if ((choices & preferredBit_) != 0) {
    first_ = static_cast<std::uint8_t>(preferred_);
    Extend(indices_[first_], at, at + 1, best, branches);
  }
  for (unsigned left = choices & ~preferredBit_; left != 0; left &= left - 1) {
    first_ = static_cast<std::uint8_t>(std::countr_zero(left));
    Extend(indices_[first_], at, at + 1, best, branches);
  }
  return best;
}

void LzwEncoder::Put(unsigned code) {
  ++codes_;
  bits_ |= std::uint64_t{code} << bitCount_;
  bitCount_ += width_;
  while (bitCount_ >= 8) {
    packed_.push_back(static_cast<std::uint8_t>(bits_));
    bits_ >>= 8;
    bitCount_ -= 8;
  }
  // The decoder reads codes one bit wider once the next code to be made needs it.
  if (nextCode_ >= (1u << width_) && width_ < kMaxWidth) ++width_;
}

void LzwEncoder::Forget() {
  // Only the codes made since the last time have children to forget.
  std::fill_n(children_.begin(), std::size_t{nextCode_} << shift_, 0);
}

void LzwEncoder::Encode(const std::uint8_t* pixels, std::size_t count, const SymbolChoices* choices,
                        const std::uint8_t* indices, int minCodeSize, int preferred,
                        std::vector<std::uint8_t>& out) {
  preferred_ = static_cast<unsigned>(std::max(preferred, 0));
  preferredBit_ = 1u << preferred_;
  indices_ = indices;
  Forget();
  // A code's children take as many entries as the symbols any pixel may be, rounded up to a power
  // of two: the fewer, the more of the dictionary stays in the nearest cache.
  unsigned symbols = 0;
  for (std::size_t v = 0; v < kPixelValues; ++v) symbols |= choices[v];
  shift_ = std::countr_zero(std::bit_ceil(std::max<unsigned>(1, std::bit_width(symbols))));
  pixels_ = pixels;
  choices_ = choices;
  count_ = count;
  const unsigned clear = 1u << minCodeSize, end = clear + 1;
  nextCode_ = end + 1;
  width_ = minCodeSize + 1;
  bits_ = 0;
  bitCount_ = 0;
  codes_ = 0;
  packed_.clear();

  Put(clear);
  if (count > 0) {
    Match current = Longest(0);
    for (std::size_t at = current.length; at < count;) {
      if (nextCode_ == kMaxCodes) {
        // The dictionary is full: it stays as it is, with no clear code, to the image's end
        // (the show's pictures repeat their patterns, so what it holds stays useful).
        const Match next = Longest(at);
        Put(current.code);
        current = next;
        at += next.length;
        continue;
      }
      // The string that ends here with the next string's first symbol is the new one; the
      // next string, found before it was made, may end in the same string and go on with it.
      Match next = Longest(at);
      Put(current.code);
      const auto made = static_cast<std::uint16_t>(nextCode_++);
      children_[(std::size_t{current.code} << shift_) + next.first] = made;
      const std::size_t after = at + next.length;
      if (next.code == current.code && after < count &&
          (choices_[pixels_[after]] >> next.first & 1u) != 0) {
        next.code = made;
        ++next.length;
      }
      current = next;
      at += next.length;
    }
    Put(current.code);
  }
  Put(end);
  if (bitCount_ > 0) packed_.push_back(static_cast<std::uint8_t>(bits_));

  out.push_back(static_cast<std::uint8_t>(minCodeSize));
  for (std::size_t at = 0; at < packed_.size(); at += kSubBlock) {
    const std::size_t n = std::min(kSubBlock, packed_.size() - at);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), packed_.begin() + static_cast<std::ptrdiff_t>(at),
               packed_.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  out.push_back(0);
}

}  // namespace headless
