// Xvfb start-up and the tests' Xlib requests.
#include "tests/host/sdl/x_display.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace desktoptest {
namespace {

// The descriptor on which Xvfb says which display it serves, once it is ready.
constexpr int kDisplayFd = 3;
// Servers started before giving up, and display numbers looked at.
constexpr int kAttempts = 8;
// Numbers already taken are passed over without using up one of the kAttempts, which is why the
// range looked at is wider than the number of starts.
constexpr int kNumbers = 64;

// Xlib's default handler ends the process on any error, e.g. a window that vanished between a
// tree query and a look at it. Errors here only mean "not that window".
int IgnoreXError(Display*, XErrorEvent*) {
  // Xlib ignores the value a handler returns. The failing request still reports through its own
  // result, such as a zero status or a null image, so callers must look at that.
  return 0;
}

// An X server on display n keeps a lock file and a socket under these names, and either one is
// enough to count the number as taken. With the error_code overload a failed look does not throw
// and reads as "not there".
bool DisplayTaken(int n) {
  std::error_code ec;
  return std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock", ec) ||
         std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n), ec);
}

// Scales one colour channel of a pixel to 0..255, whatever its width. With mask 0xF800 the shift
// is 11 and top is 31, so a field of 31 gives 255 and one of 16 gives 4080 / 31 = 131. An 8-bit
// channel comes out unchanged.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
  // An empty mask would give a shift as wide as the type, which is undefined, and then a division
  // by zero.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long top = mask >> shift;
  return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / top);
}

// Goes by the process id that the client itself put on the window; a window without that property
// belongs to no process here.
bool ProcessOwns(Display* d, Window w, pid_t pid) {
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool owns = false;
  // Xlib hands format-32 items back as an array of long, even where long has 64 bits, hence the
  // read through unsigned long rather than a 32-bit type.
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success &&
      data != nullptr && format == 32 && items == 1)
    owns = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
  if (data) XFree(data);
  return owns;
}

// The window's title as a window manager reads it: _NET_WM_NAME (UTF-8) where it is set, else
// WM_NAME decoded from its own type (STRING or COMPOUND_TEXT) into UTF-8.
bool Titled(Display* d, Window w, const std::string& title) {
  const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so at most 1024 bytes of title are read. Once data comes back
  // it alone decides the match, and WM_NAME is not looked at.
  if (XGetWindowProperty(d, w, netName, 0, 256, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    const bool match = title == std::string(reinterpret_cast<const char*>(data), count);
    XFree(data);
    return match;
  }
  XTextProperty property{};
  if (XGetWMName(d, w, &property) == 0 || property.value == nullptr) return false;
  char** list = nullptr;
  int items = 0;
  bool match = false;
  // A positive result counts characters that could not be converted, so only a complete conversion
  // is compared.
  if (Xutf8TextPropertyToTextList(d, &property, &list, &items) == Success && items > 0)
    match = title == list[0];
  if (list != nullptr) XFreeStringList(list);
  XFree(property.value);
  return match;
}

}  // namespace

XvfbServer::XvfbServer(const std::string& program, int width, int height) {
  // Starts at 100 to 499 depending on the process id, so that test processes running side by side
  // mostly try different numbers: process 12345 starts at 345 + 100 = 445.
  const int base = 100 + static_cast<int>(getpid() % 400);
  int started = 0;
  for (int n = base; n < base + kNumbers && started < kAttempts && !process_; ++n) {
    if (DisplayTaken(n)) continue;
    ++started;
    char display[16];
    std::snprintf(display, sizeof display, ":%d", n);
    auto server = std::make_unique<ChildProcess>(
        std::vector<std::string>{program, display, "-screen", "0",
                                 std::to_string(width) + "x" + std::to_string(height) + "x24",
                                 "-nolisten", "tcp", "-displayfd", std::to_string(kDisplayFd)},
        std::vector<ChildProcess::EnvChange>{}, kDisplayFd);
    // Xvfb writes its display number and a newline to this descriptor only when it is ready for
    // clients, so no separate wait for the socket is needed.
    const std::string said = server->ReadDisplayPipe(Deadline(std::chrono::seconds(10)), '\n');
    // DisplayTaken can be out of date by the time Xvfb starts, so the server counts only if it
    // names the number asked for and is still running.
    if (said == std::to_string(n) + "\n" && server->Running()) {
      process_ = std::move(server);
      display_ = display;
    } else {
      // Each failure replaces the one before, and a later success does not clear it, so a text
      // here does not by itself mean that no server runs.
      error_ = std::string("Xvfb did not start on ") + display + ": " +
               server->ReadErrors(Deadline(std::chrono::milliseconds(200)));
    }
  }
}

struct XClient::Connection {
  Display* display;
};

XClient::XClient(const std::string& display) {
  // The handler is shared by the whole process, not tied to this connection. It does not cover a
  // lost connection, which Xlib treats as fatal.
  XSetErrorHandler(IgnoreXError);
  // On failure connection_ stays null. The methods below use it unchecked, so a caller must first
  // make sure the connection opened.
  if (Display* opened = XOpenDisplay(display.c_str()))
    connection_ = std::make_unique<Connection>(Connection{opened});
}

XClient::~XClient() {
  if (connection_) XCloseDisplay(connection_->display);
}

// Searches the window tree every 20 ms until a visible window has both the title and the process
// id; 0 means the deadline passed first.
WindowId XClient::WaitForWindow(const std::string& title, pid_t pid, const Deadline& deadline) {
  Display* d = connection_->display;
  // A top-level window, or (under a window manager) one inside a top-level frame.
  std::function<WindowId(Window, int)> find = [&](Window parent, int depth) -> WindowId {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    WindowId found = 0;
    if (XQueryTree(d, parent, &root, &up, &children, &count)) {
      for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes{};
        // The window may have gone since the tree was read. One that is not viewable is skipped
        // with its children, since nothing inside it can be viewable either.
        if (!XGetWindowAttributes(d, children[i], &attributes) ||
            attributes.map_state != IsViewable)
          continue;
        if (Titled(d, children[i], title) && ProcessOwns(d, children[i], pid))
          found = children[i];
        else if (depth > 0)
          found = find(children[i], depth - 1);
      }
      if (children) XFree(children);
    }
    return found;
  };
  while (!deadline.Passed()) {
    // Depth 1 covers the root's children and their children, and goes no deeper.
    if (const WindowId found = find(DefaultRootWindow(d), 1)) return found;
    usleep(20'000);
  }
  return 0;
}

// The server refuses focus to a window that is not viewable; IgnoreXError swallows that error and
// the focus stays where it was. XSync returns after the server has handled the requests, so the
// test's next step sees their effect.
void XClient::Focus(WindowId window) {
  XRaiseWindow(connection_->display, window);
  XSetInputFocus(connection_->display, window, RevertToPointerRoot, CurrentTime);
  XSync(connection_->display, False);
}

void XClient::MoveResize(WindowId window, int width, int height) {
  XMoveResizeWindow(connection_->display, window, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XSync(connection_->display, False);
}

void XClient::Unmap(WindowId window) {
  XUnmapWindow(connection_->display, window);
  // Sends the keyboard to whatever window is under the pointer, instead of leaving the focus to
  // the hidden window's revert rule.
  XSetInputFocus(connection_->display, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(connection_->display, False);
}

void XClient::Map(WindowId window) {
  XMapRaised(connection_->display, window);
  XSync(connection_->display, False);
}

// {0, 0} stands for a window that cannot be read, and Capture relies on that.
std::pair<int, int> XClient::Size(WindowId window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(connection_->display, window, &attributes)) return {0, 0};
  return {attributes.width, attributes.height};
}

// Reads what the window manager announces on the root window; 0 when it announces nothing.
WindowId XClient::ActiveWindow() {
  Display* d = connection_->display;
  const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  WindowId window = 0;
  if (XGetWindowProperty(d, DefaultRootWindow(d), active, 0, 1, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && format == 32 && count == 1)
    window = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return window;
}

// Asks the window to close as a window manager's close button does. It is only a message: the
// client decides what to do with it.
void XClient::SendDelete(WindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection_->display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] =
      static_cast<long>(XInternAtom(connection_->display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(connection_->display, window, False, NoEventMask, &event);
  XSync(connection_->display, False);
}

// The window belongs to this connection, so it also goes when the XClient is destroyed.
WindowId XClient::CreateWindow(int width, int height) {
  const Window root = DefaultRootWindow(connection_->display);
  const Window window =
      XCreateSimpleWindow(connection_->display, root, 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, 0, BlackPixel(connection_->display, 0));
  XMapRaised(connection_->display, window);
  XSync(connection_->display, False);
  return window;
}

// An InputOnly window shows nothing but can still lie over others and take the pointer. Its border
// width and depth must be 0, or the server refuses it.
WindowId XClient::CreateInputOnlyWindow(int width, int height) {
  XSetWindowAttributes attributes{};
  const Window window =
      XCreateWindow(connection_->display, DefaultRootWindow(connection_->display), 0, 0,
                    static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, InputOnly,
                    CopyFromParent, 0, &attributes);
  XMapRaised(connection_->display, window);
  XSync(connection_->display, False);
  return window;
}

void XClient::DestroyWindow(WindowId window) {
  XDestroyWindow(connection_->display, window);
  XSync(connection_->display, False);
}

WindowId XClient::Root() {
  return DefaultRootWindow(connection_->display);
}

void XClient::TakeButtonPresses(WindowId window) {
  // Just one client at a time may select either of these masks on a window; if another holds one,
  // the request fails and the error is swallowed. On a parent window, SubstructureRedirectMask
  // turns other clients' map and configure requests for its children into events for this
  // connection.
  XSelectInput(connection_->display, window, ButtonPressMask | SubstructureRedirectMask);
  XSync(connection_->display, False);
}

// Unlike Titled, this does not fall back to WM_NAME: a window without _NET_WM_NAME gives an empty
// string.
std::string XClient::Title(WindowId window) {
  const Atom netName = XInternAtom(connection_->display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(connection_->display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(connection_->display, window, netName, 0, 256, False, utf8, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
  }
  return title;
}

// Gives "instance/class", or an empty string when the property is missing; the slash is there even
// if a part is empty.
std::string XClient::WmClass(WindowId window) {
  XClassHint hint{};
  if (XGetClassHint(connection_->display, window, &hint) == 0) return "";
  std::string text = std::string(hint.res_name ? hint.res_name : "") + "/" +
                     (hint.res_class ? hint.res_class : "");
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return text;
}

bool XClient::WaitForWindowManager(const Deadline& deadline) {
  Display* d = connection_->display;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  while (!deadline.Passed()) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data) == Success &&
                       data != nullptr && count == 1;
    // Freed on every round, before the return, as each poll gets a new buffer.
    if (data) XFree(data);
    if (found) return true;
    usleep(20'000);
  }
  return false;
}

// A Screenshot left at its default means failure, so the size is filled in only once the image has
// been fetched.
Screenshot XClient::Capture(WindowId window) {
  const auto [width, height] = Size(window);
  Screenshot shot;
  if (width <= 0 || height <= 0) return shot;
  XImage* image = XGetImage(connection_->display, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // Null when the server refuses, for instance because the window is unmapped or reaches beyond
  // the screen.
  if (image == nullptr) return shot;
  shot.width = width;
  shot.height = height;
  shot.rgb.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The image's own masks say where each channel lies, so the result is 0xRRGGBB whatever the
      // server's pixel layout.
      const unsigned long p = XGetPixel(image, x, y);
      shot.rgb[static_cast<std::size_t>(y) * width + x] = Channel(p, image->red_mask) << 16 |
                                                          Channel(p, image->green_mask) << 8 |
                                                          Channel(p, image->blue_mask);
    }
  XDestroyImage(image);
  return shot;
}

}  // namespace desktoptest
