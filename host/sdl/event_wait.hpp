// The desktop host's one wait: until a window event arrives or a time has passed. On X11 it is a
// single poll of the display's connection (after a look at what Xlib and SDL already hold), so
// that a frame's sleep and the window's events cost one wake-up and a couple of system calls,
// not a sleep and a round of event pumps; elsewhere it is SDL's wait for an event. A stop signal
// ends the poll early.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace sdlhost {

class EventWait {
 public:
  // Waits on `window`'s display connection where it is an X11 one.
  explicit EventWait(SDL_Window* window);

  // Waits up to `nanos` for an event; true when one is queued (it is left for the next pump).
  bool Wait(std::int64_t nanos) const;

 private:
  void* display_ = nullptr;  // the window's Xlib display; null: SDL's own wait
};

}  // namespace sdlhost
