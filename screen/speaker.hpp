// The speaker's tone queue. A tone call waits while an earlier tone still sounds, then queues
// the new tone to follow it without a gap; durations are in timer ticks of 65536/1193180 s.
#pragma once

#include "screen/show_time.hpp"

namespace screen {

struct ToneEvent {
  ShowTime start = 0;     // when the tone begins
  ShowTime duration = 0;  // how long it sounds
  int hz = 0;             // square-wave frequency
  bool operator==(const ToneEvent&) const = default;
};

class Speaker {
 public:
  // The show time until which a new tone call must wait: the end of the tone now sounding.
  ShowTime BusyUntil() const { return end_; }
  // Queues a tone at `now` (after the wait): it starts at now, or when the last tone ends.
  ToneEvent Queue(ShowTime now, int hz, float ticks);

 private:
  ShowTime end_ = 0;
};

// A duration in timer ticks as show time; negative and non-finite durations are 0.
ShowTime TicksToShowTime(float ticks);

}  // namespace screen
