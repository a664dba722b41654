// The desktop host's one wait: until a window event arrives or a time has passed, in a single
// poll of the display connection (SDL's wait for an event), so that a frame's sleep and the
// window's events cost one wake-up, not a sleep and a round of event pumps.
#pragma once

#include <cstdint>

namespace sdlhost {

// Waits up to `nanos` (to the nearest millisecond, the wait's grain) for an event to be queued;
// true when one is (it is left in the queue for the next pump).
bool WaitForWindowEvent(std::int64_t nanos);

}  // namespace sdlhost
