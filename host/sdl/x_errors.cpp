// Xlib's error handlers: flags and one kept line, set from inside the handlers (which may make no
// request of the display they report on), read by the host at its next turn.
#include "host/sdl/x_errors.hpp"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "host/common/stop_signals.hpp"

namespace sdlhost {
namespace {

std::atomic<unsigned long> gWindow{0};
std::atomic<bool> gGone{false};
std::atomic<bool> gReleasing{false};
std::array<char, 200> gFault{};
bool gHaveFault = false;

// The core protocol's request names that matter here; others are given by number.
const char* RequestName(int code) {
  switch (code) {
    case X_CreateWindow:
      return "X_CreateWindow";
    case X_ChangeWindowAttributes:
      return "X_ChangeWindowAttributes";
    case X_GetWindowAttributes:
      return "X_GetWindowAttributes";
    case X_MapWindow:
      return "X_MapWindow";
    case X_ConfigureWindow:
      return "X_ConfigureWindow";
    case X_GetGeometry:
      return "X_GetGeometry";
    case X_ChangeProperty:
      return "X_ChangeProperty";
    case X_CreateGC:
      return "X_CreateGC";
    case X_PutImage:
      return "X_PutImage";
    case X_GetImage:
      return "X_GetImage";
    default:
      return nullptr;
  }
}

int OnXError(Display* display, XErrorEvent* event) {
  const bool aboutWindow = event->resourceid == gWindow.load() &&
                           (event->error_code == BadWindow || event->error_code == BadDrawable ||
                            event->error_code >= 128);  // an extension's (GLX) bad drawable
  if (aboutWindow) gGone = true;
  if (aboutWindow || gGone || gReleasing || gHaveFault) return 0;
  char name[80] = "";
  XGetErrorText(display, event->error_code, name, sizeof name);
  char request[40];
  if (const char* known = RequestName(event->request_code))
    std::snprintf(request, sizeof request, "%s", known);
  else
    std::snprintf(request, sizeof request, "%d.%d", event->request_code, event->minor_code);
  std::snprintf(gFault.data(), gFault.size(), "X error %s in request %s on 0x%lx", name, request,
                event->resourceid);
  gHaveFault = true;
  return 0;
}

int OnXIoError(Display*) {
  if (gGone || gReleasing || hostcommon::StopRequested()) _exit(0);
  static constexpr char kLine[] = "drelvanomira: the connection to the X display was lost\n";
  (void)!write(STDERR_FILENO, kLine, sizeof kLine - 1);
  _exit(1);
}

}  // namespace

void CatchXErrors() {
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIoError);
}

void DrawInto(unsigned long window) {
  gWindow = window;
}

void NoteWindowGone() {
  gGone = true;
}

bool XWindowGone() {
  return gGone;
}

void ReleasingXWindow() {
  gReleasing = true;
}

std::string XFault() {
  return gHaveFault ? std::string(gFault.data()) : std::string();
}

}  // namespace sdlhost
