// Whole shows headless, seen as a display would see them: however the show ends each act (the
// blackouts, the cleared screens and the scenes built before any poll), no change waits longer
// than one refresh to be presented, and the saucer's flight keeps exactly the frames it had
// before the machine presented anything between polls.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/common/key_script.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/run.hpp"
#include "screen/machine.hpp"
#include "show/run_show.hpp"
#include "tests/support/recording.hpp"

namespace show {
namespace {

// At every present: how long the oldest change it shows waited, and the flight's frames on the
// refresh grid (the flight step's own), folded into one digest.
class RefreshWatch : public headless::Recorder {
 public:
  void OnAct(std::string_view name, screen::ShowTime) override { act_ = std::string(name); }
  void OnPresent(const screen::Frame& frame) override {
    if (const std::optional<screen::ShowTime> since = screen::Current().unshownSince()) {
      const screen::ShowTime wait = frame.time - *since;
      if (wait > longestWait) {
        longestWait = wait;
        longestAt = frame.time;
        longestAct = act_;
      }
    }
    if (act_ == "flight" &&
        screen::RefreshSlotStart(screen::RefreshSlot(frame.time)) == frame.time) {
      ++flightFrames;
      Mix(static_cast<std::uint64_t>(frame.time));
      Mix(testing_support::FrameHash(frame.pixels, frame.palette));
    }
  }

  screen::ShowTime longestWait = 0;
  screen::ShowTime longestAt = 0;
  std::string longestAct;
  int flightFrames = 0;
  std::uint64_t flightDigest = 1469598103934665603ull;

 private:
  void Mix(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      flightDigest ^= (v >> (8 * i)) & 0xff;
      flightDigest *= 1099511628211ull;
    }
  }
  std::string act_;
};

struct Script {
  const char* what;
  std::int64_t seed;
  double clockStart;  // seconds since midnight
  const char* keys;
  // The flight's frames as the show presented them when frames came only at polls and at the
  // flight step's own present.
  int flightFrames;
  std::uint64_t flightDigest;
};

// Between them every act ends every way it can: the opening by Esc (the siren), by "?" (the
// credit and its wait) and by a plain key; the flight by Esc and by "?" (the credit over it);
// the walk by a key, by "?" and at its end; the final wait by a key and by running out.
const Script kScripts[] = {
    {"siren, flight and walk to their ends", 7, 12 * 3600.0, "4:Esc 14:Esc", 523,
     0x63e72a5a945e0954ull},
    {"plain key, credit in the flight", 7, 12 * 3600.0, "2:a 12:? 14:x", 590,
     0x64508670de6ec592ull},
    {"credit in the opening, late flight", 7, 12 * 3600.0, "6:? 9:b 20:Esc", 652,
     0x3b43c4af370d0c6eull},
    {"question everywhere", 1234, 12 * 3600.0,
     "1:? 2:Esc 3:Left 4:Right 5:x 5.5:? 6.5:y 7.5:? 8.5:z 9:w", 202, 0x19f1aa928bd3b96dull},
    {"walk ended early by a key", 77, 8 * 3600.0 + 15 * 60 + 30.37,
     "1:a 2:Left 3:Right 3.5:q 5:Esc 7:b 8:c", 227, 0xeb44255fc062b8eaull},
    {"across midnight", 3, 23 * 3600.0 + 59 * 60 + 57.5, "4:Right 6:Esc", 106,
     0x57e3bba47b24c755ull},
};

RefreshWatch Watch(const Script& script) {
  std::string error;
  const auto keys = hostcommon::ParseKeyScript(script.keys, error);
  EXPECT_TRUE(keys.has_value()) << error;
  headless::HeadlessHost host(keys.value_or(std::vector<headless::ScriptedKey>{}));
  RefreshWatch watch;
  host.AddRecorder(watch);
  screen::Machine::Options options;
  options.clockStart = script.clockStart;
  options.seed = script.seed;
  const headless::RunResult result = headless::RunHeadless(host, options, RunShow);
  EXPECT_EQ(result.ending, headless::Ending::ShowEnded) << script.what;
  return watch;
}

TEST(Refresh, NoChangeWaitsLongerThanOneRefreshAtAnyActsEnd) {
  for (const Script& script : kScripts) {
    const RefreshWatch watch = Watch(script);
    EXPECT_LE(watch.longestWait, screen::kRefreshInterval)
        << script.what << ": a change waited " << screen::ToSeconds(watch.longestWait) * 1e3
        << " ms, shown at " << screen::ToSeconds(watch.longestAt) << " s in the act \""
        << watch.longestAct << "\"";
  }
}

TEST(Refresh, TheFlightKeepsItsFrames) {
  for (const Script& script : kScripts) {
    const RefreshWatch watch = Watch(script);
    EXPECT_EQ(watch.flightFrames, script.flightFrames) << script.what;
    EXPECT_EQ(watch.flightDigest, script.flightDigest)
        << script.what << ": digest 0x" << std::hex << watch.flightDigest;
  }
}

}  // namespace
}  // namespace show
