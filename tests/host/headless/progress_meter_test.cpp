// The progress bar: its line, and when it is drawn, redrawn and cleared (on a fake wall clock).
#include "host/headless/progress_meter.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace headless {
namespace {

using screen::FromSeconds;

TEST(FormatProgress, ShowsShowTimeFramesAndTheWallTimeLeft) {
  // The bar has 24 cells, filled by done / total: 5 of 20 s fills 6, while 1 of 601 s fills none.
  // The time left scales the wall time by the show time still to go: 15 s left at 2.0 s of wall
  // time per 5 s shown gives 0:06. With nothing done there is no rate, hence -:--, and without a
  // total both bar and estimate are dropped.
  struct Case {
    double done;
    std::optional<double> total;
    std::int64_t frames;
    double wall;
    const char* line;
  } cases[] = {
      {5, 20, 300, 2.0, "[######------------------]    5.0 s of 20.0 s  300 frames  0:06 left"},
      {1, 601, 60, 1.0, "[------------------------]    1.0 s of 601.0 s  60 frames  10:00 left"},
      {20, 20, 1200, 7.5, "[########################]   20.0 s of 20.0 s  1200 frames  0:00 left"},
      {0, 20, 0, 1.0, "[------------------------]    0.0 s of 20.0 s  0 frames  -:-- left"},
      {90, std::nullopt, 5400, 3.0, "   90.0 s  5400 frames"},
  };
  for (const Case& c : cases) {
    const auto total = c.total ? std::optional(FromSeconds(*c.total)) : std::nullopt;
    EXPECT_EQ(FormatProgress(FromSeconds(c.done), total, c.frames, c.wall), c.line);
  }
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Flushes first so that buffered output is seen. Reading to the end leaves the position there, so
// what the meter writes next is appended and each call returns everything written so far.
std::string Contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  for (int ch; (ch = std::fgetc(f)) != EOF;) text += static_cast<char>(ch);
  return text;
}

TEST(ProgressMeter, AppearsAfterASecondRedrawsInPlaceAtMostTenTimesASecondAndClears) {
  std::unique_ptr<std::FILE, FileCloser> out(std::tmpfile());
  double wall = 100;
  ProgressMeter meter(out.get(), {FromSeconds(1), std::nullopt}, FromSeconds(10),
                      [&wall] { return wall; });
  const screen::Framebuffer pixels{};
  const screen::Palette palette;
  // The meter reads `wall` through its clock callback, so it has to be set before the frame is
  // presented.
  auto present = [&](double showSeconds, double wallSeconds) {
    wall = wallSeconds;
    meter.OnPresent({pixels, palette, FromSeconds(showSeconds), 0});
  };
  present(0.5, 100.2);  // before the window: not a recorded frame
  present(1.0, 100.9);
  EXPECT_EQ(Contents(out.get()), "");  // a quick run shows nothing
  // One second after the start at 100. The frames at 1.0 and 2.5 count, the one before the window
  // does not; 7.5 s to go at 2.5 s shown per wall second leaves 3 s.
  present(2.5, 101.0);
  const std::string first = Contents(out.get());
  EXPECT_EQ(first, "\r[######------------------]    2.5 s of 10.0 s  2 frames  0:03 left\x1b[K");
  present(2.6, 101.05);  // too soon to redraw
  EXPECT_EQ(Contents(out.get()), first);
  // The count reaches 4 because the frame at 2.6 was counted though not drawn.
  present(5.0, 102.0);
  meter.OnEnd(FromSeconds(5));
  EXPECT_EQ(Contents(out.get()), first +
                                     "\r[############------------]    5.0 s of 10.0 s  4 frames  "
                                     "0:02 left\x1b[K\r\x1b[K");
}

TEST(ProgressMeter, AQuickRunLeavesNothingToClear) {
  std::unique_ptr<std::FILE, FileCloser> out(std::tmpfile());
  // The clock stands still, so the second before the first drawing never passes.
  ProgressMeter meter(out.get(), {}, std::nullopt, [] { return 0.0; });
  const screen::Framebuffer pixels{};
  const screen::Palette palette;
  meter.OnPresent({pixels, palette, FromSeconds(3), 0});
  meter.OnEnd(FromSeconds(3));
  EXPECT_EQ(Contents(out.get()), "");
}

}  // namespace
}  // namespace headless
