// The animated GIF recorder: changed rectangles, colour tables and centisecond delays (see
// gif_writer.hpp), written with giflib's encoder.
#include "host/headless/gif_writer.hpp"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "screen/pixel_table.hpp"

namespace headless {
namespace {

constexpr std::int64_t kNanosPerCenti = screen::kNanosPerSecond / 100;
constexpr int kMaxDelayCs = 65535;  // a GIF delay is 16 bits

struct MapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

ColourMap MakeMap(const screen::Palette& palette) {
  const auto colours = screen::PixelTable(palette.colours(), [](screen::Rgb8 c) {
    return GifColorType{c.r, c.g, c.b};
  });
  return ColourMap(GifMakeMapObject(screen::kAttributes, colours.data()));
}

// The set of attributes one screen row uses, a bit for each.
unsigned AttributesIn(const std::uint8_t* row) {
  unsigned used = 0;
  for (int x = 0; x < screen::kWidth; ++x) used |= 1u << (row[x] & 15);
  return used;
}

// giflib's fault in words; a failed write in the system's ("No space left on device").
std::string GifFault(int fault) {
  if (fault == E_GIF_ERR_WRITE_FAILED || fault == E_GIF_ERR_DISK_IS_FULL ||
      fault == E_GIF_ERR_CLOSE_FAILED)
    return std::strerror(errno);
  return GifErrorString(fault);
}

}  // namespace

GifWriter::GifWriter(RecordingWindow window, int minDelayCs)
    : window_(window),
      minDelayCs_(std::max(minDelayCs, 1)),
      before_(std::make_unique<Picture>()),
      shownPixels_(std::make_unique<Picture>()),
      rowUse_(screen::kHeight, 0) {}

GifWriter::~GifWriter() {
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

bool GifWriter::Open(const std::string& writePath, const std::string& name, std::string& reason) {
  const int fd = open(writePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  int status = 0;
  gif_ = EGifOpenFileHandle(fd, &status);
  if (gif_ == nullptr) {
    close(fd);
    reason = GifErrorString(status);
    return false;
  }
  EGifSetGifVersion(gif_, true);
  path_ = name;
  return true;
}

std::int64_t GifWriter::Centis(screen::ShowTime t) const {
  return (t - window_.from + kNanosPerCenti / 2) / kNanosPerCenti;
}

void GifWriter::OnPresent(const screen::Frame& frame) {
  if (gif_ == nullptr) return;
  if (frame.time < window_.from) {
    before_->pixels = frame.pixels;
    before_->palette = frame.palette;
    return;
  }
  if (window_.until && frame.time >= *window_.until) return;
  if (!held_) {
    held_ = std::move(before_);
    heldStartCs_ = 0;
  }
  const std::int64_t cs = Centis(frame.time);
  if (cs - heldStartCs_ >= minDelayCs_) {
    WriteHeld(cs);
    heldStartCs_ = cs;
  }
  held_->pixels = frame.pixels;
  held_->palette = frame.palette;
}

void GifWriter::OnEnd(screen::ShowTime t) {
  if (gif_ == nullptr) return;
  if (!held_) held_ = std::move(before_);
  WriteHeld(Centis(window_.EndOf(t)));
  Close();
}

void GifWriter::WriteHeld(std::int64_t endCs) {
  const Picture& held = *held_;
  std::int64_t delay = std::max<std::int64_t>(endCs - heldStartCs_, 0);
  const int firstDelay = static_cast<int>(std::min<std::int64_t>(delay, kMaxDelayCs));
  delay -= firstDelay;

  if (framesWritten_ == 0) {
    // The whole screen, in the global table's colours.
    if (!WriteHeader(held.palette)) return;
    shownPixels_->pixels = held.pixels;
    shownPixels_->palette = held.palette;
    for (int y = 0; y < screen::kHeight; ++y)
      rowUse_[y] = AttributesIn(held.pixels.data() + std::ptrdiff_t{y} * screen::kWidth);
    rows_.assign(held.pixels.begin(), held.pixels.end());
    if (!WriteImage(0, 0, screen::kWidth, screen::kHeight, rows_.data(), held.palette,
                    NO_TRANSPARENT_COLOR, firstDelay))
      return;
  } else if (!WriteChanges(held, firstDelay)) {
    return;
  }
  // A still longer than one delay can hold: transparent 1x1 frames for the rest.
  while (delay > 0) {
    const int part = static_cast<int>(std::min<std::int64_t>(delay, kMaxDelayCs));
    delay -= part;
    std::uint8_t pixel = 0;
    if (!WriteImage(0, 0, 1, 1, &pixel, held.palette, 0, part)) return;
  }
}

// After each frame the GIF shows every pixel in the colour its attribute has in that frame's
// palette (a frame stores every pixel whose colour changed), so what it shows is kept as the
// last frame's attributes and palette. A row whose attributes are the same and none of whose
// attributes changed colour is skipped by one comparison; only the other rows are looked at
// pixel by pixel, for the rectangle of changed colours and the attributes it uses.
bool GifWriter::WriteChanges(const Picture& held, int delayCs) {
  Picture& shown = *shownPixels_;
  unsigned recoloured = 0;
  const auto& now = held.palette.colours();
  const auto& before = shown.palette.colours();
  for (int a = 0; a < screen::kAttributes; ++a)
    if (now[a] != before[a]) recoloured |= 1u << a;
  int left = screen::kWidth, right = -1, top = screen::kHeight, bottom = -1;
  unsigned used = 0;
  changedRows_.clear();
  for (int y = 0; y < screen::kHeight; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * screen::kWidth;
    const std::uint8_t* row = held.pixels.data() + at;
    std::uint8_t* was = shown.pixels.data() + at;
    const bool same = std::memcmp(row, was, screen::kWidth) == 0;
    if (same && (rowUse_[y] & recoloured) == 0) continue;
    changedRows_.push_back(y);
    bool any = false;
    for (int x = 0; x < screen::kWidth; ++x) {
      if (now[row[x] & 15] == before[was[x] & 15]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      used |= 1u << (row[x] & 15);
      any = true;
    }
    if (any) {
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (right < 0) left = right = top = bottom = 0;  // nothing changed: one transparent pixel
  int transparent = NO_TRANSPARENT_COLOR;
  for (int a = 0; a < screen::kAttributes && transparent == NO_TRANSPARENT_COLOR; ++a)
    if ((used & (1u << a)) == 0) transparent = a;
  const int width = right - left + 1, height = bottom - top + 1;
  rows_.resize(static_cast<std::size_t>(width) * height);
  std::uint8_t* out = rows_.data();
  for (int y = top; y <= bottom; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * screen::kWidth;
    const std::uint8_t* row = held.pixels.data() + at;
    const std::uint8_t* was = shown.pixels.data() + at;
    for (int x = left; x <= right; ++x) {
      const bool changed = now[row[x] & 15] != before[was[x] & 15];
      *out++ = changed || transparent == NO_TRANSPARENT_COLOR
                   ? row[x]
                   : static_cast<std::uint8_t>(transparent);
    }
  }
  // What the GIF shows now: the rows looked at take the frame's attributes.
  for (const int y : changedRows_) {
    const std::size_t at = static_cast<std::size_t>(y) * screen::kWidth;
    std::memcpy(shown.pixels.data() + at, held.pixels.data() + at, screen::kWidth);
    rowUse_[y] = AttributesIn(held.pixels.data() + at);
  }
  shown.palette = held.palette;
  return WriteImage(left, top, width, height, rows_.data(), held.palette, transparent, delayCs);
}

bool GifWriter::WriteHeader(const screen::Palette& palette) {
  global_ = palette;
  const ColourMap map = MakeMap(palette);
  static const GifByteType kLoopApp[] = "NETSCAPE2.0";
  static const GifByteType kLoopForever[] = {1, 0, 0};
  if (EGifPutScreenDesc(gif_, screen::kWidth, screen::kHeight, 8, 0, map.get()) == GIF_ERROR ||
      EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, kLoopApp) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 3, kLoopForever) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    Fail(GifFault(gif_->Error));
    return false;
  }
  return true;
}

bool GifWriter::WriteImage(int left, int top, int width, int height, const std::uint8_t* rows,
                           const screen::Palette& palette, int transparent, int delayCs) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delayCs;
  control.TransparentColor = transparent;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  const ColourMap local = palette == global_ ? nullptr : MakeMap(palette);
  if (!local && gif_->Image.ColorMap != nullptr) {
    // giflib keeps its own copy of the last frame's local table and, given none for this frame,
    // drops that copy without freeing it.
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_ERROR &&
            EGifPutImageDesc(gif_, left, top, width, height, false, local.get()) != GIF_ERROR;
  // giflib masks the row it is given in place, so it gets a copy.
  std::vector<GifPixelType> row(static_cast<std::size_t>(width));
  for (int y = 0; ok && y < height; ++y) {
    std::copy_n(rows + static_cast<std::size_t>(y) * width, width, row.begin());
    ok = EGifPutLine(gif_, row.data(), width) != GIF_ERROR;
  }
  if (!ok) {
    Fail(GifFault(gif_->Error));
    return false;
  }
  ++framesWritten_;
  return true;
}

void GifWriter::Fail(const std::string& reason) {
  if (error_.empty()) error_ = path_ + ": " + reason;
  EGifCloseFile(gif_, nullptr);
  gif_ = nullptr;
}

void GifWriter::Close() {
  int status = 0;
  const int result = EGifCloseFile(gif_, &status);
  gif_ = nullptr;
  if (result == GIF_ERROR && error_.empty()) error_ = path_ + ": " + GifFault(status);
}

}  // namespace headless
