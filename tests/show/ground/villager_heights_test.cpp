// Filling villager heights: every zero villagerY takes the height of a random villager 1..15,
// pass after pass until a pass finds no zero.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "show/ground/landscape.hpp"
#include "show/state.hpp"
#include "tests/support/show_machine.hpp"

namespace show {
namespace {

// The random value that picks villager j (1..15) as INT(15 * value + 1).
float Picks(int j) {
  return (static_cast<float>(j) - 0.5f) / 15.0f;
}

struct Case {
  const char* name;
  std::vector<int> zeros;  // villagers without a height; the others have 300 + their number
  std::vector<float> script;
  std::vector<std::pair<int, float>> expected;  // heights after the call
  std::uint64_t draws;
};

TEST(FillVillagerHeights, FillsEveryGapPassAfterPassAndThenStops) {
  const Case cases[] = {
      {"one gap", {20}, {Picks(8)}, {{20, 308}}, 1},
      {"gaps are filled in order", {16, 20}, {Picks(1), Picks(15)}, {{16, 301}, {20, 315}}, 2},
      // A gap that copies a gap stays empty and needs another pass; so does one copying itself.
      {"a copied gap needs a second pass",
       {4, 20},
       {Picks(4), Picks(4), Picks(2), Picks(4)},
       {{4, 302}, {20, 302}},
       4},
      {"no gap: no random number, nothing changes", {}, {}, {{1, 301}, {20, 320}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = std::make_unique<testing_support::ShowMachine>();
    ResetShowState();
    for (int i = 1; i <= 20; ++i) {
      villagerTable.villagerX[i] = static_cast<float>(i);
      villagerTable.villagerY[i] = 300.0f + static_cast<float>(i);
    }
    for (int i : c.zeros) villagerTable.villagerY[i] = 0;
    const VillagerTable before = villagerTable;
    m->machine.random().Script(c.script);
    FillVillagerHeights();
    EXPECT_EQ(m->machine.random().draws(), c.draws);
    EXPECT_EQ(villagerIndex, 21);
    VillagerTable expected = before;
    for (const auto& [i, y] : c.expected) expected.villagerY[i] = y;
    EXPECT_EQ(villagerTable.villagerY, expected.villagerY);
    EXPECT_EQ(villagerTable.villagerX, before.villagerX);
  }
}

}  // namespace
}  // namespace show
