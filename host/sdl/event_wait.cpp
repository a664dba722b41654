// SDL's wait for an event with nothing taken from the queue. With only video and audio started
// (no joysticks or sensors to poll), SDL waits in the video driver itself: on X11 a poll of the
// display's connection, with no timer of its own.
#include "host/sdl/event_wait.hpp"

#include <SDL.h>

#include <algorithm>

namespace sdlhost {

bool WaitForWindowEvent(std::int64_t nanos) {
  const std::int64_t ms = std::max<std::int64_t>((nanos + 500'000) / 1'000'000, 1);
  return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<std::int64_t>(ms, 1'000))) == 1;
}

}  // namespace sdlhost
