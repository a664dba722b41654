// The walker act as a whole: the walk without a key and with one, the credit on "?", the
// closing line and the final wait, also across midnight. Each run is compared with the act's
// scenery stepped the same number of times without the walker: outside the walker's last place
// nothing may differ (no trail), inside it the pose shows over the scenery it covers.
#include "show/walker/walker_act.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/recorder.hpp"
#include "screen/clock.hpp"
#include "screen/raster.hpp"
#include "screen/services.hpp"
#include "show/blackout.hpp"
#include "show/closing/scenery.hpp"
#include "show/credit.hpp"
#include "show/ground/landscape.hpp"
#include "show/state.hpp"
#include "show/walker/sprites.hpp"
#include "tests/support/show_machine.hpp"

namespace show {
namespace {

using screen::FromSeconds;
using screen::ShowTime;

constexpr float kSeed = 2024.5f;
constexpr double kNoon = 12 * 3600.0;
constexpr double kTick = screen::kTickSeconds;
const std::string kClosingLine = "(1-a dalis is ciklo \"Drelvanomira\")";

double Seconds(ShowTime t) {
  return screen::ToSeconds(t);
}

struct TypedKey {
  double after;  // seconds after the act begins
  char key;
};

// What one PlayWalkerAct showed and when.
struct ActRun {
  std::unique_ptr<screen::Framebuffer> pixels = std::make_unique<screen::Framebuffer>();
  screen::ImageBuffer strideA, strideB, upright;
  ShowTime start = 0;
  ShowTime closing = -1;  // the act mark "closing"
  ShowTime end = 0;
  float closingClock = 0;
  float endClock = 0;
  std::vector<screen::KeyText> keys;
  std::vector<ShowTime> keyTimes;
  std::vector<std::string> acts;
  std::vector<std::unique_ptr<screen::Framebuffer>> firstFrames;  // presented in the first 0.6 s
};

// Keeps the frames presented up to a show time.
class FrameKeeper : public headless::Recorder {
 public:
  FrameKeeper(ActRun& run, ShowTime until) : run_(run), until_(until) {}
  void OnPresent(const screen::Frame& frame) override {
    if (frame.time <= until_)
      run_.firstFrames.push_back(std::make_unique<screen::Framebuffer>(frame.pixels));
  }

 private:
  ActRun& run_;
  ShowTime until_;
};

ActRun PlayAct(const std::vector<TypedKey>& keys, double clockStart = kNoon) {
  screen::Machine::Options options;
  options.clockStart = clockStart;
  testing_support::ShowMachine m(options);
  ResetShowState();
  screen::OpenScreen();
  screen::SeedRandom(kSeed);
  BuildWalkerSprites();
  ActRun run;
  run.start = m.machine.now();
  FrameKeeper keeper(run, run.start + FromSeconds(0.6));
  m.host.AddRecorder(keeper);
  for (const TypedKey& k : keys)
    m.host.TypeAt(run.start + FromSeconds(k.after), {static_cast<std::uint8_t>(k.key), 0});
  PlayWalkerAct();
  run.end = m.machine.now();
  *run.pixels = m.machine.pixels();
  run.strideA = WalkerStrideA;
  run.strideB = WalkerStrideB;
  run.upright = WalkerUpright;
  for (const auto& act : m.rec.acts) {
    run.acts.push_back(act.name);
    if (act.name == "closing") run.closing = act.time;
  }
  run.closingClock = m.machine.clock().Read(run.closing);
  run.endClock = m.machine.clock().Read(run.end);
  run.keys = m.rec.keys;
  run.keyTimes = m.rec.keyTimes;
  return run;
}

// The act's landscape (same seed) and scenery steps, without the walker.
class Scenery {
 public:
  Scenery() {
    ResetShowState();
    screen::OpenScreen();
    screen::SeedRandom(kSeed);
    screen::ClearScreen();
    BlackoutPalette();
    float hilly = 0;
    BuildLandscape(hilly);
  }
  void Step() {
    StepScenery(v_.x, v_.y, v_.previousX, v_.previousY, v_.stance, v_.previousStance, step_);
  }
  const screen::Framebuffer& pixels() const { return m_.machine.pixels(); }

 private:
  testing_support::ShowMachine m_;
  WalkingVillagerState v_{520, 328, 0, 0, 1, 0};
  float step_ = 4;
};

struct Rect {
  int left, top, right, bottom;
  bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

const Rect kClosingCells{176, 432, 455, 447};

// Pixels of `run` that differ from the scenery with `pose` shown at (x, 320): over the scenery
// where the pose has colour (attribute OR), the scenery elsewhere, and the flowers (attribute 5,
// redrawn after every half-step) in front. Text cells in `skip` are left out.
int Mismatches(const screen::Framebuffer& shown, const screen::Framebuffer& scenery,
               const screen::ImageBuffer& pose, int x0, const std::vector<Rect>& skip,
               std::string* first = nullptr) {
  const Rect walker{x0, 320, x0 + pose.width - 1, 320 + pose.height - 1};
  int count = 0;
  for (int y = 0; y < screen::kHeight; ++y) {
    for (int x = 0; x < screen::kWidth; ++x) {
      bool skipped = false;
      for (const Rect& r : skip) skipped = skipped || r.Holds(x, y);
      if (skipped) continue;
      const int s = scenery[y * screen::kWidth + x];
      int expected = s;
      if (walker.Holds(x, y) && s != 5) {
        const int p = pose.at(x - x0, y - 320);
        if (p != 0) expected = p | s;
      }
      if (shown[y * screen::kWidth + x] != expected && count++ == 0 && first)
        *first = std::to_string(x) + "," + std::to_string(y) + ": " +
                 std::to_string(shown[y * screen::kWidth + x]) + " instead of " +
                 std::to_string(expected);
    }
  }
  return count;
}

// The passes after which the run's picture shows the walker upright at x = 590 - 8n, with the
// scenery stepped twice per pass and nothing else left behind.
std::vector<int> PassesShown(const ActRun& run, const std::vector<Rect>& skip) {
  Scenery scenery;
  std::vector<int> passes;
  for (int n = 1; n <= 73; ++n) {
    scenery.Step();
    scenery.Step();
    if (Mismatches(*run.pixels, scenery.pixels(), run.upright, 590 - 8 * n, skip) == 0)
      passes.push_back(n);
  }
  return passes;
}

// Whether the text cells from (row, column) on hold `text`'s glyphs in `colour`.
void ExpectText(const screen::Framebuffer& fb, int row, int column, const std::string& text,
                int colour) {
  auto glyphs = std::make_unique<screen::Framebuffer>();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int x = (column - 1 + static_cast<int>(i)) * 8;
    const int y = (row - 1) * 16;
    screen::raster::Glyph(*glyphs, x, y, static_cast<std::uint8_t>(text[i]), colour);
    for (int dy = 0; dy < 16; ++dy)
      for (int dx = 0; dx < 8; ++dx) {
        const std::size_t at = static_cast<std::size_t>(y + dy) * screen::kWidth + x + dx;
        ASSERT_EQ(fb[at], (*glyphs)[at]) << "character " << i << " '" << text[i] << "'";
      }
  }
}

// One run without keys, shared by the tests that look at it.
const ActRun& WalkWithoutKeys() {
  static const ActRun run = PlayAct({});
  return run;
}

TEST(WalkerAct, WithoutAKeyWalks73PassesAndLeavesNoTrail) {
  const ActRun& run = WalkWithoutKeys();
  Scenery scenery;
  for (int call = 0; call < 146; ++call) scenery.Step();
  std::string first;
  EXPECT_EQ(Mismatches(*run.pixels, scenery.pixels(), run.upright, 6, {kClosingCells}, &first), 0)
      << first;
  // One clock step per half-step: 146 waits of about 1/18.2 s, plus the landscape.
  const double walk = Seconds(run.closing - run.start);
  EXPECT_GT(walk, 145 * kTick);
  EXPECT_LT(walk, 146 * kTick + 0.5);
}

TEST(WalkerAct, BeginsWithStrideAAt586AndAlternatesStridesWithTheUprightPose) {
  const ActRun& run = WalkWithoutKeys();
  const std::vector<const screen::ImageBuffer*> poses{&run.strideA, &run.upright, &run.strideB,
                                                      &run.upright};
  Scenery scenery;
  std::size_t frame = 0;
  for (std::size_t k = 0; k < poses.size(); ++k) {
    scenery.Step();
    const int x = 586 - 4 * static_cast<int>(k);
    // The half-step's frame: the first one, or the one right after the previous half-step's.
    while (k == 0 && frame < run.firstFrames.size() &&
           Mismatches(*run.firstFrames[frame], scenery.pixels(), *poses[k], x, {}) != 0)
      ++frame;
    ASSERT_LT(frame, run.firstFrames.size()) << "half-step " << k + 1;
    std::string first;
    EXPECT_EQ(Mismatches(*run.firstFrames[frame], scenery.pixels(), *poses[k], x, {}, &first), 0)
        << "half-step " << k + 1 << ": " << first;
    ++frame;
  }
}

TEST(WalkerAct, AKeyEndsTheWalkAfterThePassInWhichItIsTyped) {
  // Four times a quarter of a pass apart: at least one falls before the pass's first half-step.
  for (double after : {2.0, 2.0 + kTick / 2, 2.0 + kTick, 2.0 + 3 * kTick / 2}) {
    const ActRun run = PlayAct({{after, 'k'}});
    ASSERT_EQ(run.keys, (std::vector<screen::KeyText>{"k"})) << after;
    const double typed = Seconds(run.start) + after;
    const double polled = Seconds(run.keyTimes[0]);
    EXPECT_GT(polled, typed);
    EXPECT_LT(polled - typed, 2 * kTick + 0.01) << "found by the poll that ends its pass";
    const std::vector<int> passes = PassesShown(run, {kClosingCells});
    ASSERT_EQ(passes.size(), 1u) << after;
    EXPECT_LT(passes[0], 40);
    EXPECT_EQ(run.acts, (std::vector<std::string>{"closing"}));
    EXPECT_NEAR(Seconds(run.end - run.closing), 3.0, 0.06);
  }
}

TEST(WalkerAct, QuestionMarkShowsTheCreditLineAndWaitsForAKey) {
  const ActRun run = PlayAct({{2.0, '?'}, {6.0, 'x'}});
  ASSERT_EQ(run.keys, (std::vector<screen::KeyText>{"?", "x"}));
  EXPECT_GE(run.closing, run.keyTimes[1]);
  EXPECT_LT(Seconds(run.closing - run.keyTimes[1]), 0.01);
  ExpectText(*run.pixels, 1, 1, kCreditLine, 4);
  ExpectText(*run.pixels, 28, 23, kClosingLine, 7);
  const Rect credit{0, 0, 8 * static_cast<int>(std::string(kCreditLine).size()) - 1, 15};
  EXPECT_EQ(PassesShown(run, {kClosingCells, credit}).size(), 1u);
  EXPECT_NEAR(Seconds(run.end - run.closing), 3.0, 0.06);  // the "x" went to the credit's wait
}

TEST(ClosingLine, NamesTheCycleInColour7OnRow28FromColumn23) {
  const ActRun& run = WalkWithoutKeys();
  ExpectText(*run.pixels, 28, 23, kClosingLine, 7);
  // The 35 cells cover x = 176..455, y = 432..447; outside them the no-trail test finds the
  // walk's last picture intact.
  EXPECT_EQ(run.acts, (std::vector<std::string>{"closing"}));
}

TEST(ClosingLine, TheFinalWaitEndsAtAKeyOrJustOverThreeSeconds) {
  const ActRun& plain = WalkWithoutKeys();
  const double closingAfter = Seconds(plain.closing - plain.start);
  struct Case {
    const char* name;
    std::vector<TypedKey> keys;
    double minWait, maxWait;
    std::size_t keysTaken;
  };
  const std::vector<Case> cases{
      {"no key", {}, 2.97, 3.03, 0},
      {"a key after one second", {{closingAfter + 1.0, 'z'}}, 1.0, 1.01, 1},
      {"a second key already waiting", {{2.0, 'a'}, {2.0, 'b'}}, 0.0, 0.01, 2},
  };
  for (const Case& c : cases) {
    const ActRun run = PlayAct(c.keys);
    const double wait = Seconds(run.end - run.closing);
    EXPECT_GE(wait, c.minWait) << c.name;
    EXPECT_LE(wait, c.maxWait) << c.name;
    EXPECT_EQ(run.keys.size(), c.keysTaken) << c.name;
  }
}

TEST(ClosingLine, TheFinalWaitEndsAcrossMidnight) {
  // The clock's last reading of the day is 86399.94; the wait begins about a second earlier.
  const ActRun run = PlayAct({{0.01, 'a'}}, 86398.5);
  ASSERT_GT(run.closingClock, 86398.0f);
  ASSERT_LT(run.endClock, run.closingClock);  // the wait spanned midnight
  EXPECT_NEAR(Seconds(run.end - run.closing), 3.0, 0.15);
}

TEST(WaitTick, EndsAtTheNextClockStepAlsoAcrossMidnight) {
  struct Case {
    double clockStart;
    bool acrossMidnight;
  };
  // 86399.99 lies in the day's last clock step (reading 86399.94); the next reading is 0.
  for (const Case c : {Case{kNoon, false}, Case{kNoon + 0.03, false}, Case{86399.99, true}}) {
    screen::Machine::Options options;
    options.clockStart = c.clockStart;
    testing_support::ShowMachine m(options);
    const ShowTime before = m.machine.now();
    const float clockBefore = m.machine.clock().Read(before);
    WaitTick();
    const ShowTime after = m.machine.now();
    const float clockAfter = m.machine.clock().Read(after);
    EXPECT_EQ(clockAfter < clockBefore, c.acrossMidnight) << c.clockStart;
    EXPECT_NE(clockAfter, clockBefore) << c.clockStart;
    EXPECT_LE(Seconds(after - m.machine.clock().NextTick(before)), 0.001) << c.clockStart;
  }
}

}  // namespace
}  // namespace show
