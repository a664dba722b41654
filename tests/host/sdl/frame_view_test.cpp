// Where the frame goes in drawables of many sizes, and the scale of a new window.
#include "host/sdl/frame_view.hpp"

#include <gtest/gtest.h>

namespace sdlhost {
namespace {

struct FitCase {
  int width, height;
  FrameView expected;  // x, y, width, height, scale
};

TEST(FitFrame, TakesTheLargestWholeScaleAndCentresItWithBlackBars) {
  const FitCase cases[] = {
      {640, 480, {0, 0, 640, 480, 1}},
      {1920, 1080, {320, 60, 1280, 960, 2}},    // height decides
      {1000, 700, {180, 110, 640, 480, 1}},     // not yet 2x: 1x centred
      {1280, 960, {0, 0, 1280, 960, 2}},        // exactly 2x, no bars
      {1279, 960, {319, 240, 640, 480, 1}},     // one pixel short of 2x
      {1280, 1024, {0, 32, 1280, 960, 2}},      // bars above and below only
      {3840, 2160, {640, 120, 2560, 1920, 4}},  // high-DPI: 4.5x in height gives 4x
      {641, 481, {0, 0, 640, 480, 1}},          // an odd pixel left over goes right and below
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitFrame(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(FitFrame, ShrinksToFitAtFourToThreeWhenTheDrawableIsSmallerThanOneFrame) {
  const FitCase cases[] = {
      {639, 479, {0, 0, 638, 478, 0}},    // 4:3 as near as whole pixels allow, nothing cut off
      {320, 480, {0, 120, 320, 240, 0}},  // narrow: bars above and below
      {640, 240, {160, 0, 320, 240, 0}},  // low: bars left and right
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitFrame(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(FitFrame, AnEmptyDrawableGivesAnEmptyView) {
  EXPECT_EQ(FitFrame(0, 0), FrameView{});
  EXPECT_EQ(FitFrame(1280, 0), FrameView{});
  EXPECT_EQ(FitFrame(-4, 480), FrameView{});
}

TEST(InitialWindowScale, LeavesRoomForTheTitleBarAndIsAtLeastOne) {
  struct Case {
    int width, height, scale;
  };
  const Case cases[] = {
      {1920, 1053, 2},  // a full-HD desktop with a panel
      {1280, 1024, 1},  // 2x would need 960 rows plus the title bar
      {1280, 1040, 2}, {3840, 2100, 4}, {1024, 768, 1},
      {600, 400, 1},  // smaller than one frame: still 1x, the window is then cut by the desktop
  };
  for (const auto& c : cases)
    EXPECT_EQ(InitialWindowScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
}

}  // namespace
}  // namespace sdlhost
