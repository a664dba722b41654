// The LZW encoder's image data, wrapped in a one-frame GIF and decoded by giflib: every pixel
// must come back as one of the indices it was allowed, whatever the dictionary went through
// (filling up and staying full, strings that end in the string just made, single pixels).
#include "host/headless/lzw_encoder.hpp"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace headless {
namespace {

struct Memory {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
};

int ReadMemory(GifFileType* gif, GifByteType* to, int n) {
  auto* m = static_cast<Memory*>(gif->UserData);
  const std::size_t part =
      std::min<std::size_t>(static_cast<std::size_t>(n), m->bytes->size() - m->at);
  std::memcpy(to, m->bytes->data() + m->at, part);
  m->at += part;
  return static_cast<int>(part);
}

// A GIF of one width x height frame with a global table of 256 entries around `data`, decoded
// by giflib: its indices, or nullopt when giflib refuses it.
std::optional<std::vector<int>> Decode(const std::vector<std::uint8_t>& data, int width,
                                       int height) {
  std::vector<std::uint8_t> file = {'G', 'I', 'F', '8', '9', 'a'};
  const auto word = [&](int w) {
    file.push_back(static_cast<std::uint8_t>(w & 0xff));
    file.push_back(static_cast<std::uint8_t>(w >> 8));
  };
  word(width);
  word(height);
  file.insert(file.end(), {0xf7, 0, 0});
  for (int i = 0; i < 256; ++i) file.insert(file.end(), {std::uint8_t(i), 0, 0});
  file.push_back(0x2c);
  word(0);
  word(0);
  word(width);
  word(height);
  file.push_back(0);
  file.insert(file.end(), data.begin(), data.end());
  file.push_back(0x3b);

  Memory memory{&file};
  int status = 0;
  GifFileType* gif = DGifOpen(&memory, ReadMemory, &status);
  if (gif == nullptr) return std::nullopt;
  std::optional<std::vector<int>> pixels;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
    const SavedImage& image = gif->SavedImages[0];
    pixels.emplace(image.RasterBits, image.RasterBits + std::size_t(width) * height);
  }
  DGifCloseFile(gif, nullptr);
  return pixels;
}

struct Case {
  const char* what;
  int width, height, minCodeSize;
  // The choices of pixel i of n, from a seeded generator.
  SymbolChoices (*choices)(std::size_t i, std::mt19937& random);
};

SymbolChoices Bit(std::size_t index) {
  return static_cast<SymbolChoices>(1u << index);
}

// Pixels given as their sets of choices, as the encoder takes them: a value for each distinct
// set (at most 256 of them), and the table of the values' sets.
struct Image {
  std::vector<std::uint8_t> pixels;
  std::vector<SymbolChoices> choices = std::vector<SymbolChoices>(kPixelValues, 0);
};

Image Valued(const std::vector<SymbolChoices>& sets) {
  Image image;
  const auto first = image.choices.begin();
  auto end = first;  // past the sets given values so far
  for (const SymbolChoices set : sets) {
    const auto known = std::find(first, end, set);
    if (known == end) {
      if (end == image.choices.end()) {
        ADD_FAILURE() << "more than 256 sets of choices";
        return image;
      }
      *end++ = set;
    }
    image.pixels.push_back(static_cast<std::uint8_t>(known - first));
  }
  return image;
}

// Encodes `sets` with `encoder` into `data`.
void Encode(LzwEncoder& encoder, const std::vector<SymbolChoices>& sets,
            const std::uint8_t* indices, int minCodeSize, int preferred,
            std::vector<std::uint8_t>& data) {
  const Image image = Valued(sets);
  encoder.Encode(image.pixels.data(), image.pixels.size(), image.choices.data(), indices,
                 minCodeSize, preferred, data);
}

const Case kCases[] = {
    {"one pixel", 1, 1, 2, [](std::size_t, std::mt19937&) { return Bit(3); }},
    {"a run of one index, strings each one longer than the last", 640, 480, 4,
     [](std::size_t, std::mt19937&) { return Bit(0); }},
    {"noise of 4 indices, which fills the dictionary early and keeps it full", 640, 480, 2,
     [](std::size_t, std::mt19937& r) { return Bit(r() % 4); }},
    {"noise of 16 indices", 300, 200, 4,
     [](std::size_t, std::mt19937& r) { return Bit(r() % 16); }},
    {"stripes with a transparent choice in the gaps", 640, 100, 4,
     [](std::size_t i, std::mt19937&) {
       return i % 7 < 3 ? Bit(5) : static_cast<SymbolChoices>(Bit(0) | Bit(2 + (i / 640) % 3));
     }},
    {"two choices everywhere, at random", 320, 240, 3,
     [](std::size_t, std::mt19937& r) {
       const unsigned a = r() % 8, b = r() % 8;
       return static_cast<SymbolChoices>(Bit(a) | Bit(b));
     }},
    {"every index allowed", 200, 50, 4,
     [](std::size_t, std::mt19937&) { return SymbolChoices{0xffff}; }},
};

TEST(LzwEncoderTest, GiflibDecodesEveryPixelAsOneOfItsChoices) {
  LzwEncoder encoder;  // one encoder for all, as the writer keeps one for all frames
  for (const Case& c : kCases) {
    for (const int preferred : {0, 2}) {
      SCOPED_TRACE(std::string(c.what) + ", preferring " + std::to_string(preferred));
      std::mt19937 random(7);
      const std::size_t n = std::size_t(c.width) * c.height;
      std::vector<SymbolChoices> pixels(n);
      for (std::size_t i = 0; i < n; ++i) pixels[i] = c.choices(i, random);
      std::uint8_t identity[16];
      for (int s = 0; s < 16; ++s) identity[s] = static_cast<std::uint8_t>(s);
      std::vector<std::uint8_t> data;
      Encode(encoder, pixels, identity, c.minCodeSize, preferred, data);
      ASSERT_EQ(data.front(), c.minCodeSize);
      ASSERT_EQ(data.back(), 0);  // the end of the sub-blocks
      const auto decoded = Decode(data, c.width, c.height);
      ASSERT_TRUE(decoded);
      for (std::size_t i = 0; i < n; ++i)
        ASSERT_NE(pixels[i] >> (*decoded)[i] & 1u, 0u) << "pixel " << i << " is " << (*decoded)[i];
    }
  }
}

TEST(LzwEncoderTest, SymbolsAreWrittenAsTheIndicesTheyAreGiven) {
  // Four symbols at indices spread over a table of 256.
  const std::uint8_t indices[16] = {200, 7, 255, 16};
  std::vector<SymbolChoices> pixels;
  std::vector<int> expected;
  for (int i = 0; i < 5000; ++i) {
    const unsigned s = (i / 3 + i / 17) % 4;
    pixels.push_back(Bit(s));
    expected.push_back(indices[s]);
  }
  LzwEncoder encoder;
  std::vector<std::uint8_t> data;
  Encode(encoder, pixels, indices, 8, 0, data);
  const auto decoded = Decode(data, 100, 50);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, expected);
}

TEST(LzwEncoderTest, ALongRunOfChoicesPacksAsTheRunOfThePreferredIndex) {
  // A picture that kept its colours: each pixel its own colour or the transparent index 0. Written
  // as one run of 0 it takes a few hundred codes; as the colours it would take thousands.
  std::vector<SymbolChoices> pixels(std::size_t{640} * 480);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<SymbolChoices>(Bit(0) | Bit(1 + (i * 2654435761u >> 7) % 15));
  std::uint8_t identity[16];
  for (int s = 0; s < 16; ++s) identity[s] = static_cast<std::uint8_t>(s);
  LzwEncoder encoder;
  std::vector<std::uint8_t> data;
  Encode(encoder, pixels, identity, 4, 0, data);
  EXPECT_LT(encoder.codes(), 1000u);
  const auto decoded = Decode(data, 640, 480);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, std::vector<int>(pixels.size(), 0));
}

}  // namespace
}  // namespace headless
