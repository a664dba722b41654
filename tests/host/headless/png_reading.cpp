/*
 * Decodes a palette PNG with libpng's sequential calls: header, then palette, then one row at a
 * time into a flat buffer.
 */
#include "tests/host/headless/png_reading.hpp"

#include <csetjmp>
#include <cstddef>
#include <cstdio>

namespace testing_support {

bool ReadPng(const std::string& path, Png& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports a fatal error by jumping back here, so a failure in any later call lands in
  // this branch, which releases both structs and the file; fields of `out` already set keep their
  // values.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.bitDepth = png_get_bit_depth(png, info);
  out.colourType = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  png_get_PLTE(png, info, &colours, &out.paletteSize);
  out.palette.assign(colours, colours + out.paletteSize);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  // Row y starts at byte y * width, without padding, which relies on one byte a pixel.
  for (int y = 0; y < out.height; ++y)
    png_read_row(png, out.pixels.data() + std::ptrdiff_t{y} * out.width, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

}  // namespace testing_support
