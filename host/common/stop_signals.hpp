// Signals as a request to stop: the handlers only set a flag and remember which signal came;
// the host reads it at its next turn, so the show unwinds cleanly from wherever it is. The
// handlers stay installed: any number of later stop signals, of the same kind or another, while
// the show is ending change nothing (the first one is the one remembered). Serves the desktop
// show and the capture tool; one set of handlers per process.
//
// A program that writes to pipes and devices may ask for its waits to be interrupted after a
// stop: from the first stop signal on, a timer raises SIGALRM (caught, doing nothing, not
// restarting) every 50 ms, so that no write to a pipe nobody reads, nor a close that flushes
// one, holds the stop up: each returns EINTR and the program goes on to end.
#pragma once

#include <csignal>
#include <initializer_list>

namespace hostcommon {

// The signals that ask a show to stop today.
inline constexpr std::initializer_list<int> kStopSignals = {SIGINT, SIGTERM};

// What becomes of a call that waits (a write to a full pipe, say) once a stop has come.
enum class StopWaits { Kept, Interrupted };

// Installs the handlers for `signals`.
void InstallStopSignals(std::initializer_list<int> signals = kStopSignals,
                        StopWaits waits = StopWaits::Kept);
bool StopRequested();
// The signal that asked to stop, 0 while none has.
int StopSignal();

}  // namespace hostcommon
