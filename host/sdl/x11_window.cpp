// Xlib, on a connection of its own that is closed again before SDL opens its own.
#include "host/sdl/x11_window.hpp"

#include <X11/Xlib.h>

#include <cstdio>
#include <utility>

namespace sdlhost {
namespace {

int gXError = 0;

int NoteXError(Display*, XErrorEvent* event) {
  gXError = event->error_code;
  return 0;
}

Display* OpenDisplay(std::string& error) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) error = "cannot open the X display (is DISPLAY set?)";
  return display;
}

}  // namespace

std::optional<unsigned long> RootWindowId(std::string& error) {
  Display* display = OpenDisplay(error);
  if (display == nullptr) return std::nullopt;
  const unsigned long root = DefaultRootWindow(display);
  XCloseDisplay(display);
  return root;
}

bool XWindowExists(unsigned long id, std::string& error) {
  Display* display = OpenDisplay(error);
  if (display == nullptr) return false;
  gXError = 0;
  XErrorHandler previous = XSetErrorHandler(NoteXError);
  XWindowAttributes attributes{};
  const Status got = XGetWindowAttributes(display, id, &attributes);
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  if (got != 0 && gXError == 0) return true;
  char text[64];
  std::snprintf(text, sizeof text, "there is no X window 0x%lx", id);
  error = text;
  return false;
}

struct ForeignWindowSize::Connection {
  Display* display;
  Window window;
};

ForeignWindowSize::ForeignWindowSize(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

std::unique_ptr<ForeignWindowSize> ForeignWindowSize::Watch(unsigned long id) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  XSelectInput(display, id, StructureNotifyMask);
  XFlush(display);
  return std::unique_ptr<ForeignWindowSize>(
      new ForeignWindowSize(std::make_unique<Connection>(Connection{display, id})));
}

ForeignWindowSize::~ForeignWindowSize() {
  XCloseDisplay(connection_->display);
}

std::optional<std::pair<int, int>> ForeignWindowSize::Changed() {
  std::optional<std::pair<int, int>> size;
  Display* display = connection_->display;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ConfigureNotify && event.xconfigure.window == connection_->window)
      size = std::pair{event.xconfigure.width, event.xconfigure.height};
  }
  return size;
}

}  // namespace sdlhost
