/*
 * Stores frames as steps from the frame before and rebuilds them by applying the same steps.
 * Encoder and decoder each hold the last time, number, pixels and colours, all starting from zero,
 * so frames can only be decoded in order from the first. A tag byte opens each frame and another
 * closes the sequence, which lets other data follow in the same stream.
 */
#include "tests/golden/frame_codec.hpp"

#include <cstring>

namespace golden {
namespace {

constexpr std::uint8_t kFrameTag = 1;
constexpr std::uint8_t kEndTag = 0;
// A literal run ends at the first stretch of this many unchanged pixels.
constexpr int kMinZeroRun = 4;

}  // namespace

void FrameEncoder::Add(const screen::Frame& frame) {
  sink_.Write(&kFrameTag, 1);
  sink_.Signed(frame.time - last_.time);
  sink_.Signed(frame.number - last_.number);
  const auto& colours = frame.palette.colours();
  std::uint64_t changed = 0;
  for (int a = 0; a < screen::kAttributes; ++a)
    if (colours[a] != colours_[a]) changed |= 1u << a;
  sink_.Varint(changed);
  for (int a = 0; a < screen::kAttributes; ++a)
    if ((changed >> a & 1) != 0) sink_.Varint(static_cast<std::uint32_t>(colours[a]));
  colours_ = colours;

  // Runs over the XOR with the last frame: (unchanged count, literal count, literal bytes)
  // until the frame is covered. A literal run ends where kMinZeroRun unchanged pixels begin.
  for (int i = 0; i < screen::kPixels; ++i) delta_[i] = frame.pixels[i] ^ last_.pixels[i];
  int at = 0;
  while (at < screen::kPixels) {
    const int zeroFrom = at;
    while (at < screen::kPixels && delta_[at] == 0) ++at;
    const int literalFrom = at;
    int zeros = 0;
    while (at < screen::kPixels && zeros < kMinZeroRun) {
      zeros = delta_[at] == 0 ? zeros + 1 : 0;
      ++at;
    }
    // The scan has passed the zeros that ended the run; they go back to the next run's unchanged
    // count. Deltas 0 0 5 0 3 0 0 0 0 give 2 unchanged and 3 literals (5 0 3), packed as 0x05
    // 0x03. One to three zeros at the frame's end make a last run without literals.
    at -= zeros;
    sink_.Varint(static_cast<std::uint64_t>(literalFrom - zeroFrom));
    sink_.Varint(static_cast<std::uint64_t>(at - literalFrom));
    // Attributes are 4 bits: two literal pixels a byte, the first in the low half.
    std::size_t packed = 0;
    for (int i = literalFrom; i < at; i += 2)
      packed_[packed++] =
          static_cast<std::uint8_t>(delta_[i] | (i + 1 < at ? delta_[i + 1] << 4 : 0));
    sink_.Write(packed_.data(), packed);
  }
  last_.time = frame.time;
  last_.number = frame.number;
  last_.pixels = frame.pixels;
}

void FrameEncoder::End() {
  sink_.Write(&kEndTag, 1);
}

bool FrameDecoder::Next() {
  if (ended_ || damaged_) return false;
  std::uint8_t tag = 0;
  // A stream that stops before its end tag is damaged, not ended.
  if (!source_.Read(&tag, 1) || (tag != kFrameTag && tag != kEndTag)) {
    damaged_ = true;
    return false;
  }
  if (tag == kEndTag) {
    ended_ = true;
    return false;
  }
  if (!ReadFrame()) damaged_ = true;
  return !damaged_;
}

bool FrameDecoder::ReadFrame() {
  std::int64_t dt = 0;
  std::int64_t dn = 0;
  std::uint64_t changed = 0;
  if (!source_.Signed(dt) || !source_.Signed(dn) || !source_.Varint(changed)) return false;
  frame_.time += dt;
  frame_.number += dn;
  for (int a = 0; a < screen::kAttributes; ++a) {
    if ((changed >> a & 1) == 0) continue;
    std::uint64_t colour = 0;
    if (!source_.Varint(colour)) return false;
    colours_[a] = static_cast<screen::PaletteColor>(colour);
  }
  // Every entry is set, so the first frame's palette rests on the zeroed colours_ and not on what
  // a new Palette holds.
  for (int a = 0; a < screen::kAttributes; ++a) frame_.palette.Set(a, colours_[a]);

  std::uint64_t at = 0;
  while (at < screen::kPixels) {
    std::uint64_t zeros = 0;
    std::uint64_t count = 0;
    if (!source_.Varint(zeros) || !source_.Varint(count)) return false;
    // A run of nothing would never advance `at`, and the encoder writes none. The tests go in this
    // order so that the last subtraction cannot wrap and no pixel index passes the frame's end.
    if (zeros + count == 0 || zeros > screen::kPixels - at || count > screen::kPixels - at - zeros)
      return false;
    at += zeros;
    if (!source_.Read(literal_.data(), (count + 1) / 2)) return false;
    for (std::uint64_t i = 0; i < count; ++i)
      frame_.pixels[at + i] ^= static_cast<std::uint8_t>((literal_[i / 2] >> (4 * (i % 2))) & 15);
    at += count;
  }
  return true;
}

}  // namespace golden
