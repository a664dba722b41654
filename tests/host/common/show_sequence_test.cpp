// From one show to the next when shows loop: the seed counts on, the clock reads on from where
// the last show left it (over midnight too) or is read again, and the attract mode's seed follows
// the show's.
#include "host/common/show_sequence.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace hostcommon {
namespace {

TEST(ShowSequence, TheNextShowsSeedAndClock) {
  struct Case {
    const char* what;
    ShowStart last;
    double ranSeconds;
    bool clockGiven;
    std::optional<float> seed;
    double clockStart;
  };
  const Case cases[] = {
      {"seed on, clock read on", {7.0F, 3600}, 95.5, true, 8.0F, 3695.5},
      {"over midnight", {std::nullopt, 86390}, 20, true, std::nullopt, 10},
      {"no clock given: the local time", {2.5F, 100}, 60, false, 3.5F, 43210.25},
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
  EXPECT_EQ(AttractSeed(7.0F, 100), AttractSeed(7.0F, 200)) << "a seed decides alone";
  EXPECT_NE(AttractSeed(7.0F, 100), AttractSeed(8.0F, 100));
  EXPECT_EQ(AttractSeed(std::nullopt, 12.34), 1234U) << "the clock to the hundredth";
  EXPECT_NE(AttractSeed(std::nullopt, 12.34), AttractSeed(std::nullopt, 12.35));
}

}  // namespace
}  // namespace hostcommon
