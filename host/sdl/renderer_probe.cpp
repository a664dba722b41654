// The renderer probe: fork, make a hidden window and its renderer in the child, report its kind
// through the exit status; the parent waits a few seconds at most, and not at all once a stop
// signal has come (the shared child process kills and reaps a probe that hangs or is left).
#include "host/sdl/renderer_probe.hpp"

#include <SDL.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <optional>

#include "host/common/child_process.hpp"
#include "host/common/stop_signals.hpp"
#include "host/sdl/renderer_choice.hpp"

namespace sdlhost {
namespace {

constexpr int kGpu = 10, kCpu = 11, kFailed = 12;
constexpr auto kLongestWait = std::chrono::seconds(5);
// How often the wait looks for a stop signal.
constexpr auto kSignalLook = std::chrono::milliseconds(10);

[[noreturn]] void Probe(pid_t parent) {
  // A probe that hangs (on a display that never answers) ends with the show, however the show
  // ends: even SIGKILL leaves no probe behind.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(kFailed);  // the show ended before the line above
  // The child leaves without SDL_Quit or exit handlers: it shares nothing the parent needs.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(kFailed);
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? CreateRenderer(window) : nullptr;
  SDL_RendererInfo info{};
  if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) _exit(kFailed);
  _exit((info.flags & SDL_RENDERER_SOFTWARE) != 0 ? kCpu : kGpu);
}

}  // namespace

RendererProbe::RendererProbe() : child_(std::make_unique<hostcommon::ChildProcess>()) {
  static pid_t parent;  // the forked body takes no arguments
  parent = getpid();
  if (!child_->Fork([] { Probe(parent); })) child_.reset();
}

RendererProbe::~RendererProbe() = default;

RendererKind RendererProbe::Answer() {
  if (!child_) return RendererKind::Unknown;
  // A probe still running at the deadline, or when a stop signal comes, is killed and reaped as
  // `child_` goes.
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  std::optional<hostcommon::ExitStatus> status;
  while (!status && !hostcommon::StopRequested() && std::chrono::steady_clock::now() < deadline)
    status = child_->WaitFor(kSignalLook);
  if (!status || status->kind != hostcommon::ExitStatus::Kind::Exited) return RendererKind::Unknown;
  switch (status->code) {
    case kGpu:
      return RendererKind::Gpu;
    case kCpu:
      return RendererKind::Cpu;
    default:
      return RendererKind::Unknown;
  }
}

}  // namespace sdlhost
