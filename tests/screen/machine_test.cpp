// The machine's show time: costs, when frames are presented, waits, tones, keys and stopping.
#include "screen/machine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "host/headless/headless_host.hpp"
#include "screen/costs.hpp"
#include "tests/support/recording.hpp"

namespace screen {
namespace {

// The host is declared before the machine because members are built in that order and the machine
// takes the host. The recorder is added in the constructor's body, before a test makes its first
// call.
class MachineTest : public ::testing::Test {
 protected:
  MachineTest() { host.AddRecorder(rec); }
  headless::HeadlessHost host;
  testing_support::Recording rec;
  Machine m{host};
};

// Frames as a recorder sees them: each one's show time and what it shows, by a case's reading.
struct Shown : headless::Recorder {
  explicit Shown(std::function<int(const Frame&)> reading) : read(std::move(reading)) {}
  void OnPresent(const Frame& frame) override {
    times.push_back(frame.time);
    values.push_back(read(frame));
  }
  std::function<int(const Frame&)> read;
  std::vector<ShowTime> times;
  std::vector<int> values;
};

// A stretch of calls of one fixed cost with no poll in it: frames keep being presented, each
// the picture as the calls that had ended by its time left it, and no change waits longer than
// one refresh.
TEST(MachineStretch, ADrawingStretchWithNoPollPresentsItsPictureWithinEachRefresh) {
  const ImageBuffer wholeScreenRow = [] {
    ImageBuffer image;
    image.width = kWidth;
    image.height = 1;
    image.pixels.assign(kWidth, 5);
    return image;
  }();
  struct Case {
    const char* what;
    ShowTime cost;  // of one step
    int steps;
    std::function<void(Machine&, int)> step;
    std::function<int(const Frame&)> read;  // what a frame shows ...
    std::function<int(int)> expected;       // ... after this many steps
  } cases[] = {
      {"points along a row", cost::kDrawCall, 2000,
       [](Machine& m, int i) { m.Point(static_cast<float>(i % kWidth), 10, 4); },
       [](const Frame& f) {
         int lit = 0;
         for (int x = 0; x < kWidth; ++x) lit += f.pixels[10 * kWidth + x] == 4;
         return lit;
       },
       [](int steps) { return std::min(steps, kWidth); }},
      {"palette writes, as a blackout", cost::kPaletteWrite, 16,
       [](Machine& m, int i) { m.SetPalette(i, static_cast<PaletteColor>(i + 1)); },
       [](const Frame& f) {
         int set = 0;
         for (int a = 0; a < kAttributes; ++a) set += f.palette.Get(a) == PaletteColor(a + 1);
         return set;
       },
       [](int steps) { return steps; }},
      {"fills of the whole screen, whose cost is known only once painted",
       cost::kDrawCall + cost::kPixel * kPixels, 24,
       [](Machine& m, int i) { m.Fill(0, 0, static_cast<float>(1 + i % 2), 15); },
       [](const Frame& f) { return static_cast<int>(f.pixels[kPixels - 1]); },
       [](int steps) { return steps == 0 ? 0 : 1 + (steps - 1) % 2; }},
      {"puts of one row, moving down", cost::kDrawCall + cost::kPixel * kWidth, 400,
       [&wholeScreenRow](Machine& m, int i) {
         m.Put(0, static_cast<float>(i), wholeScreenRow, PutMode::Copy);
       },
       [](const Frame& f) {
         int rows = 0;
         for (int y = 0; y < kHeight; ++y)
           rows += f.pixels[static_cast<std::size_t>(y) * kWidth] == 5;
         return rows;
       },
       [](int steps) { return steps; }},
  };
  for (const Case& c : cases) {
    Shown shown(c.read);
    headless::HeadlessHost host;
    host.AddRecorder(shown);
    Machine m{host};
    m.Present();  // the blank screen at time 0; the stretch starts with it shown
    for (int i = 0; i < c.steps; ++i) c.step(m, i);
    const ShowTime end = m.now();
    ASSERT_EQ(end, c.cost * c.steps) << c.what;  // presents cost nothing
    // Frames keep coming through the stretch, at most one per refresh ...
    ASSERT_GE(shown.times.size(), static_cast<std::size_t>(end / (kRefreshInterval + c.cost)))
        << c.what;
    for (std::size_t n = 0; n < shown.times.size(); ++n) {
      // ... each showing the picture the steps ended by its time left ...
      const ShowTime t = shown.times[n];
      EXPECT_EQ(shown.values[n], c.expected(static_cast<int>(t / c.cost))) << c.what << " at " << t;
      if (n == 0) continue;
      EXPECT_GT(RefreshSlot(t), RefreshSlot(shown.times[n - 1])) << c.what << " at " << t;
      // ... and none later than one refresh after the first change the frame before missed.
      const ShowTime firstUnshown = (shown.times[n - 1] / c.cost + 1) * c.cost;
      EXPECT_LE(t - firstUnshown, kRefreshInterval) << c.what << " at " << t;
    }
  }
}

// The flight's frame: drawn over many calls inside BeginFrame..EndFrame and shown by Present
// only; a refresh that falls due meanwhile shows the picture from before the frame was begun.
TEST(MachineStretch, AComposedFrameIsShownOnlyWholeAndAChangeBeforeItStillWithinARefresh) {
  Shown shown([](const Frame& f) { return f.pixels[0] * 16 + f.pixels[std::size_t{10} * kWidth]; });
  headless::HeadlessHost host;
  host.AddRecorder(shown);
  Machine m{host};
  m.Present();
  m.Point(0, 0, 3);  // a change before the frame: it must not wait for the frame's present
  const ShowTime changed = m.now();
  m.BeginFrame();
  for (int i = 0; i < 2000; ++i) m.Point(static_cast<float>(i % kWidth), 10, 4);  // 40 ms
  m.Present();
  m.EndFrame();
  ASSERT_EQ(shown.times.size(), 3u);
  // The refresh that fell due in the frame shows the change before it and none of the frame.
  EXPECT_LE(shown.times[1] - changed, kRefreshInterval);
  EXPECT_EQ(shown.values[1], 3 * 16 + 0);
  EXPECT_EQ(shown.values[2], 3 * 16 + 4);
  EXPECT_EQ(shown.times[2], RefreshSlotStart(RefreshSlot(changed + 2000 * cost::kDrawCall) + 1));

  // Once presented, nothing is held back: a frame drawn with no change before it is only
  // shown whole, however long it takes.
  m.BeginFrame();
  for (int i = 0; i < 2000; ++i) m.Point(static_cast<float>(i % kWidth), 10, 6);
  m.Present();
  m.EndFrame();
  ASSERT_EQ(shown.times.size(), 4u);
  EXPECT_EQ(shown.values[3], 3 * 16 + 6);
}

TEST_F(MachineTest, PollsPresentAtMostOncePerRefreshAndOnlyWhenChanged) {
  // A busy clock-polling loop for one show second that draws on every pass.
  while (m.now() < kNanosPerSecond) {
    m.Point(1, 1, static_cast<float>(m.now() % 7));
    m.ReadClock();
  }
  // The bounds allow one frame either side of 60 refreshes in a show second.
  ASSERT_GE(rec.presents.size(), 59u);
  ASSERT_LE(rec.presents.size(), 61u);
  // Two presents within one refresh would have equal slots, so the slots must strictly increase.
  for (std::size_t i = 1; i < rec.presents.size(); ++i)
    EXPECT_GT(RefreshSlot(rec.presents[i].time), RefreshSlot(rec.presents[i - 1].time));

  // A still picture costs nothing: no presents while nothing changes.
  const std::size_t before = rec.presents.size();
  while (m.now() < 2 * kNanosPerSecond) m.ReadClock();
  EXPECT_EQ(rec.presents.size(), before);
  // No pixel is written here, so only the palette can make the frame count as changed. The polls
  // that follow span about two refreshes, yet must add exactly one present.
  m.SetPalette(3, 0);  // a palette change is a change
  m.PollKey();
  m.ReadClock();
  while (m.now() < 2 * kNanosPerSecond + kNanosPerSecond / 30) m.ReadClock();
  EXPECT_EQ(rec.presents.size(), before + 1);
}

TEST_F(MachineTest, ExplicitPresentWaitsForTheNextRefresh) {
  // The first present happens at time 0 without waiting and takes number 0. The five turns of the
  // loop then give frames 1 to 5, six presents in all.
  m.Present();
  EXPECT_EQ(m.now(), 0);  // time 0 is the start of a refresh
  for (int frame = 1; frame <= 5; ++frame) {
    m.Line(0, 0, 100, 100, 2);  // well under one refresh of work
    m.Present();
    // The line costs less than a refresh, so the present makes up the rest and show time lands
    // exactly on the start of the next slot, with no drift from turn to turn.
    EXPECT_EQ(m.now(), RefreshSlotStart(frame));
  }
  ASSERT_EQ(rec.presents.size(), 6u);
  EXPECT_EQ(rec.presents.back().number, 5);
  EXPECT_EQ(rec.presents.back().time, RefreshSlotStart(5));
}

TEST_F(MachineTest, WaitKeyAdvancesShowTimeUntilTheScriptedKeyArrives) {
  host.TypeAt(FromSeconds(2.5), {'x', 0});
  EXPECT_EQ(m.WaitKey(), 'x');
  EXPECT_GE(m.now(), FromSeconds(2.5));
  // The wait moves in turns of kWaitTurn, so the key may be noticed up to one turn and one poll
  // after it arrives, but no later.
  EXPECT_LT(m.now(), FromSeconds(2.5) + cost::kWaitTurn + cost::kKeyPoll);
  ASSERT_EQ(rec.keys.size(), 1u);
  EXPECT_EQ(rec.keys[0], "x");
}

TEST_F(MachineTest, ToneCallsWaitForThePreviousToneAndLeaveNoGap) {
  // Every tone has its own frequency, 100 to 109, so the recording also shows their order: the
  // fourth must be 103.
  for (int i = 0; i < 10; ++i) m.Tone(100.0f + static_cast<float>(i), 0.03f);
  ASSERT_EQ(rec.tones.size(), 10u);
  // The times are compared exactly: each tone has to start at the very nanosecond the one before
  // it ends, or a gap or overlap would appear.
  for (std::size_t i = 1; i < rec.tones.size(); ++i)
    EXPECT_EQ(rec.tones[i].start, rec.tones[i - 1].start + rec.tones[i - 1].duration);
  EXPECT_EQ(rec.tones[3].hz, 103);
  // The tenth call returned once the ninth tone was about to end.
  EXPECT_GE(m.now(), rec.tones[8].start + rec.tones[8].duration);
  // A duration is counted in units of 1 / 18.2065 second, so 0.03 lasts about 1.65 ms and the ten
  // tones about 16.5 ms. The tolerance leaves room for rounding each tone to whole nanoseconds.
  EXPECT_NEAR(ToSeconds(rec.tones[9].start + rec.tones[9].duration - rec.tones[0].start),
              10 * 0.03 / 18.2065, 1e-5);
}

// Each drawing call reports the rows it may have written, and no others.
TEST(MachineRows, EachCallReportsTheRowsItDrewOn) {
  using Runs = std::vector<std::pair<int, int>>;
  // A run is its first row and the row after its last: a box over rows 100 and 101 is {100, 102}.
  // The rows are those a call may have touched, so the flat ellipse reports its full radius, 200 -
  // 50 to 200 + 50, although its outline is much lower than that.
  struct Case {
    const char* call;
    std::function<void(Machine&)> draw;
    Runs runs;
  } cases[] = {
      {"point", [](Machine& m) { m.Point(3, 7.4f, 2); }, {{7, 8}}},
      {"line upwards", [](Machine& m) { m.Line(0, 90, 600, 30, 2); }, {{30, 91}}},
      {"box off the bottom", [](Machine& m) { m.Box(10, 470, 20, 900, 2); }, {{470, 480}}},
      {"filled box", [](Machine& m) { m.FilledBox(0, 100, 639, 101, 2); }, {{100, 102}}},
      {"flat ellipse", [](Machine& m) { m.Ellipse(300, 200, 50, 2, 0.2f); }, {{150, 251}}},
      {"arc", [](Machine& m) { m.Arc(300, 10, 20, 2, 0, 1); }, {{0, 31}}},
      {"fill inside a box",
       [](Machine& m) {
         // The box itself accounts for rows 40 to 60. The fill must stay within them, since its
         // report is joined to the box's.
         m.Box(100, 40, 200, 60, 4);
         m.Fill(150, 50, 3, 4);
       },
       {{40, 61}}},
      {"fill on its border colour", [](Machine& m) { m.Fill(5, 5, 0, 0); }, {}},
      {"put",
       [](Machine& m) {
         // The captured image is 10 by 5 pixels, so putting it at y 300 touches rows 300 to 304.
         // Capturing only reads and adds no rows.
         ImageBuffer image;
         m.Capture(0, 0, 9, 4, image);
         m.Put(30, 300, image, PutMode::Xor);
       },
       {{300, 305}}},
      {"print on the third text row",
       [](Machine& m) {
         // Text row 3 covers y 32 to 47. The ended line brings the next text row into the report
         // as well, up to y 63.
         m.Locate(3, 1);
         m.Print("ab", true);
       },
       {{32, 64}}},
      {"print that scrolls",
       [](Machine& m) {
         // The c no longer fits on row 30, and the scroll moves the whole picture, so every row is
         // reported.
         m.Locate(30, 79);
         m.Print("abc", false);
       },
       {{0, kHeight}}},
      {"palette only", [](Machine& m) { m.SetPalette(2, 0); }, {}},
      {"clear", [](Machine& m) { m.Clear(); }, {{0, kHeight}}},
  };
  for (const Case& c : cases) {
    struct Changed : headless::Recorder {
      void OnPresent(const Frame& frame) override { rows.push_back(frame.changed); }
      std::vector<RowSet> rows;
    } changed;
    headless::HeadlessHost host;
    host.AddRecorder(changed);
    Machine m{host};
    // The first frame always reports every row. Presenting it before the call leaves the second
    // frame with just the rows of the call under test.
    m.Present();
    c.draw(m);
    m.Present();
    ASSERT_EQ(changed.rows.size(), 2u) << c.call;
    EXPECT_EQ(changed.rows[0], kEveryRow) << c.call;
    Runs runs;
    changed.rows[1].ForEachRun([&runs](int top, int bottom) { runs.emplace_back(top, bottom); });
    EXPECT_EQ(runs, c.runs) << c.call;
  }
}

TEST_F(MachineTest, FrequenciesAreRoundedHalfToEven) {
  // The first two lie exactly halfway and go to the even neighbour, 40.5 down to 40 and 41.5 up to
  // 42. The third is no tie and goes to the nearest, 910.
  m.Tone(40.5f, 0.03f);
  m.Tone(41.5f, 0.03f);
  m.Tone(909.6f, 0.03f);
  EXPECT_EQ(rec.tones[0].hz, 40);
  EXPECT_EQ(rec.tones[1].hz, 42);
  EXPECT_EQ(rec.tones[2].hz, 910);
}

TEST_F(MachineTest, ForegroundIs15AfterOpenThenTheLastTextColour) {
  m.Open();
  // Colour -1 stands for the current foreground, which is 15 after Open and then follows
  // SetTextColor.
  m.Point(5, 5, -1);
  EXPECT_EQ(m.pixels()[5 * kWidth + 5], 15);
  m.SetTextColor(12);
  m.Point(6, 5, -1);
  EXPECT_EQ(m.pixels()[5 * kWidth + 6], 12);
  m.Fill(100, 100, 3, -1);  // border -1: the paint colour; an empty screen fills whole
  EXPECT_EQ(m.pixels()[479 * kWidth + 639], 3);
}

TEST_F(MachineTest, NonFiniteArgumentsDrawNothing) {
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  m.Line(nan, 0, 10, 10, 4);
  m.Circle(100, 100, inf, 4);
  m.Point(inf, 3, 4);
  m.FilledBox(0, 0, nan, 5, 4);
  for (std::uint8_t p : m.pixels()) ASSERT_EQ(p, 0);
  m.Line(-3e38f, 240, 3e38f, 240, 4);  // huge but finite: clipped at the edges
  EXPECT_EQ(m.pixels()[240 * kWidth + 0], 4);
  EXPECT_EQ(m.pixels()[240 * kWidth + 639], 4);
}

TEST_F(MachineTest, NonFiniteArgumentsInAnyPlaceDrawNothing) {
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  m.Line(0, 0, 10, nan, 4);
  m.Box(0, 0, -inf, 5, 4);
  m.FilledBox(1, 1, 5, inf, 4);
  m.Ellipse(100, 100, 10, 4, nan);
  m.Ellipse(100, nan, 10, 4, 1);
  for (std::uint8_t p : m.pixels()) ASSERT_EQ(p, 0);
}

// Each coordinate rounds to the nearest whole pixel, a half to the even one, in every call that
// draws (the lines', boxes' and ellipses' coordinates are rounded together).
TEST_F(MachineTest, CoordinatesRoundHalfToEven) {
  // 0.49999997 is the largest float below a half: adding 0.5 and cutting off the fraction would
  // wrongly give 1. At the right edge 638.5 goes to the even 638, while 639.5 goes to 640 and is
  // off the screen.
  const struct {
    float x;
    int pixel;  // -1: off the screen
  } cases[] = {{2.5f, 2},    {3.5f, 4},     {-0.5f, 0},  {0.49999997f, 0}, {4.5000005f, 5},
               {639.5f, -1}, {638.5f, 638}, {-1.5f, -1}, {1e30f, -1},      {100.4f, 100}};
  // Every call is shrunk to a single pixel: both corners are the same point, and the circle's
  // radius 0.5 rounds to 0. The y of 10.5 must round to row 10 each time.
  const std::vector<std::pair<const char*, std::function<void(float)>>> calls = {
      {"FilledBox", [this](float x) { m.FilledBox(x, 10.5f, x, 10.5f, 4); }},
      {"Line", [this](float x) { m.Line(x, 10.5f, x, 10.5f, 4); }},
      {"Box", [this](float x) { m.Box(x, 10.5f, x, 10.5f, 4); }},
      {"Point", [this](float x) { m.Point(x, 10.5f, 4); }},
      {"Circle", [this](float x) { m.Circle(x, 10.5f, 0.5f, 4); }},
  };
  for (const auto& [name, draw] : calls) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(c.x));
      m.Open();
      draw(c.x);
      // If nothing is drawn, drawn keeps its -1, which is also the table's mark for a coordinate
      // off the screen.
      int drawn = -1, count = 0;
      for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
          if (m.pixels()[y * kWidth + x] == 0) continue;
          ++count;
          drawn = x;
          EXPECT_EQ(y, 10);
        }
      }
      EXPECT_LE(count, 1);
      EXPECT_EQ(drawn, c.pixel);
    }
  }
}

TEST(MachineStop, AHostThatStopsEndsTheShowFromAnyWait) {
  // The host ends the show at 3 seconds and no key is scripted, so WaitKey has nothing to return
  // and must leave by the exception.
  headless::HeadlessHost host({}, FromSeconds(3));
  Machine m(host);
  EXPECT_THROW(m.WaitKey(), ShowStopped);
  EXPECT_EQ(host.stopReason(), headless::Ending::UntilReached);
  EXPECT_GE(m.now(), FromSeconds(3));
}

TEST(MachineSeed, ASetSeedReplacesTheShowsOwnSeed) {
  headless::HeadlessHost host;
  Machine::Options options;
  options.seed = 7;
  Machine a(host, options), b(host);
  // The option's seed 7 wins over the 100 passed here, so this machine must give the same numbers
  // as the other, which has no option and seeds itself with 7.
  a.SeedRandom(100.0f);
  b.SeedRandom(7.0f);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Rnd(), b.Rnd());
}

}  // namespace
}  // namespace screen
