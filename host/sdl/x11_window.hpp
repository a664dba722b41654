// The X windows a screensaver draws into, looked up before SDL is given them: the root window,
// and whether a window named by its id can be drawn in (SDL would end the process on a bad
// one); and a watch on a window, for its size and its going away.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace sdlhost {

// The root window of the default screen of $DISPLAY; nullopt, with `error` saying why, without
// an X display.
std::optional<unsigned long> RootWindowId(std::string& error);

// True when `id` fits an X id (29 bits) and names an InputOutput window on $DISPLAY; false with
// `error` saying why otherwise.
bool XWindowDrawable(unsigned long id, std::string& error);

// Watches a window on a connection of its own: for changes of its size (SDL is not told of them
// for a window it did not create) and for its destruction by another client, which is noted as
// the window gone (x_errors.hpp).
class ForeignWindowSize {
 public:
  // Nullptr without an X display.
  static std::unique_ptr<ForeignWindowSize> Watch(unsigned long id);
  ~ForeignWindowSize();
  ForeignWindowSize(const ForeignWindowSize&) = delete;
  ForeignWindowSize& operator=(const ForeignWindowSize&) = delete;

  // The window's new size when it changed since the last call; never blocks.
  std::optional<std::pair<int, int>> Changed();

 private:
  struct Connection;  // Xlib's, kept out of this header
  explicit ForeignWindowSize(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> connection_;
};

}  // namespace sdlhost
