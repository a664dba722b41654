// SIGINT and SIGTERM as a request to end the show: the handlers only set a flag, which the host
// reads at its next turn, so the show unwinds cleanly from wherever it is. A second signal of
// the same kind, while the first is still unanswered, ends the process the default way.
#pragma once

namespace sdlhost {

void InstallStopSignals();
bool StopRequested();

}  // namespace sdlhost
