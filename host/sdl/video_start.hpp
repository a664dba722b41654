// SDL's video started on a driver that shows something, the show's window made and set up, and
// the way of drawing into it chosen: a GPU renderer where there is one, else the window's own
// pixels (straight away when the X server offers no direct rendering, or a child process found
// that the only renderer draws on the CPU, so that no GL is loaded to find that out). Every wait
// for the display is watched (display_watch.hpp).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/sdl/drawing.hpp"
#include "host/sdl/window_settings.hpp"

struct SDL_Window;

namespace sdlhost {

// Why no window opened: no display to open one on (no video driver started, or SDL could only
// fall back to an invisible one), or a failure on a display that is there; `detail` is SDL's own
// message.
struct VideoError {
  bool noDisplay = false;
  std::string detail;
};

// The show's window, shown (or another program's window, taken), and its drawing.
struct Video {
  SDL_Window* window = nullptr;
  std::unique_ptr<Drawing> drawing;
};

// Starts SDL's video and opens the window; nullopt, with SDL shut down, when it cannot.
std::optional<Video> StartVideo(const WindowSettings& settings, VideoError& error);

}  // namespace sdlhost
