// The values that more than one program's command line takes the same way: the random seed, the
// clock's starting reading, the key script and whole numbers within bounds. Each handler stores a
// good value and returns the fault of a bad one (empty when good), as an option table's row wants
// it.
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
std::string TakeClock(const std::string& value, std::optional<double>& clockStart);
// A time of day as --clock writes it, HH:MM:SS.hh, to the hundredth below `secondsSinceMidnight`.
std::string ClockText(double secondsSinceMidnight);
// --keys "T:KEY T:KEY ...": added to `keys`, which stays in time order (keys of one time in the
// order given, over every --keys).
std::string TakeKeys(const std::string& value, std::vector<ScriptedKey>& keys);

// A row for a flag that sets `on`; also accepted with a single dash when `singleDash`.
Option FlagOption(const char* name, bool& on, bool singleDash = false);

// A whole number from `lo` to `hi`, the whole text or nothing (no spaces, no '+').
std::optional<int> ParseWhole(const std::string& text, int lo, int hi);
// A row whose value is a whole number in [lo, hi]; a bad one is told with `complaint` ("is not a
// whole scale from 1 to 8").
Option WholeOption(const char* name, const char* form, int lo, int hi, const char* complaint,
                   std::optional<int>& into, bool singleDash = false);

}  // namespace hostcommon
