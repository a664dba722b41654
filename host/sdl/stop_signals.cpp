// SIGINT/SIGTERM handlers that set a flag, and the flag's reader.
#include "host/sdl/stop_signals.hpp"

#include <csignal>

namespace sdlhost {
namespace {

volatile std::sig_atomic_t gStop = 0;

void OnStopSignal(int) {
  gStop = 1;
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // a second signal is not caught
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() {
  return gStop != 0;
}

}  // namespace sdlhost
