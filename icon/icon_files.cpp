/*
 * Turns an indexed picture into a file on disk in one of two ways. The PNG path expands the
 * palette indices to RGBA bytes before libpng sees them, while the SVG path works on the indices
 * and builds its whole text in memory before the file is opened. Both set `error` only when they
 * return false.
 */
#include "icon/icon_files.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace icon {

namespace {

std::string Hex(screen::Rgb8 c) {
  // Exactly full: the hash sign, two digits for each one-byte component and the terminator. Red
  // 255, green 0, blue 16 gives #ff0010.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

}  // namespace

bool WritePng(const std::string& path, const IconArt& art, std::string& error) {
  const std::vector<std::uint8_t> rgba = ToRgba(art);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(art.side);
  image.height = static_cast<png_uint_32>(art.side);
  image.format = PNG_FORMAT_RGBA;
  // The row stride of 0 means rows packed without gaps, as ToRgba lays them out; the null is the
  // colour map, which an RGBA image does without.
  if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
    error = image.message[0] != '\0' ? image.message : std::strerror(errno);
    png_image_free(&image);
    return false;
  }
  return true;
}

bool WriteSvg(const std::string& path, const IconArt& art, std::string& error) {
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << art.side << "\" height=\""
      << art.side << "\" viewBox=\"0 0 " << art.side << ' ' << art.side
      << "\" shape-rendering=\"crispEdges\">\n";
  // The screen's black behind everything, then a rectangle per run of another colour.
  svg << "<rect width=\"" << art.side << "\" height=\"" << art.side << "\" fill=\""
      << Hex(art.colours[0]) << "\"/>\n";
  for (int y = 0; y < art.side; ++y) {
    int x = 0;
    while (x < art.side) {
      const std::uint8_t p = art.at(x, y);
      int end = x + 1;
      while (end < art.side && art.at(end, y) == p) ++end;
      // Index 0 is already covered by the background rectangle. A row 0 0 7 7 7 0 therefore yields
      // one rectangle, at x 2 with width 3.
      if (p != 0)
        svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
            << "\" height=\"1\" fill=\"" << Hex(art.colours[p & 15]) << "\"/>\n";
      x = end;
    }
  }
  svg << "</svg>\n";
  std::ofstream out(path, std::ios::binary);
  out << svg.str();
  // Closing flushes the buffered text, so a write that fails only then still sets the stream state
  // tested next.
  out.close();
  if (!out) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace icon
