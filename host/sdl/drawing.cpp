// The window's fit rule, by its state.
#include "host/sdl/drawing.hpp"

#include <SDL.h>

namespace sdlhost {

FrameView WindowFit::For(SDL_Window* sdlWindow, int width, int height, int stripHeight) const {
  const bool fullScreen =
      alwaysFull || (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0;
  return FitFrameAboveStrip(width, height, fullScreen ? full : window, stripHeight);
}

}  // namespace sdlhost
