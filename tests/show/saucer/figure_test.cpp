// The saucer figure: its picture at full size, the rounded sizes of its parts, that it stays in
// the flight step's box for every size, and its lights' random colours.
#include "show/saucer/figure.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "show/state.hpp"
#include "tests/screen/ascii_art.hpp"
#include "tests/support/show_machine.hpp"

namespace show {
namespace {

using screen::testing::Art;
using screen::testing::Extent;
using screen::testing::NonZeroExtent;
using screen::testing::Picture;

class SaucerFigure : public ::testing::Test {
 protected:
  SaucerFigure() { ResetShowState(); }

  void Draw(float x, float y, float r) { DrawSaucer(x, y, r); }
  std::uint8_t At(int x, int y) const { return m.at(x, y); }

  // Topmost and bottommost row of `colour` in column x.
  std::optional<std::pair<int, int>> RowsOf(int colour, int x) const {
    std::optional<std::pair<int, int>> rows;
    for (int y = 0; y < screen::kHeight; ++y) {
      if (At(x, y) != colour) continue;
      if (!rows) rows = {y, y};
      rows->second = y;
    }
    return rows;
  }

  testing_support::ShowMachine m;
};

// The colour a light draws for a random value v, as 1 + 14 * v rounds.
float LightValue(int colour) {
  return static_cast<float>(colour - 1) / 14.0f;
}

TEST_F(SaucerFigure, AtSizeFiveIsSpindleHullSeamsAndLights) {
  std::vector<float> lights;
  lights.reserve(25);
  for (int j = 0; j < 25; ++j) lights.push_back(LightValue(1 + j % 15));
  m.machine.random().Script(lights);
  Draw(100, 200, 5);
  // The box (x - 12, y - 12)-(x + 12, y + 7). The spindle centre y - 2.5 rounds to 198.
  EXPECT_EQ(
      Art(m.machine.pixels(), 88, 188, 25, 20),
      Picture({
          ".........................", ".........................", ".........................",
          "...........fff...........", "...........f.f...........", "..........f.f.f..........",
          "..........fffff..........", "..........ff.ff..........", ".........9999999.........",
          "....99999ccccccc99999....", ".999ccccccccccccccccc999.", "99.....................99",
          "123456789abcdef123456789a", "99.....................99", ".999ccccccccccccccccc999.",
          "....99999ccccccc99999....", ".........9999999.........", "...........fff...........",
          ".........................", ".........................",
      }));
}

struct SizeCase {
  float r;
  int hullHalfWidth;   // items 4, 6 and 7, horizontal
  int hullHalfHeight;  // items 4 and 7, vertical
  int seamHalfHeight;  // item 6, vertical
  int spindleTop;      // top of item 1, the tallest spindle outline; 0 when hidden
  int spindleBottom;   // the lowest white pixel, above the hull or at item 1's tip below it
};

TEST_F(SaucerFigure, PartsHaveTheirRoundedSemiAxes) {
  // Centre (100, 200). Radii 12r/5 and 7r/5 round half to even (at 2.5: 6 and 3.5 -> 4); the
  // spindle's centre y - r/2 too (197.5 -> 198). At r = 1 the spindle lies under the hull.
  const SizeCase cases[] = {
      {5, 12, 4, 1, 191, 205},
      {3, 7, 2, 1, 194, 197},
      {2.5f, 6, 2, 1, 195, 203},
      {1, 2, 1, 0, 0, 0},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.r);
    m.machine.pixels().fill(0);
    m.machine.random().Script(std::vector<float>(25, 0.0f));  // lights in colour 1
    Draw(100, 200, c.r);
    const Extent e = NonZeroExtent(m.machine.pixels());
    EXPECT_EQ(e.left, 100 - c.hullHalfWidth);
    EXPECT_EQ(e.right, 100 + c.hullHalfWidth);
    EXPECT_EQ(RowsOf(9, 100), std::make_pair(200 - c.hullHalfHeight, 200 + c.hullHalfHeight));
    if (c.seamHalfHeight > 0) {
      EXPECT_EQ(At(100, 200 - c.seamHalfHeight), 0);
      EXPECT_EQ(At(100, 200 + c.seamHalfHeight), 0);
    }
    std::optional<std::pair<int, int>> white;
    for (int x = 88; x <= 112; ++x) {
      const auto rows = RowsOf(15, x);
      if (!rows) continue;
      if (!white) white = rows;
      white = std::make_pair(std::min(white->first, rows->first),
                             std::max(white->second, rows->second));
    }
    if (c.spindleTop == 0) {
      EXPECT_FALSE(white.has_value());
      continue;
    }
    ASSERT_TRUE(white.has_value());
    EXPECT_EQ(white->first, c.spindleTop);
    EXPECT_EQ(white->second, c.spindleBottom);
  }
}

TEST_F(SaucerFigure, StaysInsideTheStepBoxForEverySize) {
  const float centres[][2] = {{100, 200}, {100.5f, 197.5f}, {101.5f, 200.5f}, {300.3f, 150.7f}};
  for (const auto& centre : centres) {
    for (float r = 1; r <= 5; r += 0.05f) {
      SCOPED_TRACE(testing::Message() << "r " << r << " at " << centre[0] << "," << centre[1]);
      m.machine.pixels().fill(0);
      Draw(centre[0], centre[1], r);
      const Extent e = NonZeroExtent(m.machine.pixels());
      EXPECT_GE(e.left, static_cast<int>(std::nearbyint(centre[0] - 12)));
      EXPECT_LE(e.right, static_cast<int>(std::nearbyint(centre[0] + 12)));
      EXPECT_GE(e.top, static_cast<int>(std::nearbyint(centre[1] - 12)));
      EXPECT_LE(e.bottom, static_cast<int>(std::nearbyint(centre[1] + 7)));
    }
  }
}

TEST_F(SaucerFigure, AtSizeFiveSpansTheBoxWidthAndAboutTenRowsUpFiveDown) {
  struct Case {
    float y;
    int top, bottom;
  };
  // y - 2.5 rounds to the even neighbour, so the spindle's top is 9 or 10 rows up.
  for (const Case& c : {Case{200, 191, 205}, Case{201, 191, 205}, Case{202, 193, 207}}) {
    SCOPED_TRACE(c.y);
    m.machine.pixels().fill(0);
    Draw(300, c.y, 5);
    const Extent e = NonZeroExtent(m.machine.pixels());
    EXPECT_EQ(e.left, 288);
    EXPECT_EQ(e.right, 312);
    EXPECT_EQ(e.top, c.top);
    EXPECT_EQ(e.bottom, c.bottom);
  }
}

TEST_F(SaucerFigure, DrawsOneLightPerPixelOfTheRowLeftToRight) {
  struct Case {
    float r;
    std::uint64_t lights;  // floor(24r/5) + 1
  };
  for (const Case& c : {Case{5, 25}, Case{3, 15}, Case{2.5f, 13}, Case{1, 5}}) {
    SCOPED_TRACE(c.r);
    m.machine.random().Seed(1);
    Draw(300, 200, c.r);
    EXPECT_EQ(m.machine.random().draws(), c.lights);
  }
}

TEST_F(SaucerFigure, LightColoursRoundHalfToEven) {
  // 1 + 14v: 0 -> 1, 0.125 -> 2.75 -> 3, 0.25 -> 4.5 -> 4, 0.75 -> 11.5 -> 12, just below 1 -> 15.
  m.machine.random().Script({0.0f, 0.125f, 0.25f, 0.75f, 0.99999994f});
  Draw(300, 200, 1);
  EXPECT_EQ(Art(m.machine.pixels(), 298, 200, 5, 1), Picture({"134cf"}));
}

}  // namespace
}  // namespace show
