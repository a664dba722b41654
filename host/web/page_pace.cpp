// The pace of show time against the page's clock, with rebasing after stalls.
#include "host/web/page_pace.hpp"

namespace webhost {

double PagePace::SleepMs(screen::ShowTime now, double pageMs) {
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

}  // namespace webhost
