// The GIF container: header, tables, extensions and frames, written as they come (see
// gif_file.hpp).
#include "host/headless/gif_file.hpp"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <bitset>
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
constexpr int kMaxDelayCs = 65535;  // a GIF delay is 16 bits

}  // namespace

// Writes through a buffer to a file descriptor, remembering the first failure (after which it
// writes nothing more).
class GifFile::Output {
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
  // Writes what is buffered; false on the first failure.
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
  bool ok() const { return ok_; }
  int error() const { return error_; }

 private:
  int fd_;
  bool ok_ = true;
  int error_ = 0;
  std::vector<std::uint8_t> buffer_;
};

namespace {

// The size field of a table of n entries (a power of two from 2 to 256): n = 2^(field + 1).
unsigned SizeField(std::size_t n) {
  return static_cast<unsigned>(std::countr_zero(n) - 1);
}

constexpr std::size_t kMaxColours = GifColours::kMaxColours;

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

GifFile::GifFile() = default;
GifFile::~GifFile() = default;

void GifFile::Begin(int fd, GifColours colours) {
  out_ = std::make_unique<Output>(fd);
  colours_ = std::move(colours);
  if (colours_.added.size() > kMaxColours - screen::kAttributes)
    colours_.added.resize(kMaxColours - screen::kAttributes);
  table_ = ColoursOf(colours_.base);
  table_.insert(table_.end(), colours_.added.begin(), colours_.added.end());
  // One entry past the colours: a free index for the transparent symbol of frames that take
  // every colour of their palette.
  table_.resize(std::bit_ceil(table_.size() + 1), 0);

  Output& out = *out_;
  static const char kSignature[] = "GIF89a";
  out.Bytes(reinterpret_cast<const std::uint8_t*>(kSignature), 6);
  out.Word(screen::kWidth);
  out.Word(screen::kHeight);
  out.Byte(kHasTable | kEightBitColour | SizeField(table_.size()));
  out.Byte(0);  // background: index 0
  out.Byte(0);  // no aspect ratio
  out.Table(table_);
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
}

GifIndices GifFile::Place(const GifFramePlan& plan, const screen::Palette& palette, double codes) {
  placed_.left = plan.left;
  placed_.top = plan.top;
  placed_.width = plan.width;
  placed_.height = plan.height;
  placed_.transparent = plan.transparent;
  placed_.table.clear();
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
  const std::vector<screen::PaletteColor>* colours = &plan.table;
  std::vector<screen::PaletteColor> paletteColours;
  if (plan.paletteTable) {
    if (palette == colours_.base) return own;  // the global table as it is
    paletteColours = ColoursOf(palette);
    // A transparent symbol past the palette's colours takes an entry of a table twice as long.
    if (plan.transparent >= screen::kAttributes)
      paletteColours.resize(std::size_t{2} * screen::kAttributes, 0);
    colours = &paletteColours;
    ownBits += 24.0 * static_cast<double>(paletteColours.size());
  } else {
    ownBits += 24.0 * static_cast<double>(plan.table.size());
  }
  // The global table's indices: the first entry of each symbol's colour; the transparent
  // symbol at the lowest index that no other symbol takes.
  GifIndices global;
  std::bitset<kMaxColours> taken;
  bool held = true;
  for (unsigned left = plan.symbols; left != 0 && held; left &= left - 1) {
    const int symbol = std::countr_zero(left);
    if (symbol == plan.transparent) continue;
    const screen::PaletteColor c = (*colours)[static_cast<std::size_t>(symbol)];
    const std::size_t index =
        static_cast<std::size_t>(std::find(table_.begin(), table_.end(), c) - table_.begin());
    if (index >= screen::kAttributes + colours_.added.size()) {
      held = false;  // a colour the table lacks (or only its padding holds)
      break;
    }
    taken.set(index);
    global.index[static_cast<std::size_t>(symbol)] = static_cast<std::uint8_t>(index);
  }
  std::size_t transparent = 0;
  while (transparent < table_.size() && taken.test(transparent)) ++transparent;
  if (plan.transparent >= 0)
    global.index[static_cast<std::size_t>(plan.transparent)] =
        static_cast<std::uint8_t>(transparent);
  global.minCodeSize = MinCodeSize(highest(global));
  const bool fits = held && (plan.transparent < 0 || transparent < table_.size());
  if (fits && CodeBits(global.minCodeSize, codes) <= ownBits) {
    placed_.transparent = plan.transparent >= 0 ? static_cast<int>(transparent) : -1;
    return global;
  }
  placed_.table = *colours;
  return own;
}

void GifFile::Add(int delayCs, std::vector<std::uint8_t>& data) {
  WritePending();
  std::swap(pendingFrame_, placed_);
  pendingDelayCs_ = delayCs;
  pendingData_.swap(data);
  pending_ = true;
}

bool GifFile::Lengthen(int delayCs) {
  if (!pending_ || delayCs > kMaxDelayCs - pendingDelayCs_) return false;
  pendingDelayCs_ += delayCs;
  return true;
}

void GifFile::WritePending() {
  if (!pending_) return;
  pending_ = false;
  Output& out = *out_;
  const Placed& f = pendingFrame_;
  const int delayCs = pendingDelayCs_;
  const std::vector<std::uint8_t>& data = pendingData_;
  out.Byte(kExtension);
  out.Byte(kGraphicControl);
  out.Byte(4);
  out.Byte(kDoNotDispose | (f.transparent >= 0 ? kHasTransparent : 0));
  out.Word(delayCs);
  out.Byte(f.transparent >= 0 ? static_cast<unsigned>(f.transparent) : 0);
  out.Byte(0);
  out.Byte(kImage);
  out.Word(f.left);
  out.Word(f.top);
  out.Word(f.width);
  out.Word(f.height);
  if (f.table.empty()) {
    out.Byte(0);
  } else {
    out.Byte(kHasTable | SizeField(f.table.size()));
    out.Table(f.table);
  }
  out.Bytes(data.data(), data.size());
}

bool GifFile::Ok(std::string& reason) const {
  if (out_->ok()) return true;
  reason = std::strerror(out_->error());
  return false;
}

bool GifFile::End(std::string& reason) {
  WritePending();
  out_->Byte(kTrailer);
  out_->Flush();
  return Ok(reason);
}

}  // namespace headless
