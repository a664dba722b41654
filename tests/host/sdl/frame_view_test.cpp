// Where the frame goes in drawables of many sizes, and the scale of a new window.
#include "host/sdl/frame_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "screen/types.hpp"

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

TEST(FitFrame, FollowsItsRuleWholeUpToAScaleFilledOrWholeOnlyWhereThatCostsLittle) {
  using Mode = FitRule::Mode;
  struct Case {
    int width, height;
    FitRule rule;
    FrameView expected;
  };
  const Case cases[] = {
      // --scale 1 in a full-HD window: 640x480, centred.
      {1920, 1080, {Mode::Whole, 1}, {640, 300, 640, 480, 1}},
      {1920, 1080, {Mode::Whole, 3}, {320, 60, 1280, 960, 2}},  // 3x does not fit: 2x
      {600, 400, {Mode::Whole, 2}, {33, 0, 533, 399, 0}},       // smaller than a frame: shrunk
      // Filled: the height or the width at 4:3, the scale not whole.
      {1024, 768, {Mode::Fill}, {0, 0, 1024, 768, 0}},
      {1920, 1080, {Mode::Fill}, {240, 0, 1440, 1080, 0}},
      {1366, 768, {Mode::Fill}, {171, 0, 1024, 768, 0}},
      {1280, 1024, {Mode::Fill}, {0, 32, 1280, 960, 2}},   // filling is 2x exactly: whole
      {1000, 2000, {Mode::Fill}, {0, 625, 1000, 750, 0}},  // a tall screen: the width
      // Automatic: whole where its picture is at least 3/4 as wide as the filled one.
      {1920, 1080, {Mode::Auto}, {320, 60, 1280, 960, 2}},  // 1280 of 1440
      {1024, 768, {Mode::Auto}, {0, 0, 1024, 768, 0}},      // 640 of 1024: filled
      {1600, 900, {Mode::Auto}, {200, 0, 1200, 900, 0}},    // 640 of 1200
      {800, 600, {Mode::Auto}, {80, 60, 640, 480, 1}},      // 640 of 800
      {2560, 1440, {Mode::Auto}, {320, 0, 1920, 1440, 3}},
      {200, 150, {Mode::Auto}, {0, 0, 200, 150, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitFrame(c.width, c.height, c.rule), c.expected)
        << c.width << "x" << c.height << " mode " << static_cast<int>(c.rule.mode);
}

TEST(FitFrame, AtAnyScaleEveryFramePixelIsABlockOfEvenlySpreadSizeAndEveryRowIsShownOnce) {
  for (const FrameView view : {FrameView{0, 0, 1024, 768, 0}, FrameView{240, 0, 1440, 1080, 0},
                               FrameView{5, 7, 1001, 751, 0}, FrameView{0, 0, 200, 150, 0},
                               FrameView{0, 10, 1280, 960, 2}}) {
    SCOPED_TRACE(std::to_string(view.width) + "x" + std::to_string(view.height));
    // Columns: in order, none skipped when enlarged, each run floor or ceil of the ratio wide.
    const int least = view.width / screen::kWidth;
    int run = 0;
    for (int x = 0; x < view.width; ++x) {
      const int c = SourceColumn(view, x),
                next = x + 1 < view.width ? SourceColumn(view, x + 1) : -1;
      ++run;
      if (next == c) continue;
      if (view.width >= screen::kWidth) {
        EXPECT_TRUE(run == least || run == least + 1) << "column " << c << " is " << run << " wide";
        EXPECT_TRUE(next < 0 || next == c + 1) << "after column " << c << " comes " << next;
      }
      run = 0;
    }
    // Rows: the drawable rows of frame rows y and y + 1 meet, and all of them make the view.
    int shown = view.y;
    for (int y = 0; y < screen::kHeight; ++y) {
      const auto [first, last] = ShownRows(view, y, y + 1);
      ASSERT_EQ(first, shown) << "frame row " << y;
      for (int r = first; r < last; ++r) EXPECT_EQ(SourceRow(view, r - view.y), y);
      shown = last;
    }
    EXPECT_EQ(shown, view.y + view.height);
    EXPECT_EQ(ShownRows(view, 0, screen::kHeight), std::pair(view.y, view.y + view.height));
  }
}

TEST(LetterboxBars, CoverExactlyWhatTheFrameDoesNotAndNothingEmpty) {
  using Bars = std::vector<DrawableRect>;
  struct Case {
    const char* what;
    int width, height;
    FrameView view;
    Bars bars;
  } cases[] = {
      {"bars all round",
       1000,
       700,
       {180, 110, 640, 480, 1},
       {{0, 0, 1000, 110}, {0, 590, 1000, 110}, {0, 110, 180, 480}, {820, 110, 180, 480}}},
      {"above and below only",
       1280,
       1024,
       {0, 32, 1280, 960, 2},
       {{0, 0, 1280, 32}, {0, 992, 1280, 32}}},
      {"an odd pixel right and below",
       641,
       481,
       {0, 0, 640, 480, 1},
       {{0, 480, 641, 1}, {640, 0, 1, 480}}},
      {"the frame fills the drawable", 1280, 960, {0, 0, 1280, 960, 2}, {}},
      {"no frame yet", 800, 600, {}, {{0, 0, 800, 600}}},
      {"an empty drawable", 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    const Letterbox box = LetterboxBars(c.width, c.height, c.view);
    EXPECT_EQ(Bars(box.begin(), box.end()), c.bars) << c.what;
    // Every drawable pixel is covered once, by the frame or by one bar.
    std::vector<int> covered(static_cast<std::size_t>(c.width) * c.height, 0);
    const auto cover = [&](const DrawableRect& r) {
      for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
          ++covered[static_cast<std::size_t>(y) * c.width + x];
    };
    cover({c.view.x, c.view.y, c.view.width, c.view.height});
    for (const DrawableRect& bar : box) cover(bar);
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), static_cast<long>(covered.size()))
        << c.what;
  }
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

// The captions strip below the frame, 104 frame pixels high: the two are one picture.
constexpr int kStrip = 104;

TEST(FitFrameAboveStrip, AWindowGrownByTheStripKeepsTheFramesWholeScaleWithTheStripJustBelow) {
  struct Case {
    int width, height;
    FrameView frame;
    DrawableRect strip;
  };
  const Case cases[] = {
      {640, 480 + kStrip, {0, 0, 640, 480, 1}, {0, 480, 640, kStrip}},
      {1280, 2 * (480 + kStrip), {0, 0, 1280, 960, 2}, {0, 960, 1280, 2 * kStrip}},
      // One pixel short of 2x for both: 1x, the pair centred together.
      {1280, 2 * (480 + kStrip) - 1, {320, 291, 640, 480, 1}, {320, 771, 640, kStrip}},
      // Without the strip this would be 2x: the strip takes its share of the height first.
      {1280, 1000, {320, 208, 640, 480, 1}, {320, 688, 640, kStrip}},
      {2000, 3 * (480 + kStrip) + 10, {40, 5, 1920, 1440, 3}, {40, 1445, 1920, 3 * kStrip}},
  };
  for (const Case& c : cases) {
    const FrameView view = FitFrameAboveStrip(c.width, c.height, FitRule{}, kStrip);
    EXPECT_EQ(view, c.frame) << c.width << "x" << c.height;
    EXPECT_EQ(StripBelow(view, kStrip), c.strip) << c.width << "x" << c.height;
  }
  EXPECT_EQ(FitFrameAboveStrip(1280, 1000, FitRule{}, 0), FitFrame(1280, 1000));
}

TEST(FitFrameAboveStrip, FilledTheFrameAndStripTogetherFitTheDrawableAtAnySize) {
  for (int width = 320; width <= 2600; width += 97) {
    for (int height = 200; height <= 1700; height += 89) {
      const FrameView view =
          FitFrameAboveStrip(width, height, FitRule{FitRule::Mode::Fill}, kStrip);
      const DrawableRect strip = StripBelow(view, kStrip);
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
      EXPECT_GE(view.x, 0);
      EXPECT_GE(view.y, 0);
      EXPECT_LE(view.x + view.width, width);
      EXPECT_LE(strip.y + strip.height, height);
      EXPECT_EQ(strip.y, view.y + view.height);
      // The strip is as tall, against the frame, as its rows are against the frame's, to a pixel.
      EXPECT_NEAR(static_cast<double>(strip.height) / view.height, kStrip / 480.0,
                  1.0 / view.height);
      // The pair fills the width or the height, to within a pixel or two of rounding.
      EXPECT_TRUE(view.width >= width - 2 || view.height + strip.height >= height - 3)
          << view.width << "x" << view.height << " + " << strip.height;
    }
  }
}

TEST(InitialWindowScale, WithTheStripBothFitTheUsableArea) {
  EXPECT_EQ(InitialWindowScale(1920, 1050, kStrip), 1);  // 2x would be 1168 high
  EXPECT_EQ(InitialWindowScale(2560, 1400, kStrip), 2);
  EXPECT_EQ(InitialWindowScale(3840, 2100, kStrip), 3);
  EXPECT_EQ(InitialWindowScale(640, 300, kStrip), 1);
}

}  // namespace
}  // namespace sdlhost
