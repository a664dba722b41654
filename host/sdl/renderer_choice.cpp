// Renderer choice: SDL's first choice unless it is a GL rasterising on the CPU.
#include "host/sdl/renderer_choice.hpp"

#include <SDL.h>

#include <cstring>
#include <initializer_list>

namespace sdlhost {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, the same in desktop GL and GLES 2

bool RasterisesOnTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
    return false;  // "opengl" and "opengles2" make their context current when created
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (name == nullptr) return false;
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (std::strstr(name, cpu) != nullptr) return true;
  return false;
}

}  // namespace

SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (renderer == nullptr || (asked != nullptr && *asked != '\0') || !RasterisesOnTheCpu(renderer))
    return renderer;
  SDL_DestroyRenderer(renderer);
  // The window's own framebuffer, not one emulated through the same GL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer ? renderer : SDL_CreateRenderer(window, -1, 0);
}

}  // namespace sdlhost
