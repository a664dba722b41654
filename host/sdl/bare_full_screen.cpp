// A window manager is there when the root window names a supporting window that exists (the
// EWMH check every current manager sets); without one, the window's geometry is set directly.
#include "host/sdl/bare_full_screen.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace sdlhost {
namespace {

bool ManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool runs = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32 && count == 1) {
    const Window supporting = *reinterpret_cast<Window*>(data);
    XWindowAttributes attributes{};
    // A manager that died leaves the property behind, naming a window that is gone.
    runs = supporting != None && XGetWindowAttributes(display, supporting, &attributes) != 0;
  }
  if (data) XFree(data);
  return runs;
}

// The window's place and size before it went full screen.
SDL_Rect gWindowed{};

}  // namespace

void SetFullScreen(SDL_Window* window, bool full) {
  const bool wasFull = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (full && !wasFull) {
    SDL_GetWindowPosition(window, &gWindowed.x, &gWindowed.y);
    SDL_GetWindowSize(window, &gWindowed.w, &gWindowed.h);
  }
  SDL_SetWindowFullscreen(window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  if (ManagerRuns(display)) return;
  SDL_Rect place = gWindowed;
  if (full && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &place) != 0) return;
  if (!full && (!wasFull || place.w <= 0 || place.h <= 0)) return;
  XMoveResizeWindow(display, info.info.x11.window, place.x, place.y, static_cast<unsigned>(place.w),
                    static_cast<unsigned>(place.h));
  if (full) XRaiseWindow(display, info.info.x11.window);
  XFlush(display);
}

}  // namespace sdlhost
