/*
 * Derives a show's plan seed and its successor's start values; no state is kept here, so looping
 * needs each returned ShowStart passed back as `last`.
 */
#include "host/common/show_sequence.hpp"

#include <bit>
#include <cmath>

#include "screen/random.hpp"

namespace hostcommon {

std::uint64_t AttractSeed(std::optional<std::int64_t> seed, double clockStart) {
  if (seed) {
    const auto asFloat = static_cast<float>(*seed);
    // Seed 5 gives 0x40A00000, the bits of 5.0f; 16777217 has no exact float and stays an integer.
    if (static_cast<std::int64_t>(asFloat) == *seed) return std::bit_cast<std::uint32_t>(asFloat);
    return static_cast<std::uint64_t>(*seed);
  }
  return static_cast<std::uint64_t>(std::llround(clockStart * 100));
}

ShowStart NextShow(const ShowStart& last, screen::ShowTime ran, bool clockGiven, double localTime) {
  constexpr double kDay = 24 * 3600.0;
  constexpr std::int64_t kMax = screen::Random::kMaxWholeSeed;
  ShowStart next;
  if (last.seed) next.seed = *last.seed < kMax ? *last.seed + 1 : -kMax;
  // Wraps at midnight: a start of 86390 and a run of 20 s give 10.
  next.clockStart =
      clockGiven ? std::fmod(last.clockStart + screen::ToSeconds(ran), kDay) : localTime;
  return next;
}

}  // namespace hostcommon
