// Whether the window the show draws into has gone: destroyed by another client (xscreensaver
// destroys its window as it sends SIGTERM; any client may destroy the show's own), seen by its
// DestroyNotify or by the X errors that drawing into it then raises; or whether an X error of
// another kind ended the show (x_errors.hpp). Only X windows are watched; elsewhere the window
// never ends this way.
#pragma once

#include <memory>

struct SDL_Window;

namespace sdlhost {

class ForeignWindowSize;

class WindowEnd {
 public:
  // Watches `window`; a foreign one's DestroyNotify is seen by its size watch instead.
  static std::unique_ptr<WindowEnd> Watch(SDL_Window* window, bool foreign);
  ~WindowEnd();
  WindowEnd(const WindowEnd&) = delete;
  WindowEnd& operator=(const WindowEnd&) = delete;

  // True once the window is gone or an X error ended the show; never blocks.
  bool Ended();

 private:
  explicit WindowEnd(std::unique_ptr<ForeignWindowSize> own);
  std::unique_ptr<ForeignWindowSize> own_;  // the own window's watch, for its DestroyNotify
};

}  // namespace sdlhost
