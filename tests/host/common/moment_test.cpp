// Going to a moment, on the real show run headless: the live host is first handed the frame the
// whole show presented last at or before the moment, then exactly the frames and tones that show
// has from there on; it gets no turn, frame or tone from before the moment.
#include "host/common/moment.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/headless/headless_host.hpp"
#include "host/headless/run.hpp"
#include "show/run_show.hpp"
#include "tests/support/recording.hpp"

namespace hostcommon {
namespace {

using screen::ShowTime;

constexpr ShowTime kSecond = screen::kNanosPerSecond;

// The siren, the flight frozen and pulsing, "?" and its credit in the walk, a key in the closing.
const char* const kKeys = "1:Esc 6:Left 7:Right 8:? 9:x 12:? 13:y 14.5:z";

std::vector<ScriptedKey> Keys() {
  std::string error;
  return *ParseKeyScript(kKeys, error);
}

screen::Machine::Options Options() {
  screen::Machine::Options options;
  options.seed = 77;
  return options;
}

// A headless host that notes the earliest turn it was given, and whether a frame came before it.
class LiveHost : public headless::HeadlessHost {
 public:
  bool Advance(ShowTime now, screen::Keyboard& keyboard) override {
    firstTurn = std::min(firstTurn, now);
    return HeadlessHost::Advance(now, keyboard);
  }
  void Present(const screen::Frame& frame) override {
    if (firstTurn == INT64_MAX) frameBeforeFirstTurn = true;
    HeadlessHost::Present(frame);
  }
  ShowTime firstTurn = INT64_MAX;
  bool frameBeforeFirstTurn = false;
};

struct Replayed {
  testing_support::Recording rec;
  ShowTime firstTurn = 0;
  bool frameBeforeFirstTurn = false;
};

void GoTo(ShowTime at, Replayed& out) {
  LiveHost live;
  live.AddRecorder(out.rec);
  MomentHost moment(live, Moment{at, Keys(), std::nullopt});
  screen::Machine machine(moment, Options());
  const screen::UseMachine use(machine);
  show::RunShow();
  out.firstTurn = live.firstTurn;
  out.frameBeforeFirstTurn = live.frameBeforeFirstTurn;
}

class MomentTest : public ::testing::TestWithParam<double> {
 protected:
  static void SetUpTestSuite() {
    headless::HeadlessHost host(Keys());
    host.AddRecorder(whole_);
    headless::RunHeadless(host, Options(), show::RunShow);
  }
  static testing_support::Recording whole_;
};
testing_support::Recording MomentTest::whole_;

TEST_P(MomentTest, PlaysOnFromTheFrameShownThere) {
  const auto at = static_cast<ShowTime>(GetParam() * kSecond);
  Replayed replay;
  GoTo(at, replay);
  const std::vector<testing_support::PresentRecord>& all = whole_.presents;
  // The frame shown at the moment: the last presented at or before it.
  const auto from = std::upper_bound(all.begin(), all.end(), at,
                                     [](ShowTime t, const auto& p) { return t < p.time; });
  const std::vector<testing_support::PresentRecord> expected(from == all.begin() ? from : from - 1,
                                                             all.end());
  ASSERT_EQ(replay.rec.presents.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(replay.rec.presents[i].hash, expected[i].hash) << "frame " << i;
    EXPECT_EQ(replay.rec.presents[i].time, expected[i].time) << "frame " << i;
  }
  std::vector<screen::ToneEvent> tones;
  std::copy_if(whole_.tones.begin(), whole_.tones.end(), std::back_inserter(tones),
               [&](const screen::ToneEvent& tone) { return tone.start >= at; });
  EXPECT_EQ(replay.rec.tones, tones);
  EXPECT_GE(replay.firstTurn, at);
  // A live host that paused at its first turn would show the moment's frame: it has it by then,
  // unless that turn is the moment itself (whose own frame may still come).
  if (from != all.begin() && replay.firstTurn > at) {
    EXPECT_TRUE(replay.frameBeforeFirstTurn);
  }
  // Acts and keys are the show's own, all along.
  EXPECT_EQ(replay.rec.acts.size(), whole_.acts.size());
  EXPECT_EQ(replay.rec.keys, whole_.keys);
}

// The moments: in the ticker, in the siren, in the flight, in the walk's credit wait, in the
// closing (on a refresh and between two), and the first frame.
INSTANTIATE_TEST_SUITE_P(Acts, MomentTest,
                         ::testing::Values(0.0, 0.51, 1.5, 7.25, 12.5037, 14.0, 14.209));

TEST(MomentStop, AStopBeforeTheMomentEndsTheReplay) {
  headless::HeadlessHost live;
  testing_support::Recording rec;
  live.AddRecorder(rec);
  MomentHost moment(live, Moment{10 * kSecond, Keys(), std::nullopt});
  int turns = 0;
  moment.StopWhen([&] { return ++turns > 1000; });
  screen::Machine machine(moment, Options());
  const screen::UseMachine use(machine);
  EXPECT_THROW(show::RunShow(), screen::ShowStopped);
  EXPECT_LT(machine.now(), 10 * kSecond);
  EXPECT_FALSE(moment.arrived());
  EXPECT_TRUE(rec.presents.empty());
}

// A host that notes the words on the screen as the show told them by its first turn.
class WordsHost : public headless::HeadlessHost {
 public:
  bool Advance(ShowTime now, screen::Keyboard& keyboard) override {
    if (!turned) atFirstTurn = Words(), turned = true;
    return HeadlessHost::Advance(now, keyboard);
  }
  void OnText(const screen::TextCells& cells, ShowTime t) override {
    told = cells;
    HeadlessHost::OnText(cells, t);
  }
  std::string Words() const {
    std::string words;
    for (int row = 1; row <= screen::kTextRows; ++row)
      for (int column = 1; column <= screen::kTextColumns; ++column)
        words += static_cast<char>(told.at(row, column).code);
    return words;
  }
  screen::TextCells told;
  bool turned = false;
  std::string atFirstTurn;
};

// A live host opened only when the replay gets to the moment (the desktop's window) is told the
// words the screen holds there, as one handed the show from its start is: its captions read them.
TEST(MomentOpen, ALiveHostOpenedAtTheHandOverIsToldTheWordsOnTheScreen) {
  for (const double seconds : {1.5, 8.5, 13.5}) {
    SCOPED_TRACE(seconds);
    const auto at = static_cast<ShowTime>(seconds * kSecond);
    WordsHost fromStart;
    {
      MomentHost moment(fromStart, Moment{at, Keys(), std::nullopt});
      screen::Machine machine(moment, Options());
      const screen::UseMachine use(machine);
      show::RunShow();
    }
    WordsHost opened;
    bool wasOpened = false;
    {
      MomentHost moment(
          [&]() -> screen::Host* {
            wasOpened = true;
            return &opened;
          },
          Moment{at, Keys(), std::nullopt});
      screen::Machine machine(moment, Options());
      const screen::UseMachine use(machine);
      show::RunShow();
    }
    ASSERT_TRUE(wasOpened);
    EXPECT_NE(fromStart.atFirstTurn.find_first_not_of('\0'), std::string::npos) << "no words";
    EXPECT_EQ(opened.atFirstTurn, fromStart.atFirstTurn);
  }
}

}  // namespace
}  // namespace hostcommon
