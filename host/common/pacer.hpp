// Keeps wall time in step with show time, for every host that plays in real time: says how long
// to sleep so that the wall clock reaches the show's `now`. The show may run a little ahead (it is
// then slept back into step) or a little behind (it then runs unslept until it has caught up);
// after a stall that leaves it far behind (a slow machine, a frozen tab) the pace starts afresh
// from the present instead of racing through the missed time. It says when the show has run so
// long without sleeping that a host with one thread (the page) must yield, and it pauses: while
// paused no show time is due, and on resume the show goes on from where it was, nothing caught
// up. A show that starts from a moment (gone to by a replay) is paced from that moment: any show
// time before it is due at once, and the pace is anchored on the moment itself, however long
// before it the last frame was. Pure: the host passes in its monotonic wall clock, in nanoseconds.
#pragma once

#include <cstdint>

#include "screen/show_time.hpp"

namespace hostcommon {

class Pacer {
 public:
  using Nanos = std::int64_t;  // wall time and durations, in nanoseconds

  // Sleeps shorter than this are not worth a trip to the scheduler.
  static constexpr Nanos kTolerance = 1'000'000;
  // Falling behind by more than this is a stall: the pace is rebased.
  static constexpr Nanos kStall = 250'000'000;
  // The longest the show may run without yielding to a single-threaded host.
  static constexpr Nanos kLongestRun = 40'000'000;
  // While paused, how long to sleep before asking again.
  static constexpr Nanos kPausedSleep = 16'000'000;

  // Paced from show time `from` (0: the show's start).
  explicit Pacer(screen::ShowTime from = 0) : from_(from) {}

  // How long to sleep at wall time `wall` so that the wall clock reaches show time `now`; zero
  // when it is within the tolerance or behind, or before `from`; kPausedSleep while paused. The
  // first call (outside a pause) anchors show time to the wall: `now` to `wall`, or `from` when
  // `now` is before it.
  Nanos SleepFor(screen::ShowTime now, Nanos wall);

  // The wall time at which show time `t` is due; meaningful once SleepFor has anchored the pace.
  Nanos WallAt(screen::ShowTime t) const { return origin_ + t; }

  // The host has had its turn (a sleep or a yield ended) at `wall`.
  void Yielded(Nanos wall) { lastYield_ = wall; }
  // True when the show has kept the host waiting too long and must yield now.
  bool MustYield(Nanos wall) const { return wall - lastYield_ > kLongestRun; }

  // Stops show time from falling due at `wall`, until Resume; a second Pause is ignored.
  void Pause(Nanos wall);
  // Goes on at `wall` as if the pause had not been: the show time due when it began is due now.
  void Resume(Nanos wall);
  bool paused() const { return paused_; }

  // How many times the pace was rebased after a stall.
  int rebases() const { return rebases_; }

 private:
  screen::ShowTime from_;
  bool anchored_ = false;
  bool paused_ = false;
  Nanos origin_ = 0;  // the wall time of show time 0
  Nanos lastYield_ = 0;
  Nanos pausedAt_ = 0;
  int rebases_ = 0;
};

}  // namespace hostcommon
