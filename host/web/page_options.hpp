// The web page's settings, the desktop's option words that page.js makes of the URL's parameters
// (`?seed=7&keys=4:Esc&mute` is `--seed=7 --keys=4:Esc --mute`):
//   [--seed N] [--clock HH:MM:SS.hh] [--keys "T:KEY T:KEY ..."] [--attract] [--loop]
//   [--mute] [--volume PERCENT] [--autoplay] [--pause-at T] [--at T]
// --seed, --clock, --keys, --attract, --loop, --mute and --volume have the desktop's forms and
// meanings and are read by the same parsers. A flag may also be written with a value, as pages that
// embed others write them: `autoplay=1` (1, true, yes or on) is the flag, `autoplay=0` (0, false,
// no or off) leaves it out. --autoplay starts at once, muted (browsers allow sound only after a
// gesture); --pause-at T pauses the show at show time T with the frame shown then, for stills and
// the page's tests; --at T goes to show time T of the show at once, replaying it there at full
// speed, and shows that frame paused, ready to play on (a link to a moment). Parameters the page
// has no option for (a misspelt one, a link tracker's) and the repeats of one given more than once
// (but --keys, whose scripts add up) are passed over, and named in `unknown` and `repeated` so that
// the page can say so; the show plays with the rest. Kept apart from the module's main() so that
// the parsing stays out of the code asyncify instruments (whatever can reach a sleep in the
// browser).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/common/key_script.hpp"
#include "screen/show_time.hpp"

namespace webhost {

struct PageOptions {
  std::optional<std::int64_t> seed;
  std::optional<double> clockStart;  // seconds since midnight
  std::vector<hostcommon::ScriptedKey> keys;
  std::optional<screen::ShowTime> pauseAt;
  std::optional<screen::ShowTime> at;
  bool attract = false;
  bool loop = false;
  bool mute = false;
  std::optional<int> volume;  // per cent; the show's usual level (100) when not given
  bool autoplay = false;
  std::vector<std::string> unknown;   // names passed over, in the order given
  std::vector<std::string> repeated;  // names given more than once (the first counts), once each
};

// The words after the program's name; nullopt on a fault, with `error` naming it in one line.
std::optional<PageOptions> ParsePageOptions(const std::vector<std::string>& words,
                                            std::string& error);

}  // namespace webhost
