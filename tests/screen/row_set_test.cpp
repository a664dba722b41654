// The row set the machine reports a frame's changed rows in: marks clipped to the screen, runs
// across the set's word boundaries.
#include "screen/row_set.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace screen {
namespace {

using Runs = std::vector<std::pair<int, int>>;

Runs RunsOf(const RowSet& rows) {
  Runs runs;
  rows.ForEachRun([&runs](int top, int bottom) { runs.emplace_back(top, bottom); });
  return runs;
}

TEST(RowSet, MarksAreClippedAndJoinedIntoRuns) {
  struct Case {
    std::vector<std::pair<int, int>> marks;
    Runs runs;
  } cases[] = {
      {{}, {}},
      {{{5, 5}}, {{5, 6}}},
      {{{70, 60}}, {{60, 71}}},                        // either order
      {{{63, 64}}, {{63, 65}}},                        // across a word boundary
      {{{0, 127}, {128, 200}}, {{0, 201}}},            // adjacent marks make one run
      {{{-30, 3}, {470, 900}}, {{0, 4}, {470, 480}}},  // clipped at both edges
      {{{-30, -1}, {480, 500}}, {}},                   // wholly off the screen
      {{{10, 10}, {12, 12}, {448, 479}}, {{10, 11}, {12, 13}, {448, 480}}},
  };
  for (const Case& c : cases) {
    RowSet rows;
    for (const auto& [a, b] : c.marks) rows.Mark(a, b);
    EXPECT_EQ(RunsOf(rows), c.runs);
    EXPECT_EQ(rows.Empty(), c.runs.empty());
  }
  EXPECT_EQ(RunsOf(kEveryRow), (Runs{{0, kHeight}}));
  EXPECT_TRUE(kEveryRow.Has(kHeight - 1));
  EXPECT_FALSE(kEveryRow.Has(kHeight));
}

}  // namespace
}  // namespace screen
