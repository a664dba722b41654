// The frame through libpng: one palette chunk of the 16 attributes' colours, then the rows.
// libpng reports its faults by a long jump; they are caught here and told in its own words, or
// in the system's when a write or a flush failed (a full disk says "No space left on device").
#include "host/common/indexed_png.hpp"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstring>

#include "screen/pixel_table.hpp"

namespace hostcommon {
namespace {

// Where libpng's bytes go, and the first fault met on the way.
struct PngSink {
  std::FILE* file = nullptr;
  std::string fault;
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  if (sink->fault.empty()) sink->fault = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void OnPngWrite(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, size, sink->file) != size) {
    sink->fault = std::strerror(errno);
    png_error(png, "write failed");
  }
}

void OnPngFlush(png_structp png) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (std::fflush(sink->file) != 0) {
    sink->fault = std::strerror(errno);
    png_error(png, "flush failed");
  }
}

}  // namespace

bool EncodeIndexedPng(std::FILE* file, const screen::Framebuffer& pixels,
                      const screen::Palette& palette, std::string& error) {
  PngSink sink;
  sink.file = file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = std::strerror(ENOMEM);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = sink.fault;
    return false;
  }
  png_set_write_fn(png, &sink, OnPngWrite, OnPngFlush);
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
