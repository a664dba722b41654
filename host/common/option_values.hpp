// Values that more than one host's options take: the random generator's seed and whole numbers
// within bounds. Each reads the whole text or nothing (no spaces, no '+', no trailing words).
#pragma once

#include <optional>
#include <string_view>

namespace hostcommon {

// A finite real number, as --seed takes it.
std::optional<float> ParseSeed(std::string_view text);

// A whole number from `lo` to `hi`.
std::optional<int> ParseWhole(std::string_view text, int lo, int hi);

}  // namespace hostcommon
