#include "host/headless/png_writer.hpp"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "screen/pixel_table.hpp"

namespace headless {
namespace {

// Where libpng's faults land: its own words, or the system's for a failed write.
struct PngSink {
  std::FILE* file = nullptr;
  std::string fault;
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  if (sink->fault.empty()) sink->fault = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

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

bool WriteIndexedPng(const std::string& path, const screen::Framebuffer& pixels,
                     const screen::Palette& palette, std::string& error) {
  PngSink sink;
  sink.file = std::fopen(path.c_str(), "wbe");
  if (sink.file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(sink.file);
    error = std::strerror(ENOMEM);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(sink.file);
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
    png_write_row(png, const_cast<png_bytep>(pixels.data() + y * screen::kWidth));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(sink.file) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace headless
