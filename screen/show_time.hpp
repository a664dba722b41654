// Show time: the one timeline every service reads and advances, in nanoseconds since the show
// began, and the 60 Hz refresh grid that frames are presented on.
#pragma once

#include <cstdint>

namespace screen {

using ShowTime = std::int64_t;

inline constexpr ShowTime kNanosPerSecond = 1'000'000'000;
inline constexpr int kRefreshHz = 60;

constexpr double ToSeconds(ShowTime t) {
  return static_cast<double>(t) / kNanosPerSecond;
}
constexpr ShowTime FromMicros(std::int64_t us) {
  return us * 1000;
}
ShowTime FromSeconds(double seconds);

// One refresh, rounded up to the nanosecond: no two slot starts are further apart.
inline constexpr ShowTime kRefreshInterval = (kNanosPerSecond + kRefreshHz - 1) / kRefreshHz;

// The refresh interval that holds `t`: slot n spans [n / 60 s, (n + 1) / 60 s).
constexpr std::int64_t RefreshSlot(ShowTime t) {
  return t >= 0 ? t * kRefreshHz / kNanosPerSecond : -1;
}
// The first nanosecond of slot n.
constexpr ShowTime RefreshSlotStart(std::int64_t slot) {
  return (slot * kNanosPerSecond + kRefreshHz - 1) / kRefreshHz;
}

}  // namespace screen
