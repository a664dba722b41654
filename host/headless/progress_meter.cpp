// The progress bar's line and when it is drawn.
#include "host/headless/progress_meter.hpp"

#include <algorithm>
#include <cmath>

namespace headless {
namespace {

constexpr double kQuietSeconds = 1.0;  // runs shorter than this show no bar
constexpr double kRedrawSeconds = 0.1;
constexpr int kBarWidth = 24;

// Rounds to whole seconds, with negatives as zero: 75.4 gives "1:15". Minutes do not roll over
// into hours, so 3600 gives "60:00".
std::string Clock(double seconds) {
  const auto whole = static_cast<long long>(std::llround(std::max(seconds, 0.0)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld", whole / 60, whole % 60);
  return buf;
}

}  // namespace

std::string FormatProgress(screen::ShowTime done, std::optional<screen::ShowTime> total,
                           std::int64_t frames, double wallSeconds) {
  char buf[160];
  if (!total || *total <= 0) {
    std::snprintf(buf, sizeof buf, "%7.1f s  %lld frames", screen::ToSeconds(done),
                  static_cast<long long>(frames));
    return buf;
  }
  // The clamp keeps `filled` within 0 to kBarWidth; a time past the total would otherwise make the
  // count of dashes negative.
  const double part = std::clamp(static_cast<double>(done) / static_cast<double>(*total), 0.0, 1.0);
  const int filled = static_cast<int>(part * kBarWidth);
  const std::string bar =
      std::string(static_cast<std::size_t>(filled), '#') + std::string(kBarWidth - filled, '-');
  // Assumes the rest runs at the average pace so far: 10 s of wall time at part 0.25 leaves 10 *
  // 0.75 / 0.25 = 30 s. At part 0 there is no pace to divide by.
  const std::string left = part > 0 ? Clock(wallSeconds * (1 - part) / part) : "-:--";
  std::snprintf(buf, sizeof buf, "[%s] %6.1f s of %.1f s  %lld frames  %s left", bar.c_str(),
                screen::ToSeconds(done), screen::ToSeconds(*total), static_cast<long long>(frames),
                left.c_str());
  return buf;
}

// start_ reads the member clock_, since the parameter has been moved from; this needs clock_
// declared before start_.
ProgressMeter::ProgressMeter(std::FILE* out, RecordingWindow window,
                             std::optional<screen::ShowTime> total, WallClock clock)
    : out_(out), window_(window), total_(total), clock_(std::move(clock)), start_(clock_()) {}

void ProgressMeter::OnPresent(const screen::Frame& frame) {
  // Frames before the window are not counted, but they still move the bar.
  if (frame.time >= window_.from) ++frames_;
  const double now = clock_();
  if (now - start_ < kQuietSeconds || now - lastDraw_ < kRedrawSeconds) return;
  lastDraw_ = now;
  shown_ = true;
  // The erase after the text removes what a longer earlier line left behind; with no newline, the
  // flush makes the line appear.
  std::fprintf(out_, "\r%s\x1b[K",
               FormatProgress(frame.time, total_, frames_, now - start_).c_str());
  std::fflush(out_);
}

void ProgressMeter::OnEnd(screen::ShowTime) {
  if (!shown_) return;
  std::fputs("\r\x1b[K", out_);
  std::fflush(out_);
}

}  // namespace headless
