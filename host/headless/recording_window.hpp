// The stretch of show time a recording covers: from --from (0 by default) to the end of the run,
// or to --until when the run is stopped there. Recorders that write the picture or the sound
// over time (GIF, WAV, video) share it, so their files start and end at the same moments.
#pragma once

#include <algorithm>
#include <optional>

#include "screen/show_time.hpp"

namespace headless {

struct RecordingWindow {
  screen::ShowTime from = 0;
  std::optional<screen::ShowTime> until;

  // Where a recording of a run that ended at show time t ends: never before `from`, never
  // after `until`.
  screen::ShowTime EndOf(screen::ShowTime t) const {
    if (until) t = std::min(t, *until);
    return std::max(t, from);
  }
};

}  // namespace headless
