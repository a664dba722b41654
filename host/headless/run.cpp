/*
 * Treats a stop as an ordinary ending: ShowStopped is caught and the host names the reason, while
 * any other exception passes through and skips Finish.
 */
#include "host/headless/run.hpp"

namespace headless {

RunResult RunHeadless(HeadlessHost& host, const screen::Machine::Options& options,
                      const std::function<void()>& show) {
  screen::Machine machine(host, options);
  screen::UseMachine use(machine);
  Ending ending = Ending::ShowEnded;
  try {
    show();
  } catch (const screen::ShowStopped&) {
    ending = host.stopReason();
  }
  host.Finish(machine.now(), ending);
  return {ending, machine.now(), host.framesPresented()};
}

}  // namespace headless
