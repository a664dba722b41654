// The clock: seconds since midnight as the era's timer reported them, derived from show time.
// The timer ticks 1193180 / 65536 (~18.2) times a second; a reading is the tick's start in whole
// hundredths of a second, as a single-precision real, and starts again at 0 at midnight.
#pragma once

#include <cstdint>

#include "screen/show_time.hpp"

namespace screen {

inline constexpr std::int64_t kTimerHz = 1193180;
inline constexpr std::int64_t kTimerDivisor = 65536;
inline constexpr std::int64_t kTicksPerDay = 1573040;  // 24 hours of ticks: 0x1800B0
inline constexpr double kTickSeconds = static_cast<double>(kTimerDivisor) / kTimerHz;

class Clock {
 public:
  // `startSeconds`: the reading's time of day (seconds since midnight) at show time 0.
  explicit Clock(double startSeconds = 12 * 3600.0);

  // Ticks since midnight at show time t.
  std::int64_t Ticks(ShowTime t) const;
  // The reading at show time t: hundredths since midnight, divided by 100.
  float Read(ShowTime t) const {
    return t >= last_.from && t < last_.until ? last_.reading : ReadAgain(t);
  }
  // The first show time at or after t at which the tick count changes.
  ShowTime NextTick(ShowTime t) const;

 private:
  // The reading at t, computed, and kept with its tick's span.
  float ReadAgain(ShowTime t) const;
  // The first show time of the tick that holds t (t > 0); before 0 when the tick began earlier.
  ShowTime TickStart(ShowTime t) const;

  // The reading changes only when the tick does (about 18 times a second) while the show may
  // read it tens of thousands of times a second: the last tick's show-time span and reading are
  // kept, and only a time outside that span computes the reading again.
  struct Span {
    ShowTime from = 1;
    ShowTime until = 0;  // empty until the first reading
    float reading = 0;
  };

  ShowTime start_;  // nanoseconds since midnight at show time 0
  mutable Span last_;
};

// "HH:MM:SS.hh" (hundredths optional) to seconds since midnight; false when malformed.
bool ParseTimeOfDay(const char* text, double& seconds);

}  // namespace screen
