// The frame's RGBA conversion: every pixel is its attribute's ToRgb8 colour with alpha 255, as
// the bytes red, green, blue, alpha, whatever the attribute's high bits and wherever it lies in
// the frame.
#include "screen/frame_rgba.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "screen/frame_rgba_detail.hpp"

namespace screen {
namespace {

// Attributes that change at every pixel and differ from row to row, with the high bits set on
// some, so every lane of a wide conversion sees every attribute.
std::unique_ptr<Framebuffer> Mixed() {
  auto fb = std::make_unique<Framebuffer>();
  for (int i = 0; i < kPixels; ++i) {
    (*fb)[i] = static_cast<std::uint8_t>(((i * 7 + i / 13) & 15) | ((i % 5) << 4));
  }
  return fb;
}

void ExpectEveryPixelIsItsColour(const Framebuffer& fb, const Palette& palette) {
  std::vector<std::uint32_t> out(kPixels, 0x12345678u);
  ToRgba(fb, palette, out.data());
  for (int i = 0; i < kPixels; ++i) {
    const Rgb8 c = ToRgb8(palette.Get(fb[i]));
    std::uint8_t bytes[4];
    std::memcpy(bytes, &out[i], 4);
    const std::uint8_t expected[4] = {c.r, c.g, c.b, 255};
    ASSERT_EQ(std::memcmp(bytes, expected, 4), 0)
        << "pixel " << i << " attribute " << int{fb[i]} << ": got " << int{bytes[0]} << ","
        << int{bytes[1]} << "," << int{bytes[2]} << "," << int{bytes[3]};
  }
}

TEST(FrameRgba, EveryPixelIsItsAttributesColourInTheDefaultPalette) {
  ExpectEveryPixelIsItsColour(*Mixed(), Palette{});
}

TEST(FrameRgba, FollowsAChangedPalette) {
  Palette palette;
  for (int a = 0; a < kAttributes; ++a) palette.Set(a, PackColor(63 - a, a * 4, (a * 23) % 64));
  palette.Set(15, PackColor(1, 32, 62));
  ExpectEveryPixelIsItsColour(*Mixed(), palette);
}

TEST(FrameRgba, OnePixelIsRedGreenBlueAlphaInMemory) {
  auto fb = std::make_unique<Framebuffer>();
  fb->fill(0);
  (*fb)[kPixels - 1] = 6;  // the last pixel, past any whole block of a wide conversion
  Palette palette;
  palette.Set(6, PackColor(63, 21, 1));
  std::vector<std::uint32_t> out(kPixels);
  ToRgba(*fb, palette, out.data());
  std::uint8_t bytes[4];
  std::memcpy(bytes, &out[kPixels - 1], 4);
  EXPECT_EQ(bytes[0], 255);
  EXPECT_EQ(bytes[1], 85);
  EXPECT_EQ(bytes[2], 4);
  EXPECT_EQ(bytes[3], 255);
  EXPECT_EQ(out[0], 0xFF000000u);
  EXPECT_EQ(ToRgbaPixel(PackColor(63, 21, 1)), out[kPixels - 1]);
}

TEST(FrameRgba, TheShuffleLoopGivesThePortableLoopsPixelsOnRandomFramesAndPalettes) {
  if (!detail::HasShuffle()) GTEST_SKIP() << "no SSSE3 on this processor";
  std::mt19937 random(20260101);
  std::uniform_int_distribution<int> byte(0, 255), component(0, 63);
  auto fb = std::make_unique<Framebuffer>();
  std::vector<std::uint32_t> portable(kPixels), shuffle(kPixels);
  for (int round = 0; round < 20; ++round) {
    for (auto& a : *fb) a = static_cast<std::uint8_t>(byte(random));  // high bits too
    Palette palette;
    for (int a = 0; a < kAttributes; ++a)
      palette.Set(a, PackColor(component(random), component(random), component(random)));
    const detail::RgbaLookup lookup = detail::RgbaLookupFor(palette);
    // A count that is not the whole frame as well, so that the last block is checked on its own.
    for (const std::size_t count : {std::size_t{kPixels}, std::size_t{16} * 7}) {
      std::fill(portable.begin(), portable.end(), 0u);
      std::fill(shuffle.begin(), shuffle.end(), 0u);
      detail::ToRgbaPortable(fb->data(), count, lookup, portable.data());
      detail::ToRgbaShuffle(fb->data(), count, lookup, shuffle.data());
      ASSERT_EQ(portable, shuffle) << "round " << round << ", " << count << " pixels";
    }
  }
}

TEST(FrameRgba, ThePortableLoopLooksUpTheLowFourBits) {
  const detail::RgbaLookup lookup = detail::RgbaLookupFor(Palette{});
  const std::uint8_t in[] = {0x00, 0x1F, 0xF4, 0x07};
  std::uint32_t out[4] = {};
  detail::ToRgbaPortable(in, 4, lookup, out);
  EXPECT_EQ(out[0], ToRgbaPixel(PackColor(0, 0, 0)));
  EXPECT_EQ(out[1], ToRgbaPixel(PackColor(63, 63, 63)));
  EXPECT_EQ(out[2], ToRgbaPixel(PackColor(42, 0, 0)));
  EXPECT_EQ(out[3], ToRgbaPixel(PackColor(42, 42, 42)));
}

}  // namespace
}  // namespace screen
