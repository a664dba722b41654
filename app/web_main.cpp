// drelvanomira (web): the show in the browser page. Its settings are the page's URL parameters as
// the desktop's option words (host/web/page_options.hpp); a bad one shows one line on the page
// and no show starts. Otherwise waits for the page's start screen to be clicked (browsers start
// sound only after a gesture) or, with autoplay, starts at once; runs the show with the clock at
// the local time of day unless --clock sets it, and offers it again when it has ended. A restart
// from the page starts the next show at once. Never returns otherwise: the page's life is the
// module's.
#include <memory>
#include <string>
#include <vector>

#include "host/web/page_options.hpp"
#include "host/web/web_host.hpp"
#include "screen/machine.hpp"
#include "show/run_show.hpp"

namespace {

// The page's settings, or nullopt when one is bad (the page then says which). Kept out of
// main(), whose code asyncify instruments.
[[gnu::noinline]] std::optional<webhost::PageOptions> Settings(int argc, char** argv) {
  std::string error;
  auto options = webhost::ParsePageOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    webhost::ShowMessage(webhost::Message::Refused, error);
    return std::nullopt;
  }
  if (options->attract) webhost::ShowMessage(webhost::Message::NotYetPlayed, "attract");
  if (options->loop) webhost::ShowMessage(webhost::Message::NotYetPlayed, "loop");
  webhost::TellSettings(options->mute, options->volume, options->autoplay);
  return options;
}

// The machine's settings from the page's, and the key script handed to the host.
[[gnu::noinline]] screen::Machine::Options MachineOptions(const webhost::PageOptions& options,
                                                          webhost::WebHost& host) {
  for (const hostcommon::ScriptedKey& key : options.keys) host.TypeAt(key.at, key.key);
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
  const auto options = Settings(argc, argv);
  if (!options) return 2;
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
