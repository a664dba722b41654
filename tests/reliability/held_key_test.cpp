// A key held down through the whole show: typed every 30 ms from the first moment to the last.
// Esc and "?" end every act that waits for a key, so the show must still end, in order, with the
// type-ahead buffer full nearly all the time and every key beyond its 15 dropped, not crashing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "host/headless/headless_host.hpp"
#include "host/headless/run.hpp"
#include "show/run_show.hpp"
#include "tests/soak/show_checks.hpp"

namespace {

constexpr screen::ShowTime kRepeat = 30'000'000;  // 30 ms
constexpr screen::ShowTime kLimit = headless::HeadlessHost::kDefaultLimit;

// A headless host that also watches how full the keyboard gets after every turn.
class WatchedHost : public headless::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  bool Advance(screen::ShowTime now, screen::Keyboard& keyboard) override {
    const bool goOn = HeadlessHost::Advance(now, keyboard);
    mostWaiting = std::max(mostWaiting, keyboard.waiting());
    return goOn;
  }
  std::size_t mostWaiting = 0;
};

struct HeldKey {
  const char* name;
  screen::KeyStroke key;
};

class HeldKeyTest : public ::testing::TestWithParam<HeldKey> {};

TEST_P(HeldKeyTest, TheShowStillEndsInOrderAndTheBufferNeverOverflows) {
  std::vector<hostcommon::ScriptedKey> keys;
  for (screen::ShowTime t = 0; t <= kLimit; t += kRepeat) keys.push_back({t, GetParam().key});
  WatchedHost host(keys);
  soak::ShowWatch watch;
  host.AddRecorder(watch);
  const headless::RunResult result = headless::RunHeadless(host, {}, show::RunShow);

  EXPECT_EQ(result.ending, headless::Ending::ShowEnded);
  EXPECT_EQ(watch.acts, soak::ShowActs());
  // Full at some point (the siren and the credit waits let keys pile up), never beyond: 15
  // keystrokes, plus a scan code a blocking wait left pending.
  EXPECT_GE(host.mostWaiting, screen::Keyboard::kCapacity);
  EXPECT_LE(host.mostWaiting, screen::Keyboard::kCapacity + 1);
  EXPECT_EQ(watch.trail, "");
  EXPECT_TRUE(watch.closingLineAtEnd);
  EXPECT_TRUE(watch.closingLineInLastFrame);
}

INSTANTIATE_TEST_SUITE_P(Keys, HeldKeyTest,
                         ::testing::Values(HeldKey{"Esc", {27, 0}}, HeldKey{"Question", {'?', 0}}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
