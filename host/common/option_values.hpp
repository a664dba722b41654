// The values that more than one program's command line takes the same way: the random seed, the
// clock's starting reading and the key script. Each handler stores a good value and returns the
// fault of a bad one (empty when good), as an option table's row wants it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/common/key_script.hpp"
#include "host/common/option_parser.hpp"

namespace hostcommon {

// --seed N: a whole number in the range the random generator takes, held exactly.
std::string TakeSeed(const std::string& value, std::optional<std::int64_t>& seed);
// --clock HH:MM:SS.hh: seconds since midnight.
std::string TakeClock(const std::string& value, double& clockStart);
// --keys "T:KEY T:KEY ...": appended to `keys` (the caller sorts the whole set in time order).
std::string TakeKeys(const std::string& value, std::vector<ScriptedKey>& keys);

// A row for a flag that sets `on`; also accepted with a single dash when `singleDash`.
Option FlagOption(const char* name, bool& on, bool singleDash = false);

}  // namespace hostcommon
