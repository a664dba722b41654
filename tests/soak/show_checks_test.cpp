// The soak's own checks must see the faults they are there for: a pixel of the saucer left
// outside its box during the flight, and a closing line that is missing or in another colour.
#include "tests/soak/show_checks.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "screen/palette.hpp"
#include "screen/text.hpp"
#include "show/state.hpp"

namespace soak {
namespace {

struct FakeFlight {
  FakeFlight() {
    show::ResetShowState();
    for (int i = 1; i <= 20; ++i) show::villagerTable.villagerX[i] = -100;  // off the screen
    show::saucerState.saucerX = 300;
    show::saucerState.saucerY = 150;
    watch.OnAct("flight", 0);
    Present();                  // shows the watch the screen
    watch.OnPalette(15, 0, 0);  // the landscape is up
  }
  ~FakeFlight() { show::ResetShowState(); }

  void Present(const screen::RowSet& changed = screen::kEveryRow) {
    watch.OnPresent(screen::Frame{*fb, palette, 0, frames++, changed});
  }
  void Set(int x, int y, int colour) {
    (*fb)[y * screen::kWidth + x] = static_cast<std::uint8_t>(colour);
  }

  std::unique_ptr<screen::Framebuffer> fb = std::make_unique<screen::Framebuffer>();
  screen::Palette palette;  // the default one: attribute 15 is not black
  std::int64_t frames = 0;
  ShowWatch watch;
};

TEST(ShowWatch, APixelChangedInsideTheSaucersBoxIsNoTrail) {
  FakeFlight f;
  f.Set(300 - 12, 150 - 12, 4);  // the box's corners
  f.Set(300 + 12, 150 + 7, 4);
  f.Set(620, 20, 9);  // the eyes
  f.Present();
  EXPECT_EQ(f.watch.flightFramesChecked, 1);
  EXPECT_EQ(f.watch.trail, "");
}

TEST(ShowWatch, APixelChangedOutsideTheBoxIsATrail) {
  struct Case {
    int x, y;
  } cases[] = {{300 + 14, 150}, {300, 150 + 9}, {300 - 14, 150 - 14}, {0, 479}};
  for (const Case& c : cases) {
    FakeFlight f;
    f.Present();
    f.Set(c.x, c.y, 7);
    f.Present();
    EXPECT_NE(f.watch.trail.find("pixel (" + std::to_string(c.x) + ", " + std::to_string(c.y)),
              std::string::npos)
        << f.watch.trail;
  }
}

TEST(ShowWatch, ARowChangedButNotReportedIsCaught) {
  FakeFlight f;
  screen::RowSet reported;
  reported.Mark(150, 160);
  f.Set(300, 155, 4);  // reported
  f.Present(reported);
  EXPECT_EQ(f.watch.unreportedRow, "");
  f.Set(300, 161, 4);  // one row below what is reported
  f.Present(reported);
  EXPECT_EQ(f.watch.unreportedRow, "frame 2: row 161 changed but was not reported");
}

TEST(ShowWatch, TheClosingLineMustStandInColourSeven) {
  auto fb = std::make_unique<screen::Framebuffer>();
  EXPECT_FALSE(ClosingLineShown(*fb));
  screen::TextCells text;
  text.Locate(28, 23);
  text.Print(*fb, "(1-a dalis is ciklo \"Drelvanomira\")", false, 7);
  EXPECT_TRUE(ClosingLineShown(*fb));
  text.Locate(28, 23);
  text.Print(*fb, "(1-a dalis is ciklo \"Drelvanomira\")", false, 4);
  EXPECT_FALSE(ClosingLineShown(*fb));
}

}  // namespace
}  // namespace soak
