// Xlib's error handlers: flags and one kept line, set from inside the handlers (which may make no
// request of the display they report on), read by the host at its next turn.
#include "host/sdl/x_errors.hpp"

#include <X11/Xlib.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>

#include "host/common/stop_signals.hpp"

namespace sdlhost {
namespace {

std::atomic<unsigned long> gWindow{0};
std::atomic<bool> gGone{false};
std::atomic<bool> gReleasing{false};
std::array<char, 200> gFault{};
bool gHaveFault = false;

int OnXError(Display* display, XErrorEvent* event) {
  const bool aboutWindow = event->resourceid == gWindow.load() &&
                           (event->error_code == BadWindow || event->error_code == BadDrawable ||
                            event->error_code >= 128);  // an extension's (GLX) bad drawable
  if (aboutWindow) gGone = true;
  if (aboutWindow || gGone || gReleasing || gHaveFault) return 0;
  char name[80] = "";
  XGetErrorText(display, event->error_code, name, sizeof name);
  // A core request by its name from Xlib's error database, as Xlib's own handler names it; an
  // extension's by its major and minor numbers.
  char request[64] = "";
  if (event->request_code < 128) {
    char code[8];
    std::snprintf(code, sizeof code, "%d", event->request_code);
    XGetErrorDatabaseText(display, "XRequest", code, "", request, sizeof request);
  }
  if (request[0] == '\0')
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
