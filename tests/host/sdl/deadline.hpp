// A point on the wall clock that a bounded wait must not pass. The desktop tests run in real
// time, so every wait in them polls against one of these.
#pragma once

#include <algorithm>
#include <chrono>

namespace desktoptest {

class Deadline {
 public:
  using Clock = std::chrono::steady_clock;
  explicit Deadline(std::chrono::milliseconds within) : end_(Clock::now() + within) {}

  bool Passed() const { return Clock::now() >= end_; }
  // Milliseconds left, at least 0, at most `cap`: a timeout for poll().
  int MillisLeft(int cap = 1 << 30) const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, cap));
  }

 private:
  Clock::time_point end_;
};

}  // namespace desktoptest
