// Keeps wall time in step with show time: says how long to sleep so that the wall clock reaches
// the show's `now`. The show may run a little ahead (it is then slept back into step) or a little
// behind (it then runs unslept until it has caught up); after a stall that leaves it far behind,
// the pace starts afresh from the present instead of racing through the missed time. Pure:
// the wall clock is passed in, so the arithmetic is tested without sleeping.
#pragma once

#include <chrono>

#include "screen/show_time.hpp"

namespace sdlhost {

class Pacer {
 public:
  using WallClock = std::chrono::steady_clock;
  using Nanos = std::chrono::nanoseconds;

  // Sleeps shorter than this are not worth a trip to the scheduler.
  static constexpr Nanos kTolerance = std::chrono::milliseconds(1);
  // Falling behind by more than this is a stall: the pace is rebased.
  static constexpr Nanos kStall = std::chrono::milliseconds(250);

  // How long to sleep at wall time `wall` so that the wall clock reaches show time `now`; zero
  // when it is within the tolerance or behind. The first call anchors show time to the wall.
  Nanos SleepFor(screen::ShowTime now, WallClock::time_point wall);

  // The wall time at which show time `t` is due; meaningful once SleepFor has anchored the pace.
  WallClock::time_point WallAt(screen::ShowTime t) const { return origin_ + Nanos(t); }

  // How many times the pace was rebased after a stall.
  int rebases() const { return rebases_; }

 private:
  bool anchored_ = false;
  WallClock::time_point origin_{};  // the wall time of show time 0
  int rebases_ = 0;
};

}  // namespace sdlhost
