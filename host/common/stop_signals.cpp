// Stop-signal handlers that set a flag, and the flag's readers.
#include "host/common/stop_signals.hpp"

#include <ctime>

namespace hostcommon {
namespace {

volatile std::sig_atomic_t gStopSignal = 0;
// With InterruptWaits: the timer started by the first stop, and whether there is one.
timer_t gWaitBreaker{};
volatile std::sig_atomic_t gBreakWaits = 0;

void OnStopSignal(int signal) {
  gStopSignal = signal;
  if (gBreakWaits != 0) {
    itimerspec every{};
    every.it_value.tv_nsec = every.it_interval.tv_nsec = 50'000'000;
    timer_settime(gWaitBreaker, 0, &every, nullptr);  // async-signal-safe
  }
}

void OnWaitBreak(int) {}

}  // namespace

void InstallStopSignals(std::initializer_list<int> signals, StopWaits waits) {
  if (waits == StopWaits::Interrupted && gBreakWaits == 0) {
    struct sigaction tick {};
    tick.sa_handler = OnWaitBreak;
    sigemptyset(&tick.sa_mask);
    tick.sa_flags = 0;  // not restarted: the waiting call returns EINTR
    sigaction(SIGALRM, &tick, nullptr);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    if (timer_create(CLOCK_MONOTONIC, &event, &gWaitBreaker) == 0) gBreakWaits = 1;
  }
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
