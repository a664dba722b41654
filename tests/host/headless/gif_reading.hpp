// Reads a GIF back with giflib's decoder for tests, and plays it: each frame's rectangle is
// painted over the canvas left by the frames before it, through the frame's own colour table
// (or the global one), skipping its transparent pixels, as a viewer does with "do not dispose".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/palette.hpp"
#include "screen/types.hpp"

namespace testing_support {

// 8-bit RGB, 3 bytes a pixel, row by row.
using RgbImage = std::vector<std::uint8_t>;

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  int delayCs = 0;
  int disposal = -1;
  int transparent = -1;       // -1: none
  int transparentPixels = 0;  // the pixels of the rectangle written as the transparent index
  bool localTable = false;
  std::vector<screen::Rgb8> table;  // the colours the frame's pixels index
  std::uint64_t look = 0;           // the whole picture once this frame is shown, as LookOf
};

struct GifMovie {
  int width = 0, height = 0;
  int globalColours = 0;  // entries in the global table
  int loopCount = -1;     // from the NETSCAPE2.0 block; -1: none
  std::vector<GifFrame> frames;
  std::int64_t TotalCs() const;
};

// nullopt when giflib cannot read the file, with `error` saying why.
std::optional<GifMovie> ReadGif(const std::string& path, std::string& error);

// A hash of a picture: equal pictures have equal looks, and different ones different looks but
// by a chance too small to matter.
std::uint64_t LookOf(const RgbImage& rgb);

// A framebuffer as it looks through a palette.
RgbImage ToRgb(const screen::Framebuffer& pixels, const screen::Palette& palette);

// How many pixels of two pictures differ.
int DifferentPixels(const RgbImage& a, const RgbImage& b);

}  // namespace testing_support
