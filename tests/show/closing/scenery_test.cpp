// The closing act's scenery: the walking villager's two stances, its erasing and stepping
// (with the strip branch once it is off the screen), and the flower row.
#include "show/closing/scenery.hpp"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "screen/services.hpp"
#include "tests/screen/ascii_art.hpp"
#include "tests/support/show_machine.hpp"

namespace show {
namespace {

using screen::testing::Art;
using screen::testing::CountNonZero;
using screen::testing::Picture;

// The figure's window for a head centre (x, y): x - 11..x + 7, y - 5..y + 25.
std::string FigureArt(const screen::Framebuffer& fb, int x, int y) {
  // Both ends of each range count: -11 to 7 is 19 columns and -5 to 25 is 31 rows. The head centre
  // is therefore at column 11, row 5 of the pictures.
  return Art(fb, x - 11, y - 5, 19, 31);
}

// By-value parameters let the tests pass literals while the call below gets named variables.
void Villager(float x, float y, float colour, float stance) {
  DrawWalkingVillager(x, y, colour, stance);
}

TEST(WalkingVillager, StandsWithLegsTogetherInStance1) {
  testing_support::ShowMachine m;
  // The a pixels show that parts of the figure keep colour 10 whatever non-zero colour is asked
  // for here; the rest takes the 2 that is passed.
  Villager(100, 100, 2, 1);
  // clang-format off
  EXPECT_EQ(FigureArt(m.machine.pixels(), 100, 100), Picture({
      ".........22222.....",
      "........2.....2....",
      ".......2.......2...",
      "....a.2..a...a..2.a",
      "....a22.a.a.a.a.22a",
      "....a.2..a...a..2.a",
      "....a22.........22a",
      "....a.2....a....2.a",
      ".......2.......2...",
      "........2.....2....",
      ".........22222.....",
      "..........222......",
      "..........222......",
      ".........2222......",
      "...222222.222......",
      "222.......222......",
      "..........222......",
      "..........222......",
      "..........222......",
      "..........222......",
      "..........222......",
      "...........2.......",
      "...........2.......",
      "...........2.......",
      "...........2.......",
      "...........2.......",
      "...........2.......",
      "...........2.......",
      "...........2.......",
      "...........2.......",
      ".........222.......",
  }));
}

TEST(WalkingVillager, SpreadsArmsAndLegsInAnyOtherStance) {
  // clang-format off
  const auto expected = Picture({
      ".........22222.....",
      "........2.....2....",
      ".......2.......2...",
      "....a.2..a...a..2.a",
      "....a22.a.a.a.a.22a",
      "....a.2..a...a..2.a",
      "....a22.........22a",
      "....a.2....a....2.a",
      ".......2.......2...",
      "........2.....2....",
      "22.......22222.....",
      "..2222....222......",
      "......2222222......",
      "..........222......",
      ".........2222......",
      ".......22.222......",
      ".....22...222......",
      "...22.....222......",
      ".22.......222......",
      "2.........222......",
      "..........222......",
      "..........2.2......",
      "..........2.2......",
      ".........2...2.....",
      "........2.....2....",
      ".......2.......2...",
      ".......2.......2...",
      "......2.........2..",
      ".....2...........2.",
      ".....2...........2.",
      "..222...........222",
  });
  // clang-format on
  for (float stance : {-1.0f, 0.0f, 0.999f}) {
    testing_support::ShowMachine m;
    Villager(100, 100, 2, stance);
    EXPECT_EQ(FigureArt(m.machine.pixels(), 100, 100), expected) << "stance " << stance;
  }
}

// Passing 0 has to blank the parts drawn in colour 10 too, although they do not take the 2 passed
// for the first drawing.
TEST(WalkingVillager, DrawnInColour0IsErasedCompletely) {
  for (float stance : {1.0f, -1.0f}) {
    testing_support::ShowMachine m;
    Villager(100, 100, 2, stance);
    // Without this check a figure that was never drawn would pass as erased.
    ASSERT_GT(CountNonZero(m.machine.pixels()), 100);
    Villager(100, 100, 0, stance);
    EXPECT_EQ(CountNonZero(m.machine.pixels()), 0) << "stance " << stance;
  }
}

// The initialisers below give x, y, previousX, previousY, stance and previousStance in that order.
// StepScenery changes these fields in place, so repeated Step calls carry the walk on from where
// it was.
struct Stepper {
  WalkingVillagerState s;
  float step = 4;
  void Step() { StepScenery(s.x, s.y, s.previousX, s.previousY, s.stance, s.previousStance, step); }
};

TEST(StepScenery, MovesTheVillagerLeftAndAlternatesItsStance) {
  testing_support::ShowMachine m;
  Stepper v{{520, 328, 0, 0, 1, 0}};
  v.Step();
  // The step is taken off x before drawing, so 520 becomes 516 and that is recorded as the
  // previous position. After the call stance holds the pose for the next drawing and
  // previousStance the pose now on the screen, which is what the next call must erase.
  EXPECT_EQ(v.s.x, 516);
  EXPECT_EQ(v.s.previousX, 516);
  EXPECT_EQ(v.s.previousY, 328);
  EXPECT_EQ(v.s.stance, -1);
  EXPECT_EQ(v.s.previousStance, 1);
  EXPECT_EQ(v.step, 4);
  v.Step();
  EXPECT_EQ(v.s.x, 512);
  EXPECT_EQ(v.s.previousX, 512);
  EXPECT_EQ(v.s.stance, 1);
  EXPECT_EQ(v.s.previousStance, -1);

  // Only the legs-apart figure at 512 and the flowers are left: the figure at 516 is erased.
  testing_support::ShowMachine reference;
  // The drawing functions name no machine and draw on the one made last, so m has to be finished
  // before reference is created. The second step drew with stance -1, the value left by the first.
  Villager(512, 328, 2, -1);
  DrawFlowerRow();
  // The small window is compared first because it gives a readable picture on failure; the full
  // comparison then covers the rest of the screen.
  EXPECT_EQ(Art(m.machine.pixels(), 490, 320, 40, 40),
            Art(reference.machine.pixels(), 490, 320, 40, 40));
  EXPECT_EQ(m.machine.pixels(), reference.machine.pixels());
}

TEST(StepScenery, FirstCallErasesALegsApartFigureAtTheOrigin) {
  testing_support::ShowMachine figure;
  // This figure serves as a mask of the pixels to be erased. The stepper starts with previous
  // position (0, 0) and previousStance 0, and any stance other than 1 means legs apart.
  Villager(0, 0, 2, -1);

  testing_support::ShowMachine m;
  // The background is 15 because erasing writes 0 and would not show on an empty screen.
  screen::FilledBox(0, 0, 30, 40, 15);
  Stepper v{{520, 328, 0, 0, 1, 0}};
  v.Step();
  int erased = 0;
  for (int y = 0; y <= 40; ++y) {
    for (int x = 0; x <= 30; ++x) {
      const bool covered = figure.at(x, y) != 0;
      erased += covered;
      EXPECT_EQ(m.at(x, y), covered ? 0 : 15) << x << "," << y;
    }
  }
  // Much of a figure at the origin is cut off by the edges; this makes sure the mask still had
  // pixels to compare.
  EXPECT_GT(erased, 20);
}

TEST(StepScenery, OffTheLeftEdgeOnlyClearsTheStripThere) {
  struct Case {
    float startX;
    bool strip;
  };
  // With a step of 4 these starts end at -9, -8 and -24. At -8 the figure is still erased and
  // redrawn, while at -9 the strip branch has taken over.
  for (const Case c : {Case{-5, true}, Case{-4, false}, Case{-20, true}}) {
    testing_support::ShowMachine m;
    screen::FilledBox(0, 290, 30, 349, 15);
    // The previous figure is given at x = 3 with legs together, so that it overlaps the filled box
    // and its erasing can be seen.
    Stepper v{{c.startX, 328, 3, 328, -1, 1}};
    v.Step();
    EXPECT_EQ(v.s.x, c.startX - 4);
    if (c.strip) {
      // Neither erased nor drawn: the state keeps its previous drawing and stance.
      EXPECT_EQ(v.s.previousX, 3);
      EXPECT_EQ(v.s.stance, -1);
      EXPECT_EQ(v.s.previousStance, 1);
      for (int y = 290; y <= 349; ++y) {
        // The strip is columns 0 and 1 over rows 318 to 348, both ends included. The filled box is
        // larger, so a strip too wide or too tall would show.
        const int expected = y >= 318 && y <= 348 ? 0 : 15;
        for (int x = 0; x <= 1; ++x) EXPECT_EQ(m.at(x, y), expected) << x << "," << y;
        for (int x = 2; x <= 30; ++x) ASSERT_EQ(m.at(x, y), 15) << x << "," << y;
      }
    } else {
      EXPECT_EQ(v.s.previousX, c.startX - 4);
      EXPECT_EQ(v.s.stance, 1);
      EXPECT_EQ(v.s.previousStance, -1);
      // This point is 7 right of and 2 below the old head centre, on the figure's right-hand
      // column of colour 10. The new figure at x = -8 reaches only to x = -1, so it cannot have
      // drawn here.
      EXPECT_EQ(m.at(10, 330), 0);  // the legs-together figure at x = 3 was erased
    }
  }
}

// Tuft roots and the rounded end points of their six strokes, a = 1..6 radians.
constexpr std::array<float, 21> kTuftX{71,  87,  126, 152, 163, 201, 231, 236, 272, 305, 305,
                                       338, 374, 379, 409, 447, 458, 484, 523, 539, 560};
// Each pair is an x offset from the root and an absolute y. They fit a radius of 5 around (x, 355)
// with the sine made positive, so the strokes all point up: for a = 4, 5 * cos is -3.27, giving
// -3, and 355 - 5 * 0.757 is 351.2, giving 351.
constexpr std::array<std::array<float, 2>, 6> kStrokeEnd{
    {{3, 351}, {-2, 350}, {-5, 354}, {-3, 351}, {1, 350}, {5, 354}}};

TEST(FlowerRow, Draws21TuftsInColour5AndNothingElse) {
  // The expected row is built from plain lines, 21 * 6 = 126 of them, so it does not depend on the
  // function under test.
  testing_support::ShowMachine reference;
  for (float x : kTuftX)
    for (auto [dx, y] : kStrokeEnd) screen::Line(x, 355, x + dx, y, 5);

  testing_support::ShowMachine m;
  DrawFlowerRow();
  EXPECT_EQ(Art(m.machine.pixels(), 60, 348, 40, 9),
            Art(reference.machine.pixels(), 60, 348, 40, 9));
  EXPECT_EQ(m.machine.pixels(), reference.machine.pixels());
}

TEST(FlowerRow, IsTheSameAtEveryCallAndDrawsNoRandomNumbers) {
  testing_support::ShowMachine m;
  DrawFlowerRow();
  const screen::Framebuffer once = m.machine.pixels();
  // The band covers the tufts, whose strokes lie between y 350 and 355, so the second call starts
  // from an empty row. The third draws over existing flowers and must change nothing.
  screen::FilledBox(0, 340, 639, 360, 0);
  DrawFlowerRow();
  EXPECT_EQ(m.machine.pixels(), once);
  DrawFlowerRow();
  EXPECT_EQ(m.machine.pixels(), once);
  // A row that took random numbers would also shift the sequence for whatever draws from it next.
  EXPECT_EQ(m.machine.random().draws(), 0);
}

}  // namespace
}  // namespace show
