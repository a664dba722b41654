// The soak: many whole headless shows with random start clocks (some just before midnight),
// seeds and adversarial key timelines. Each must end, mark its acts in order, fly without a
// trace of the saucer outside its box, and leave the closing line on the screen.
// SOAK_SHOWS sets how many shows (default 40), SOAK_SEED the first show's seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "host/headless/headless_host.hpp"
#include "host/headless/run.hpp"
#include "show/run_show.hpp"
#include "tests/soak/key_adversary.hpp"
#include "tests/soak/show_checks.hpp"

namespace soak {
namespace {

long EnvOr(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

// How long a walk lasts when no key ends it: from the walker act to the closing line.
screen::ShowTime UndisturbedWalk() {
  headless::HeadlessHost host(
      {{screen::FromSeconds(1), {'a', 0}}, {screen::FromSeconds(4), {27, 0}}});
  ShowWatch watch;
  host.AddRecorder(watch);
  headless::RunHeadless(host, {}, show::RunShow);
  for (std::size_t i = 0; i + 1 < watch.acts.size(); ++i)
    if (watch.acts[i] == "walker") return watch.actTimes[i + 1] - watch.actTimes[i];
  ADD_FAILURE() << "the calibration show never reached the closing line";
  return screen::FromSeconds(8);
}

TEST(Soak, EveryShowEndsInOrderWithoutTrailsAndWithItsClosingLine) {
  const long shows = EnvOr("SOAK_SHOWS", 40);
  const auto firstSeed = static_cast<std::uint32_t>(EnvOr("SOAK_SEED", 1));
  const screen::ShowTime walk = UndisturbedWalk();
  double showSeconds = 0;
  long keys = 0;
  for (long n = 0; n < shows; ++n) {
    const std::uint32_t seed = firstSeed + static_cast<std::uint32_t>(n);
    std::mt19937 rng(seed);
    screen::Machine::Options options;
    // A quarter of the shows start in the last minute before midnight.
    options.clockStart = rng() % 4 == 0
                             ? 86400.0 - std::uniform_real_distribution<double>(0.01, 60)(rng)
                             : std::uniform_real_distribution<double>(0, 86400)(rng);
    if (rng() % 2 == 0)
      options.seed = std::uniform_int_distribution<std::int64_t>(-1000000, 1000000)(rng);

    headless::HeadlessHost host;
    ShowWatch watch;
    KeyAdversary adversary(host, seed, walk);
    host.AddRecorder(watch);
    host.AddRecorder(adversary);
    const headless::RunResult result = headless::RunHeadless(host, options, show::RunShow);
    SCOPED_TRACE("show seed " + std::to_string(seed) + ", clock " +
                 std::to_string(options.clockStart));

    ASSERT_EQ(result.ending, headless::Ending::ShowEnded);
    ASSERT_EQ(watch.acts, ShowActs());
    for (std::size_t i = 1; i < watch.actTimes.size(); ++i)
      ASSERT_GE(watch.actTimes[i], watch.actTimes[i - 1]);
    ASSERT_GT(watch.flightFramesChecked, 0);
    ASSERT_EQ(watch.trail, "");
    ASSERT_EQ(watch.unreportedRow, "");
    ASSERT_TRUE(watch.closingLineAtEnd);
    ASSERT_TRUE(watch.closingLineInLastFrame);
    showSeconds += screen::ToSeconds(result.endTime);
    keys += adversary.keysTyped;
  }
  std::printf("soaked %ld shows, %.3f show-hours, %ld keys typed\n", shows, showSeconds / 3600,
              keys);
}

}  // namespace
}  // namespace soak
