// The opening's drawings on a clean screen: the corner bust, the skull and its rows, and the
// grinning face, as pictures and by their extents and colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "show/opening/bust.hpp"
#include "show/opening/face.hpp"
#include "show/opening/skulls.hpp"
#include "tests/screen/ascii_art.hpp"
#include "tests/support/show_machine.hpp"

namespace show {
namespace {

using screen::testing::Art;
using screen::testing::NonZeroExtent;
using screen::testing::Picture;

std::set<int> Colours(const screen::Framebuffer& fb) {
  return {fb.begin(), fb.end()};
}

TEST(Bust, IsTheOutlinedFilledFigureWithBlackEyes) {
  testing_support::ShowMachine m;
  DrawBust(20, 10);
  // clang-format off
  const std::string expected = Picture({
      "...........77777..........",
      "..........7888887.........",
      ".........78.888.87........",
      "........78...8...87.......",
      "........788.888.887.......",
      "........78888888887.......",
      "........78888888887.......",
      "........78888888887.......",
      "77777777778888888777777777",
      "78888888888888888888888887",
      ".788888888888888888888887.",
      ".788888888888888888888887.",
      "..78888888888888888888887.",
      "..78888888888888888888887.",
      "...788888888888888888887..",
      "...777888888888888888777..",
      ".....78888888888888887....",
      ".....78888888888888887....",
      ".....78888888888888887....",
      ".....78888888888888887....",
      "......788888888888887.....",
      "......788888888888887.....",
      "......788888888888887.....",
      "......788888888888887.....",
      "......788888888888887.....",
      "......778888888777777.....",
      "........77888887..........",
      "..........777777..........",
  });
  // clang-format on
  EXPECT_EQ(Art(m.machine.pixels(), 7, 5, 26, 28), expected);
}

TEST(Bust, StaysWithinItsSpanInTheOpeningsCorners) {
  struct Case {
    float x, y;
    int left, top, right, bottom;
  };
  for (const Case& c : {Case{20, 10, 7, 5, 32, 32}, Case{610, 10, 597, 5, 622, 32},
                        Case{20, 430, 7, 425, 32, 452}}) {
    testing_support::ShowMachine m;
    DrawBust(c.x, c.y);
    const auto e = NonZeroExtent(m.machine.pixels());
    EXPECT_EQ(std::vector<int>({e.left, e.top, e.right, e.bottom}),
              std::vector<int>({c.left, c.top, c.right, c.bottom}))
        << c.x << "," << c.y;
  }
}

TEST(Bust, HoldsOnlyOutlineFillAndEyeColoursWithTheFillInsideTheOutline) {
  testing_support::ShowMachine m;
  DrawBust(100, 100);
  EXPECT_EQ(Colours(m.machine.pixels()), (std::set<int>{0, 7, 8}));
  // On every row the fill lies strictly between the outline's leftmost and rightmost pixels.
  int filled = 0;
  for (int y = 95; y <= 122; ++y) {
    int leftOutline = 640, rightOutline = -1;
    for (int x = 87; x <= 112; ++x) {
      if (m.at(x, y) == 7) leftOutline = std::min(leftOutline, x), rightOutline = x;
    }
    for (int x = 87; x <= 112; ++x) {
      if (m.at(x, y) != 8) continue;
      ++filled;
      EXPECT_GT(x, leftOutline) << x << "," << y;
      EXPECT_LT(x, rightOutline) << x << "," << y;
    }
  }
  EXPECT_GT(filled, 200);  // head and body both filled
}

TEST(Skull, DrawsCraniumJawSocketsNoseAndTwoRowsOfTeethThenTheRim) {
  testing_support::ShowMachine m;
  DrawSkull(100, 100, 7, 8, 9, 12);
  // clang-format off
  const std::string expected = Picture({
      ".......9999999.......",
      ".....99777777799.....",
      "....9777777777779....",
      "...977777777777779...",
      "..97777777777777779..",
      ".9777999777779997779.",
      ".9779888977798889779.",
      "977988888979888889779",
      "977988888979888889779",
      "977988888979888889779",
      "977798889777988897779",
      "977779997777799977779",
      "977777777787777777779",
      "977777777888777777779",
      ".9777777788877777779.",
      ".9777777778777777779.",
      "..97777777777777779..",
      "...988888888888889...",
      "...97c8c8c8c8c789....",
      "....988888888889.....",
      "....9c8c8c8c8c79.....",
      ".....9888888889......",
      ".....9777777779......",
      "......97777779.......",
      "......99999999.......",
  });
  // clang-format on
  EXPECT_EQ(Art(m.machine.pixels(), 90, 90, 21, 25), expected);
}

TEST(Skull, BoneMinusOneDrawsInTheForegroundColour) {
  testing_support::ShowMachine m;  // no text colour set: the foreground is 15
  DrawSkull(100, 100, -1, 0, 8, 15);
  EXPECT_EQ(m.at(100, 93), 15);  // cranium
  EXPECT_EQ(m.at(96, 98), 0);    // left socket
  EXPECT_EQ(m.at(100, 90), 8);   // rim
  EXPECT_EQ(Colours(m.machine.pixels()), (std::set<int>{0, 8, 15}));
}

TEST(SkullRow, Draws14SkullsWithTwoRandomDrawsEachInOrder) {
  testing_support::ShowMachine m;
  // Skull k: rim from its first draw (8 or 15), hollow and bone from its second (0/-1 or 8/7).
  std::vector<float> script;
  for (int k = 0; k < 14; ++k) {
    script.push_back(k % 2 == 0 ? 0.0f : 0.5f);
    script.push_back(k % 3 == 0 ? 0.0f : 0.99f);
  }
  m.machine.random().Script(script);
  DrawSkullRow(50);

  EXPECT_EQ(m.machine.random().draws(), 28u);
  const auto e = NonZeroExtent(m.machine.pixels());
  EXPECT_EQ(std::vector<int>({e.left, e.top, e.right, e.bottom}),
            std::vector<int>({40, 40, 580, 64}));
  for (int k = 0; k < 14; ++k) {
    const int x = 50 + 40 * k;
    const bool white = k % 3 == 0;
    SCOPED_TRACE("skull at x = " + std::to_string(x));
    EXPECT_EQ(m.at(x, 40), k % 2 == 0 ? 8 : 15);  // rim
    EXPECT_EQ(m.at(x, 43), white ? 15 : 7);       // bone: white skulls flash with attribute 15
    EXPECT_EQ(m.at(x - 4, 48), white ? 0 : 8);    // socket
    EXPECT_EQ(m.at(x - 5, 58), 15);               // upper tooth
  }
}

TEST(GrinningFace, IsOneColourOutlineWithSlitEyesAndAToothedGrin) {
  testing_support::ShowMachine m;
  DrawGrinningFace(585, 430, 14);
  const auto e = NonZeroExtent(m.machine.pixels());
  EXPECT_EQ(std::vector<int>({e.left, e.top, e.right, e.bottom}),
            std::vector<int>({596, 436, 616, 456}));
  EXPECT_EQ(Colours(m.machine.pixels()), (std::set<int>{0, 14}));
  // The grin's edges lie 4 rows apart; the teeth are 3-pixel bars between them at x = 600
  // (closing the grin's left end), 602, 605, 608 and 611, its right end stays open. The tooth of
  // 4.3..4.4 rad falls between two neighbouring points of the radius-10 outline, so each of its
  // arcs shows the outline point nearest its start: five teeth, not four.
  // clang-format off
  const std::string expected = Picture({
      ".......eeeeeee.......",
      ".....ee.......ee.....",
      "....e...........e....",
      "...e.............e...",
      "..e..eee.....eee..e..",
      ".e.ee...ee.ee...ee.e.",
      ".e.e.....e.e.....e.e.",
      "e..ee...ee.ee...ee..e",
      "e....eee.....eee....e",
      "e...................e",
      "e...................e",
      "e...................e",
      "e...e...........e...e",
      "e...eee.......ee....e",
      ".e..e.eeeeeeee.e...e.",
      ".e..e.e..e..e..e...e.",
      "..e.e.e..e..e..ee.e..",
      "...e.ee..e..e.ee.e...",
      "....e..eeeeeee..e....",
      ".....ee.......ee.....",
      ".......eeeeeee.......",
  });
  // clang-format on
  EXPECT_EQ(Art(m.machine.pixels(), 596, 436, 21, 21), expected);
}

}  // namespace
}  // namespace show
