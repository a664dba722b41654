// The pace of show time on the wall clock: sleeps, tolerance, catching up and rebasing.
#include "host/sdl/pacer.hpp"

#include <gtest/gtest.h>

namespace sdlhost {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using Wall = Pacer::WallClock::time_point;

constexpr screen::ShowTime Ms(std::int64_t ms) {
  return ms * 1'000'000;
}

class PacerTest : public ::testing::Test {
 protected:
  // An arbitrary wall time at which the show begins.
  const Wall start_ = Wall{} + std::chrono::hours(5);
  Pacer pacer_;
};

TEST_F(PacerTest, SleepsUntilTheWallClockReachesShowTime) {
  EXPECT_EQ(pacer_.SleepFor(Ms(0), start_), Pacer::Nanos::zero());  // anchors
  EXPECT_EQ(pacer_.SleepFor(Ms(17), start_ + milliseconds(2)), milliseconds(15));
  EXPECT_EQ(pacer_.SleepFor(Ms(1000), start_ + milliseconds(400)), milliseconds(600));
}

TEST_F(PacerTest, TheFirstCallAnchorsWhateverTheShowTime) {
  EXPECT_EQ(pacer_.SleepFor(Ms(5000), start_), Pacer::Nanos::zero());
  EXPECT_EQ(pacer_.SleepFor(Ms(5020), start_ + milliseconds(5)), milliseconds(15));
}

TEST_F(PacerTest, AheadByNoMoreThanTheToleranceIsNotSlept) {
  pacer_.SleepFor(Ms(0), start_);
  EXPECT_EQ(pacer_.SleepFor(Ms(1), start_), Pacer::Nanos::zero());
  EXPECT_EQ(pacer_.SleepFor(Ms(1) + 1000, start_), microseconds(1001));
}

TEST_F(PacerTest, ASmallLagIsCaughtUpWithoutRebasing) {
  pacer_.SleepFor(Ms(0), start_);
  // 200 ms behind: no sleep, and the schedule still stands.
  EXPECT_EQ(pacer_.SleepFor(Ms(100), start_ + milliseconds(300)), Pacer::Nanos::zero());
  EXPECT_EQ(pacer_.SleepFor(Ms(400), start_ + milliseconds(310)), milliseconds(90));
  EXPECT_EQ(pacer_.rebases(), 0);
}

TEST_F(PacerTest, AStallRebasesThePaceOnThePresentInsteadOfRacing) {
  pacer_.SleepFor(Ms(0), start_);
  // The show stalled for two seconds: it is not run unslept for two seconds to catch up.
  EXPECT_EQ(pacer_.SleepFor(Ms(16), start_ + milliseconds(2016)), Pacer::Nanos::zero());
  EXPECT_EQ(pacer_.rebases(), 1);
  EXPECT_EQ(pacer_.SleepFor(Ms(32), start_ + milliseconds(2020)), milliseconds(12));
  EXPECT_EQ(pacer_.rebases(), 1);
}

}  // namespace
}  // namespace sdlhost
