// Attract mode on the real show, run headless as fast as the CPU allows: for many seeds the show
// plays through every act to its end with no viewer, each act for a while, and between them the
// seeds use every ending of the ticker and of the flight.
#include "host/common/attract.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/common/named_keys.hpp"
#include "screen/machine.hpp"
#include "show/run_show.hpp"

namespace hostcommon {
namespace {

using screen::ShowTime;

// A host that only types the attract mode's keys (and, for a viewer, keys of its own) and notes
// the acts and keys of the show.
class AttractHost : public screen::Host {
 public:
  explicit AttractHost(std::uint64_t seed) : attract(seed) {}
  bool Advance(ShowTime now, screen::Keyboard& keyboard) override {
    while (!viewer.empty() && viewer.front().at <= now) {
      keyboard.Type(viewer.front().key);
      viewer.erase(viewer.begin());
    }
    attract.TypeDue(now, keyboard);
    return now < kLimit;
  }
  void Present(const screen::Frame&) override {}
  void OnAct(std::string_view name, ShowTime t) override {
    acts.emplace_back(name, t);
    attract.OnAct(name, t);
  }
  void OnKey(const screen::KeyText& key, ShowTime t) override {
    keys.push_back({acts.empty() ? "" : acts.back().first, key});
    (void)t;
  }
  ShowTime ActLength(const std::string& name) const {
    for (std::size_t i = 0; i + 1 < acts.size(); ++i)
      if (acts[i].first == name) return acts[i + 1].second - acts[i].second;
    return -1;
  }

  static constexpr ShowTime kLimit = 600 * screen::kNanosPerSecond;
  Attract attract;
  std::vector<ScriptedKey> viewer;
  std::vector<std::pair<std::string, ShowTime>> acts;
  std::vector<std::pair<std::string, screen::KeyText>> keys;  // act, key polled
};

void RunShow(AttractHost& host, float seed) {
  screen::Machine::Options options;
  options.seed = seed;
  screen::Machine machine(host, options);
  const screen::UseMachine use(machine);
  try {
    show::RunShow();
  } catch (const screen::ShowStopped&) {
  }
}

std::string Text(const screen::KeyText& key) {
  return key == screen::KeyText{'\0', 75}   ? "Left"
         : key == screen::KeyText{'\0', 77} ? "Right"
         : key == screen::KeyText{"\x1b"}   ? "Esc"
                                            : std::string(key.begin(), key.end());
}

TEST(Attract, EverySeedPlaysTheWholeShowActByActAndTogetherTheyUseEveryEnding) {
  std::set<std::string> openingEndings, flightEndings;
  for (std::uint64_t seed = 0; seed < 24; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    AttractHost host(seed);
    RunShow(host, static_cast<float>(seed));
    ASSERT_FALSE(host.acts.empty());
    ASSERT_EQ(host.acts.back().first, "end") << "the show did not end by itself";
    EXPECT_GE(host.ActLength("opening"), screen::FromSeconds(5));
    EXPECT_LT(host.ActLength("opening"), screen::FromSeconds(20));
    EXPECT_GE(host.ActLength("flight"), screen::FromSeconds(7));
    EXPECT_LT(host.ActLength("flight"), screen::FromSeconds(30));
    std::map<std::string, std::vector<std::string>> byAct;
    for (const auto& [act, key] : host.keys) byAct[act].push_back(Text(key));
    const std::vector<std::string>& opening = byAct["opening"];
    ASSERT_FALSE(opening.empty());
    openingEndings.insert(opening.front());
    const std::vector<std::string>& flight = byAct["flight"];
    int pulses = 0;
    for (const std::string& key : flight) pulses += key == "Left" || key == "Right";
    EXPECT_GE(pulses, 2) << "the saucer was never frozen and set pulsing again";
    ASSERT_FALSE(flight.empty());
    flightEndings.insert(flight[static_cast<std::size_t>(pulses)]);
    EXPECT_TRUE(byAct["walker"].empty()) << "the walk ends by itself";
  }
  EXPECT_EQ(openingEndings, (std::set<std::string>{"Esc", "?", " "}));
  EXPECT_EQ(flightEndings, (std::set<std::string>{"Esc", "?"}));
}

TEST(Attract, TheSameSeedPlaysTheSameWayAndAnotherDiffers) {
  auto plan = [](std::uint64_t seed) {
    Attract attract(seed);
    attract.OnAct("opening", 0);
    std::vector<ScriptedKey> keys = attract.pending();
    attract.OnAct("flight", screen::FromSeconds(20));
    for (const ScriptedKey& key : attract.pending()) keys.push_back(key);
    return keys;
  };
  EXPECT_EQ(plan(7), plan(7));
  EXPECT_NE(plan(7), plan(8));
}

TEST(Attract, AViewersKeyEndsTheActAndTheRestOfItsPlanIsDropped) {
  AttractHost host(3);
  host.viewer = {{screen::FromSeconds(1), {'a', 0}}};  // ends the ticker long before the plan
  RunShow(host, 3);
  ASSERT_EQ(host.acts.back().first, "end");
  EXPECT_LT(host.ActLength("opening"), screen::FromSeconds(2));
  int openingKeys = 0;
  for (const auto& [act, key] : host.keys) openingKeys += act == "opening";
  EXPECT_EQ(openingKeys, 1) << "a planned key of the opening reached a later act";
}

}  // namespace
}  // namespace hostcommon
