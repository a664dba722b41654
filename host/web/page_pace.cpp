// The pace of show time against the page's clock, with rebasing after stalls and pauses that
// hold the mapping.
#include "host/web/page_pace.hpp"

namespace webhost {

double PagePace::SleepMs(screen::ShowTime now, double pageMs) {
  if (paused_) return kPausedSleepMs;
  const double showMs = static_cast<double>(now) / 1e6;
  if (!anchored_) {
    originMs_ = pageMs - showMs;
    lastYieldMs_ = pageMs;
    anchored_ = true;
  }
  const double ahead = originMs_ + showMs - pageMs;
  if (ahead < -kStallMs) {
    originMs_ = pageMs - showMs;
    ++rebases_;
    return 0;
  }
  return ahead > kToleranceMs ? ahead : 0;
}

void PagePace::Pause(double pageMs) {
  if (paused_) return;
  paused_ = true;
  pausedAtMs_ = pageMs;
}

void PagePace::Resume(double pageMs) {
  if (!paused_) return;
  paused_ = false;
  if (pageMs > pausedAtMs_) originMs_ += pageMs - pausedAtMs_;
  lastYieldMs_ = pageMs;
}

}  // namespace webhost
