// The landscape generator: where the ground, the villagers and the stars land, the order in
// which it draws its random numbers (scripted values and where they show), the AND-ed speckle
// colours, the cleared tile corner and the palette it leaves.
#include "show/ground/landscape.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screen/palette.hpp"
#include "show/blackout.hpp"
#include "show/state.hpp"
#include "tests/screen/ascii_art.hpp"
#include "tests/support/show_machine.hpp"

namespace show {
namespace {

using screen::testing::Art;
using screen::testing::Picture;

// The largest random value below 1.
constexpr float kAlmostOne = 0.99999994f;

class Landscape : public ::testing::Test {
 protected:
  Landscape() {
    ResetShowState();
    villagerIndex = 21;  // as the start-up fill leaves it
  }

  void Build(float hilly) { BuildLandscape(hilly); }
  // The same value for every random number the call draws.
  void ScriptAll(float value, std::vector<float> first = {}) {
    first.resize(first.size() + 20000, value);
    m.machine.random().Script(first);
  }
  // The topmost lit pixel of column x below row 300: the ground's top where no star is there.
  std::optional<int> TopOf(int x) const {
    for (int y = 300; y < screen::kHeight; ++y) {
      if (m.at(x, y) != 0) return y;
    }
    return std::nullopt;
  }
  // Column x from row `from` to `to` as text, one character a pixel.
  std::string Column(int x, int from, int to) const {
    return Art(m.machine.pixels(), x, from, 1, to - from + 1);
  }

  std::unique_ptr<testing_support::ShowMachine> owned_ =
      std::make_unique<testing_support::ShowMachine>();
  testing_support::ShowMachine& m = *owned_;
};

TEST_F(Landscape, FlatGroundStartsAt357WithEveryVillagerAt334) {
  // All values 0: the tile is all 6, the column step 4, every block 7, so the ground is solid.
  ScriptAll(0);
  Build(0);
  for (int x = 1; x <= 633; ++x) ASSERT_EQ(TopOf(x), 357) << "x " << x;
  EXPECT_EQ(TopOf(634), std::nullopt);  // the last tile's extra column, AND-ed with black
  for (int i = 1; i <= 20; ++i) {
    SCOPED_TRACE(i);
    // Columns at 1, 5, 9, ...: the first at or past 37, then each at or past the last + 25.
    EXPECT_EQ(villagerTable.villagerX[i], 37.0f + 28.0f * static_cast<float>(i - 1));
    EXPECT_EQ(villagerTable.villagerY[i], 334.0f);
  }
  EXPECT_EQ(villagerIndex, 21);
}

TEST_F(Landscape, DrawsItsRandomNumbersInOrderColumnByColumn) {
  // Tile all 6; column step 6 (columns at 1, 7, ...); the first column's block step 7 and its
  // blocks alternately 7 and 8 (speckles 6, then black); the second column's step 6, all 8.
  // Hilly ground draws each column's jag first: 0 puts the first top at 360 + 10 cos(1/30).
  struct Case {
    float hilly;
    int top;
    int blocks;  // of the first column, at top, top + 7, ... up to 460
    int secondColumnBlocks;
  };
  for (const Case& c : {Case{0, 357, 15, 18}, Case{1, 370, 13, 16}}) {
    SCOPED_TRACE(c.hilly);
    ResetShowState();
    m.machine.pixels().fill(0);
    std::vector<float> script(100, 0.0f);
    script.push_back(2.0f / 3.0f);
    if (c.hilly == 1) script.push_back(0);
    script.push_back(1.0f / 3.0f);
    for (int k = 0; k < c.blocks; ++k) script.push_back(k % 2 == 0 ? 0.0f : 0.9f);
    if (c.hilly == 1) script.push_back(0);
    script.push_back(0);
    script.insert(script.end(), c.secondColumnBlocks, 0.9f);
    m.machine.random().Script(script);
    Build(c.hilly);

    std::string expected, blank;
    for (int y = 340; y <= 479; ++y) {
      // Each block shows from its top to the next block's; the last one down to its box's end.
      const int k = std::min((y - c.top) / 7, c.blocks - 1);
      const bool speckled = y >= c.top && k % 2 == 0 && y <= c.top + 7 * k + 8;
      expected += speckled ? "\n6" : "\n.";
      blank += "\n.";
    }
    EXPECT_EQ(Column(1, 340, 479), expected);
    EXPECT_EQ(Column(6, 340, 479), expected);
    EXPECT_EQ(Column(7, 340, 479), blank);
  }
}

TEST_F(Landscape, TheTileIsDrawnColumnByColumnAndAndedOverEveryBlock) {
  // The first eleven tile values 0.9: the tile's first column and the top of its second are 8.
  // The rest 0: blocks of 7, so tile 8 shows black and tile 6 shows 6. The last block of the
  // last column (625, 459) is seen whole; its extra column and row fall on black.
  std::vector<float> tile(11, 0.9f);
  ScriptAll(0, tile);
  Build(0);
  EXPECT_EQ(Art(m.machine.pixels(), 625, 459, 10, 10), Picture({
                                                           "..6666666.",
                                                           ".66666666.",
                                                           ".66666666.",
                                                           ".66666666.",
                                                           ".66666666.",
                                                           ".66666666.",
                                                           ".66666666.",
                                                           ".66666666.",
                                                           ".66666666.",
                                                           "..........",
                                                       }));
}

TEST_F(Landscape, BlockColoursAndTheTileCombineByAnd) {
  struct Case {
    float value;  // every random number after the tile: the block colour 7 + value rounds
    int onTile8, onTile6;
  };
  // 7 & 8 = 0, 7 & 6 = 6; 8 & 8 = 8, 8 & 6 = 0. The tile's first column is 8, the rest 6.
  for (const Case& c : {Case{0, 0, 6}, Case{0.6f, 8, 0}}) {
    SCOPED_TRACE(c.value);
    ResetShowState();
    m.machine.pixels().fill(0);
    std::vector<float> tile(100, 0.0f);
    std::fill(tile.begin(), tile.begin() + 10, 0.9f);
    ScriptAll(c.value, tile);
    Build(0);
    EXPECT_EQ(m.at(1, 357), c.onTile8);
    EXPECT_EQ(m.at(2, 357), c.onTile6);
    EXPECT_EQ(m.at(3, 358), c.onTile6);
  }
}

TEST_F(Landscape, VillagersStandAtTheFirstColumnPast37ThenAtLeast25Apart) {
  // All values 0.1: column step 4.3, so columns at 1, 5.3, 9.6, ... accumulated in single
  // precision.
  ScriptAll(0.1f);
  Build(0);
  std::vector<float> expected;
  float threshold = 37;
  for (float x = 1; x <= 628; x += 4.3f) {
    if (x < threshold) continue;
    expected.push_back(x);
    threshold = x + 25;
  }
  ASSERT_GE(expected.size(), 20u);
  EXPECT_FLOAT_EQ(expected[0], 39.7f);
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(villagerTable.villagerX[i], expected[i - 1]) << i;
}

TEST_F(Landscape, HillyColumnTopsFollowTheWaveWithinTheirRange) {
  // Jags 0 give tops 360 + 10 cos(x/30), jags just below 1 fifteen rows lower: the extremes.
  struct Case {
    float value;
    int lowestTop, highestTop;  // over all columns
  };
  for (const Case& c : {Case{0, 350, 370}, Case{kAlmostOne, 365, 385}}) {
    SCOPED_TRACE(c.value);
    ResetShowState();
    m.machine.pixels().fill(0);
    ScriptAll(c.value);
    Build(1);
    int lowest = screen::kHeight, highest = 0;
    for (int x = 1; x <= 630; ++x) {
      const std::optional<int> top = TopOf(x);
      ASSERT_TRUE(top.has_value()) << x;
      lowest = std::min(lowest, *top);
      highest = std::max(highest, *top);
    }
    EXPECT_EQ(lowest, c.lowestTop);
    EXPECT_EQ(highest, c.highestTop);
    // A villager's head is 23 rows above the top of its column; the column to the left, drawn
    // before, may reach higher there.
    for (int i = 1; i <= 20; ++i) {
      const int x = static_cast<int>(std::nearbyint(villagerTable.villagerX[i]));
      const int top = static_cast<int>(std::nearbyint(villagerTable.villagerY[i] + 23));
      EXPECT_NE(m.at(x, top), 0) << i;
      EXPECT_LE(TopOf(x), top) << i;
    }
  }
}

TEST_F(Landscape, RandomHillyScenesKeepTheirInvariants) {
  for (float seed : {1.0f, 2.0f, 3.0f, 45296.5f, 86399.9f}) {
    SCOPED_TRACE(seed);
    ResetShowState();
    villagerIndex = 21;
    m.machine.pixels().fill(0);
    m.machine.random().Seed(seed);
    BlackoutPalette();
    Build(1);
    const VillagerTable& v = villagerTable;
    EXPECT_EQ(villagerIndex, 21);
    EXPECT_GE(v.villagerX[1], 37);
    EXPECT_LT(v.villagerX[1], 44);
    for (int i = 1; i <= 20; ++i) {
      EXPECT_GE(v.villagerY[i], 327) << i;
      EXPECT_LT(v.villagerY[i], 362) << i;
    }
    for (int i = 2; i <= 20 && v.villagerX[i] != 0; ++i) {
      EXPECT_GE(v.villagerX[i] - v.villagerX[i - 1], 25) << i;
      EXPECT_LT(v.villagerX[i] - v.villagerX[i - 1], 32) << i;
    }
    for (int y = 470; y < screen::kHeight; ++y) {
      for (int x = 0; x < screen::kWidth; ++x) ASSERT_EQ(m.at(x, y), 0) << x << "," << y;
    }
    // The palette comes back, but for the ground's dark greyish brown.
    auto colours = screen::DefaultColours();
    colours[6] = screen::PackColor(12, 11, 10);
    EXPECT_EQ(m.machine.palette().colours(), colours);
  }
}

TEST_F(Landscape, TheTileCornerIsClearedBeforeTheStars) {
  // A tile all 6, then the generator's own numbers: no star is ever 6.
  for (float seed : {1.0f, 7.0f, 12.0f}) {
    SCOPED_TRACE(seed);
    m.machine.pixels().fill(0);
    m.machine.random().Seed(seed);
    m.machine.random().Script(std::vector<float>(100, 0.0f));
    Build(1);
    for (int y = 1; y <= 10; ++y) {
      for (int x = 1; x <= 10; ++x) EXPECT_NE(m.at(x, y), 6) << x << "," << y;
    }
  }
}

TEST_F(Landscape, StarsTakeTheirPlaceAndColourFromThreeRandomNumbers) {
  struct Case {
    float value;
    int x, y, colour;  // k = INT(2.9 value): 0 -> 8, 1 -> 7, 2 -> 15
  };
  for (const Case& c : {Case{0, 0, 0, 8}, Case{0.5f, 320, 175, 7}, Case{0.7f, 448, 245, 15}}) {
    SCOPED_TRACE(c.value);
    m.machine.pixels().fill(0);
    ResetShowState();
    ScriptAll(c.value);
    Build(0);
    EXPECT_EQ(m.at(c.x, c.y), c.colour);
    int lit = 0;  // all 200 stars on one pixel
    for (int i = 0; i < 351 * screen::kWidth; ++i) lit += m.machine.pixels()[i] != 0;
    EXPECT_EQ(lit, 1);
  }
}

}  // namespace
}  // namespace show
