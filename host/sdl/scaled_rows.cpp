// Frame rows scaled into a pixel buffer: a fast path for 32-bit pixels at a whole scale (the row
// looked up 16 pixels at a time by the machine's byte-shuffle conversion where the processor has
// it, widened, then copied for the other buffer rows), one plain loop for other pixel sizes, and
// a column map for scales that are not whole.
#include "host/sdl/scaled_rows.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

#include "screen/frame_rgba_detail.hpp"

namespace sdlhost {
namespace {

const std::uint8_t* FrameRow(const screen::Framebuffer& frame, int y) {
  return frame.data() + static_cast<std::ptrdiff_t>(y) * screen::kWidth;
}

std::uint8_t* BufferRow(const PixelBuffer& out, int y, int x) {
  return out.pixels + static_cast<std::ptrdiff_t>(y) * out.pitch +
         static_cast<std::ptrdiff_t>(x) * out.bytesPerPixel;
}

void StorePixel(std::uint8_t* at, std::uint32_t word, int bytes) {
  switch (bytes) {
    case 4: {
      std::memcpy(at, &word, 4);
      break;
    }
    case 2: {
      const auto half = static_cast<std::uint16_t>(word);
      std::memcpy(at, &half, 2);
      break;
    }
    case 1:
      *at = static_cast<std::uint8_t>(word);
      break;
    default: {
      // Three bytes: SDL keeps such pixels in memory byte order of the whole word.
      std::uint8_t b[4];
      std::memcpy(b, &word, 4);
      if constexpr (std::endian::native == std::endian::big)
        std::memcpy(at, b + 1, 3);
      else
        std::memcpy(at, b, 3);
      break;
    }
  }
}

// One frame row at a whole scale into one buffer row.
void WriteWholeRow(const std::uint8_t* in, const PixelWords& colour, int scale, std::uint8_t* out,
                   int bytes) {
  if (bytes == 4) {
    auto* words = reinterpret_cast<std::uint32_t*>(out);
    if (scale == 1) return ConvertRow(in, colour, words);
    std::array<std::uint32_t, screen::kWidth> row;
    ConvertRow(in, colour, row.data());
    const std::uint32_t* pixel = row.data();
    if (scale == 2) {
      for (std::ptrdiff_t x = 0; x < screen::kWidth; ++x)
        words[2 * x] = words[2 * x + 1] = pixel[x];
    } else {
      for (std::ptrdiff_t x = 0; x < screen::kWidth; ++x)
        std::fill_n(words + x * scale, scale, pixel[x]);
    }
    return;
  }
  for (int x = 0; x < screen::kWidth; ++x)
    for (int i = 0; i < scale; ++i)
      StorePixel(out + static_cast<std::ptrdiff_t>(x * scale + i) * bytes, colour[in[x] & 15],
                 bytes);
}

// Rows at a scale that is not whole: each drawable pixel shows the frame pixel at its place scaled
// down to the frame (SourceColumn, SourceRow), so every frame pixel is a block of one colour, its
// widths and heights differing by at most one and spread evenly. Each frame row is converted once
// and the drawable rows it covers are copies of the first.
void WriteAnyScaleRows(const screen::Framebuffer& frame, const PixelWords& colour,
                       const FrameView& view, int top, int bottom, const PixelBuffer& out) {
  const int bytes = out.bytesPerPixel;
  const int width = view.width;
  std::vector<std::uint16_t> column(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x)
    column[static_cast<std::size_t>(x)] = static_cast<std::uint16_t>(SourceColumn(view, x));
  // A row is made in `line`, which stays in the cache, and copied out whole: wide stores into
  // the window's memory rather than one a pixel.
  std::vector<std::uint32_t> line(static_cast<std::size_t>(width));
  std::array<std::uint32_t, screen::kWidth> words;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * bytes;
  top = std::max(top, 0);
  bottom = std::min(bottom, screen::kHeight);
  for (int y = top; y < bottom; ++y) {
    const auto [first, last] = ShownRows(view, y, y + 1);
    if (first == last) continue;  // shrunk: this frame row is not shown
    ConvertRow(FrameRow(frame, y), colour, words.data());
    for (std::size_t x = 0; x < line.size(); ++x) line[x] = words[column[x]];
    for (int r = first; r < last; ++r) {
      std::uint8_t* row = BufferRow(out, r, view.x);
      if (bytes == 4) {
        std::memcpy(row, line.data(), rowBytes);
      } else {
        for (std::size_t x = 0; x < line.size(); ++x)
          StorePixel(row + static_cast<std::ptrdiff_t>(x) * bytes, line[x], bytes);
      }
    }
  }
}

}  // namespace

void ConvertRow(const std::uint8_t* in, const PixelWords& colour, std::uint32_t* out) {
  static_assert(screen::kWidth % 16 == 0);
  static const bool shuffle = screen::detail::HasShuffle();
  if (shuffle)
    screen::detail::ToRgbaShuffle(in, screen::kWidth, colour, out);
  else
    screen::detail::ToRgbaPortable(in, screen::kWidth, colour, out);
}

void WriteScaledRows(const screen::Framebuffer& frame, const PixelWords& colour,
                     const FrameView& view, int top, int bottom, const PixelBuffer& out) {
  const int bytes = out.bytesPerPixel;
  if (view.width <= 0 || view.height <= 0) return;
  if (view.scale == 0) {
    WriteAnyScaleRows(frame, colour, view, top, bottom, out);
    return;
  }
  const int s = view.scale;
  const std::size_t rowBytes = static_cast<std::size_t>(view.width) * bytes;
  for (int y = std::max(top, 0); y < std::min(bottom, screen::kHeight); ++y) {
    std::uint8_t* first = BufferRow(out, view.y + y * s, view.x);
    WriteWholeRow(FrameRow(frame, y), colour, s, first, bytes);
    for (int copy = 1; copy < s; ++copy)
      std::memcpy(first + static_cast<std::ptrdiff_t>(copy) * out.pitch, first, rowBytes);
  }
}

}  // namespace sdlhost
