// The X windows a screensaver draws into, looked up before SDL is given them: the root window,
// and whether a window named by its id exists (SDL would end the process on a bad one).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace sdlhost {

// The root window of the default screen of $DISPLAY; nullopt, with `error` saying why, without
// an X display.
std::optional<unsigned long> RootWindowId(std::string& error);

// True when window `id` exists on $DISPLAY; false with `error` saying why otherwise.
bool XWindowExists(unsigned long id, std::string& error);

// Watches a window of another program for changes of its size, on a connection of its own (SDL
// is not told of them for a window it did not create).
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
