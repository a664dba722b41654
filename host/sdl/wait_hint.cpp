// The wait hint's two states, plain and hinting, and when each is entered.
#include "host/sdl/wait_hint.hpp"

#include "host/common/glosses.hpp"

namespace sdlhost {

std::optional<std::string> WaitHint::TitleAt(screen::ShowTime now, bool paused) {
  if (paused) {
    hinting_ = false;  // resuming sets the plain title
    return std::nullopt;
  }
  const bool still = now - moved_ >= kStill;
  if (still == hinting_) return std::nullopt;
  hinting_ = still;
  return still ? std::string(hostcommon::WaitingTitleGloss().lithuanian) : std::string(kTitle);
}

}  // namespace sdlhost
