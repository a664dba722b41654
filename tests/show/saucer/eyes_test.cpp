// The watching eyes: where the pupils sit for the saucer's whole range, that they never touch
// the outlines, the clipped rings the first call erases at the origin, and a still pupil.
#include "show/saucer/eyes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "screen/services.hpp"
#include "show/state.hpp"
#include "tests/screen/ascii_art.hpp"
#include "tests/support/show_machine.hpp"

namespace show {
namespace {

using screen::testing::Art;
using screen::testing::Draw;
using screen::testing::Picture;

class Eyes : public ::testing::Test {
 protected:
  Eyes() { ResetShowState(); }
  void Look(float x, float y) { DrawEyes(x, y); }
  const screen::Framebuffer& fb() const { return m.machine.pixels(); }

  std::unique_ptr<testing_support::ShowMachine> owned_ =
      std::make_unique<testing_support::ShowMachine>();
  testing_support::ShowMachine& m = *owned_;
};

TEST_F(Eyes, PupilsLeanAFractionOfTheWayTowardsTheSaucer) {
  struct Case {
    float x, y, px, py;
  };
  // The corners of the saucer's range give the pupils' range: 604.4..609.4, 21.5..25.
  const Case cases[] = {
      {50, 80, 604.4f, 21.5f},   {550, 80, 609.4f, 21.5f},   {50, 220, 604.4f, 25.0f},
      {550, 220, 609.4f, 25.0f}, {300, 150, 606.9f, 23.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Look(c.x, c.y);
    EXPECT_NEAR(pupilX, c.px, 1e-3f);
    EXPECT_NEAR(pupilY, c.py, 1e-3f);
  }
}

TEST_F(Eyes, DrawsPupilRingsAtTheRoundedPupilCentres) {
  Look(550, 220);  // left pupil (609.4, 25) -> (609, 25), right one (628, 25)
  const auto pupil = Picture({
      "..999..",
      ".9...9.",
      "9..9..9",
      "9.9.9.9",
      "9..9..9",
      ".9...9.",
      "..999..",
  });
  EXPECT_EQ(Art(fb(), 606, 22, 7, 7), pupil);
  EXPECT_EQ(Art(fb(), 625, 22, 7, 7), pupil);
}

// For each row, the leftmost and rightmost pixel of an eye's outline (radius 11, aspect 1.1).
struct Rim {
  int top = 0, bottom = -1;
  int left[screen::kHeight] = {}, right[screen::kHeight] = {};
  bool Holds(int x, int y) const {
    return y >= top && y <= bottom && x >= left[y] && x <= right[y];
  }
};
Rim RimOf(float cx) {
  auto plain = std::make_unique<testing_support::ShowMachine>();
  screen::Ellipse(cx, 20, 11, 7, 1.1f);
  Rim rim;
  rim.top = screen::kHeight;
  for (int y = 0; y < screen::kHeight; ++y) {
    for (int x = 0; x < screen::kWidth; ++x) {
      if (plain->at(x, y) == 0) continue;
      if (y != rim.bottom) rim.left[y] = x;  // the row's first pixel
      rim.top = std::min(rim.top, y);
      rim.bottom = y;
      rim.right[y] = x;
    }
  }
  return rim;
}

TEST_F(Eyes, OverTheWholeRangeThePupilsStayWithinTheirOutlines) {
  const Rim left = RimOf(610), right = RimOf(629);
  ASSERT_EQ(left.top, 9);
  ASSERT_EQ(left.bottom, 31);
  // Sweep the saucer's range back and forth, as the flight does, one small move at a time.
  for (int pass = 0; pass < 2; ++pass) {
    for (float x = 50; x <= 550; x += 2.5f) {
      const float sx = pass == 0 ? x : 600 - x;
      const float sy = 150 + 70 * std::cos(sx / 50);
      Look(sx, sy);
      ASSERT_GE(pupilX, 604.4f - 1e-3f);
      ASSERT_LE(pupilX, 609.4f + 1e-3f);
      ASSERT_GE(pupilY, 21.5f - 1e-3f);
      ASSERT_LE(pupilY, 25.0f + 1e-3f);
      for (int py = 0; py < screen::kHeight; ++py) {
        for (int px = 0; px < screen::kWidth; ++px) {
          if (fb()[py * screen::kWidth + px] != 9) continue;
          const bool inLeft = px <= 619 && left.Holds(px, py);
          const bool inRight = px >= 620 && right.Holds(px, py);
          ASSERT_TRUE(inLeft || inRight) << "pupil pixel " << px << "," << py;
        }
      }
    }
  }
}

TEST_F(Eyes, TheFirstCallErasesClippedRingsAroundTheOrigin) {
  // The remembered pupil starts at (0, 0): rings of radius 3 and 1 there and at (19, 0) are
  // drawn in 0, only their parts on the screen.
  for (int y = 0; y < 5; ++y) {
    Draw(m.machine.pixels(), 0, y, {"5555555555555555555555555"});
  }
  Look(300, 150);
  EXPECT_EQ(Art(fb(), 0, 0, 25, 5), Picture({
                                        "5.5.555555555555.5.5.5.55",
                                        ".55.555555555555.55.55.55",
                                        "55.55555555555555.555.555",
                                        "..5555555555555555...5555",
                                        "5555555555555555555555555",
                                    }));
}

TEST_F(Eyes, APupilThatDoesNotMoveLeavesThePictureAsItWas) {
  Look(300, 150);
  const screen::Framebuffer once = fb();
  Look(300, 150);
  EXPECT_EQ(fb(), once);
  Look(301, 151);  // pupil (606.91, 23.275): the same rounded centres
  EXPECT_EQ(fb(), once);
}

}  // namespace
}  // namespace show
