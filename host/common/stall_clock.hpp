// How long a watched program has taken nothing while it could have: the wall time since the
// count began, looked at once per turn of the waiting loop. A look that comes much later than
// a turn after the one before (more than kGapTurns turns) means this process itself was not
// running: a container paused, a cgroup freezer, SIGSTOP of the process group. The program was
// then frozen with it most likely, so the time cannot count against it and the count starts
// again from there. A program stopped alone is still timed, since the loop keeps turning.
#pragma once

#include <chrono>
#include <functional>

namespace hostcommon {

class StallClock {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kGapTurns = 5;

  // `turn`: the longest a loop waits between two looks; `now`: the clock (a fake in tests).
  explicit StallClock(std::chrono::milliseconds turn,
                      std::function<Clock::time_point()> now = Clock::now);

  // The program took something: the count starts again.
  void Restart();
  // The time counted so far, looked at now; once per turn.
  std::chrono::milliseconds Waited();

 private:
  std::chrono::milliseconds turn_;
  std::function<Clock::time_point()> now_;
  Clock::time_point start_, lastLook_;
};

}  // namespace hostcommon
