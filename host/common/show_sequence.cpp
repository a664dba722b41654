#include "host/common/show_sequence.hpp"

#include <bit>
#include <cmath>

namespace hostcommon {

std::uint64_t AttractSeed(std::optional<float> seed, double clockStart) {
  if (seed) return std::bit_cast<std::uint32_t>(*seed);
  return static_cast<std::uint64_t>(std::llround(clockStart * 100));
}

ShowStart NextShow(const ShowStart& last, screen::ShowTime ran, bool clockGiven, double localTime) {
  constexpr double kDay = 24 * 3600.0;
  ShowStart next;
  if (last.seed) next.seed = *last.seed + 1;
  next.clockStart =
      clockGiven ? std::fmod(last.clockStart + screen::ToSeconds(ran), kDay) : localTime;
  return next;
}

}  // namespace hostcommon
