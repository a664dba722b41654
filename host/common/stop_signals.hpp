// Signals as a request to stop: the handlers only set a flag and remember which signal came;
// the host reads it at its next turn, so the show unwinds cleanly from wherever it is. A second
// signal of the same kind, while the first is still unanswered, ends the process the default
// way. Serves the desktop show and the capture tool; one set of handlers per process.
#pragma once

#include <csignal>
#include <initializer_list>

namespace hostcommon {

// The signals that ask a show to stop today.
inline constexpr std::initializer_list<int> kStopSignals = {SIGINT, SIGTERM};

// Installs the handlers for `signals`.
void InstallStopSignals(std::initializer_list<int> signals = kStopSignals);
bool StopRequested();
// The signal that asked to stop, 0 while none has.
int StopSignal();

}  // namespace hostcommon
