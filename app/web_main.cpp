// drelvanomira (web): the show in the browser page. Its arguments are the page's URL parameters
// as the desktop's command-line words (page.js turns them into these):
//   [--seed N] [--clock HH:MM:SS.hh] [--keys "T:KEY T:KEY ..."] [--attract] [--loop]
//   [--pause-at T]
// --seed, --clock and --keys have the capture tool's forms and meanings (its parser reads them);
// --pause-at T pauses the show at show time T with the frame shown then, for stills and the
// page's tests. --attract and --loop are taken but not yet played on the page: the page says so
// once. A bad argument shows one line on the page and no show starts. Otherwise waits for the
// page's start screen to be clicked (browsers start sound only after a gesture), runs the show with
// the clock at the local time of day unless --clock sets it, and offers it again when it has ended;
// a restart from the page starts the next show at once. Never returns otherwise: the page's life
// is the module's.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/capture_options.hpp"
#include "host/headless/key_script.hpp"
#include "host/web/web_host.hpp"
#include "screen/machine.hpp"
#include "show/run_show.hpp"

namespace {

struct PageOptions {
  headless::CaptureOptions show;  // --seed, --clock and --keys
  bool clockGiven = false;
  std::optional<screen::ShowTime> pauseAt;
  bool attract = false;
  bool loop = false;
};

std::optional<PageOptions> ParsePageOptions(const std::vector<std::string>& args,
                                            std::string& error) {
  PageOptions options;
  std::vector<std::string> showArgs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--attract" || word == "--loop") {
      (word == "--attract" ? options.attract : options.loop) = true;
      continue;
    }
    const bool known =
        word == "--seed" || word == "--clock" || word == "--keys" || word == "--pause-at";
    if (!known) {
      error = "unknown option \"" + word + "\"";
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = word + " needs a value";
      return std::nullopt;
    }
    const std::string& value = args[++i];
    if (word == "--pause-at") {
      options.pauseAt = headless::ParseShowSeconds(value);
      if (!options.pauseAt) {
        error = "--pause-at \"" + value + "\" is not a number of seconds from 0 to 1000000";
        return std::nullopt;
      }
      continue;
    }
    options.clockGiven = options.clockGiven || word == "--clock";
    showArgs.push_back(word);
    showArgs.push_back(value);
  }
  auto show = headless::ParseCaptureOptions(showArgs, error);
  if (!show) return std::nullopt;
  options.show = std::move(*show);
  return options;
}

// One show on a fresh machine; false when the page asked for a restart.
bool PlayOnce(const PageOptions& options) {
  webhost::WebHost host;
  for (const headless::ScriptedKey& key : options.show.keys) host.TypeAt(key.at, key.key);
  if (options.pauseAt) host.PauseAfter(*options.pauseAt);
  screen::Machine::Options machineOptions;
  machineOptions.clockStart =
      options.clockGiven ? options.show.clockStart : webhost::SecondsSinceMidnight();
  machineOptions.seed = options.show.seed;
  // The machine holds a whole framebuffer: on the heap, not the module's small stack.
  const auto machine = std::make_unique<screen::Machine>(host, machineOptions);
  const screen::UseMachine use(*machine);
  try {
    show::RunShow();
  } catch (const screen::ShowStopped&) {
    // Only a restart stops a show on the page; it has unwound.
  }
  return !webhost::TakeRestart();
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = ParsePageOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    webhost::ShowMessage(webhost::Message::Refused, error);
    return 2;
  }
  if (options->attract) webhost::ShowMessage(webhost::Message::NotYetPlayed, "attract");
  if (options->loop) webhost::ShowMessage(webhost::Message::NotYetPlayed, "loop");
  bool wait = true;
  for (;;) {
    if (wait) webhost::WaitForStart();
    wait = PlayOnce(*options);
    if (wait) webhost::ShowEnded();
  }
}
