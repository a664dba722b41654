// The pace of show time against the wall clock, with rebasing after stalls and pauses.
#include "host/common/pacer.hpp"

#include <algorithm>

namespace hostcommon {

Pacer::Nanos Pacer::SleepFor(screen::ShowTime now, Nanos wall) {
  if (paused_) return kPausedSleep;
  if (!anchored_) {
    origin_ = wall - std::max(now, from_);
    lastYield_ = wall;
    anchored_ = true;
  }
  // What comes before the moment the show is paced from is not behind: it is shown at once.
  if (now < from_) return 0;
  const Nanos ahead = (origin_ + now) - wall;
  if (ahead < -kStall) {
    origin_ = wall - now;
    ++rebases_;
    return 0;
  }
  return ahead > kTolerance ? ahead : 0;
}

void Pacer::Pause(Nanos wall) {
  if (paused_) return;
  paused_ = true;
  pausedAt_ = wall;
}

void Pacer::Resume(Nanos wall) {
  if (!paused_) return;
  paused_ = false;
  if (anchored_) origin_ += wall - pausedAt_;
  lastYield_ = wall;
}

}  // namespace hostcommon
