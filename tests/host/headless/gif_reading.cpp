// Decoding and playing a GIF for tests, with giflib's reader.
#include "tests/host/headless/gif_reading.hpp"

#include <gif_lib.h>

#include <array>
#include <cstring>

namespace testing_support {

std::int64_t GifMovie::TotalCs() const {
  std::int64_t total = 0;
  for (const GifFrame& f : frames) total += f.delayCs;
  return total;
}

// The whole file is decoded first, then its frames are painted in order on one canvas that carries
// over between them. Disposal modes are recorded but not acted on.
std::optional<GifMovie> ReadGif(const std::string& path, std::string& error) {
  int status = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &status);
  if (gif == nullptr) {
    error = GifErrorString(status);
    return std::nullopt;
  }
  if (DGifSlurp(gif) == GIF_ERROR) {
    // The error code is read before closing, because closing frees `gif`.
    error = GifErrorString(gif->Error);
    DGifCloseFile(gif, nullptr);
    return std::nullopt;
  }
  GifMovie movie;
  movie.width = gif->SWidth;
  movie.height = gif->SHeight;
  movie.globalColours = gif->SColorMap ? gif->SColorMap->ColorCount : 0;
  RgbImage canvas(static_cast<std::size_t>(movie.width) * movie.height * 3, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = image.ExtensionBlocks[e];
      // The application block holds only the name; its data is in the block after it, hence the
      // check that one follows. The count is stored low byte first after an id byte: bytes 1, 5, 1
      // give 5 + 256 = 261.
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && e + 1 < image.ExtensionBlockCount) {
        const ExtensionBlock& loop = image.ExtensionBlocks[e + 1];
        if (loop.ByteCount >= 3) movie.loopCount = loop.Bytes[1] | (loop.Bytes[2] << 8);
      }
    }
    GifFrame frame;
    frame.left = image.ImageDesc.Left;
    frame.top = image.ImageDesc.Top;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    GraphicsControlBlock control;
    // Without a control block the frame keeps its defaults, and a transparent index of -1 matches
    // no pixel.
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
      frame.delayCs = control.DelayTime;
      frame.disposal = control.DisposalMode;
      frame.transparent = control.TransparentColor;
    }
    const ColorMapObject* map = image.ImageDesc.ColorMap;
    frame.localTable = map != nullptr;
    if (map == nullptr) map = gif->SColorMap;
    for (int c = 0; map != nullptr && c < map->ColorCount; ++c)
      frame.table.push_back({map->Colors[c].Red, map->Colors[c].Green, map->Colors[c].Blue});
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const int index = image.RasterBits[y * frame.width + x];
        // The canvas keeps what earlier frames left here. Counting comes before the clipping
        // below, so pixels beyond the canvas count too.
        if (index == frame.transparent) {
          ++frame.transparentPixels;
          continue;
        }
        const int cx = frame.left + x, cy = frame.top + y;
        if (cx >= movie.width || cy >= movie.height) continue;
        const screen::Rgb8 rgb =
            index < static_cast<int>(frame.table.size()) ? frame.table[index] : screen::Rgb8{};
        // On a 640-wide canvas, pixel (100, 50) starts at byte (50 * 640 + 100) * 3 = 96300.
        std::uint8_t* at = &canvas[(static_cast<std::size_t>(cy) * movie.width + cx) * 3];
        at[0] = rgb.r;
        at[1] = rgb.g;
        at[2] = rgb.b;
      }
    }
    frame.look = LookOf(canvas);
    movie.frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, nullptr);
  return movie;
}

// Takes eight bytes at a time, in the machine's byte order, so looks compare only within one kind
// of machine. A 640 by 480 picture is 921600 bytes, or 115200 words with no tail.
std::uint64_t LookOf(const RgbImage& rgb) {
  std::uint64_t h = 1469598103934665603ull;
  std::size_t i = 0;
  for (; i + 8 <= rgb.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, rgb.data() + i, 8);
    h = (h ^ word) * 1099511628211ull;
    // Multiplication carries changes only towards higher bits; the shift brings them back down.
    h ^= h >> 29;
  }
  for (; i < rgb.size(); ++i) h = (h ^ rgb[i]) * 1099511628211ull;
  return h;
}

RgbImage ToRgb(const screen::Framebuffer& pixels, const screen::Palette& palette) {
  std::array<screen::Rgb8, screen::kAttributes> rgb{};
  for (int a = 0; a < screen::kAttributes; ++a) rgb[a] = screen::ToRgb8(palette.Get(a));
  RgbImage out(pixels.size() * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // The mask keeps the index within the 16 colours converted above.
    const screen::Rgb8 c = rgb[pixels[i] & 15];
    out[3 * i] = c.r;
    out[3 * i + 1] = c.g;
    out[3 * i + 2] = c.b;
  }
  return out;
}

// Gives -1 for pictures of different sizes; a pixel counts once however many of its channels
// differ.
int DifferentPixels(const RgbImage& a, const RgbImage& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.size(); i += 3) n += std::memcmp(&a[i], &b[i], 3) != 0;
  return n;
}

}  // namespace testing_support
