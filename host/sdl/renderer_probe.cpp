// The renderer probe: fork, make a hidden window and its renderer in the child, report its kind
// through the exit status; the parent waits a few seconds at most.
#include "host/sdl/renderer_probe.hpp"

#include <SDL.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "host/sdl/renderer_choice.hpp"

namespace sdlhost {
namespace {

constexpr int kGpu = 10, kCpu = 11, kFailed = 12;
constexpr auto kLongestWait = std::chrono::seconds(5);

[[noreturn]] void Probe() {
  // The child leaves without SDL_Quit or exit handlers: it shares nothing the parent needs.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(kFailed);
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? CreateRenderer(window) : nullptr;
  SDL_RendererInfo info{};
  if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) _exit(kFailed);
  _exit((info.flags & SDL_RENDERER_SOFTWARE) != 0 ? kCpu : kGpu);
}

}  // namespace

RendererKind ProbeRenderer() {
  const pid_t pid = fork();
  if (pid < 0) return RendererKind::Unknown;
  if (pid == 0) Probe();
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if ((done < 0 && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return RendererKind::Unknown;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!WIFEXITED(status)) return RendererKind::Unknown;
  switch (WEXITSTATUS(status)) {
    case kGpu:
      return RendererKind::Gpu;
    case kCpu:
      return RendererKind::Cpu;
    default:
      return RendererKind::Unknown;
  }
}

}  // namespace sdlhost
