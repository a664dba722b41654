// Finds out, in a child process, whether the window's renderer would draw on the graphics
// processor. Asking in this process would load the GL library and, where that GL rasterises on
// the CPU (llvmpipe and the like), leave its libraries and worker threads here for good, tens of
// megabytes that the window surface never uses. The child is started before SDL_Init, after
// SDL's hints are set (it inherits them), and runs beside this process's own set-up of the
// window: it starts SDL's video, makes a hidden window and its renderer, and says what it got in
// its exit status. The answer is waited for only when the window's set-up could not tell (see
// video_start.cpp); a probe whose answer is not needed is killed and reaped as it goes.
#pragma once

#include <memory>

namespace hostcommon {
class ChildProcess;
}

namespace sdlhost {

enum class RendererKind {
  Gpu,      // a renderer drawing on the graphics processor
  Cpu,      // only one that draws on the CPU: use the window surface
  Unknown,  // the child failed or took too long: decide in this process
};

class RendererProbe {
 public:
  // Starts the child.
  RendererProbe();
  ~RendererProbe();
  RendererProbe(const RendererProbe&) = delete;
  RendererProbe& operator=(const RendererProbe&) = delete;

  // Waits for the child's answer, a few seconds at most and not at all once a stop signal has
  // come; Unknown then, or when the child failed.
  RendererKind Answer();

 private:
  std::unique_ptr<hostcommon::ChildProcess> child_;  // null when it could not be started
};

}  // namespace sdlhost
