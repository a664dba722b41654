// The ticker: what its four lines show step by step on screen, the line rule at its edges, and
// the flash of attribute 15 (its phase wrap, its grey levels and its 449-pass cycle).
#include "show/opening/ticker.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "host/common/key_script.hpp"
#include "show/opening/opening.hpp"
#include "tests/show/opening/screen_text.hpp"
#include "tests/support/show_machine.hpp"

namespace show {
namespace {

const std::string kT = " O dabar, silpnu nervu zmonems geriau butu pasitraukti nuo ekrano... ";
const std::string kRing = kT + " ";  // both lines rotate this ring from the second step on

std::string RotateLeft(const std::string& s, std::size_t n) {
  n %= s.size();
  return s.substr(n) + s.substr(0, n);
}
std::string RotateRight(const std::string& s, std::size_t n) {
  return RotateLeft(s, s.size() - n % s.size());
}

// Rows 10, 12, 14 and 16 of the box, columns 5..74, as they read in one presented frame.
using TickerRows = std::array<std::string, 4>;

// Collects the distinct ticker pictures in the order they were presented: one per step, since
// every step changes the rightward line and is presented several times while attribute 15 pulses.
class TickerReader : public headless::Recorder {
 public:
  void OnPresent(const screen::Frame& frame) override {
    TickerRows rows;
    for (int i = 0; i < 4; ++i)
      rows[i] = opening_testing::ReadText(frame.pixels, 10 + 2 * i, 5, 70, 12);
    // Frames of the picture drawn before the ticker's first step show its rows blank.
    const bool blank = std::all_of(rows.begin(), rows.end(), [](const std::string& row) {
      return row.find_first_not_of(' ') == std::string::npos;
    });
    if (steps.empty() && blank) return;
    if (steps.empty() || steps.back() != rows) steps.push_back(rows);
  }
  std::vector<TickerRows> steps;
};

TEST(Ticker, PrintsTheRotationTableStepByStep) {
  testing_support::ShowMachine m;
  TickerReader reader;
  m.host.AddRecorder(reader);
  m.host.TypeAt(screen::FromSeconds(8.5), *hostcommon::ParseKeyName("x"));
  PlayOpening();

  ASSERT_GE(reader.steps.size(), 72u);
  for (std::size_t n = 0; n < 72; ++n) {
    SCOPED_TRACE("step " + std::to_string(n));
    // Step 0 prints T itself, leaving column 74 blank; later steps print 70 characters.
    const std::string leftward = n == 0 ? kT + " " : RotateLeft(kRing, n - 1);
    const std::string rightward = n == 0 ? kT + " " : RotateRight(kRing, n);
    const TickerRows& rows = reader.steps[n];
    EXPECT_EQ(rows[0], leftward);
    EXPECT_EQ(rows[1], rightward);
    EXPECT_EQ(rows[2], leftward);
    EXPECT_EQ(rows[3], rightward);
  }
  // Both lines come round again after 70 updates.
  EXPECT_EQ(reader.steps[71], reader.steps[1]);
}

TEST(Ticker, LineRuleGrowsShortLinesAndRotatesLongerOnes) {
  struct Case {
    std::string leftward, rightward;
    float length;
    std::string wantLeftward, wantRightward;
  };
  const Case cases[] = {
      {"abc", "abc", 3, "abca", "cabc"},    // as long as `length`: grows by one
      {"abca", "cabc", 3, "bcaa", "ccab"},  // one longer: rotates
      {"ab", "xy", 5, "aba", "yxy"},        // shorter than `length`: counts whole
      {"", "", 3, "", ""},
  };
  for (const Case& c : cases) {
    std::string leftward = c.leftward, rightward = c.rightward;
    StepTickerLines(leftward, rightward, c.length);
    EXPECT_EQ(leftward, c.wantLeftward) << c.leftward;
    EXPECT_EQ(rightward, c.wantRightward) << c.rightward;
  }
}

TEST(Flash, PhaseWrapsToZeroEvery449PassesWithTwoDarkDipsPerCycle) {
  float phase = 0;
  std::vector<int> resets;
  int darkDips = 0;
  int previousGrey = -1;
  for (int pass = 1; pass <= 3 * 449; ++pass) {
    const int grey = NextFlashGrey(phase);
    ASSERT_GE(phase, 0.0f) << pass;
    ASSERT_LE(phase, 6.28f) << pass;
    if (phase == 0) {
      resets.push_back(pass);
      EXPECT_EQ(grey, 60) << pass;
    } else {
      EXPECT_GE(grey, 0) << pass;
      EXPECT_LE(grey, 59) << pass;
    }
    if (grey == 0 && previousGrey != 0) ++darkDips;
    previousGrey = grey;
  }
  EXPECT_EQ(resets, (std::vector<int>{449, 898, 1347}));
  EXPECT_EQ(darkDips, 6);
}

// The grey levels attribute 15 takes while the ticker runs, in order.
class FlashReader : public headless::Recorder {
 public:
  void OnPalette(int attribute, screen::PaletteColor colour, screen::ShowTime) override {
    if (attribute == 15) colours.push_back(colour);
  }
  std::vector<screen::PaletteColor> colours;
};

TEST(Flash, AttributeFifteenPulsesGreyAcrossTickerSteps) {
  testing_support::ShowMachine m;
  FlashReader reader;
  m.host.AddRecorder(reader);
  m.host.TypeAt(screen::FromSeconds(3.5), *hostcommon::ParseKeyName("x"));
  PlayOpening();

  // The palette reset first, the blackout last, the flash between.
  ASSERT_GT(reader.colours.size(), 2u * 449 + 2);
  EXPECT_EQ(reader.colours.front(), screen::PackColor(63, 63, 63));
  EXPECT_EQ(reader.colours.back(), 0);
  const std::vector<screen::PaletteColor> flash(reader.colours.begin() + 1,
                                                reader.colours.end() - 1);
  std::vector<std::size_t> full;
  for (std::size_t i = 0; i < flash.size(); ++i) {
    const int grey = flash[i] & 63;
    ASSERT_EQ(flash[i], screen::PackColor(grey, grey, grey)) << i;
    if (grey == 60) full.push_back(i + 1);
  }
  EXPECT_EQ(flash.front(), screen::PackColor(59, 59, 59));
  // The phase carries over from step to step: the full grey comes exactly once per 449 passes.
  ASSERT_GE(full.size(), 2u);
  EXPECT_EQ(full[0], 449u);
  EXPECT_EQ(full[1], 898u);
}

}  // namespace
}  // namespace show
