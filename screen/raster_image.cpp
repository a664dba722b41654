// Rectangle capture into an image and put back with a combining mode.
// Whatever the coordinates, nothing outside the framebuffer or the image is read or written:
// bounds are worked out in 64 bits, off-screen pixels capture as 0 and are never put.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "screen/raster.hpp"

namespace screen::raster {
namespace {

using i64 = std::int64_t;

// The four combinations, each kept to 4 bits.
struct OrOp {
  std::uint8_t operator()(std::uint8_t s, std::uint8_t i) const { return (s | i) & 15; }
};
struct AndOp {
  std::uint8_t operator()(std::uint8_t s, std::uint8_t i) const { return (s & i) & 15; }
};
struct CopyOp {
  std::uint8_t operator()(std::uint8_t, std::uint8_t i) const { return i & 15; }
};
struct XorOp {
  std::uint8_t operator()(std::uint8_t s, std::uint8_t i) const { return (s ^ i) & 15; }
};

// One row of a put. A row of 16 to 32 pixels (the saucer's box is 25) is done as its first and
// its last 16 pixels, both worked out from the screen as it was before either is stored, so
// the pixels they share get the same value twice; other rows go pixel by pixel in a loop the
// compiler can widen.
template <class Op>
void PutRowWith(std::uint8_t* screen, const std::uint8_t* image, std::size_t count, Op op) {
  if (count >= 16 && count <= 32) {
    std::uint8_t head[16], tail[16], imageHead[16], imageTail[16];
    std::memcpy(head, screen, 16);
    std::memcpy(tail, screen + count - 16, 16);
    std::memcpy(imageHead, image, 16);
    std::memcpy(imageTail, image + count - 16, 16);
    for (int i = 0; i < 16; ++i) {
      head[i] = op(head[i], imageHead[i]);
      tail[i] = op(tail[i], imageTail[i]);
    }
    std::memcpy(screen, head, 16);
    std::memcpy(screen + count - 16, tail, 16);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) screen[i] = op(screen[i], image[i]);
}

void PutRow(std::uint8_t* screen, const std::uint8_t* image, std::size_t count, PutMode mode) {
  switch (mode) {
    case PutMode::Or:
      return PutRowWith(screen, image, count, OrOp{});
    case PutMode::And:
      return PutRowWith(screen, image, count, AndOp{});
    case PutMode::Copy:
      return PutRowWith(screen, image, count, CopyOp{});
    case PutMode::Xor:
      return PutRowWith(screen, image, count, XorOp{});
  }
}

// memcpy of one row; rows as narrow as the saucer's box are copied with two overlapping
// fixed-size moves instead of a library call.
void CopyRow(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
  if (count >= 16 && count <= 32) {
    std::memcpy(to, from, 16);
    std::memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 8 && count < 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else {
    std::memcpy(to, from, count);
  }
}

}  // namespace

void Capture(const Framebuffer& fb, int x1, int y1, int x2, int y2, ImageBuffer& into) {
  const i64 left = std::min(x1, x2), top = std::min(y1, y2);
  const i64 width = std::min<i64>(i64{std::max(x1, x2)} - left + 1, kWidth);
  const i64 height = std::min<i64>(i64{std::max(y1, y2)} - top + 1, kHeight);
  into.width = static_cast<int>(width);
  into.height = static_cast<int>(height);
  // Keeps the storage the image already has when it is large enough.
  into.pixels.resize(static_cast<std::size_t>(width * height));

  // The part of the rectangle that lies on the screen, in image coordinates.
  const i64 fromX = std::max<i64>(0, -left), toX = std::min<i64>(width, kWidth - left);
  const i64 fromY = std::max<i64>(0, -top), toY = std::min<i64>(height, kHeight - top);
  if (fromX != 0 || toX != width || fromY != 0 || toY != height) {
    std::fill(into.pixels.begin(), into.pixels.end(), std::uint8_t{0});
  }
  if (fromX >= toX) return;
  const auto count = static_cast<std::size_t>(toX - fromX);
  for (i64 iy = fromY; iy < toY; ++iy) {
    CopyRow(into.pixels.data() + iy * width + fromX,
            fb.data() + ((top + iy) * kWidth + left + fromX), count);
  }
}

ImageBuffer Capture(const Framebuffer& fb, int x1, int y1, int x2, int y2) {
  ImageBuffer image;
  Capture(fb, x1, y1, x2, y2, image);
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
  if (fromX >= toX) return;
  const auto count = static_cast<std::size_t>(toX - fromX);
  for (i64 iy = fromY; iy < toY; ++iy) {
    PutRow(fb.data() + ((y + iy) * kWidth + x + fromX), image.pixels.data() + iy * width + fromX,
           count, mode);
  }
}

}  // namespace screen::raster
