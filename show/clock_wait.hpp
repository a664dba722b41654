// Clock differences across midnight. The clock counts seconds since midnight and starts again
// at 0, so a plain difference of two readings turns negative when a wait spans midnight; the
// elapsed time adds the day back, so such a wait ends when it should rather than never.
#pragma once

namespace show {

inline constexpr float kSecondsPerDay = 86400.0f;

// Seconds from the reading `start` to the later reading `now`.
inline float ClockElapsed(float start, float now) {
  const float elapsed = now - start;
  return elapsed < 0 ? elapsed + kSecondsPerDay : elapsed;
}

}  // namespace show
