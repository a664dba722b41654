// drelvanomira (web): the show in the browser page. Its settings are the page's URL parameters as
// the desktop's option words (host/web/page_options.hpp); a bad one shows one line on the page
// and no show starts; unknown and repeated ones are named in a line and the show plays. Otherwise
// waits for the page's start screen to be clicked (browsers start sound only after a gesture) or,
// with autoplay, starts at once; runs the show with the clock at the local time of day unless
// --clock sets it, and offers it again when it has ended (with
// --loop the next show starts at once, as on the desktop; with --attract the show plays itself).
// A restart from the page starts the first show again at once. Never returns otherwise: the page's
// life is the module's.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/common/show_sequence.hpp"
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
  webhost::TellSettings(options->mute, options->volume.value_or(100), options->autoplay);
  for (const auto& [kind, names] : {std::pair{webhost::Message::Unknown, &options->unknown},
                                    std::pair{webhost::Message::Repeated, &options->repeated}}) {
    std::string lines;
    for (const std::string& name : *names) lines += (lines.empty() ? "" : "\n") + name;
    if (!lines.empty()) webhost::ShowMessage(kind, lines);
  }
  return options;
}

// The first show's start: the seed and clock asked for, the clock by default the local time.
[[gnu::noinline]] hostcommon::ShowStart FirstShow(const webhost::PageOptions& options) {
  return {options.seed, options.clockStart.value_or(webhost::SecondsSinceMidnight())};
}

// The machine's settings for a show, and the key script and attract mode handed to its host.
[[gnu::noinline]] screen::Machine::Options MachineOptions(const webhost::PageOptions& options,
                                                          const hostcommon::ShowStart& start,
                                                          webhost::WebHost& host) {
  for (const hostcommon::ScriptedKey& key : options.keys) host.TypeAt(key.at, key.key);
  if (options.pauseAt) host.PauseAfter(*options.pauseAt);
  if (options.attract) host.PlayItself(hostcommon::AttractSeed(start.seed, start.clockStart));
  screen::Machine::Options machine;
  machine.clockStart = start.clockStart;
  machine.seed = start.seed;
  return machine;
}

}  // namespace

// Runs one show to its end or until a restart stops it. The only function built to catch
// exceptions (the page's module is otherwise built without, for its size): the ShowStopped of a
// restart passes through the show's frames to here. Nothing else is in it, so that no other
// call needs the exception's detour through JavaScript.
extern "C" [[gnu::noinline]] void drel_run_show() {
  try {
    show::RunShow();
  } catch (const screen::ShowStopped&) {
    // Only a restart stops a show on the page.
  }
}

int main(int argc, char** argv) {
  const auto options = Settings(argc, argv);
  if (!options) return 2;
  bool wait = true;
  std::optional<hostcommon::ShowStart> next;  // the next show of a loop
  for (;;) {
    if (wait) webhost::WaitForStart();
    webhost::WebHost host;
    const hostcommon::ShowStart start = next ? *next : FirstShow(*options);
    // The machine holds a whole framebuffer: on the heap, not the module's small stack.
    const auto machine =
        std::make_unique<screen::Machine>(host, MachineOptions(*options, start, host));
    {
      const screen::UseMachine use(*machine);
      drel_run_show();
    }
    wait = false;
    if (webhost::TakeRestart()) {
      next.reset();  // the first show again, at once
    } else if (options->loop) {
      next = hostcommon::NextShow(start, machine->now(), options->clockStart.has_value(),
                                  webhost::SecondsSinceMidnight());
    } else {
      next.reset();
      wait = true;
      webhost::ShowEnded();
    }
  }
}
