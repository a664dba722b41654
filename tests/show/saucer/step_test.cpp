// The saucer's flight step: the box under the saucer comes back byte for byte after every step,
// on both paths and over any content; each step presents one frame with the saucer in it; a
// frozen saucer keeps its picture and renews only its inner lights.
#include "show/saucer/step.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "screen/services.hpp"
#include "show/saucer/figure.hpp"
#include "show/state.hpp"
#include "tests/screen/ascii_art.hpp"
#include "tests/support/show_machine.hpp"

namespace show {
namespace {

using screen::Framebuffer;
using screen::kWidth;

// The step box of a centre whose coordinates are whole numbers.
struct Box {
  int left, top;
  static constexpr int kWidth = 25, kHeight = 20;
};
Box BoxAt(int x, int y) {
  return {x - 12, y - 12};
}

std::vector<std::uint8_t> Window(const Framebuffer& fb, Box b) {
  std::vector<std::uint8_t> out;
  for (int y = b.top; y < b.top + Box::kHeight; ++y) {
    for (int x = b.left; x < b.left + Box::kWidth; ++x) out.push_back(fb[y * kWidth + x]);
  }
  return out;
}

// Everything above the villagers: the sky, the box and the eyes' corner.
std::vector<std::uint8_t> SkyPixels(const Framebuffer& fb) {
  return {fb.begin(), fb.begin() + std::ptrdiff_t{320} * kWidth};
}

class SaucerStep : public ::testing::Test {
 protected:
  SaucerStep() { StartFlight(); }

  // A new show: no saucer picture yet, the villagers in their places.
  void StartFlight() {
    ResetShowState();
    // Villagers standing on the ground as the landscape places them, all below y 320.
    for (int i = 1; i <= 20; ++i) {
      villagerTable.villagerX[i] = 10.0f + 31.0f * static_cast<float>(i);
      villagerTable.villagerY[i] = 334;
    }
    villagerIndex = 21;
    m.machine.random().Seed(3);
    m.machine.pixels().fill(0);
  }

  void Step(float x, float y, float r) { StepSaucer(x, y, r, saucerState.lastRadius); }

  // Every pixel of the sky in a colour of its own pattern.
  void PaintSky() {
    for (int y = 0; y < 320; ++y) {
      for (int x = 0; x < kWidth; ++x)
        m.machine.pixels()[y * kWidth + x] = static_cast<std::uint8_t>((7 * x + 3 * y) % 16);
    }
  }

  // A few stars, some of them under the saucer's path.
  void ScatterStars() {
    for (int n = 0; n < 400; ++n) {
      const int x = (n * 97) % 640, y = (n * 53) % 300;
      m.machine.pixels()[y * kWidth + x] = n % 3 == 0 ? 8 : n % 3 == 1 ? 7 : 15;
    }
  }

  std::unique_ptr<testing_support::ShowMachine> owned_ =
      std::make_unique<testing_support::ShowMachine>();
  testing_support::ShowMachine& m = *owned_;
};

TEST_F(SaucerStep, LeavesTheSkyAsItFoundItOnBothPathsOverAnyContent) {
  enum class Sky { Empty, Stars, Pattern };
  struct Case {
    const char* name;
    bool pulsing;
    Sky sky;
  };
  const Case cases[] = {
      {"pulsing over empty sky", true, Sky::Empty},
      {"frozen over empty sky", false, Sky::Empty},
      {"pulsing over stars", true, Sky::Stars},
      {"frozen over stars", false, Sky::Stars},
      {"pulsing over a pattern", true, Sky::Pattern},
      {"frozen over a pattern", false, Sky::Pattern},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartFlight();
    if (c.sky == Sky::Stars) ScatterStars();
    if (c.sky == Sky::Pattern) PaintSky();
    for (int k = 0; k < 120; ++k) {
      // A wavy path with fractional centres; the size pulses through 1..5 or stays.
      const float kf = static_cast<float>(k);
      const float x = 300.0f + 240.0f * std::cos(kf / 17.0f);
      const float y = 150.0f + 60.0f * std::sin(kf / 7.0f);
      const float r = c.pulsing ? 2.0f * std::cos(kf / 3.0f) + 3.0f : 3.7f;
      const std::vector<std::uint8_t> before = SkyPixels(m.machine.pixels());
      Step(x, y, r);
      ASSERT_EQ(SkyPixels(m.machine.pixels()), before) << "frame " << k;
      EXPECT_EQ(saucerState.lastRadius, r);
    }
  }
}

TEST_F(SaucerStep, PresentsOneFrameAStepWithTheSaucerInIt) {
  screen::Present();  // the sky is on the screen before the flight begins, as in the show
  for (int k = 0; k < 5; ++k) {
    const std::size_t before = m.rec.presents.size();
    Step(200.0f + 3.0f * static_cast<float>(k), 150, k < 3 ? 5.0f - static_cast<float>(k) : 2.0f);
    ASSERT_EQ(m.rec.presents.size(), before + 1);
    const Box b = BoxAt(200 + 3 * k, 150);
    const std::vector<std::uint8_t> shown = Window(m.rec.lastPixels, b);
    EXPECT_GT(std::count_if(shown.begin(), shown.end(), [](auto p) { return p != 0; }), 10);
    const std::vector<std::uint8_t> after = Window(m.machine.pixels(), b);
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](auto p) { return p != 0; }), 0);
  }
  // One frame per refresh: consecutive presents are one 60 Hz slot apart.
  const auto& p = m.rec.presents;
  for (std::size_t i = 1; i < p.size(); ++i) {
    EXPECT_NEAR(screen::ToSeconds(p[i].time - p[i - 1].time), 1.0 / 60, 1e-3);
  }
}

TEST_F(SaucerStep, TheFirstStepDrawsTheFigureAndStoresItOnBlack) {
  // lastRadius starts at 0, so the first step redraws; over an empty sky the stored picture is
  // exactly the figure, the lights being the step's first random numbers.
  m.machine.random().Seed(9);
  Step(300, 150, 5);

  auto plain = std::make_unique<testing_support::ShowMachine>();
  plain->machine.random().Seed(9);
  float x = 300, y = 150, r = 5;
  DrawSaucer(x, y, r);
  screen::ImageBuffer figure;
  screen::Capture(288, 138, 312, 157, figure);
  EXPECT_EQ(SaucerImage, figure);
}

TEST_F(SaucerStep, AFrozenSaucerOverEmptySkyChangesOnlyItsInnerLights) {
  // The first step draws the figure; the frozen ones put the stored picture back and draw new
  // lights within 11r/5 = 11 of the centre after the villagers' 30 random numbers.
  Step(300, 150, 5);
  const std::vector<std::uint8_t> first = Window(m.rec.lastPixels, BoxAt(300, 150));
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    std::vector<float> script(30, 0.5f);
    const int colour = 1 + k;
    script.insert(script.end(), 23, static_cast<float>(colour - 1) / 14.0f);
    m.machine.random().Script(script);
    const int x = 300 - 7 * k, y = 150 + 3 * k;  // moving, by whole pixels
    Step(static_cast<float>(x), static_cast<float>(y), 5);
    const std::vector<std::uint8_t> shown = Window(m.rec.lastPixels, BoxAt(x, y));
    for (int row = 0; row < Box::kHeight; ++row) {
      for (int column = 0; column < Box::kWidth; ++column) {
        const std::size_t i = row * Box::kWidth + column;
        const bool innerLight = row == 12 && column >= 1 && column <= 23;
        EXPECT_EQ(shown[i], innerLight ? colour : first[i]) << "at " << column << "," << row;
      }
    }
  }
}

TEST_F(SaucerStep, AStarUnderARedrawTravelsWithTheFrozenSaucer) {
  // The fill paints the star (7) in the hull 12; the stored picture keeps 12 XOR 7 there.
  m.machine.pixels()[148 * kWidth + 302] = 7;
  Step(300, 150, 5);
  EXPECT_EQ(m.at(302, 148), 7);
  EXPECT_EQ(SaucerImage.at(14, 10), 12 ^ 7);
  Step(400, 150, 5);
  EXPECT_EQ(m.rec.lastPixels[148 * kWidth + 402], 12 ^ 7);
  EXPECT_EQ(m.at(402, 148), 0);
}

}  // namespace
}  // namespace show
