// The frame through libpng: one palette chunk of the 16 attributes' colours, then the rows.
#include "host/common/indexed_png.hpp"

#include <png.h>

#include <csetjmp>

#include "screen/pixel_table.hpp"

namespace hostcommon {

bool EncodeIndexedPng(std::FILE* file, const screen::Framebuffer& pixels,
                      const screen::Palette& palette, std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "PNG encoding failed";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, screen::kWidth, screen::kHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const auto colours = screen::PixelTable(palette.colours(), [](screen::Rgb8 c) {
    return png_color{c.r, c.g, c.b};
  });
  png_set_PLTE(png, info, colours.data(), screen::kAttributes);
  png_write_info(png, info);
  for (int y = 0; y < screen::kHeight; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels.data() +
                                             static_cast<std::ptrdiff_t>(y) * screen::kWidth));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace hostcommon
