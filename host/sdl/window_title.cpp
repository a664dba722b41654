#include "host/sdl/window_title.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace sdlhost {

void SetTitle(SDL_Window* window, const char* title) {
  SDL_SetWindowTitle(window, title);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  char* list[] = {const_cast<char*>(title)};
  XTextProperty name{};
  // XStdICCTextStyle: STRING when every character is Latin-1, else COMPOUND_TEXT; a negative
  // result is a title Xlib cannot convert, which keeps what SDL wrote.
  if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &name) < 0) return;
  XSetWMName(display, info.info.x11.window, &name);
  XFree(name.value);
  XFlush(display);
}

}  // namespace sdlhost
