// The GIF container: header, tables, extensions and frames (see gif_file.hpp).
#include "host/headless/gif_file.hpp"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "screen/types.hpp"

namespace headless {
namespace {

constexpr std::uint8_t kExtension = 0x21, kGraphicControl = 0xf9, kApplication = 0xff;
constexpr std::uint8_t kImage = 0x2c, kTrailer = 0x3b;
constexpr std::uint8_t kDoNotDispose = 1 << 2, kHasTransparent = 1;
constexpr std::uint8_t kHasTable = 0x80;
constexpr std::uint8_t kEightBitColour = 7 << 4;  // the colour resolution field: 8 bits
constexpr std::size_t kFlushAt = 1 << 16;

// Writes through a buffer to a file descriptor, remembering the first failure.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) { buffer_.reserve(kFlushAt); }
  void Byte(unsigned b) { buffer_.push_back(static_cast<std::uint8_t>(b)); }
  void Word(int w) {
    Byte(static_cast<unsigned>(w) & 0xff);
    Byte(static_cast<unsigned>(w) >> 8 & 0xff);
  }
  void Bytes(const std::uint8_t* data, std::size_t n) {
    while (n > 0) {
      const std::size_t part = std::min(n, kFlushAt - std::min(kFlushAt, buffer_.size()));
      buffer_.insert(buffer_.end(), data, data + part);
      data += part;
      n -= part;
      if (buffer_.size() >= kFlushAt) Flush();
    }
  }
  void Table(const std::vector<screen::PaletteColor>& colours) {
    for (const screen::PaletteColor c : colours) {
      const screen::Rgb8 rgb = screen::ToRgb8(c);
      Byte(rgb.r);
      Byte(rgb.g);
      Byte(rgb.b);
    }
  }
  // Writes what is buffered; false (with errno set) on the first failure.
  bool Flush() {
    std::size_t done = 0;
    while (ok_ && done < buffer_.size()) {
      const ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok_ = false;
        error_ = n < 0 ? errno : ENOSPC;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return ok_;
  }
  int error() const { return error_; }

 private:
  int fd_;
  bool ok_ = true;
  int error_ = 0;
  std::vector<std::uint8_t> buffer_;
};

// The size field of a table of n entries (a power of two from 2 to 256): n = 2^(field + 1).
unsigned SizeField(std::size_t n) {
  return static_cast<unsigned>(std::countr_zero(n) - 1);
}

std::vector<screen::PaletteColor> ColoursOf(const screen::Palette& palette) {
  return {palette.colours().begin(), palette.colours().end()};
}

}  // namespace

void GifFile::Add(const GifFramePlan& plan, const screen::Palette& palette, int delayCs,
                  const std::vector<std::uint8_t>& data) {
  Frame f{plan.left, plan.top, plan.width, plan.height, delayCs, plan.transparent, -1, {},
          data_.size(), data_.size() + data.size()};
  if (plan.paletteTable) {
    const auto known = std::find(palettes_.begin(), palettes_.end(), palette);
    f.palette = static_cast<int>(known - palettes_.begin());
    if (known == palettes_.end()) {
      palettes_.push_back(palette);
      uses_.push_back(0);
    }
    ++uses_[static_cast<std::size_t>(f.palette)];
  } else {
    f.table = plan.table;
  }
  data_.insert(data_.end(), data.begin(), data.end());
  frames_.push_back(std::move(f));
}

bool GifFile::WriteTo(int fd, std::string& reason) const {
  // The palette the most frames take as their table is the global one.
  int global = -1;
  for (std::size_t i = 0; i < uses_.size(); ++i)
    if (global < 0 || uses_[i] > uses_[static_cast<std::size_t>(global)])
      global = static_cast<int>(i);
  Output out(fd);
  static const char kSignature[] = "GIF89a";
  out.Bytes(reinterpret_cast<const std::uint8_t*>(kSignature), 6);
  out.Word(screen::kWidth);
  out.Word(screen::kHeight);
  if (global >= 0) {
    out.Byte(kHasTable | kEightBitColour | SizeField(screen::kAttributes));
    out.Byte(0);  // background: index 0
    out.Byte(0);  // no aspect ratio
    out.Table(ColoursOf(palettes_[static_cast<std::size_t>(global)]));
  } else {
    out.Byte(kEightBitColour);
    out.Byte(0);
    out.Byte(0);
  }
  // Loop forever.
  static const char kLoop[] = "NETSCAPE2.0";
  out.Byte(kExtension);
  out.Byte(kApplication);
  out.Byte(11);
  out.Bytes(reinterpret_cast<const std::uint8_t*>(kLoop), 11);
  out.Byte(3);
  out.Byte(1);
  out.Word(0);
  out.Byte(0);

  for (const Frame& f : frames_) {
    out.Byte(kExtension);
    out.Byte(kGraphicControl);
    out.Byte(4);
    out.Byte(kDoNotDispose | (f.transparent >= 0 ? kHasTransparent : 0));
    out.Word(f.delayCs);
    out.Byte(f.transparent >= 0 ? static_cast<unsigned>(f.transparent) : 0);
    out.Byte(0);
    out.Byte(kImage);
    out.Word(f.left);
    out.Word(f.top);
    out.Word(f.width);
    out.Word(f.height);
    if (f.palette == global) {
      out.Byte(0);
    } else {
      const std::vector<screen::PaletteColor> table =
          f.palette >= 0 ? ColoursOf(palettes_[static_cast<std::size_t>(f.palette)]) : f.table;
      out.Byte(kHasTable | SizeField(table.size()));
      out.Table(table);
    }
    out.Bytes(data_.data() + f.begin, f.end - f.begin);
  }
  out.Byte(kTrailer);
  if (!out.Flush()) {
    reason = std::strerror(out.error());
    return false;
  }
  return true;
}

}  // namespace headless
