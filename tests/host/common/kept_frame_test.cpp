// The hosts' kept frame: which rows must be drawn again, from the rows the machine reports and
// the colours the palette changed; and how those rows are joined into runs for the display.
#include "host/common/kept_frame.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace hostcommon {
namespace {

using Runs = std::vector<std::pair<int, int>>;

Runs RunsOf(const screen::RowSet& rows) {
  Runs runs;
  rows.ForEachRun([&runs](int top, int bottom) { runs.emplace_back(top, bottom); });
  return runs;
}

// A picture of colour 1 on 0, with colour 2 in rows 100..109 and colour 3 at one pixel of row 300.
struct Picture {
  Picture() {
    fb->fill(0);
    for (int y = 100; y < 110; ++y) Set(5, y, 2);
    Set(600, 300, 3);
  }
  void Set(int x, int y, int colour) {
    (*fb)[static_cast<std::size_t>(y) * screen::kWidth + x] = static_cast<std::uint8_t>(colour);
  }
  screen::Frame Frame(const screen::RowSet& changed) const { return {*fb, palette, 0, 0, changed}; }

  std::unique_ptr<screen::Framebuffer> fb = std::make_unique<screen::Framebuffer>();
  screen::Palette palette;
};

TEST(KeptFrame, TheFirstFrameIsDrawnWholeWhateverIsReported) {
  Picture p;
  KeptFrame kept;
  EXPECT_EQ(RunsOf(kept.Take(p.Frame(screen::RowSet{}))), (Runs{{0, screen::kHeight}}));
  EXPECT_EQ(kept.pixels(), *p.fb);
  EXPECT_EQ(kept.colours(), p.palette.colours());
}

TEST(KeptFrame, OnlyReportedRowsThatChangedOrUseARecolouredAttributeAreDrawn) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> pixels;  // (x, y) set to colour 4
    std::vector<std::pair<int, int>> reported;
    std::vector<std::pair<int, screen::PaletteColor>> recolour;
    Runs redrawn;
  } cases[] = {
      {"nothing", {}, {}, {}, {}},
      {"reported but unchanged", {}, {{0, 479}}, {}, {}},
      {"two changed rows", {{1, 7}, {639, 9}}, {{7, 9}}, {}, {{7, 8}, {9, 10}}},
      {"a colour only some rows use", {}, {}, {{2, 0}}, {{100, 110}}},
      {"a colour one pixel uses", {}, {}, {{3, 5}}, {{300, 301}}},
      {"a colour no row uses", {}, {}, {{9, 5}}, {}},
      {"the colour under everything", {}, {}, {{0, 63}}, {{0, screen::kHeight}}},
      {"a changed row and a colour", {{3, 50}}, {{50, 50}}, {{2, 0}}, {{50, 51}, {100, 110}}},
  };
  for (const Case& c : cases) {
    Picture p;
    KeptFrame kept;
    kept.Take(p.Frame(screen::kEveryRow));
    screen::RowSet reported;
    for (const auto& [x, y] : c.pixels) p.Set(x, y, 4);
    for (const auto& [top, bottom] : c.reported) reported.Mark(top, bottom);
    for (const auto& [a, colour] : c.recolour) p.palette.Set(a, colour);
    EXPECT_EQ(RunsOf(kept.Take(p.Frame(reported))), c.redrawn) << c.what;
    EXPECT_EQ(kept.colours(), p.palette.colours()) << c.what;
    EXPECT_EQ(kept.pixels(), *p.fb) << c.what;  // every change was reported
  }
}

TEST(KeptFrame, ARowDrawnAnewKeepsTheColoursItNowUses) {
  Picture p;
  KeptFrame kept;
  kept.Take(p.Frame(screen::kEveryRow));
  for (int y = 100; y < 110; ++y) p.Set(5, y, 0);  // colour 2 is gone from rows 100..109
  p.Set(5, 200, 2);                                // and now in row 200
  screen::RowSet reported;
  reported.Mark(100, 200);
  kept.Take(p.Frame(reported));
  p.palette.Set(2, 0);
  EXPECT_EQ(RunsOf(kept.Take(p.Frame(screen::RowSet{}))), (Runs{{200, 201}}));
}

TEST(JoinNearRuns, GapsShorterThanTheRowGapAreClosedOthersKept) {
  static_assert(kRowGap == 8, "the cases' gaps straddle a row gap of 8");
  struct Case {
    const char* what;
    Runs marked;  // [top, bottom)
    Runs joined;
  } cases[] = {
      {"nothing", {}, {}},
      {"one run", {{10, 20}}, {{10, 20}}},
      {"a gap of 7 rows", {{10, 20}, {27, 30}}, {{10, 30}}},
      {"a gap of 8 rows", {{10, 20}, {28, 30}}, {{10, 20}, {28, 30}}},
      {"a chain of short gaps", {{0, 1}, {5, 6}, {10, 11}, {40, 41}}, {{0, 11}, {40, 41}}},
      {"the first and last rows", {{0, 1}, {479, 480}}, {{0, 1}, {479, 480}}},
  };
  Runs runs{{1, 2}};  // what a frame before left is not kept
  for (const Case& c : cases) {
    screen::RowSet rows;
    for (const auto& [top, bottom] : c.marked) rows.Mark(top, bottom - 1);
    JoinNearRuns(rows, runs);
    EXPECT_EQ(runs, c.joined) << c.what;
  }
}

}  // namespace
}  // namespace hostcommon
