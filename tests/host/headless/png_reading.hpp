// Reads an indexed PNG back for tests: its size, depth, colour type, palette and pixel values.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Png {
  int width = 0, height = 0, bitDepth = 0, colourType = 0, paletteSize = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> pixels;  // one byte a pixel (8-bit files)
};

// False when the file cannot be read as a PNG.
bool ReadPng(const std::string& path, Png& out);

}  // namespace testing_support
