// The whole show headless: the order of the acts, the credit after "?", and determinism.
#include "show/run_show.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/headless_host.hpp"
#include "host/headless/run.hpp"
#include "screen/palette.hpp"
#include "tests/support/recording.hpp"

namespace show {
namespace {

// Feeds timed key scripts to RunShow through a headless host and judges the show by its ending and
// recording. RunWithKeys sets up a run and returns both together, so tests can compare them after
// the host is gone. The test without keys builds its own host, as it needs a time limit instead.
struct ShowRun {
  headless::RunResult result;
  testing_support::Recording rec;
};

ShowRun RunWithKeys(const std::string& script, double clockStart = 12 * 3600.0,
                    std::optional<screen::ShowTime> until = std::nullopt) {
  std::string error;
  auto keys = hostcommon::ParseKeyScript(script, error);
  EXPECT_TRUE(keys.has_value()) << error;
  ShowRun run;
  headless::HeadlessHost host(*keys, until);
  // Registered before the run so the recording covers its start; run is declared before host and
  // so outlives it.
  host.AddRecorder(run.rec);
  screen::Machine::Options options;
  options.clockStart = clockStart;
  run.result = headless::RunHeadless(host, options, RunShow);
  return run;
}

std::vector<std::string> ActNames(const testing_support::Recording& rec) {
  std::vector<std::string> names;
  for (const auto& a : rec.acts) names.push_back(a.name);
  return names;
}

// A script that ends the opening with a plain key, the flight with Esc, and the final wait.
const char* kPlainRun = "1:a 4:Esc 30:b 31:c";

TEST(RunShow, PlaysTheActsInOrderAndEnds) {
  const ShowRun run = RunWithKeys(kPlainRun);
  EXPECT_EQ(run.result.ending, headless::Ending::ShowEnded);
  EXPECT_EQ(ActNames(run.rec),
            (std::vector<std::string>{"opening", "flight", "walker", "closing", "end"}));
  // Equal times pass; an act just may not start before the one ahead of it.
  for (std::size_t i = 1; i < run.rec.acts.size(); ++i)
    EXPECT_GE(run.rec.acts[i].time, run.rec.acts[i - 1].time);
}

TEST(RunShow, QuestionInTheFlightShowsTheCreditInColour4AndWaitsForAKey) {
  // The cut at 8 s falls between the ? at 4 and the x at 9, so lastPixels still holds the credit.
  const ShowRun run = RunWithKeys("1:a 4:? 9:x 30:b 31:c", 12 * 3600.0, screen::FromSeconds(8));
  EXPECT_EQ(run.result.ending, headless::Ending::UntilReached);  // still waiting at 8 s
  EXPECT_EQ(ActNames(run.rec), (std::vector<std::string>{"opening", "flight"}));
  // Counts colour 4 in the top text row over 36 cells, x from 0 to 287.
  int credit = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8 * 36; ++x) credit += run.rec.lastPixels[y * screen::kWidth + x] == 4;
  EXPECT_GT(credit, 100);
  EXPECT_EQ(screen::ToRgb8(run.rec.lastPalette.Get(4)), (screen::Rgb8{170, 0, 0}));

  // Without the cut, the x at 9 arrives and the show can run to its end.
  const ShowRun goesOn = RunWithKeys("1:a 4:? 9:x 30:b 31:c");
  EXPECT_EQ(ActNames(goesOn.rec).back(), "end");
}

TEST(RunShow, TheSameSeedAndScriptGiveTheSameShowTwice) {
  const ShowRun a = RunWithKeys(kPlainRun, 8 * 3600.0 + 0.37);
  const ShowRun b = RunWithKeys(kPlainRun, 8 * 3600.0 + 0.37);
  // The counts must match before the loop uses a's indexes on b.
  ASSERT_EQ(a.rec.presents.size(), b.rec.presents.size());
  for (std::size_t i = 0; i < a.rec.presents.size(); ++i) {
    ASSERT_EQ(a.rec.presents[i].time, b.rec.presents[i].time) << i;
    ASSERT_EQ(a.rec.presents[i].hash, b.rec.presents[i].hash) << i;
  }
  EXPECT_EQ(a.rec.tones, b.rec.tones);
  EXPECT_EQ(a.result.endTime, b.result.endTime);
}

TEST(RunShow, AShowStartedJustBeforeMidnightStillEnds) {
  // The clock starts at 86398 s, so midnight comes 2 s in, between the keys at 1 and 4.
  const ShowRun run = RunWithKeys(kPlainRun, 23 * 3600 + 59 * 60 + 58.0);
  EXPECT_EQ(run.result.ending, headless::Ending::ShowEnded);
  EXPECT_EQ(ActNames(run.rec).back(), "end");
}

TEST(RunShow, AShowWithoutKeysStopsAtTheLimit) {
  headless::HeadlessHost host({}, std::nullopt, screen::FromSeconds(60));
  const headless::RunResult r = headless::RunHeadless(host, {}, RunShow);
  EXPECT_EQ(r.ending, headless::Ending::LimitReached);
}

}  // namespace
}  // namespace show
