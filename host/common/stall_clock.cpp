// Counting a watched program's stall without the time this process was stopped.
#include "host/common/stall_clock.hpp"

#include <utility>

namespace hostcommon {

StallClock::StallClock(std::chrono::milliseconds turn, std::function<Clock::time_point()> now)
    : turn_(turn), now_(std::move(now)), start_(now_()), lastLook_(start_) {}

void StallClock::Restart() {
  start_ = lastLook_ = now_();
}

std::chrono::milliseconds StallClock::Waited() {
  const Clock::time_point now = now_();
  if (now - lastLook_ > turn_ * kGapTurns) start_ = now;  // we were stopped: nothing counts
  lastLook_ = now;
  return std::chrono::duration_cast<std::chrono::milliseconds>(now - start_);
}

}  // namespace hostcommon
