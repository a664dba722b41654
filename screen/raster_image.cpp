// Rectangle capture into an image and put back with a combining mode.
// Whatever the coordinates, nothing outside the framebuffer or the image is read or written:
// bounds are worked out in 64 bits, off-screen pixels capture as 0 and are never put.
#include <algorithm>
#include <cstdint>

#include "screen/raster.hpp"

namespace screen::raster {
namespace {

using i64 = std::int64_t;

std::uint8_t Combine(std::uint8_t screen, std::uint8_t image, PutMode mode) {
  int result = screen;
  switch (mode) {
    case PutMode::Or:
      result = screen | image;
      break;
    case PutMode::And:
      result = screen & image;
      break;
    case PutMode::Copy:
      result = image;
      break;
    case PutMode::Xor:
      result = screen ^ image;
      break;
  }
  return static_cast<std::uint8_t>(result & 15);
}

}  // namespace

ImageBuffer Capture(const Framebuffer& fb, int x1, int y1, int x2, int y2) {
  const i64 left = std::min(x1, x2), top = std::min(y1, y2);
  const i64 width = std::min<i64>(i64{std::max(x1, x2)} - left + 1, kWidth);
  const i64 height = std::min<i64>(i64{std::max(y1, y2)} - top + 1, kHeight);
  ImageBuffer image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.assign(static_cast<std::size_t>(width * height), 0);

  // The part of the rectangle that lies on the screen, in image coordinates.
  const i64 fromX = std::max<i64>(0, -left), toX = std::min<i64>(width, kWidth - left);
  const i64 fromY = std::max<i64>(0, -top), toY = std::min<i64>(height, kHeight - top);
  for (i64 iy = fromY; iy < toY; ++iy) {
    for (i64 ix = fromX; ix < toX; ++ix) {
      image.pixels[static_cast<std::size_t>(iy * width + ix)] =
          fb[static_cast<std::size_t>((top + iy) * kWidth + left + ix)];
    }
  }
  return image;
}

void Put(Framebuffer& fb, int x, int y, const ImageBuffer& image, PutMode mode) {
  // An image whose size does not match its pixels is not put at all.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(i64{image.width} * image.height)) {
    return;
  }
  const i64 width = image.width, height = image.height;
  const i64 fromX = std::max<i64>(0, -i64{x}), toX = std::min<i64>(width, kWidth - i64{x});
  const i64 fromY = std::max<i64>(0, -i64{y}), toY = std::min<i64>(height, kHeight - i64{y});
  for (i64 iy = fromY; iy < toY; ++iy) {
    for (i64 ix = fromX; ix < toX; ++ix) {
      std::uint8_t& pixel = fb[static_cast<std::size_t>((y + iy) * kWidth + x + ix)];
      pixel = Combine(pixel, image.pixels[static_cast<std::size_t>(iy * width + ix)], mode);
    }
  }
}

}  // namespace screen::raster
