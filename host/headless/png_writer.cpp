/*
 * Opens the file, lets the shared encoder fill it and closes it; a failure at any step ends in
 * false.
 */
#include "host/headless/png_writer.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/common/indexed_png.hpp"

namespace headless {

bool WriteIndexedPng(const std::string& path, const screen::Framebuffer& pixels,
                     const screen::Palette& palette, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wbe");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  if (!hostcommon::EncodeIndexedPng(file, pixels, palette, error)) {
    std::fclose(file);
    return false;
  }
  // Buffered bytes may reach the disk only now, so a full disk can first show here.
  if (std::fclose(file) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace headless
