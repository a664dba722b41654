// The wait hint's two states, plain and hinting, and when each is entered.
#include "host/sdl/wait_hint.hpp"

namespace sdlhost {

const char* WaitHint::TitleAt(screen::ShowTime now, bool paused) {
  if (paused) {
    hinting_ = false;  // resuming sets the plain title
    return nullptr;
  }
  const bool still = now - moved_ >= kStill;
  if (still == hinting_) return nullptr;
  hinting_ = still;
  return still ? kWaitingTitle : kTitle;
}

}  // namespace sdlhost
