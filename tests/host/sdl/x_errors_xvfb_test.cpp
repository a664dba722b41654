// The desktop host's X error handlers on a real X server: an error about another resource is kept
// as one line naming it, errors about the window drawn into mean it has gone (and from then on
// nothing more is kept), and neither ends the process as Xlib's own handler would.
#include <gtest/gtest.h>

#include <cstdio>

#include "host/sdl/x_errors.hpp"
#include "tests/host/sdl/show_window_test.hpp"
#include "tests/host/sdl/x_display.hpp"
// Xlib last: its macros (None, Status, ...) clash with the test framework's names.
#include <X11/Xlib.h>

namespace desktoptest {
namespace {

TEST(XErrors, AnotherErrorIsOneLineAndTheWindowsOwnMeanItIsGone) {
  const auto xvfb = FindProgram("Xvfb");
  if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
  XvfbServer server(*xvfb, 320, 240);
  ASSERT_TRUE(server.ok()) << server.error();
  Display* display = XOpenDisplay(server.display().c_str());
  ASSERT_NE(display, nullptr);
  sdlhost::CatchXErrors();
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
  sdlhost::DrawInto(window);
  XSync(display, False);
  EXPECT_EQ(sdlhost::XFault(), "");

  // A pixmap that does not exist: a fault, named; the first one is kept.
  const XID pixmap = XAllocID(display);
  XFreePixmap(display, pixmap);
  XFreePixmap(display, XAllocID(display));
  XSync(display, False);
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "X error BadPixmap (invalid Pixmap parameter) in request X_FreePixmap on 0x%lx",
                pixmap);
  EXPECT_EQ(sdlhost::XFault(), expected);
  EXPECT_FALSE(sdlhost::XWindowGone());

  // The window drawn into destroyed by another client: drawing into it is not a fault.
  Display* other = XOpenDisplay(server.display().c_str());
  ASSERT_NE(other, nullptr);
  XDestroyWindow(other, window);
  XSync(other, False);
  XCloseDisplay(other);
  XClearWindow(display, window);
  XSync(display, False);
  EXPECT_TRUE(sdlhost::XWindowGone());
  EXPECT_EQ(sdlhost::XFault(), expected);
  XCloseDisplay(display);
}

}  // namespace
}  // namespace desktoptest
