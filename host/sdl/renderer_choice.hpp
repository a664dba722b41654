// Picks the window's renderer. SDL's first choice (a GPU renderer where there is one) is kept,
// except a GL whose "GPU" is a rasteriser on the CPU (llvmpipe, softpipe, swrast: virtual
// machines, remote desktops, Xvfb): drawing one textured frame through it costs several times
// more CPU, so SDL's software renderer is created instead, on the window's native framebuffer
// (not one emulated through that same GL); should that fail, SDL's first choice again. A renderer
// named by the user (SDL_RENDER_DRIVER) is always kept. The desktop host does not draw through a
// software renderer, however it came: it frees it and writes the frame's changed rows straight
// into the window surface (SdlHost::Open). No vsync: frames are paced by show time.
#pragma once

struct SDL_Renderer;
struct SDL_Window;

namespace sdlhost {

// nullptr when no renderer could be created (SDL_GetError says why).
SDL_Renderer* CreateRenderer(SDL_Window* window);

}  // namespace sdlhost
