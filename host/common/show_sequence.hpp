// How a player that plays itself goes from one show to the next: the attract mode's seed for a
// show, and the seed and clock of the show after it when shows loop. The next show takes the next
// seed (when one was given; past the largest it goes round to the smallest) and the clock read on
// from where the last show left it (when a clock was given) or read again from the local time.
#pragma once

#include <cstdint>
#include <optional>

#include "screen/show_time.hpp"

namespace hostcommon {

// The attract mode's seed: the show's seed, or its start clock to the hundredth of a second. A
// seed a float holds exactly gives the plan its float's bits give.
std::uint64_t AttractSeed(std::optional<std::int64_t> seed, double clockStart);

struct ShowStart {
  std::optional<std::int64_t> seed;
  double clockStart = 0;  // seconds since midnight
};

// The show after one that began at `last` and ran for `ran`; `clockGiven` says whether the
// clock was set (else `localTime`, the time of day now, starts the next).
ShowStart NextShow(const ShowStart& last, screen::ShowTime ran, bool clockGiven, double localTime);

}  // namespace hostcommon
