// How far the sound runs behind show time, and what to do about it. The samples handed to the
// audio device form one continuous stream whose sample n sounds show time n / 48000 s shifted by
// a fixed offset; that offset only moves when this plan says so: silence is added when the
// device is about to run dry (at the start, and after a stall), and silent samples are dropped
// when the device has fallen far behind (its clock is slower than the wall's). Sound that is
// playing is never cut, except after a stall so long that keeping its sound would leave
// everything after it late. Pure arithmetic on sample counts at 48 kHz.
#pragma once

#include <cstdint>

namespace sdlhost {

struct AudioPlan {
  std::int64_t silence = 0;  // samples of silence to queue before the next rendered ones
  std::int64_t drop = 0;     // rendered samples to leave out of the stream
  bool operator==(const AudioPlan&) const = default;
};

// The lateness aimed at: about 20 ms between a sample's show time and its entry into the
// device's buffer (whose own length comes on top).
inline constexpr std::int64_t kTargetLateness = 960;
// Below this the device may run dry before the next samples come: silence is added.
inline constexpr std::int64_t kLowLateness = 240;
// Above this, samples that are silent are dropped to come back to the target: about 35 ms,
// enough above the target that the device's own buffer (10 ms, taken from the queue at once)
// and the pieces the queue is filled in do not trigger it.
inline constexpr std::int64_t kHighLateness = 1680;
// Above this, samples are dropped even while a tone sounds.
inline constexpr std::int64_t kLostLateness = 24000;

// `lateness`: by how many samples the next sample to render would sound after its show time if
// it were queued now (the samples still queued minus the samples until its show time comes).
// `pending`: how many samples are ready to be rendered; `silent`: whether they are all silence.
AudioPlan PlanAudio(std::int64_t lateness, std::int64_t pending, bool silent);

}  // namespace sdlhost
