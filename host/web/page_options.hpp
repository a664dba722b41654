// The web page's arguments, the desktop's command-line words that page.js makes of the URL's
// parameters:
//   [--seed N] [--clock HH:MM:SS.hh] [--keys "T:KEY T:KEY ..."] [--attract] [--loop]
//   [--pause-at T]
// --seed, --clock and --keys have the capture tool's forms and meanings (read by the same
// parsers of the clock and the key script); --pause-at T pauses the show at show time T, with
// the frame shown then, for stills and the page's tests. --attract and --loop are only taken.
// Kept apart from the module's main() so that the parsing stays out of the code asyncify
// instruments (whatever can reach a sleep in the browser), which would double its size.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/headless/key_script.hpp"
#include "screen/show_time.hpp"

namespace webhost {

struct PageOptions {
  std::optional<float> seed;
  std::optional<double> clockStart;  // seconds since midnight
  std::vector<headless::ScriptedKey> keys;
  std::optional<screen::ShowTime> pauseAt;
  bool attract = false;
  bool loop = false;
};

// main()'s arguments (the program's name first); nullopt on a fault, with `error` naming it in
// one line.
std::optional<PageOptions> ParsePageOptions(int argc, char** argv, std::string& error);

}  // namespace webhost
