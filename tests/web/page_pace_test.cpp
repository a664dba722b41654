// The pace of show time against the page's clock: sleeping ahead, catching up, rebasing after a
// stall and yielding from a long run.
#include "host/web/page_pace.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace webhost
