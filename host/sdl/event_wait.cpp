// A poll of the X connection, or SDL's wait for an event with nothing taken from the queue.
#include "host/sdl/event_wait.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <ctime>

namespace sdlhost {

EventWait::EventWait(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11)
    display_ = info.info.x11.display;
}

bool EventWait::Wait(std::int64_t nanos) const {
  nanos = std::max<std::int64_t>(nanos, 0);
  auto* const display = static_cast<Display*>(display_);
  if (display == nullptr) {
    // SDL's own wait has a grain of a millisecond.
    const std::int64_t ms = std::clamp<std::int64_t>((nanos + 500'000) / 1'000'000, 1, 1'000);
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) == 1;
  }
  // Events already read from the connection, or already in SDL's queue, end the wait at once;
  // this also sends whatever requests are still buffered.
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XEventsQueued(display, QueuedAfterFlush) > 0)
    return true;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  const timespec timeout{static_cast<std::time_t>(nanos / 1'000'000'000),
                         static_cast<long>(nanos % 1'000'000'000)};
  return ppoll(&connection, 1, &timeout, nullptr) > 0;
}

}  // namespace sdlhost
