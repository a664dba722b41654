// How the desktop's window is asked for: its size and state, how the frame fits it, whether it is
// another program's window (screensaver mode), the sound and where pictures are saved.
#pragma once

#include <optional>
#include <string>

#include "host/common/glosses.hpp"
#include "host/sdl/frame_view.hpp"

namespace sdlhost {

struct WindowSettings {
  bool fullScreen = false;
  std::optional<int> scale;  // the window's starting whole scale; default the largest that fits
  FitRule windowFit;         // how the frame fits the show's own window
  FitRule fullFit;           // and full screen or a foreign window
  // Screensaver mode: the X window to draw into.
  std::optional<unsigned long> foreignWindow;
  bool sound = true;
  float volume = 1.0f;  // of the show's usual level
  std::string shotFolder = ".";
  // The captions strip below the picture from the start (the window is made taller by it), and
  // the captions' language whenever they are shown. Never in screensaver mode.
  bool captions = false;
  hostcommon::CaptionLanguage captionLanguage = hostcommon::kEnglish;
};

}  // namespace sdlhost
