// Picks the window's renderer. SDL's first choice (a GPU renderer where there is one) is kept,
// except a GL whose "GPU" is a rasteriser on the CPU (llvmpipe, softpipe, swrast: virtual
// machines, remote desktops, Xvfb): drawing one textured frame through it costs several times
// more CPU than SDL's own software renderer blitting into the window's native framebuffer, which
// is then taken instead. A renderer named by the user (SDL_RENDER_DRIVER) is always kept.
// No vsync in either case: frames are paced by show time.
#pragma once

struct SDL_Renderer;
struct SDL_Window;

namespace sdlhost {

// nullptr when no renderer could be created (SDL_GetError says why).
SDL_Renderer* CreateRenderer(SDL_Window* window);

}  // namespace sdlhost
