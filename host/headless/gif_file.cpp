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

constexpr std::size_t kMaxColours = 256;
// The frames that take a palette as their table before it is the base one.
constexpr int kSettled = 8;
constexpr double kPaletteTableBits = 16 * 24;  // a local table of 16 colours

int MinCodeSize(unsigned highestIndex) {
  return std::max(2, static_cast<int>(std::bit_width(highestIndex)));
}

// The bits of `codes` codes with the minimum code size m, their widths growing from m + 1 to 12
// as the dictionary does.
double CodeBits(int m, double codes) {
  double bits = 0, made = 0;
  for (int width = m + 1; width <= 12 && made < codes; ++width) {
    const double first = width == m + 1 ? (1 << m) + 2 : 1 << (width - 1);
    const double band = width == 12 ? codes - made : std::min(codes - made, (1 << width) - first);
    bits += band * width;
    made += band;
  }
  return bits;
}

std::vector<screen::PaletteColor> ColoursOf(const screen::Palette& palette) {
  return {palette.colours().begin(), palette.colours().end()};
}

}  // namespace

GifIndices GifFile::Place(const GifFramePlan& plan, const screen::Palette& palette, double codes) {
  placed_ = {plan.left, plan.top, plan.width, plan.height, 0, plan.transparent, -1, {}, {}};
  // The highest index the frame's symbols take.
  const auto highest = [&](const GifIndices& indices) {
    unsigned top = 0;
    for (unsigned left = plan.symbols; left != 0; left &= left - 1)
      top = std::max<unsigned>(top, indices.index[std::countr_zero(left)]);
    return top;
  };
  // Its own table: each symbol's index is the symbol.
  GifIndices own;
  for (std::size_t i = 0; i < own.index.size(); ++i) own.index[i] = static_cast<std::uint8_t>(i);
  own.minCodeSize = MinCodeSize(highest(own));
  double ownBits = CodeBits(own.minCodeSize, codes);
  std::vector<screen::PaletteColor> colours = plan.table;
  int id = -1;
  if (plan.paletteTable) {
    colours = ColoursOf(palette);
    const auto known = std::find(palettes_.begin(), palettes_.end(), palette);
    id = static_cast<int>(known - palettes_.begin());
    if (known == palettes_.end()) {
      palettes_.push_back(palette);
      uses_.push_back(0);
    }
    if (base_ < 0 || id == base_) {
      placed_.palette = id;
      if (++uses_[static_cast<std::size_t>(id)] >= kSettled && base_ < 0) base_ = id;
      return own;
    }
    ownBits += kPaletteTableBits;
  } else {
    ownBits += 24.0 * static_cast<double>(plan.table.size());
  }
  if (base_ >= 0) {
    // The global table's indices: the base palette's where it has a symbol's colour, else the
    // added colours' (the ones it lacks added after them); the transparent symbol at the lowest
    // index of the base that no other symbol takes.
    const auto& base = palettes_[static_cast<std::size_t>(base_)].colours();
    std::vector<screen::PaletteColor> added = added_;
    GifIndices global;
    unsigned taken = 0;
    for (unsigned left = plan.symbols; left != 0; left &= left - 1) {
      const int symbol = std::countr_zero(left);
      if (symbol == plan.transparent) continue;
      const screen::PaletteColor c = colours[static_cast<std::size_t>(symbol)];
      std::size_t index =
          static_cast<std::size_t>(std::find(base.begin(), base.end(), c) - base.begin());
      if (index == base.size()) {
        const auto at = std::find(added.begin(), added.end(), c);
        index = base.size() + static_cast<std::size_t>(at - added.begin());
        if (at == added.end()) added.push_back(c);
      } else {
        taken |= 1u << index;
      }
      global.index[static_cast<std::size_t>(symbol)] =
          static_cast<std::uint8_t>(std::min<std::size_t>(index, kMaxColours - 1));
    }
    const int transparent = std::countr_one(taken);
    if (plan.transparent >= 0)
      global.index[static_cast<std::size_t>(plan.transparent)] =
          static_cast<std::uint8_t>(transparent);
    global.minCodeSize = MinCodeSize(highest(global));
    const bool fits = base.size() + added.size() <= kMaxColours &&
                      (plan.transparent < 0 || transparent < screen::kAttributes);
    if (fits && CodeBits(global.minCodeSize, codes) <= ownBits) {
      added_ = std::move(added);
      placed_.transparent = plan.transparent >= 0 ? transparent : -1;
      return global;
    }
  }
  if (plan.paletteTable) {
    placed_.palette = id;
    ++uses_[static_cast<std::size_t>(id)];
  } else {
    placed_.table = plan.table;
  }
  return own;
}

void GifFile::Add(int delayCs, const std::vector<std::uint8_t>& data) {
  placed_.delayCs = delayCs;
  placed_.data.assign(data.begin(), data.end());  // no more room than it takes
  frames_.push_back(std::move(placed_));
}

int GifFile::Global() const {
  if (base_ >= 0) return base_;
  // The palette the most frames take as their table.
  int global = -1;
  for (std::size_t i = 0; i < uses_.size(); ++i)
    if (global < 0 || uses_[i] > uses_[static_cast<std::size_t>(global)])
      global = static_cast<int>(i);
  return global;
}

bool GifFile::WriteTo(int fd, std::string& reason) const {
  const int global = Global();
  Output out(fd);
  static const char kSignature[] = "GIF89a";
  out.Bytes(reinterpret_cast<const std::uint8_t*>(kSignature), 6);
  out.Word(screen::kWidth);
  out.Word(screen::kHeight);
  if (global >= 0) {
    std::vector<screen::PaletteColor> table =
        ColoursOf(palettes_[static_cast<std::size_t>(global)]);
    table.insert(table.end(), added_.begin(), added_.end());
    table.resize(std::bit_ceil(table.size()), 0);
    out.Byte(kHasTable | kEightBitColour | SizeField(table.size()));
    out.Byte(0);  // background: index 0
    out.Byte(0);  // no aspect ratio
    out.Table(table);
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
    if (f.palette >= 0 ? f.palette == global : f.table.empty()) {
      out.Byte(0);
    } else {
      const std::vector<screen::PaletteColor> table =
          f.palette >= 0 ? ColoursOf(palettes_[static_cast<std::size_t>(f.palette)]) : f.table;
      out.Byte(kHasTable | SizeField(table.size()));
      out.Table(table);
    }
    out.Bytes(f.data.data(), f.data.size());
  }
  out.Byte(kTrailer);
  if (!out.Flush()) {
    reason = std::strerror(out.error());
    return false;
  }
  return true;
}

}  // namespace headless
