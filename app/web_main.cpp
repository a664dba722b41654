// drelvanomira (web): the show in the browser page. Its arguments are the page's URL parameters
// as the desktop's command-line words (host/web/page_options.hpp); --attract and --loop are taken
// but not yet played on the page, which says so once. A bad argument shows one line on the page
// and no show starts. Otherwise waits for the page's start screen to be clicked (browsers start
// sound only after a gesture), runs the show with the clock at the local time of day unless
// --clock sets it, and offers it again when it has ended; a restart from the page starts the next
// show at once. Never returns otherwise: the page's life is the module's.
#include <memory>
#include <string>
#include <vector>

#include "host/web/page_options.hpp"
#include "host/web/web_host.hpp"
#include "screen/machine.hpp"
#include "show/run_show.hpp"

namespace {

// The machine's settings from the page's options. Kept out of main(), whose code asyncify
// instruments.
[[gnu::noinline]] screen::Machine::Options MachineOptions(const webhost::PageOptions& options,
                                                          webhost::WebHost& host) {
  for (const headless::ScriptedKey& key : options.keys) host.TypeAt(key.at, key.key);
  if (options.pauseAt) host.PauseAfter(*options.pauseAt);
  screen::Machine::Options machine;
  machine.clockStart = options.clockStart.value_or(webhost::SecondsSinceMidnight());
  machine.seed = options.seed;
  return machine;
}

}  // namespace

// The only function built to catch exceptions (the page's module is otherwise built without, for
// its size and speed): the ShowStopped of a restart passes through the show's frames to here.
int main(int argc, char** argv) {
  std::string error;
  const auto options = webhost::ParsePageOptions(argc, argv, error);
  if (!options) {
    webhost::ShowMessage(webhost::Message::Refused, error);
    return 2;
  }
  if (options->attract) webhost::ShowMessage(webhost::Message::NotYetPlayed, "attract");
  if (options->loop) webhost::ShowMessage(webhost::Message::NotYetPlayed, "loop");
  bool wait = true;
  for (;;) {
    if (wait) webhost::WaitForStart();
    webhost::WebHost host;
    // The machine holds a whole framebuffer: on the heap, not the module's small stack.
    const auto machine = std::make_unique<screen::Machine>(host, MachineOptions(*options, host));
    const screen::UseMachine use(*machine);
    try {
      show::RunShow();
    } catch (const screen::ShowStopped&) {
      // Only a restart stops a show on the page; the next starts at once.
    }
    wait = !webhost::TakeRestart();
    if (wait) webhost::ShowEnded();
  }
}
