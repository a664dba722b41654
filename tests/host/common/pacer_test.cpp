// The pace of show time on the wall clock: sleeps, tolerance, catching up, rebasing, yielding to
// a single-threaded host, and pausing.
#include "host/common/pacer.hpp"

#include <gtest/gtest.h>

namespace hostcommon {
namespace {

using Nanos = Pacer::Nanos;

constexpr Nanos Ms(std::int64_t ms) {
  return ms * 1'000'000;
}

class PacerTest : public ::testing::Test {
 protected:
  // An arbitrary wall time at which the show begins.
  const Nanos start_ = Ms(std::int64_t{5} * 3600 * 1000);  // five hours
  Pacer pacer_;
};

TEST_F(PacerTest, SleepsUntilTheWallClockReachesShowTime) {
  EXPECT_EQ(pacer_.SleepFor(Ms(0), start_), 0);  // anchors
  EXPECT_EQ(pacer_.SleepFor(Ms(17), start_ + Ms(2)), Ms(15));
  EXPECT_EQ(pacer_.SleepFor(Ms(1000), start_ + Ms(400)), Ms(600));
  EXPECT_EQ(pacer_.WallAt(Ms(1000)), start_ + Ms(1000));
}

TEST_F(PacerTest, TheFirstCallAnchorsWhateverTheShowTime) {
  EXPECT_EQ(pacer_.SleepFor(Ms(5000), start_), 0);
  EXPECT_EQ(pacer_.SleepFor(Ms(5020), start_ + Ms(5)), Ms(15));
  EXPECT_EQ(pacer_.WallAt(Ms(5020)), start_ + Ms(20));
}

TEST_F(PacerTest, PacedFromAMomentItAnchorsOnTheMomentNotOnAnEarlierFrame) {
  // The frame last shown before the moment 99 s came at 4 s: it is shown at once, and the show
  // goes on from 99 s at its own pace, with no 95 s of sleep and no stall rebased.
  for (const Nanos lateBy : {Ms(0), Ms(3)}) {
    Pacer pacer(Ms(99'000));
    EXPECT_EQ(pacer.SleepFor(Ms(4'067), start_), 0);
    EXPECT_EQ(pacer.SleepFor(Ms(90'000), start_ + lateBy), 0);
    EXPECT_EQ(pacer.SleepFor(Ms(99'000), start_ + lateBy), 0);
    EXPECT_EQ(pacer.SleepFor(Ms(99'500), start_ + lateBy + Ms(100)), Ms(400) - lateBy);
    EXPECT_EQ(pacer.WallAt(Ms(105'080)), start_ + Ms(6'080));
    EXPECT_EQ(pacer.rebases(), 0);
  }
  // Its first call at or after the moment anchors there, as without one.
  Pacer later(Ms(10'000));
  EXPECT_EQ(later.SleepFor(Ms(10'500), start_), 0);
  EXPECT_EQ(later.WallAt(Ms(10'520)), start_ + Ms(20));
}

TEST_F(PacerTest, AheadByNoMoreThanTheToleranceIsNotSlept) {
  pacer_.SleepFor(Ms(0), start_);
  EXPECT_EQ(pacer_.SleepFor(Pacer::kTolerance, start_), 0);
  EXPECT_EQ(pacer_.SleepFor(Pacer::kTolerance + 1000, start_), Pacer::kTolerance + 1000);
}

TEST_F(PacerTest, ASmallLagIsCaughtUpWithoutRebasing) {
  pacer_.SleepFor(Ms(0), start_);
  // 200 ms behind: no sleep, and the schedule still stands.
  EXPECT_EQ(pacer_.SleepFor(Ms(100), start_ + Ms(300)), 0);
  EXPECT_EQ(pacer_.SleepFor(Ms(400), start_ + Ms(310)), Ms(90));
  EXPECT_EQ(pacer_.rebases(), 0);
}

TEST_F(PacerTest, AStallRebasesThePaceOnThePresentInsteadOfRacing) {
  pacer_.SleepFor(Ms(0), start_);
  // The show stalled for two seconds: it is not run unslept for two seconds to catch up.
  EXPECT_EQ(pacer_.SleepFor(Ms(16), start_ + Ms(2016)), 0);
  EXPECT_EQ(pacer_.rebases(), 1);
  EXPECT_EQ(pacer_.SleepFor(Ms(32), start_ + Ms(2020)), Ms(12));
  EXPECT_EQ(pacer_.rebases(), 1);
  // Just inside the stall limit is a lag, not a stall.
  EXPECT_EQ(pacer_.SleepFor(Ms(32), pacer_.WallAt(Ms(32)) + Pacer::kStall), 0);
  EXPECT_EQ(pacer_.rebases(), 1);
}

TEST_F(PacerTest, ALongRunWithoutATurnForTheHostMustYield) {
  pacer_.SleepFor(Ms(0), start_);  // the anchor counts as the host's last turn
  EXPECT_FALSE(pacer_.MustYield(start_ + Pacer::kLongestRun));
  EXPECT_TRUE(pacer_.MustYield(start_ + Pacer::kLongestRun + 1));
  pacer_.Yielded(start_ + Ms(100));
  EXPECT_FALSE(pacer_.MustYield(start_ + Ms(100) + Pacer::kLongestRun));
  EXPECT_TRUE(pacer_.MustYield(start_ + Ms(101) + Pacer::kLongestRun));
}

TEST_F(PacerTest, NothingIsDueWhilePausedAndNothingCatchesUpOnResume) {
  pacer_.SleepFor(Ms(0), start_);
  EXPECT_EQ(pacer_.SleepFor(Ms(100), start_ + Ms(90)), Ms(10));
  pacer_.Pause(start_ + Ms(95));
  EXPECT_TRUE(pacer_.paused());
  // Paused for a minute: show time 100 ms never falls due, however late the wall clock is.
  EXPECT_EQ(pacer_.SleepFor(Ms(100), start_ + Ms(1000)), Pacer::kPausedSleep);
  EXPECT_EQ(pacer_.SleepFor(Ms(100), start_ + Ms(60'095)), Pacer::kPausedSleep);
  pacer_.Resume(start_ + Ms(60'095));
  EXPECT_FALSE(pacer_.paused());
  // The 5 ms that were still to wait when the pause began are waited now: no burst, no rebase.
  EXPECT_EQ(pacer_.SleepFor(Ms(100), start_ + Ms(60'095)), Ms(5));
  EXPECT_EQ(pacer_.WallAt(Ms(100)), start_ + Ms(60'100));
  EXPECT_EQ(pacer_.SleepFor(Ms(200), start_ + Ms(60'150)), Ms(50));
  EXPECT_EQ(pacer_.rebases(), 0);
  // The resume is the host's turn too.
  EXPECT_FALSE(pacer_.MustYield(start_ + Ms(60'095) + Pacer::kLongestRun));
}

TEST_F(PacerTest, ASecondPauseOrAResumeWithoutAPauseChangesNothing) {
  pacer_.SleepFor(Ms(0), start_);
  pacer_.Resume(start_ + Ms(500));  // not paused: the schedule stands
  EXPECT_EQ(pacer_.WallAt(Ms(600)), start_ + Ms(600));
  pacer_.Pause(start_ + Ms(600));
  pacer_.Pause(start_ + Ms(900));  // the pause began at 600 ms
  pacer_.Resume(start_ + Ms(1600));
  EXPECT_EQ(pacer_.WallAt(Ms(600)), start_ + Ms(1600));
}

TEST_F(PacerTest, APauseBeforeTheFirstCallLeavesTheAnchorToTheResumedShow) {
  pacer_.Pause(start_);
  EXPECT_EQ(pacer_.SleepFor(Ms(0), start_ + Ms(10)), Pacer::kPausedSleep);
  pacer_.Resume(start_ + Ms(3000));
  EXPECT_EQ(pacer_.SleepFor(Ms(0), start_ + Ms(3000)), 0);  // anchors now
  EXPECT_EQ(pacer_.SleepFor(Ms(20), start_ + Ms(3000)), Ms(20));
}

}  // namespace
}  // namespace hostcommon
