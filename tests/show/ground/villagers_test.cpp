// The villagers: the figure and its arm poses, lean and colours, erasing that leaves nothing
// behind, and the animation's cursor, random order and erase-then-draw.
#include "show/ground/villagers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "show/state.hpp"
#include "tests/screen/ascii_art.hpp"
#include "tests/support/show_machine.hpp"

namespace show {
namespace {

using screen::testing::Art;
using screen::testing::CountNonZero;

// Rows of a picture in Art's format.
std::string Rows(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& row : rows) out += "\n" + row;
  return out;
}

// The head, with eyes, mouth, ears and ear lines in 5k = 10 ('a'), rows y - 5 .. y + 6.
const std::vector<std::string> kHead = {
    "..........22222..........", ".........2.....2.........", "........2.......2........",
    ".....a.2..a...a..2.a.....", ".....a22.a.a.a.a.22a.....", ".....a.2..a...a..2.a.....",
    ".....a22.........22a.....", ".....a.2....a....2.a.....", "........2.......2........",
    ".........2.....2.........", "..........22222..........", "...........222...........",
};
// Hips and legs, rows y + 15 .. y + 22: the feet end 10 either side of x.
const std::vector<std::string> kLegs = {
    ".......22222222222.......", "......2...........2......", "......2...........2......",
    ".....2.............2.....", "....2...............2....", "...2.................2...",
    "...2.................2...", "..2...................2..",
};
// Rows y + 7 .. y + 14 for each arm pose.
const std::vector<std::string> kArmsDown = {
    "...........222...........", "...........2222..........", "..........2222.22........",
    ".......222.222...22......", "....222....222.....22....", "..22.......222.......22..",
    "22.........222.........22", "...........222...........",
};
const std::vector<std::string> kNoArms(8, "...........222...........");
const std::vector<std::string> kArmsOut = {
    "...........222...........", "2222222222222222222222222", "...........222...........",
    "...........222...........", "...........222...........", "...........222...........",
    "...........222...........", "...........222...........",
};

std::string Figure(const std::vector<std::string>& arms) {
  std::vector<std::string> rows = kHead;
  rows.insert(rows.end(), arms.begin(), arms.end());
  rows.insert(rows.end(), kLegs.begin(), kLegs.end());
  return Rows(rows);
}

class Villagers : public ::testing::Test {
 protected:
  Villagers() { ResetShowState(); }

  void Draw(float x, float y, float pose, float lean, float colour) {
    DrawVillager(x, y, pose, lean, colour);
  }
  // The figure's box for a villager at (100, 100) with lean 0: head top to feet, u - 12 .. u + 12.
  std::string Shown() const { return Art(m.machine.pixels(), 88, 95, 25, 28); }

  std::unique_ptr<testing_support::ShowMachine> owned_ =
      std::make_unique<testing_support::ShowMachine>();
  testing_support::ShowMachine& m = *owned_;
};

TEST_F(Villagers, PosesGiveTheirArms) {
  // Raised arms start above the head's rows' end: the pose's rows are y + 3 .. y + 8.
  const std::vector<std::string> raised = {
      ".....a22.a.a.a.a.22a.....", ".....a.2..a...a..2.a.....", ".....a22.........22a.....",
      ".....a.2....a....2.a.....", "22......2.......2......22", "..22.....2.....2.....22..",
      "....22....22222...222....", "......222..222..22.......", ".........2222222.........",
  };
  struct Case {
    float pose;
    std::string expected;
  };
  std::vector<std::string> armsUp(kHead.begin(), kHead.begin() + 4);
  armsUp.insert(armsUp.end(), raised.begin(), raised.end());
  armsUp.insert(armsUp.end(), 7, "...........222...........");
  armsUp.insert(armsUp.end(), kLegs.begin(), kLegs.end());
  const Case cases[] = {
      {0, Figure(kArmsDown)}, {1, Rows(armsUp)},       {2, Figure(kNoArms)},
      {3, Figure(kArmsOut)},  {0.5f, Figure(kNoArms)}, {4, Figure(kNoArms)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pose);
    m.machine.pixels().fill(0);
    Draw(100, 100, c.pose, 0, 2);
    EXPECT_EQ(Shown(), c.expected);
    EXPECT_EQ(CountNonZero(m.machine.pixels()),
              static_cast<int>(std::count_if(c.expected.begin(), c.expected.end(),
                                             [](char ch) { return ch != '.' && ch != '\n'; })));
  }
}

TEST_F(Villagers, DrawsInTheColourAndFiveTimesIt) {
  for (float colour : {1.0f, 2.0f, 3.0f}) {
    m.machine.pixels().fill(0);
    float x = 100, y = 100, pose = 3, lean = -2, k = colour;
    DrawVillager(x, y, pose, lean, k);
    std::set<int> used;
    for (std::uint8_t p : m.machine.pixels()) {
      if (p != 0) used.insert(p);
    }
    const int c = static_cast<int>(colour);
    EXPECT_EQ(used, (std::set<int>{c, 5 * c}));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(pose, 3);
    EXPECT_EQ(lean, -2);
    EXPECT_EQ(k, colour);
  }
}

TEST_F(Villagers, LeaningMovesHeadBodyAndArmsButNotTheFeet) {
  Draw(100, 100, 3, -3, 2);
  // Head top (u - 2 .. u + 2, y - 5), arms (u - 12 .. u + 12, y + 8), feet at x - 10 and x + 10.
  EXPECT_EQ(Art(m.machine.pixels(), 93, 95, 9, 1), Rows({"..22222.."}));
  EXPECT_EQ(Art(m.machine.pixels(), 84, 108, 27, 1), Rows({".2222222222222222222222222."}));
  EXPECT_EQ(Art(m.machine.pixels(), 88, 122, 25, 1), Rows({"..2...................2.."}));
}

TEST_F(Villagers, AFigureDrawnThenErasedLeavesNothing) {
  for (float pose : {0.0f, 1.0f, 2.0f, 3.0f}) {
    for (float lean = -3; lean <= 2; lean += 1) {
      SCOPED_TRACE(testing::Message() << "pose " << pose << " lean " << lean);
      Draw(100, 334, pose, lean, 2);
      ASSERT_GT(CountNonZero(m.machine.pixels()), 0);
      Draw(100, 334, pose, lean, 0);
      ASSERT_EQ(CountNonZero(m.machine.pixels()), 0);
    }
  }
}

TEST_F(Villagers, AVillagerAtTheLeftEdgeIsClipped) {
  Draw(0, 100, 3, 0, 2);
  EXPECT_EQ(Art(m.machine.pixels(), 0, 122, 12, 1), Rows({"..........2."}));
  EXPECT_EQ(Art(m.machine.pixels(), 0, 108, 14, 1), Rows({"2222222222222."}));
}

class VillagerAnimation : public Villagers {
 protected:
  VillagerAnimation() {
    // Villagers 32 pixels apart on flat ground, each in a pose no step chooses.
    for (int i = 1; i <= 20; ++i) {
      villagerTable.villagerX[i] = 32.0f * static_cast<float>(i);
      villagerTable.villagerY[i] = 334;
      villagerTable.villagerPose[i] = 9;
    }
  }
};

TEST_F(VillagerAnimation, EachCallMovesTheCursorOverTheNextTenVillagers) {
  struct Case {
    float start;
    float end;
    std::set<int> moved;
  };
  const Case cases[] = {
      {21, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {10, 20, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {15, 5, {16, 17, 18, 19, 20, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    for (int i = 1; i <= 20; ++i) villagerTable.villagerPose[i] = 9;
    villagerIndex = c.start;
    m.machine.random().Seed(c.start);
    UpdateVillagers();
    EXPECT_EQ(villagerIndex, c.end);
    EXPECT_EQ(m.machine.random().draws(), 30u);  // pose, then two for the lean, per villager
    std::set<int> moved;
    for (int i = 1; i <= 20; ++i) {
      if (villagerTable.villagerPose[i] != 9) moved.insert(i);
    }
    EXPECT_EQ(moved, c.moved);
  }
}

TEST_F(VillagerAnimation, PoseAndLeanComeFromThreeRandomNumbersInOrder) {
  struct Case {
    float pose, r1, r2;  // the scripted values, in the order drawn
    float expectedPose, expectedLean;
  };
  // pose = floor(3.5 v); lean = floor(R1 cos(3 R2 + i) 3) with the villager's number i.
  const Case cases[] = {
      {0.99f, 0.99f, 0.0f, 3, 1},  // i = 1: 0.99 cos(1) 3 = 1.60
      {0.5f, 0.0f, 0.7f, 1, 0},    // i = 2: R1 = 0 gives 0 whatever R2
      {0.0f, 0.99f, 0.5f, 0, -1},  // i = 3: 0.99 cos(4.5) 3 = -0.63
      {0.6f, 0.99f, 0.0f, 2, -2},  // i = 4: 0.99 cos(4) 3 = -1.94
  };
  std::vector<float> script;
  for (const Case& c : cases) script.insert(script.end(), {c.pose, c.r1, c.r2});
  m.machine.random().Script(script);
  villagerIndex = 21;
  UpdateVillagers();
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(villagerTable.villagerPose[i], cases[i - 1].expectedPose);
    EXPECT_EQ(villagerTable.villagerLean[i], cases[i - 1].expectedLean);
  }
}

TEST_F(VillagerAnimation, ErasesTheOldFigureBeforeDrawingTheNewOne) {
  // Villager 1 stood at (100, 100) with arms out, leaning 2; a ground pixel lay under its arm.
  villagerTable.villagerX[1] = 100;
  villagerTable.villagerY[1] = 100;
  villagerTable.villagerPose[1] = 3;
  villagerTable.villagerLean[1] = 2;
  Draw(100, 100, 3, 2, 2);
  m.machine.pixels()[108 * screen::kWidth + 112] = 6;  // covered by the arm, then drawn over
  Draw(100, 100, 3, 2, 2);
  // Its new pose: no arms (v = 0.6), lean 0 (R1 = 0).
  std::vector<float> script = {0.6f, 0.0f, 0.0f};
  script.resize(30, 0.0f);
  m.machine.random().Script(script);
  villagerIndex = 21;
  UpdateVillagers();
  EXPECT_EQ(Shown(), Figure(kNoArms));
  EXPECT_EQ(m.at(112, 108), 0);
  EXPECT_EQ(m.at(114, 108), 0);
}

}  // namespace
}  // namespace show
