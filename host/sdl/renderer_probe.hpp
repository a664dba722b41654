// Finds out, in a child process, whether the window's renderer would draw on the graphics
// processor. Asking in this process would load the GL library and, where that GL rasterises on
// the CPU (llvmpipe and the like), leave its libraries and worker threads here for good, tens of
// megabytes that the window surface never uses. Call after SDL's hints are set and before
// SDL_Init: the child inherits the hints, starts SDL's video, makes a hidden window and its
// renderer, and says what it got in its exit status. A stop signal ends the wait at once.
#pragma once

namespace sdlhost {

enum class RendererKind {
  Gpu,      // a renderer drawing on the graphics processor
  Cpu,      // only one that draws on the CPU: use the window surface
  Unknown,  // the child failed or took too long: decide in this process
};

RendererKind ProbeRenderer();

}  // namespace sdlhost
