// The show's real work, in show seconds per CPU second: one flight frame (the saucer's step and
// the eyes over a built landscape), one landscape, the opening's picture, and a whole headless
// show (the opening ended with Esc at 1 s, the flight until Esc at 25 s, then the walk and the
// closing). Each case reports the show time it covered as the counter kShowSeconds.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/cases.hpp"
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

}  // namespace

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
