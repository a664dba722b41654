// drelvanomira (web): the show in the browser page. Its settings are the page's URL parameters as
// the desktop's option words (host/web/page_options.hpp); a bad one shows one line on the page
// and no show starts; unknown and repeated ones are named in a line and the show plays. Otherwise
// waits for the page's start screen to be clicked (browsers start sound only after a gesture) or,
// with autoplay, starts at once; runs the show with the clock at the local time of day unless
// --clock sets it, and offers it again when it has ended (with
// --loop the next show starts at once, as on the desktop; with --attract the show plays itself).
// A restart from the page starts the first show again at once; a move to another moment of the
// show (back along the timeline, a frame back, or --at) replays it there from its start with the
// keys typed so far. Never returns otherwise: the page's life is the module's.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/common/machine_options.hpp"
#include "host/common/moment.hpp"
#include "host/common/option_values.hpp"
#include "host/common/show_sequence.hpp"
#include "host/web/page_options.hpp"
#include "host/web/page_seam.hpp"
#include "host/web/web_host.hpp"
#include "screen/machine.hpp"
#include "show/run_show.hpp"

namespace {

// The page's settings, or nullopt when one is bad (the page then says which). Kept out of
// main(), whose code asyncify instruments.
[[gnu::noinline]] std::optional<webhost::PageOptions> Settings(int argc, char** argv) {
  std::string error;
  auto options = webhost::ParsePageOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    webhost::ShowMessage(webhost::Message::Refused, error);
    return std::nullopt;
  }
  // Going to a moment, the page starts at once, as it does with autoplay.
  webhost::TellSettings(options->mute, options->volume.value_or(100),
                        options->autoplay || options->at.has_value());
  for (const auto& [kind, names] : {std::pair{webhost::Message::Unknown, &options->unknown},
                                    std::pair{webhost::Message::Repeated, &options->repeated}}) {
    std::string lines;
    for (const std::string& name : *names) lines += (lines.empty() ? "" : "\n") + name;
    if (!lines.empty()) webhost::ShowMessage(kind, lines);
  }
  return options;
}

// The first show's start: the seed and clock asked for, the clock by default the local time, to
// the hundredth a link to the show can give.
[[gnu::noinline]] hostcommon::ShowStart FirstShow(const webhost::PageOptions& options) {
  if (options.clockStart) return {options.seed, *options.clockStart};
  double clock = 0;
  hostcommon::TakeClock(hostcommon::ClockText(webhost::SecondsSinceMidnight()), clock);
  return {options.seed, clock};
}

// Where a show's replay goes, and the keys that take it there: the address's, those typed in the
// show's earlier plays before the moment, and the attract mode's. Tells the page's link what the
// show is.
[[gnu::noinline]] hostcommon::Moment MomentOf(const webhost::PageOptions& options,
                                              const hostcommon::ShowStart& start,
                                              const std::vector<hostcommon::ScriptedKey>& typed,
                                              screen::ShowTime at) {
  hostcommon::Moment moment;
  moment.at = at;
  moment.keys = options.keys;
  moment.keys.insert(moment.keys.end(), typed.begin(), typed.end());
  hostcommon::SortByTime(moment.keys);
  if (options.attract)
    moment.attract.emplace(hostcommon::AttractSeed(start.seed, start.clockStart));
  std::string words;
  if (start.seed) words = "seed=" + std::to_string(*start.seed) + "\n";
  words += "clock=" + hostcommon::ClockText(start.clockStart);
  if (options.attract) words += "\nattract";
  if (options.loop) words += "\nloop";
  webhost::SetShowAddress(std::move(words), options.keys);
  webhost::SetFutureKnown(options.attract || !options.keys.empty());
  return moment;
}

}  // namespace

// Runs one show to its end or until a restart stops it. The only function built to catch
// exceptions (the page's module is otherwise built without, for its size): the ShowStopped of a
// restart passes through the show's frames to here. Nothing else is in it, so that no other
// call needs the exception's detour through JavaScript.
extern "C" [[gnu::noinline]] void drel_run_show() {
  try {
    show::RunShow();
  } catch (const screen::ShowStopped&) {
    // Only a restart stops a show on the page.
  }
}

namespace {

// Tells the page the acts of a show whose keys are all known (attract mode, keys in the address)
// and where it ends, for its timeline to show what lies ahead: the show runs once unseen, unheard
// and unpaced, its keys typed by the shared replay (stopped when it waits for a key that will not
// come).
[[gnu::noinline]] void PlanShow(const webhost::PageOptions& options,
                                const hostcommon::ShowStart& start) {
  std::optional<screen::ShowTime> lastKey;
  if (!options.attract) lastKey = options.keys.back().at;
  webhost::PlanHost plan(lastKey);
  hostcommon::MomentHost replay(plan, MomentOf(options, start, {}, 0));
  const auto machine = std::make_unique<screen::Machine>(replay, hostcommon::MachineOptions(start));
  const screen::UseMachine use(*machine);
  drel_run_show();
}

// Where the page's shows are: the show playing, the moment it goes to, what its earlier plays
// left, and whether the page waits for its start screen.
struct Course {
  hostcommon::ShowStart start;
  std::optional<webhost::Seek> seek;
  webhost::ShowMemory memory;
  bool planned = false;  // the show's acts ahead told to the page
  bool wait = true;
};

// One play of a show: its live host, the replay to its moment in front of it, and its machine.
struct ShowRun {
  ShowRun(const webhost::PageOptions& options, Course& course)
      : host(std::move(course.memory), course.seek ? course.seek->at : 0),
        replay(host, MomentOf(options, course.start, host.memory().typed,
                              course.seek ? course.seek->at : 0)),
        // The machine holds a whole framebuffer: on the heap, not the module's small stack.
        machine(
            std::make_unique<screen::Machine>(replay, hostcommon::MachineOptions(course.start))) {
    if (course.seek && !course.seek->play)
      host.PauseAfter(course.seek->at);
    else if (options.pauseAt)
      host.PauseAfter(*options.pauseAt);
    replay.StopWhen(webhost::StopAsked);
  }
  webhost::WebHost host;
  hostcommon::MomentHost replay;
  std::unique_ptr<screen::Machine> machine;
};

// The play of the course's show, after its acts ahead have been told when its keys are known.
[[gnu::noinline]] std::unique_ptr<ShowRun> Prepare(const webhost::PageOptions& options,
                                                   Course& course) {
  if (!course.planned && (options.attract || !options.keys.empty()))
    PlanShow(options, course.start);
  course.planned = true;
  return std::make_unique<ShowRun>(options, course);
}

// What comes after a play: the first show again after a restart, the same show at another moment
// after a move, else the next show of a loop or, waiting for the start screen, the first again.
// The play ends here too: destroyed out of main(), whose code asyncify instruments.
[[gnu::noinline]] void Next(const webhost::PageOptions& options, std::unique_ptr<ShowRun> ended,
                            Course& course) {
  ShowRun& run = *ended;
  // Gone to its last moment or beyond, or paused there, the show stays on its last frame first.
  if (!webhost::StopAsked()) {
    run.replay.ShowEnded();
    run.host.HoldAtEnd(run.machine->now());
  }
  course.wait = false;
  course.memory = run.host.memory();
  if (webhost::TakeRestart()) {
    course = Course{FirstShow(options), std::nullopt, {}, false, false};
    return;
  }
  course.seek = webhost::TakeSeek();
  if (course.seek) return;
  course.memory = {};
  course.planned = false;
  if (options.loop) {
    course.start =
        hostcommon::NextShow(course.start, run.machine->now(), options.clockStart.has_value(),
                             webhost::SecondsSinceMidnight());
  } else {
    course.start = FirstShow(options);
    course.wait = true;
    webhost::ShowEnded();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = Settings(argc, argv);
  if (!options) return 2;
  // The first show, at the address's moment, paused there.
  Course course{FirstShow(*options), std::nullopt, {}, false, true};
  if (options->at) course.seek = webhost::Seek{*options->at, false};
  for (;;) {
    if (course.wait) webhost::WaitForStart();
    std::unique_ptr<ShowRun> run = Prepare(*options, course);
    {
      const screen::UseMachine use(*run->machine);
      drel_run_show();
    }
    Next(*options, std::move(run), course);
  }
}
