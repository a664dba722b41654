// A private X server for the desktop tests (Xvfb on a free display number) and the few Xlib
// requests they make of it: find the show's window, focus, move and resize it, ask it to close
// as a window manager would, and read back its pixels. Xlib stays out of this header (its
// macros clash with the test framework's names).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/host/sdl/child_process.hpp"
#include "tests/host/sdl/deadline.hpp"

namespace desktoptest {

inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 1024;

class XvfbServer {
 public:
  // Starts Xvfb with one width x height x 24 screen, no TCP, trying display numbers until one is
  // free and the server says it is ready.
  explicit XvfbServer(const std::string& program, int width = kScreenWidth,
                      int height = kScreenHeight);
  bool ok() const { return process_ != nullptr; }
  const std::string& error() const { return error_; }
  const std::string& display() const { return display_; }  // ":N"

 private:
  std::unique_ptr<ChildProcess> process_;
  std::string display_;
  std::string error_;
};

// 0xRRGGBB per pixel, row by row.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

using WindowId = unsigned long;

class XClient {
 public:
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;
  bool ok() const { return connection_ != nullptr; }

  // The viewable top-level window with this title that process `pid` opened; 0 when none
  // appeared by the deadline.
  WindowId WaitForWindow(const std::string& title, pid_t pid, const Deadline& deadline);
  void Focus(WindowId window);
  // Moves the window to the screen's top-left corner (so that all of it can be read back) and
  // gives it this size; no window manager runs, so nothing overrides the request.
  void MoveResize(WindowId window, int width, int height);
  // Hides the window and takes the focus from it, as minimising does; Map shows it again.
  void Unmap(WindowId window);
  void Map(WindowId window);
  // The window's current size; 0x0 when it is gone.
  std::pair<int, int> Size(WindowId window);
  // The window the window manager says has the focus (the root's _NET_ACTIVE_WINDOW); 0 when
  // none.
  WindowId ActiveWindow();
  // The WM_DELETE_WINDOW message a window manager sends when the close button is pressed.
  void SendDelete(WindowId window);
  // A plain mapped window of this size at the screen's top-left corner, owned by the test (as a
  // screensaver daemon's window is), black; 0 when it cannot be made.
  WindowId CreateWindow(int width, int height);
  // A mapped window that takes input only: nothing can be drawn in it.
  WindowId CreateInputOnlyWindow(int width, int height);
  void DestroyWindow(WindowId window);
  WindowId Root();
  // Takes the window's button presses, as a window manager does on the root window: no other
  // client may then ask for them.
  void TakeButtonPresses(WindowId window);
  // The window's title (WM_NAME as UTF-8, or _NET_WM_NAME).
  std::string Title(WindowId window);
  // The window's WM_CLASS: its instance name and class name, "name/Class".
  std::string WmClass(WindowId window);
  // Waits until a window manager runs (the root names its supporting window); false at the
  // deadline.
  bool WaitForWindowManager(const Deadline& deadline);
  // The window's pixels as the screen shows them; empty when it cannot be read.
  Screenshot Capture(WindowId window);

 private:
  struct Connection;  // the Xlib display, defined where Xlib is included
  std::unique_ptr<Connection> connection_;
};

}  // namespace desktoptest
