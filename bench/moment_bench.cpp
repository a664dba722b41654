// Going to a moment and watching the show's words, against the bare headless show they ride on
// (the peer, measured in the same run): a replay to the last moment of the whole show (the keys
// typed, each frame kept, nothing shown), and the whole show with the cue observer watching its
// text cells, palette and tones. The keys are the whole-show case's.
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "bench/cases.hpp"
#include "host/common/cues.hpp"
#include "host/common/key_script.hpp"
#include "host/common/moment.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/run.hpp"
#include "show/run_show.hpp"

namespace bench {
namespace {

constexpr const char* kKeys = "1:Esc 25:Esc";

std::optional<std::vector<hostcommon::ScriptedKey>> Keys(benchmark::State& state) {
  std::string error;
  auto keys = hostcommon::ParseKeyScript(kKeys, error);
  if (!keys) state.SkipWithError(error.c_str());
  return keys;
}

// The bare whole show, as the show's own whole-show case runs it.
void BareShow(benchmark::State& state) {
  const auto keys = Keys(state);
  if (!keys) return;
  for (auto _ : state) {
    headless::HeadlessHost host(*keys);
    benchmark::DoNotOptimize(headless::RunHeadless(host, {}, show::RunShow).endTime);
  }
}

// The replay to the show's last frame: every frame kept, none shown.
void ReplayToTheEnd(benchmark::State& state) {
  const auto keys = Keys(state);
  if (!keys) return;
  headless::HeadlessHost probe(*keys);
  const screen::ShowTime end = headless::RunHeadless(probe, {}, show::RunShow).endTime;
  for (auto _ : state) {
    headless::HeadlessHost live;
    hostcommon::MomentHost replay(live, hostcommon::Moment{end, *keys, std::nullopt});
    screen::Machine machine(replay, {});
    const screen::UseMachine use(machine);
    show::RunShow();
    benchmark::DoNotOptimize(replay.arrived());
  }
}

// The cue observer as a recorder of the headless host.
class CueRecorder : public headless::Recorder {
 public:
  void OnPresent(const screen::Frame& frame) override { cues.OnPresent(frame); }
  void OnTone(const screen::ToneEvent& tone) override { cues.OnTone(tone); }
  void OnText(const screen::TextCells& cells, screen::ShowTime t) override {
    cues.OnText(cells, t);
  }
  void OnEnd(screen::ShowTime t) override { cues.OnEnd(t); }
  hostcommon::CueObserver cues;
};

void ShowWithCues(benchmark::State& state) {
  const auto keys = Keys(state);
  if (!keys) return;
  for (auto _ : state) {
    headless::HeadlessHost host(*keys);
    CueRecorder recorder;
    host.AddRecorder(recorder);
    headless::RunHeadless(host, {}, show::RunShow);
    benchmark::DoNotOptimize(recorder.cues.cues().size());
  }
}

}  // namespace

void AddMomentCases(Table& table) {
  const std::string group = "Moments and words (against the bare whole show)";
  table.Register("moment/bare-show", BareShow)->MinTime(0.5);
  table.Register("moment/replay-to-end", ReplayToTheEnd)->MinTime(0.5);
  table.Register("moment/show-with-cues", ShowWithCues)->MinTime(0.5);
  const std::string peer = std::string("the bare headless show, keys \"") + kKeys + "\"";
  const std::array<std::pair<const char*, const char*>, 2> rows = {{
      {"a replay to the show's last frame (keys typed, frames kept)", "moment/replay-to-end"},
      {"the whole show with its cues observed", "moment/show-with-cues"},
  }};
  for (const auto& [label, name] : rows)
    table.Add({.group = group,
               .label = label,
               .caseName = name,
               .peerName = "moment/bare-show",
               .peerLabel = peer,
               .goal = AtLeast(0.8, ">= 0.8x (at most 1.25x the bare show's time)")});
}

}  // namespace bench
