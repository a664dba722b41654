// The pace of show time against the wall clock, with rebasing after stalls.
#include "host/sdl/pacer.hpp"

namespace sdlhost {

Pacer::Nanos Pacer::SleepFor(screen::ShowTime now, WallClock::time_point wall) {
  const Nanos show{now};
  if (!anchored_) {
    origin_ = wall - show;
    anchored_ = true;
  }
  const Nanos ahead = (origin_ + show) - wall;
  if (ahead < -kStall) {
    origin_ = wall - show;
    ++rebases_;
    return Nanos::zero();
  }
  return ahead > kTolerance ? ahead : Nanos::zero();
}

}  // namespace sdlhost
