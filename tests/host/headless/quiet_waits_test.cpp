// Passing over quiet waits: the headless host tells the machine when its next key or limit is
// due, and the machine passes over the turns of the show's busy waits (and its own) that could
// see nothing change. A whole show run so must be the same show, to the nanosecond, as one over
// a host that lets the machine pass over nothing, while asking the host far less often.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/key_script.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/run.hpp"
#include "show/run_show.hpp"

namespace {

using screen::ShowTime;

// Everything a run shows and plays, with the show time of each.
struct Seen : headless::Recorder {
  std::vector<std::string> events;
  void OnPresent(const screen::Frame& frame) override {
    const std::string_view pixels(reinterpret_cast<const char*>(frame.pixels.data()),
                                  frame.pixels.size());
    events.push_back("present " + std::to_string(frame.time) + " " + std::to_string(frame.number) +
                     " " + std::to_string(std::hash<std::string_view>{}(pixels)));
  }
  void OnTone(const screen::ToneEvent& tone) override {
    events.push_back("tone " + std::to_string(tone.start) + " " + std::to_string(tone.hz) + " " +
                     std::to_string(tone.duration));
  }
  void OnAct(std::string_view name, ShowTime t) override {
    events.push_back("act " + std::string(name) + " " + std::to_string(t));
  }
  void OnPalette(int attribute, screen::PaletteColor colour, ShowTime t) override {
    events.push_back("palette " + std::to_string(attribute) + " " + std::to_string(colour) + " " +
                     std::to_string(t));
  }
  void OnKey(const screen::KeyText& key, ShowTime t) override {
    events.push_back("key " + std::to_string(key.size()) + " " + std::to_string(t));
  }
  void OnEnd(ShowTime t) override { events.push_back("end " + std::to_string(t)); }
};

// A headless host that counts its turns, and that may forbid passing over any.
class CountingHost : public headless::HeadlessHost {
 public:
  CountingHost(std::vector<hostcommon::ScriptedKey> keys, std::optional<ShowTime> until,
               bool everyTurn)
      : HeadlessHost(std::move(keys), until), everyTurn_(everyTurn) {}
  bool Advance(ShowTime now, screen::Keyboard& keyboard) override {
    ++turns;
    return HeadlessHost::Advance(now, keyboard);
  }
  ShowTime QuietUntil(ShowTime now) const override {
    return everyTurn_ ? now : HeadlessHost::QuietUntil(now);
  }
  long turns = 0;

 private:
  bool everyTurn_;
};

struct ShowRun {
  std::vector<std::string> events;
  long turns = 0;
  headless::Ending ending{};
};

ShowRun RunShow(const std::string& script, std::optional<ShowTime> until, double clock,
                bool everyTurn) {
  std::string error;
  const auto keys = hostcommon::ParseKeyScript(script, error);
  EXPECT_TRUE(keys.has_value()) << error;
  CountingHost host(keys.value_or(std::vector<hostcommon::ScriptedKey>{}), until, everyTurn);
  Seen seen;
  host.AddRecorder(seen);
  const auto result = headless::RunHeadless(host, {.clockStart = clock, .seed = 5}, show::RunShow);
  return {std::move(seen.events), host.turns, result.ending};
}

struct Case {
  const char* name;
  const char* keys;
  std::optional<ShowTime> until;
  double clock;
  bool passesOver = true;  // the run has a wait to pass over
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class QuietWaits : public ::testing::TestWithParam<Case> {};

TEST_P(QuietWaits, TheShowIsTheSameToTheNanosecondWithFarFewerTurns) {
  const Case& c = GetParam();
  const ShowRun everyTurn = RunShow(c.keys, c.until, c.clock, true);
  const ShowRun passing = RunShow(c.keys, c.until, c.clock, false);
  EXPECT_EQ(passing.ending, everyTurn.ending);
  ASSERT_EQ(passing.events.size(), everyTurn.events.size());
  for (std::size_t i = 0; i < passing.events.size(); ++i)
    ASSERT_EQ(passing.events[i], everyTurn.events[i]) << "event " << i;
  // The walk's and the closing's clock waits, the credit's key wait and the siren's tones are
  // each passed over in a few steps; the opening's flash loop writes the palette every turn.
  if (c.passesOver) {
    EXPECT_LT(passing.turns * 10, everyTurn.turns);
  } else {
    EXPECT_EQ(passing.turns, everyTurn.turns);
  }
}

constexpr double kNoon = 12 * 3600.0;

INSTANTIATE_TEST_SUITE_P(
    Shows, QuietWaits,
    ::testing::Values(Case{"WholeShow", "1:Esc 25:Esc", std::nullopt, kNoon},
                      // "?" in the flight and in the walk: the credit waits for a key.
                      Case{"Credits", "2:Esc 6:Right 8:Left 9:? 12:x 16:? 30:Enter", std::nullopt,
                           kNoon},
                      // Keys typed while the walk's clock wait spins, and a wait across midnight.
                      Case{"Midnight", "3:Esc 8:Esc 9.5:a 10.25:b", std::nullopt, 86398.5},
                      // Stopped in the middle of the closing's wait.
                      Case{"Until", "1:Esc 4:Esc", ShowTime{9'500'000'123}, kNoon},
                      // No key at all: the opening's ticker runs until the run's limit.
                      Case{"NoKeys", "", ShowTime{30'000'000'000}, kNoon, false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
