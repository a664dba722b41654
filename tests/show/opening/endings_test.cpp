// The opening's endings: what the key that stops the ticker leads to (siren, credit and wait,
// or nothing), the siren's tones, and what is on screen when a waiting key stops it at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/key_script.hpp"
#include "screen/speaker.hpp"
#include "show/credit.hpp"
#include "show/opening/opening.hpp"
#include "tests/show/opening/screen_text.hpp"
#include "tests/support/show_machine.hpp"

namespace show {
namespace {

const std::string kT = " O dabar, silpnu nervu zmonems geriau butu pasitraukti nuo ekrano... ";
const std::string kControls = std::string("Valdymas: ") + '\x1b' + ", " + '\x1a' + ", <Esc>.";
constexpr int kSkullDraws = 4 * 14 * 2;

screen::KeyStroke Key(const char* name) {
  return *hostcommon::ParseKeyName(name);
}

int CountColour(const screen::Framebuffer& fb, int colour, int yFrom, int yTo) {
  int n = 0;
  for (int y = yFrom; y <= yTo; ++y)
    for (int x = 0; x < screen::kWidth; ++x) n += fb[y * screen::kWidth + x] == colour;
  return n;
}

void ExpectBlackedOut(const screen::Machine& machine) {
  for (int a = 1; a <= 15; ++a) EXPECT_EQ(machine.palette().Get(a), 0) << "attribute " << a;
}

struct EndingCase {
  const char* name;
  std::vector<const char*> keys;  // typed 0.5 s apart from 0.5 s on
  std::size_t tones;
  bool credit;
};

class Ending : public ::testing::TestWithParam<EndingCase> {};

TEST_P(Ending, TakesItsPathAndBlacksOut) {
  const EndingCase& c = GetParam();
  testing_support::ShowMachine m;
  for (std::size_t i = 0; i < c.keys.size(); ++i)
    m.host.TypeAt(screen::FromSeconds(0.5 * static_cast<double>(i + 1)), Key(c.keys[i]));
  PlayOpening();

  EXPECT_EQ(m.rec.tones.size(), c.tones);
  EXPECT_EQ(m.rec.keys.size(), c.keys.size());  // every key typed was taken, none is left
  EXPECT_EQ(m.machine.keyboard().waiting(), 0u);
  const auto& fb = m.machine.pixels();
  EXPECT_EQ(CountColour(fb, 4, 0, 15) > 0, c.credit);
  EXPECT_EQ(CountColour(fb, 2, 16, 31) > 0, c.credit);
  EXPECT_EQ(m.machine.random().draws(), kSkullDraws + c.tones);
  ExpectBlackedOut(m.machine);
}

INSTANTIATE_TEST_SUITE_P(Keys, Ending,
                         ::testing::Values(EndingCase{"Plain", {"a"}, 0, false},
                                           EndingCase{"Esc", {"Esc"}, 670, false},
                                           // Esc taken by the wait after the credit plays no siren.
                                           EndingCase{"Question", {"?", "Esc"}, 0, true},
                                           EndingCase{"Arrow", {"Right"}, 0, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Opening, AKeyAlreadyWaitingStopsItAfterOneTickerStepWithEverythingDrawn) {
  testing_support::ShowMachine m;
  m.machine.keyboard().Type(Key("a"));
  PlayOpening();
  const auto& fb = m.machine.pixels();

  // One display of the ticker: both lines still T, column 74 untouched.
  for (int row : {10, 12, 14, 16})
    EXPECT_EQ(opening_testing::ReadText(fb, row, 5, 70, 12), kT + " ") << row;
  EXPECT_EQ(opening_testing::ReadText(fb, 27, 25, 30, 8), "Niekuo nepasitikekite...che...");
  // The box: corners and sides in 9, the line end of the caption printed nothing.
  for (auto [x, y] : {std::pair{28, 136}, {592, 136}, {28, 256}, {592, 256}, {300, 136}, {28, 200}})
    EXPECT_EQ(m.at(x, y), 9) << x << "," << y;
  EXPECT_EQ(m.at(29, 137), 0);
  EXPECT_EQ(m.at(593, 256), 0);
  EXPECT_EQ(m.at(592, 257), 0);
  // The picture: three busts, the skulls, the face.
  for (auto [x, y] : {std::pair{20, 25}, {610, 25}, {20, 445}}) EXPECT_EQ(m.at(x, y), 8);
  for (int x = 50; x <= 570; x += 40)
    for (int y : {40, 90, 290, 340})
      EXPECT_TRUE(m.at(x, y) == 8 || m.at(x, y) == 15) << x << "," << y;
  EXPECT_EQ(m.at(606, 436), 14);
  EXPECT_EQ(m.machine.random().draws(), static_cast<std::uint64_t>(kSkullDraws));
  EXPECT_TRUE(m.rec.tones.empty());
}

TEST(Opening, QuestionPrintsTheCreditAndControlsLinesAndWaitsForAKey) {
  testing_support::ShowMachine m;
  m.host.TypeAt(screen::FromSeconds(0.5), Key("?"));
  m.host.TypeAt(screen::FromSeconds(2.0), Key("Left"));
  PlayOpening();
  const auto& fb = m.machine.pixels();

  const std::string credit(kCreditLine);
  EXPECT_EQ(opening_testing::ReadText(fb, 1, 1, static_cast<int>(credit.size()), 4), credit);
  EXPECT_EQ(opening_testing::ReadText(fb, 2, 2, static_cast<int>(kControls.size()), 2), kControls);
  EXPECT_GE(m.machine.now(), screen::FromSeconds(2.0));  // it waited for the second key
  // The wait took the arrow's first character; its scan code is left for the next reader.
  EXPECT_EQ(m.machine.keyboard().waiting(), 1u);
  EXPECT_EQ(m.machine.foreground(), 2);
  ExpectBlackedOut(m.machine);
}

// Random values for the siren after the skulls' draws: r1 and r2 for each of the 335 passes.
std::vector<float> SirenScript(float r1, float r2) {
  std::vector<float> values(kSkullDraws, 0.0f);
  for (int pass = 0; pass < 335; ++pass) {
    values.push_back(r1);
    values.push_back(r2);
  }
  return values;
}

struct SirenCase {
  float r1, r2;
  int firstLow, firstHigh, lowest, highest, lastLow, lastHigh;
};

class Siren : public ::testing::TestWithParam<SirenCase> {};

TEST_P(Siren, Plays335LowHighPairsBackToBackThenBlacksOut) {
  const SirenCase& c = GetParam();
  testing_support::ShowMachine m;
  m.machine.random().Script(SirenScript(c.r1, c.r2));
  m.machine.keyboard().Type(Key("Esc"));
  PlayOpening();

  const auto& tones = m.rec.tones;
  ASSERT_EQ(tones.size(), 670u);
  int lowest = 10000, highest = 0;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    const bool low = i % 2 == 0;
    EXPECT_EQ(tones[i].hz < 200, low) << i;
    EXPECT_GE(tones[i].hz, 40) << i;
    EXPECT_LE(tones[i].hz, 910) << i;
    EXPECT_EQ(tones[i].duration, screen::TicksToShowTime(0.03f)) << i;
    if (i > 0) {
      EXPECT_EQ(tones[i].start, tones[i - 1].start + tones[i - 1].duration) << i;
    }
    if (low) lowest = std::min(lowest, tones[i].hz);
    if (!low) highest = std::max(highest, tones[i].hz);
  }
  EXPECT_EQ(tones[0].hz, c.firstLow);
  EXPECT_EQ(tones[1].hz, c.firstHigh);
  EXPECT_EQ(lowest, c.lowest);
  EXPECT_EQ(highest, c.highest);
  EXPECT_EQ(tones[668].hz, c.lastLow);
  EXPECT_EQ(tones[669].hz, c.lastHigh);
  EXPECT_EQ(m.machine.random().draws(), static_cast<std::uint64_t>(kSkullDraws + 670));
  // The blackout comes after the last tone has been queued; no credit is shown.
  EXPECT_GE(m.machine.now(), tones.back().start);
  ExpectBlackedOut(m.machine);
  EXPECT_EQ(CountColour(m.machine.pixels(), 4, 0, 15), 0);
}

// r1 lifts only the low tones (by up to 5 Hz), r2 only the high ones (by up to 10 Hz).
constexpr float kAlmostOne = 1.0f - 1.0f / 16777216.0f;
INSTANTIATE_TEST_SUITE_P(RandomValues, Siren,
                         ::testing::Values(SirenCase{0, 0, 100, 800, 40, 900, 41, 780},
                                           SirenCase{kAlmostOne, 0, 105, 800, 45, 900, 46, 780},
                                           SirenCase{0, kAlmostOne, 100, 810, 40, 910, 41, 790}));

}  // namespace
}  // namespace show
