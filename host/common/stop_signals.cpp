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
  // Only the first stop counts: a later one (a terminal's hang-up comes from the kernel and the
  // shell both) neither changes what is reported nor starts the timer again.
  if (gStopSignal != 0) return;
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
  // While one stop signal is handled the others wait, so the first is the one remembered.
  sigemptyset(&action.sa_mask);
  for (const int signal : signals) sigaddset(&action.sa_mask, signal);
  // Not reset after the first (handled for as long as the process lives), and not restarted: a
  // wait the signal comes in returns EINTR, so the stop is seen at once.
  action.sa_flags = 0;
  for (const int signal : signals) sigaction(signal, &action, nullptr);
}

bool StopRequested() {
  return gStopSignal != 0;
}

int StopSignal() {
  return gStopSignal;
}

}  // namespace hostcommon
