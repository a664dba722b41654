// From one show to the next when shows loop: the seed counts on (round from the largest to the
// smallest), the clock reads on from where the last show left it (over midnight too) or is read
// again, and the attract mode's seed follows the show's.
#include "host/common/show_sequence.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "screen/random.hpp"

namespace hostcommon {
namespace {

constexpr std::int64_t kMax = screen::Random::kMaxWholeSeed;

TEST(ShowSequence, TheNextShowsSeedAndClock) {
  struct Case {
    const char* what;
    ShowStart last;
    double ranSeconds;
    bool clockGiven;
    std::optional<std::int64_t> seed;
    double clockStart;
  };
  const Case cases[] = {
      {"seed on, clock read on", {7, 3600}, 95.5, true, 8, 3695.5},
      {"over midnight", {std::nullopt, 86390}, 20, true, std::nullopt, 10},
      {"no clock given: the local time", {-3, 100}, 60, false, -2, 43210.25},
      {"the largest seed goes round", {kMax, 0}, 1, true, -kMax, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ShowStart next =
        NextShow(c.last, screen::FromSeconds(c.ranSeconds), c.clockGiven, 43210.25);
    EXPECT_EQ(next.seed, c.seed);
    EXPECT_NEAR(next.clockStart, c.clockStart, 1e-6);
  }
}

TEST(ShowSequence, AttractSeedFromTheSeedOrTheClock) {
  EXPECT_EQ(AttractSeed(7, 100), AttractSeed(7, 200)) << "a seed decides alone";
  EXPECT_NE(AttractSeed(7, 100), AttractSeed(8, 100));
  EXPECT_EQ(AttractSeed(32, 0), 0x42000000U) << "a float's seed plays as its bits";
  // Past 2^24 floats skip whole numbers: neighbours still plan differently.
  EXPECT_NE(AttractSeed(kMax, 0), AttractSeed(kMax - 1, 0));
  EXPECT_EQ(AttractSeed(std::nullopt, 12.34), 1234U) << "the clock to the hundredth";
  EXPECT_NE(AttractSeed(std::nullopt, 12.34), AttractSeed(std::nullopt, 12.35));
}

}  // namespace
}  // namespace hostcommon
