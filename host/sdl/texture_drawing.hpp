// Frames through a GPU renderer: each changed row converted into a streaming texture in the
// renderer's own pixel format, the texture copied letterboxed into the window.
#pragma once

#include <memory>
#include <string>

#include "host/sdl/drawing.hpp"

struct SDL_Renderer;

namespace sdlhost {

// Takes `renderer` (freed here on failure, with `error` saying why) and makes its texture; null
// without a renderer.
std::unique_ptr<Drawing> DrawThroughRenderer(SDL_Window* window, SDL_Renderer* renderer,
                                             const WindowFit& fit, std::string& error);

}  // namespace sdlhost
