// The pace of show time against the page's clock: sleeping ahead, catching up, rebasing after a
// stall, yielding from a long run, and pauses that hold the mapping.
#include "host/web/page_pace.hpp"

#include <gtest/gtest.h>

#include <string>

namespace webhost {
namespace {

constexpr screen::ShowTime Ms(double ms) {
  return static_cast<screen::ShowTime>(ms * 1e6);
}

TEST(PagePace, SleepsUntilThePageReachesShowTime) {
  PagePace pace;
  EXPECT_EQ(pace.SleepMs(Ms(0), 5000), 0);  // anchors show time 0 at page time 5000
  EXPECT_DOUBLE_EQ(pace.SleepMs(Ms(20), 5005), 15);
  EXPECT_DOUBLE_EQ(pace.SleepMs(Ms(20), 5019.5), 0);  // within the tolerance
  EXPECT_EQ(pace.SleepMs(Ms(20), 5100), 0);           // behind: runs unslept
  EXPECT_DOUBLE_EQ(pace.SleepMs(Ms(200), 5150), 50);  // and the anchor held
  EXPECT_EQ(pace.rebases(), 0);
}

TEST(PagePace, AStallRebasesInsteadOfRacing) {
  PagePace pace;
  pace.SleepMs(Ms(1000), 0);  // show time 1 s at page time 0
  EXPECT_EQ(pace.SleepMs(Ms(1000), 249), 0);
  EXPECT_EQ(pace.rebases(), 0);
  EXPECT_EQ(pace.SleepMs(Ms(1000), 3000), 0);  // the tab was frozen for seconds
  EXPECT_EQ(pace.rebases(), 1);
  // The pace goes on from the present: 10 ms of show time later is 10 ms of page time later.
  EXPECT_DOUBLE_EQ(pace.SleepMs(Ms(1010), 3000), 10);
}

TEST(PagePace, ALongRunMustYield) {
  PagePace pace;
  pace.SleepMs(Ms(0), 100);
  EXPECT_FALSE(pace.MustYield(100 + PagePace::kLongestRunMs));
  EXPECT_TRUE(pace.MustYield(100 + PagePace::kLongestRunMs + 1));
  pace.Yielded(150);
  EXPECT_FALSE(pace.MustYield(160));
}

// A pause at each point the show can be in: ahead of the page, in step, behind within the stall
// bound. Resumed after any length of pause, the show is exactly as far ahead or behind as it was,
// so no show time is due at once (no burst of frames or tones) and nothing is rebased.
TEST(PagePace, APauseHoldsTheMappingWherever) {
  struct Case {
    const char* name;
    double showMsAtPause;  // the page is at 1000 ms when paused; show time 0 was at page 0
    double sleepAtResume;  // right after the resume, at the same show time
    double sleepLater;     // at the resume, for show time 100 ms later
  };
  const Case cases[] = {
      {"ahead", 1030, 30, 130},
      {"in step", 1000, 0, 100},
      {"behind", 900, 0, 0},
  };
  for (const Case& c : cases) {
    for (const double pauseMs : {0.0, 16.0, 5000.0, 3.6e6}) {
      SCOPED_TRACE(std::string(c.name) + ", paused for " + std::to_string(pauseMs) + " ms");
      PagePace pace;
      pace.SleepMs(Ms(0), 0);
      pace.Pause(1000);
      EXPECT_TRUE(pace.paused());
      // Paused, nothing is ever due, however far the page's clock runs.
      EXPECT_EQ(pace.SleepMs(Ms(c.showMsAtPause), 1000 + pauseMs), PagePace::kPausedSleepMs);
      pace.Resume(1000 + pauseMs);
      EXPECT_FALSE(pace.paused());
      EXPECT_DOUBLE_EQ(pace.SleepMs(Ms(c.showMsAtPause), 1000 + pauseMs), c.sleepAtResume);
      EXPECT_DOUBLE_EQ(pace.SleepMs(Ms(c.showMsAtPause + 100), 1000 + pauseMs), c.sleepLater);
      EXPECT_EQ(pace.rebases(), 0);
    }
  }
}

TEST(PagePace, PauseAndResumeAreIdempotentAndResumeCountsAsAYield) {
  PagePace pace;
  pace.SleepMs(Ms(0), 0);
  pace.Pause(100);
  pace.Pause(400);  // the pause began at 100
  pace.Resume(600);
  pace.Resume(900);                                   // not paused: nothing shifts again
  EXPECT_DOUBLE_EQ(pace.SleepMs(Ms(520), 900), 120);  // show 0 is now at page 500
  EXPECT_FALSE(pace.MustYield(600 + PagePace::kLongestRunMs));
}

TEST(PagePace, APauseBeforeTheFirstStepAnchorsAtTheResume) {
  PagePace pace;
  pace.Pause(50);
  EXPECT_EQ(pace.SleepMs(Ms(0), 60), PagePace::kPausedSleepMs);
  pace.Resume(2000);
  EXPECT_EQ(pace.SleepMs(Ms(0), 2000), 0);
  EXPECT_DOUBLE_EQ(pace.SleepMs(Ms(16), 2000), 16);
}

}  // namespace
}  // namespace webhost
