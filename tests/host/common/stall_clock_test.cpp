// The stall count on a clock the test moves: time while the loop turns counts, a gap of many
// turns (this process stopped) starts the count again, and progress restarts it.
#include "host/common/stall_clock.hpp"

#include <gtest/gtest.h>

namespace {

using hostcommon::StallClock;
using std::chrono::milliseconds;

class StallClockTest : public ::testing::Test {
 protected:
  StallClock::Clock::time_point now_{};
  StallClock clock_{milliseconds(100), [this] { return now_; }};

  // Turns of the loop, each `step` long; the count after the last.
  milliseconds Turn(int turns, milliseconds step = milliseconds(100)) {
    milliseconds waited{};
    for (int i = 0; i < turns; ++i) {
      now_ += step;
      waited = clock_.Waited();
    }
    return waited;
  }
};

TEST_F(StallClockTest, TimeWhileTheLoopTurnsCounts) {
  EXPECT_EQ(Turn(20), milliseconds(2000));
  // Turns a little late (a busy machine) still count in full.
  EXPECT_EQ(Turn(5, milliseconds(400)), milliseconds(4000));
}

TEST_F(StallClockTest, AGapOfManyTurnsStartsTheCountAgain) {
  Turn(15);
  // Stopped for 5 s between two looks: none of it counts, nor what came before.
  EXPECT_EQ(Turn(1, milliseconds(5000)), milliseconds(0));
  EXPECT_EQ(Turn(3), milliseconds(300));
  // Just within the gap allowed: counted.
  EXPECT_EQ(Turn(1, milliseconds(100) * StallClock::kGapTurns), milliseconds(800));
}

TEST_F(StallClockTest, ProgressStartsTheCountAgain) {
  Turn(15);
  clock_.Restart();
  EXPECT_EQ(Turn(2), milliseconds(200));
}

}  // namespace
