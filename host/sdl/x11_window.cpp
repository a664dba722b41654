// Xlib, on a connection of its own that is closed again before SDL opens its own.
#include "host/sdl/x11_window.hpp"

#include <X11/Xlib.h>

#include <cstdio>
#include <utility>

#include "host/sdl/x_errors.hpp"

namespace sdlhost {
namespace {

// X resource ids have 29 bits; a larger number would be cut to another window's id.
constexpr unsigned long kLargestXId = 0x1FFFFFFF;

// A global because Xlib hands its error handler no caller data; 0 means no error since the last
// reset.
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

// An id such as 0x20000000 is refused before any connection is opened. Otherwise the answer
// combines the reply's status, the error noted by the handler and the window's class.
bool XWindowDrawable(unsigned long id, std::string& error) {
  char text[96];
  if (id > kLargestXId) {
    std::snprintf(text, sizeof text, "0x%lx is not an X window id (X ids have 29 bits)", id);
    error = text;
    return false;
  }
  Display* display = OpenDisplay(error);
  if (display == nullptr) return false;
  gXError = 0;
  // The handler is process-wide, so it is swapped only around the query and then put back. Xlib's
  // default one would end the process on a BadWindow.
  XErrorHandler previous = XSetErrorHandler(NoteXError);
  XWindowAttributes attributes{};
  const Status got = XGetWindowAttributes(display, id, &attributes);
  // Waits until the server has handled everything sent, so that an error still under way reaches
  // NoteXError before the previous handler returns.
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  if (got != 0 && gXError == 0 && attributes.c_class == InputOutput) return true;
  // Here the window exists but its class is InputOnly; the other branch covers a failed query.
  if (got != 0 && gXError == 0)
    std::snprintf(text, sizeof text, "X window 0x%lx takes input only: nothing can be drawn in it",
                  id);
  else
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
  // XSelectInput only queues its request; without the flush the server might not start reporting
  // events until some later call sends it.
  XFlush(display);
  return std::unique_ptr<ForeignWindowSize>(
      new ForeignWindowSize(std::make_unique<Connection>(Connection{display, id})));
}

// Closing the connection also ends its event selection; the display is owned by this object from
// Watch on.
ForeignWindowSize::~ForeignWindowSize() {
  XCloseDisplay(connection_->display);
}

// Empties the queue on each call, so of several resizes only the last is returned: 800x600
// followed by 1024x768 gives 1024x768. A destruction goes to the shared flag through
// NoteWindowGone, not into the result.
std::optional<std::pair<int, int>> ForeignWindowSize::Changed() {
  std::optional<std::pair<int, int>> size;
  Display* display = connection_->display;
  // XNextEvent blocks on an empty queue, so it is called only while XPending reports an event
  // waiting.
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ConfigureNotify && event.xconfigure.window == connection_->window)
      size = std::pair{event.xconfigure.width, event.xconfigure.height};
    if (event.type == DestroyNotify && event.xdestroywindow.window == connection_->window)
      NoteWindowGone();
  }
  return size;
}

}  // namespace sdlhost
