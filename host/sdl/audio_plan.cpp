// The lateness policy of the sound stream: add silence when short, drop silence when far behind.
#include "host/sdl/audio_plan.hpp"

#include <algorithm>

namespace sdlhost {

AudioPlan PlanAudio(std::int64_t lateness, std::int64_t pending, bool silent) {
  AudioPlan plan;
  if (lateness < kLowLateness) {
    plan.silence = kTargetLateness - lateness;
  } else if (lateness > kLostLateness || (lateness > kHighLateness && silent)) {
    // Only samples rendered now can be left out: later ones may still gain a tone.
    plan.drop = std::min(lateness - kTargetLateness, std::max<std::int64_t>(pending, 0));
  }
  return plan;
}

}  // namespace sdlhost
