// The animated GIF recorder: frames timed by show time in centiseconds (see gif_writer.hpp),
// planned by GifFramePlanner, encoded by LzwEncoder and written by GifFile as they come.
#include "host/headless/gif_writer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace headless {
namespace {

constexpr std::int64_t kNanosPerCenti = screen::kNanosPerSecond / 100;
constexpr int kMaxDelayCs = 65535;  // a GIF delay is 16 bits

}  // namespace

GifWriter::GifWriter(RecordingWindow window, int minDelayCs, GifColours colours)
    : window_(window),
      minDelayCs_(std::max(minDelayCs, 1)),
      colours_(std::move(colours)),
      before_(std::make_unique<Picture>()) {}

GifWriter::~GifWriter() {
  if (fd_ >= 0) close(fd_);
}

bool GifWriter::Open(const hostcommon::OutputTarget& output, std::string& reason) {
  fd_ = open(output.writePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    reason = std::strerror(errno);
    return false;
  }
  path_ = output.name();
  file_.Begin(fd_, colours_);
  return true;
}

std::int64_t GifWriter::Centis(screen::ShowTime t) const {
  return (t - window_.from + kNanosPerCenti / 2) / kNanosPerCenti;
}

void GifWriter::OnPresent(const screen::Frame& frame) {
  if (fd_ < 0) return;
  if (frame.time < window_.from) {
    before_->Take(frame);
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
  held_->Take(frame);
}

void GifWriter::Picture::Take(const screen::Frame& frame) {
  palette = frame.palette;
  if (!taken) {
    pixels = frame.pixels;
    taken = true;
    return;
  }
  frame.changed.ForEachRun([&](int top, int bottom) {
    const auto at = static_cast<std::ptrdiff_t>(top) * screen::kWidth;
    std::memcpy(pixels.data() + at, frame.pixels.data() + at,
                static_cast<std::size_t>(bottom - top) * screen::kWidth);
  });
}

void GifWriter::OnEnd(screen::ShowTime t) {
  if (fd_ < 0) return;
  if (!held_) held_ = std::move(before_);
  WriteHeld(Centis(window_.EndOf(t)));
  if (fd_ < 0) return;  // a write failed on the way
  std::string reason;
  if (!file_.End(reason)) Fail(reason);
  if (fd_ >= 0 && close(fd_) != 0) Fail(std::strerror(errno));
  fd_ = -1;
}

void GifWriter::WriteHeld(std::int64_t endCs) {
  std::int64_t delay = std::max<std::int64_t>(endCs - heldStartCs_, 0);
  do {
    if (fd_ < 0) return;  // a write failed: nothing more is encoded
    // A still longer than one delay can hold goes on in frames that change nothing.
    const int part = static_cast<int>(std::min<std::int64_t>(delay, kMaxDelayCs));
    delay -= part;
    AddFrame(part);
  } while (delay > 0);
}

void GifWriter::AddFrame(int delayCs) {
  const Picture& held = *held_;
  planner_.Plan(held.pixels, held.palette, plan_);
  // A frame that changes nothing shown lengthens the one before instead, where its delay can.
  if (plan_.unchanged && file_.Lengthen(delayCs)) return;
  // The frame's codes, guessed from the codes a pixel of the frames so far took.
  const double pixels = static_cast<double>(plan_.pixels.size());
  const GifIndices indices =
      file_.Place(plan_, held.palette, pixels * (codes_ + 1) / (pixels_ + 8));
  data_.clear();
  encoder_.Encode(plan_.pixels.data(), plan_.pixels.size(), plan_.choices.data(),
                  indices.index.data(), indices.minCodeSize, plan_.preferred, data_);
  file_.Add(delayCs, data_);
  codes_ += static_cast<double>(encoder_.codes());
  pixels_ += pixels;
  ++framesWritten_;
  std::string reason;
  if (!file_.Ok(reason)) Fail(reason);
}

void GifWriter::Fail(const std::string& reason) {
  if (error_.empty()) error_ = path_ + ": " + reason;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace headless
