#include "screen/speaker.hpp"

#include <algorithm>
#include <cmath>

#include "screen/clock.hpp"

namespace screen {

ShowTime TicksToShowTime(float ticks) {
  if (!(ticks > 0)) return 0;
  // A tone longer than a day is as good as endless; keep the arithmetic finite.
  const double seconds = std::min(static_cast<double>(ticks) * kTickSeconds, 86400.0);
  return FromSeconds(seconds);
}

ToneEvent Speaker::Queue(ShowTime now, int hz, float ticks) {
  ToneEvent tone{std::max(now, end_), TicksToShowTime(ticks), hz};
  end_ = tone.start + tone.duration;
  return tone;
}

}  // namespace screen
