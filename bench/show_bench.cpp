// The show's real work, in show seconds per CPU second: one flight frame (the saucer's step and
// the eyes over a built landscape), one landscape, the opening's picture, and a whole headless
// show (the opening ended with Esc at 1 s, the flight until Esc at 25 s, then the walk and the
// closing). Each case reports the show time it covered as the counter kShowSeconds.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/cases.hpp"
#include "bench/user_cost.hpp"
#include "host/common/key_script.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/run.hpp"
#include "screen/machine.hpp"
#include "screen/services.hpp"
#include "show/ground/landscape.hpp"
#include "show/opening/bust.hpp"
#include "show/opening/face.hpp"
#include "show/opening/skulls.hpp"
#include "show/run_show.hpp"
#include "show/saucer/eyes.hpp"
#include "show/saucer/step.hpp"
#include "show/state.hpp"

namespace bench {
namespace {

constexpr const char* kWholeShowKeys = "1:Esc 25:Esc";
// Long enough for any number of iterations a benchmark picks.
constexpr screen::ShowTime kNoLimit = screen::ShowTime{1'000'000'000} * screen::kNanosPerSecond;

// A clean show state on a fresh machine over a headless host, as a show starts.
struct ShowBench {
  headless::HeadlessHost host{{}, std::nullopt, kNoLimit};
  screen::Machine machine{host, screen::Machine::Options{.seed = 1}};
  screen::UseMachine use{machine};
  ShowBench() {
    show::ResetShowState();
    screen::OpenScreen();
    screen::SeedRandom(0);
  }
};

void Report(benchmark::State& state, screen::ShowTime covered) {
  state.counters[kShowSeconds] =
      benchmark::Counter(screen::ToSeconds(covered), benchmark::Counter::kAvgIterations);
}

void FlightFrame(benchmark::State& state) {
  ShowBench b;
  float hilly = 1;
  show::BuildLandscape(hilly);
  show::SaucerState& s = show::saucerState;
  s.saucerRadius = 5;
  s.saucerX = 200;
  s.saucerY = 200;
  s.pulseOn = 1;
  const screen::ShowTime start = b.machine.now();
  for (auto _ : state) {
    show::StepSaucer(s.saucerX, s.saucerY, s.saucerRadius, s.lastRadius);
    show::DrawEyes(s.saucerX, s.saucerY);
    // The flight's path, as the flight loop moves the saucer between frames.
    s.pathAngle = s.pathAngle + 0.01f;
    if (s.pathAngle > 6.28f) s.pathAngle = 0;
    s.saucerX = 250.0f * std::cos(s.pathAngle) + 300.0f;
    s.saucerY = 70.0f * std::cos(s.saucerX / 50.0f + s.pathPhase) + 150.0f;
    s.saucerRadius = 2.0f * std::cos(s.saucerX / 20.0f + s.saucerY / 20.0f) + 3.0f;
  }
  Report(state, b.machine.now() - start);
}

// Times `draw` on a cleared screen; the clearing is not timed and its show time not counted.
template <class Draw>
void OnClearScreen(benchmark::State& state, Draw draw) {
  ShowBench b;
  screen::ShowTime covered = 0;
  for (auto _ : state) {
    state.PauseTiming();
    screen::ClearScreen();
    const screen::ShowTime start = b.machine.now();
    state.ResumeTiming();
    draw();
    covered += b.machine.now() - start;
  }
  Report(state, covered);
}

void Landscape(benchmark::State& state) {
  OnClearScreen(state, [] {
    float hilly = 1;
    show::BuildLandscape(hilly);
  });
}

void OpeningPicture(benchmark::State& state) {
  OnClearScreen(state, [] {
    show::DrawBust(20, 10);
    show::DrawBust(610, 10);
    show::DrawBust(20, 430);
    show::DrawSkullRow(50);
    show::DrawSkullRow(100);
    show::DrawSkullRow(300);
    show::DrawSkullRow(350);
    show::DrawGrinningFace(585, 430, 14);
  });
}

void WholeShow(benchmark::State& state) {
  std::string error;
  const auto keys = hostcommon::ParseKeyScript(kWholeShowKeys, error);
  if (!keys) {
    state.SkipWithError(error.c_str());
    return;
  }
  screen::ShowTime covered = 0;
  for (auto _ : state) {
    headless::HeadlessHost host(*keys);
    const headless::RunResult result = headless::RunHeadless(host, {}, show::RunShow);
    if (result.ending != headless::Ending::ShowEnded) {
      state.SkipWithError("the show did not end by itself");
      return;
    }
    covered += result.endTime;
  }
  Report(state, covered);
}

void AddShowRow(Table& table, const std::string& label, const std::string& name, Goal goal) {
  table.Add({.group = "The show's real work (show seconds per CPU second)",
             .label = label,
             .caseName = name,
             .peerLabel = "show time covered",
             .goal = std::move(goal)});
}

// The show time the whole show covers, run once in this process.
screen::ShowTime WholeShowTime() {
  std::string error;
  const auto keys = hostcommon::ParseKeyScript(kWholeShowKeys, error);
  if (!keys) return 0;
  headless::HeadlessHost host(*keys);
  const headless::RunResult result = headless::RunHeadless(host, {}, show::RunShow);
  return result.ending == headless::Ending::ShowEnded ? result.endTime : 0;
}

// The least wall time of each command over `runs` runs, from its start to its exit, the commands
// run in turn so that a burst of other work weighs on all; nullopt for one that failed.
std::vector<std::optional<double>> LeastWallTimes(
    const std::vector<std::vector<std::string>>& commands, int runs) {
  std::vector<std::optional<double>> least(commands.size());
  std::vector<bool> failed(commands.size(), false);
  for (int i = 0; i < runs; ++i) {
    for (std::size_t c = 0; c < commands.size(); ++c) {
      if (failed[c]) continue;
      const auto cost = CommandCost(commands[c]);
      if (!cost) {
        failed[c] = true;
        least[c].reset();
      } else if (!least[c] || cost->wallSeconds < *least[c]) {
        least[c] = cost->wallSeconds;
      }
    }
  }
  return least;
}

}  // namespace

void AddWholeProcessRows(Table& table, const std::string& tool, const std::string& before) {
  const std::string group = "The whole show as a whole process (show seconds per wall second)";
  const std::string label =
      std::string("a whole headless show, keys \"") + kWholeShowKeys +
      "\", as a whole process (the capture tool from its start to its exit), best of 15";
  const std::string startLabel =
      "the capture tool's start and exit alone (--version), as a whole process, best of 15";
  const Goal goal = AtLeast(3000, ">= 3,000x real time");
  const screen::ShowTime covered = WholeShowTime();
  if (tool.empty() || covered == 0) {
    table.Add({.group = group,
               .label = label,
               .goal = goal,
               .note = tool.empty() ? "not measured: the capture tool was not built"
                                    : "not measured: the show did not end"});
    return;
  }
  constexpr int kRuns = 15;
  std::vector<std::vector<std::string>> commands = {
      {tool, "--keys", kWholeShowKeys}, {tool, "--version"}, {"true"}};
  if (!before.empty()) {
    commands.push_back({before, "--keys", kWholeShowKeys});
    commands.push_back({before, "--version"});
  }
  const auto least = LeastWallTimes(commands, kRuns);
  const double seconds = screen::ToSeconds(covered);
  const bool withBefore = least.size() > 3;
  std::string note = Format("%.2f s of show time", seconds);
  if (withBefore && least[3])
    note += Format("; before (%s): %.2f ms, %.0fx", before.c_str(), *least[3] * 1e3,
                   seconds / *least[3]);
  if (!least[0]) {
    table.Add({.group = group,
               .label = label,
               .goal = goal,
               .note = "not measured: the capture tool failed"});
    return;
  }
  table.Add({.group = group,
             .label = label,
             .peerLabel = "show time covered, in wall time",
             .goal = goal,
             .valueText = Format("%.2f ms", *least[0] * 1e3),
             .ratio = seconds / *least[0],
             .note = note});
  if (!least[1] || !least[2]) return;
  std::string startNote = Format("a process that does nothing (true): %.2f ms", *least[2] * 1e3);
  if (withBefore && least[4]) startNote += Format("; before: %.2f ms", *least[4] * 1e3);
  table.Add(
      {.group = group,
       .label = startLabel,
       .valueText = Format("%.2f ms", *least[1] * 1e3),
       .ratio = *least[1] / *least[2],
       .ratioText = Format("%.2fx the start of a process that does nothing", *least[1] / *least[2]),
       .note = startNote});
}

void AddShowCases(Table& table) {
  table.Register("show/flight-frame", FlightFrame);
  table.Register("show/landscape", Landscape);
  table.Register("show/opening-picture", OpeningPicture);
  table.Register("show/whole-show", WholeShow)->MinTime(0.5);
  AddShowRow(table, "one flight frame (StepSaucer + DrawEyes)", "show/flight-frame", {});
  AddShowRow(table, "one landscape (BuildLandscape)", "show/landscape", {});
  AddShowRow(table, "the opening's picture (3 busts, 4 skull rows, the face)",
             "show/opening-picture", {});
  AddShowRow(table, std::string("a whole headless show, keys \"") + kWholeShowKeys + "\"",
             "show/whole-show", AtLeast(3000, ">= 3,000x real time"));
}

}  // namespace bench
