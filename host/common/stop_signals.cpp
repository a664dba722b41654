// Stop-signal handlers that set a flag, and the flag's readers.
#include "host/common/stop_signals.hpp"

namespace hostcommon {
namespace {

volatile std::sig_atomic_t gStopSignal = 0;

void OnStopSignal(int signal) {
  gStopSignal = signal;
}

}  // namespace

void InstallStopSignals(std::initializer_list<int> signals) {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // a second signal is not caught
  for (const int signal : signals) sigaction(signal, &action, nullptr);
}

bool StopRequested() {
  return gStopSignal != 0;
}

int StopSignal() {
  return gStopSignal;
}

}  // namespace hostcommon
