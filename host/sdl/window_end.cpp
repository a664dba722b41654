// The window's end: its X id from SDL, handed to the X error handlers and watched.
#include "host/sdl/window_end.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include "host/sdl/x11_window.hpp"
#include "host/sdl/x_errors.hpp"

namespace sdlhost {

WindowEnd::WindowEnd(std::unique_ptr<ForeignWindowSize> own) : own_(std::move(own)) {}
WindowEnd::~WindowEnd() = default;

std::unique_ptr<WindowEnd> WindowEnd::Watch(SDL_Window* window, bool foreign) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  DrawInto(info.info.x11.window);
  return std::unique_ptr<WindowEnd>(
      new WindowEnd(foreign ? nullptr : ForeignWindowSize::Watch(info.info.x11.window)));
}

bool WindowEnd::Ended() {
  if (own_) (void)own_->Changed();  // its sizes are SDL's to follow; a DestroyNotify is noted
  return XWindowGone() || !XFault().empty();
}

}  // namespace sdlhost
