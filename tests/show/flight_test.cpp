// The flight loop: its path, the pulse and freeze keys, the keys that end it, one key a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/headless/headless_host.hpp"
#include "host/headless/run.hpp"
#include "screen/services.hpp"
#include "show/ground/landscape.hpp"
#include "show/run_show.hpp"
#include "show/state.hpp"
#include "tests/support/recording.hpp"

namespace show {
namespace {

using screen::KeyStroke;
const KeyStroke kEsc{27, 0}, kQuestion{'?', 0}, kOther{'a', 0};
const KeyStroke kLeft{0, 75}, kRight{0, 77}, kUp{0, 72};

struct FlightResult {
  SaucerState saucer;
  std::size_t frames = 0;
  screen::KeyText lastKey;
  screen::ShowTime start = 0;  // when the loop began
};

// A flight from the start values of the show, over the landscape, with these keys typed
// before it starts (one is taken per frame) and these typed at show times.
FlightResult Fly(const std::vector<KeyStroke>& waiting,
                 const std::vector<hostcommon::ScriptedKey>& timed = {}) {
  headless::HeadlessHost host(timed);
  testing_support::Recording rec;
  host.AddRecorder(rec);
  for (const KeyStroke& k : waiting) host.TypeAt(0, k);
  std::size_t framesBefore = 0;
  screen::ShowTime start = 0;
  headless::RunHeadless(host, {}, [&] {
    ResetShowState();
    screen::OpenScreen();
    screen::SeedRandom(1.0f);
    saucerState.saucerRadius = 5;
    saucerState.saucerX = 200;
    saucerState.saucerY = 200;
    saucerState.pulseOn = 1;
    villagerIndex = 21;
    float hilly = 1;
    BuildLandscape(hilly);
    screen::ReadClock();
    framesBefore = rec.presents.size();
    start = screen::Current().now();
    FlyFlight();
  });
  return {saucerState, rec.presents.size() - framesBefore, lastKey, start};
}

TEST(Flight, EscOrQuestionEndsTheLoopAfterTheFrameThatPolledIt) {
  for (const KeyStroke& end : {kEsc, kQuestion}) {
    const FlightResult r = Fly({kOther, kOther, end, kOther});
    EXPECT_EQ(r.frames, 3u);
    EXPECT_EQ(r.lastKey, std::string(1, static_cast<char>(end.ascii)));
  }
}

TEST(Flight, TheFirstTwoFramesShowTheSaucerAtX550) {
  // The position before the loop and the first frame's both use angle 0.
  EXPECT_FLOAT_EQ(Fly({kEsc}).saucer.saucerX, 550.0f);
  const FlightResult two = Fly({kOther, kEsc});
  EXPECT_LT(two.saucer.saucerX, 550.0f);
  EXPECT_FLOAT_EQ(two.saucer.pathAngle, 0.02f);
}

TEST(Flight, LeftFreezesTheRadiusAndRightMakesItPulseAgain) {
  const float afterOne = Fly({kEsc}).saucer.saucerRadius;
  const FlightResult frozen = Fly({kLeft, kOther, kOther, kLeft, kOther, kEsc});
  EXPECT_EQ(frozen.saucer.pulseOn, 0);
  EXPECT_EQ(frozen.saucer.saucerRadius, afterOne);  // kept from the frame of the key press

  // After Right the radius follows the path again: the pulse formula at the last position.
  const FlightResult resumed = Fly({kLeft, kOther, kRight, kOther, kEsc});
  const SaucerState& last = resumed.saucer;
  EXPECT_EQ(last.pulseOn, 1);
  EXPECT_EQ(last.saucerRadius, 2.0f * std::cos(last.saucerX / 20.0f + last.saucerY / 20.0f) + 3.0f);
  EXPECT_NE(last.saucerRadius, afterOne);
}

TEST(Flight, OtherKeysIncludingOtherExtendedKeysAreConsumedAndIgnored) {
  const FlightResult plain = Fly({kOther, kOther, kEsc});
  for (const KeyStroke& k : {kRight, kUp, KeyStroke{'K', 0}, KeyStroke{'M', 0}}) {
    const FlightResult r = Fly({k, kOther, kEsc});
    EXPECT_EQ(r.frames, 3u);
    EXPECT_EQ(r.saucer.saucerRadius, plain.saucer.saucerRadius);
    EXPECT_EQ(r.saucer.pulseOn, 1);
  }
}

TEST(Flight, RunsOneFramePerRefreshAndWrapsThePathAngleToZero) {
  // 12 s of flight: past the 628th frame, where the angle passes 6.28 and drops to 0.
  const FlightResult r = Fly({}, {{screen::FromSeconds(12), kEsc}});
  EXPECT_NEAR(static_cast<double>(r.frames), (12 - screen::ToSeconds(r.start)) * 60.0, 2);
  EXPECT_GT(r.frames, 628u);
  EXPECT_NEAR(r.saucer.pathAngle, 0.01f * static_cast<float>(r.frames - 628), 0.002f);
  EXPECT_GE(r.saucer.saucerX, 50.0f);
  EXPECT_LE(r.saucer.saucerX, 550.0f);
  EXPECT_GE(r.saucer.saucerY, 80.0f);
  EXPECT_LE(r.saucer.saucerY, 220.0f);
  EXPECT_GE(r.saucer.saucerRadius, 1.0f);
  EXPECT_LE(r.saucer.saucerRadius, 5.0f);
}

}  // namespace
}  // namespace show
