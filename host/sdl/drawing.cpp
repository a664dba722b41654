// The window's fit rule, by its state.
#include "host/sdl/drawing.hpp"

#include <SDL.h>

namespace sdlhost {

FrameView WindowFit::For(SDL_Window* sdlWindow, int width, int height) const {
  const bool fullScreen =
      alwaysFull || (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0;
  return FitFrame(width, height, fullScreen ? full : window);
}

}  // namespace sdlhost
