// drelvanomira-capture: runs the show headless, as fast as the CPU allows, with scripted keys,
// and writes what it showed: PNG shots of chosen moments, a JSON Lines trace, an animated GIF,
// a WAV of the speaker, a video (through ffmpeg) and the show's words as WebVTT subtitles, the
// last four over --from..--until.
// Every file is written under a temporary name beside its target and put in its place only
// when the whole run has succeeded, so a failed or stopped run leaves every file as it was.
// Exit status: 0 the run ended as asked, 1 an output file could not be written (or ffmpeg is
// missing or failed), 2 bad arguments, 3 the show ran 900 s of show time without ending,
// 128 + the signal when SIGINT, SIGTERM, SIGHUP or SIGQUIT stopped the run. A run of shots
// alone ends after its last shot.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "drelvanomira/version.hpp"
#include "host/common/machine_options.hpp"
#include "host/common/printable.hpp"
#include "host/common/safe_output.hpp"
#include "host/common/stop_signals.hpp"
#include "host/headless/capture_options.hpp"
#include "host/headless/capture_recorders.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/run.hpp"
#include "show/run_show.hpp"

namespace {

// One line on standard error; what it echoes (file names, values, ffmpeg's words) with its
// control characters escaped, so it stays one line.
void Say(const std::string& line) {
  std::fprintf(stderr, "drelvanomira-capture: %s\n", hostcommon::Printable(line).c_str());
}

void CannotWrite(const std::string& fault) {
  Say("cannot write " + fault);
}

// The exit status when the tool ends here: a fault (2), --help or --version (0).
std::optional<int> ReadOptions(int argc, char** argv,
                               std::optional<headless::CaptureOptions>& options) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  options = headless::ParseCaptureOptions(args, error);
  if (!options) {
    Say(error);
    std::fprintf(stderr, "%s\n", headless::kCaptureUsage);
    return 2;
  }
  if (options->help) {
    std::printf("%s\n", headless::kCaptureHelp);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (options->version) {
    std::printf("drelvanomira-capture %s\n", drelvanomira::kVersion);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  return std::nullopt;
}

// Finds the programs the outputs need and checks every output path, before anything is made.
bool CheckOutputs(const hostcommon::OutputFiles& files, headless::CaptureRecorders& recorders) {
  const char* path = std::getenv("PATH");
  if (const auto fault = recorders.FindPrograms(path ? path : "")) {
    Say(*fault);
    return false;
  }
  const std::vector<std::string> faults = files.Check();
  for (const std::string& fault : faults) CannotWrite(fault);
  return faults.empty();
}

std::string Seconds(screen::ShowTime t) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", screen::ToSeconds(t));
  return text;
}

// The times asked for that the run never reached; each reported.
bool TimesReached(const headless::CaptureOptions& options, screen::ShowTime end) {
  bool reached = true;
  auto late = [&](const std::string& what) {
    Say(what + " is after the show ended, at " + Seconds(end) + " s");
    reached = false;
  };
  if (options.window.from > 0 && options.window.from >= end) late("--from " + options.fromText);
  for (const headless::ShotRequest& shot : options.shots)
    if (shot.at && *shot.at > end) late("--shot " + shot.given);
  return reached;
}

// Where the run stops: at --until; else, when every output is a shot at a given time (or those
// shots and the trace), after the last shot's moment, since nothing later is asked for. With the
// trace that is only so when the show would not end by itself (it would run to the limit): a
// show that ends keeps its whole trace. Otherwise when the show ends (or at the limit).
std::optional<screen::ShowTime> RunUntil(const headless::CaptureOptions& options,
                                         const screen::Machine::Options& machineOptions,
                                         const hostcommon::OutputFiles& files) {
  if (options.window.until) return options.window.until;
  const std::size_t shots = options.shots.size();
  if (shots == 0 || files.size() != shots + (options.tracePath ? 1 : 0)) return std::nullopt;
  screen::ShowTime last = 0;
  for (const headless::ShotRequest& shot : options.shots) {
    if (!shot.at) return std::nullopt;  // the last frame: the show must end
    last = std::max(last, *shot.at);
  }
  if (options.tracePath) {
    headless::HeadlessHost bare(options.keys);
    if (headless::RunHeadless(bare, machineOptions, show::RunShow).ending !=
        headless::Ending::LimitReached)
      return std::nullopt;
  }
  // Every frame presented at or before the last shot's moment is seen before the run stops (at
  // the latest where every run stops).
  return std::min(last + 1, headless::kRunLimit);
}

// Ends a stopped run: nothing is kept, and one line says what was not written.
int Interrupted(hostcommon::OutputFiles& files) {
  files.Discard();
  std::string line = "interrupted by " + hostcommon::SignalName(hostcommon::StopSignal());
  for (std::size_t i = 0; i < files.size(); ++i)
    line += (i == 0 ? "; not written: " : ", ") + files.Target(i);
  Say(line);
  return 128 + hostcommon::StopSignal();
}

int Run(const headless::CaptureOptions& options) {
  hostcommon::OutputFiles files(options.noClobber);
  headless::CaptureRecorders recorders(options, files);
  if (!CheckOutputs(files, recorders)) return 1;
  std::string fault;
  if (!files.Prepare(fault)) {
    CannotWrite(fault);
    return 1;
  }
  const screen::Machine::Options machineOptions =
      hostcommon::MachineOptions({options.seed, options.clockStart});
  headless::HeadlessHost host(options.keys, RunUntil(options, machineOptions, files));
  host.StopWhen(hostcommon::StopRequested);
  if (!recorders.Start(host, machineOptions, show::RunShow, fault)) {
    // A stop signal that cut short the opening of a pipe is the stop it is.
    if (hostcommon::StopRequested()) return Interrupted(files);
    CannotWrite(fault);
    return 1;
  }
  const headless::RunResult result = headless::RunHeadless(host, machineOptions, show::RunShow);
  if (hostcommon::StopRequested()) return Interrupted(files);
  if (!TimesReached(options, result.endTime)) return 2;
  const std::vector<std::string> unwritten = recorders.Finish();
  for (const std::string& each : unwritten) CannotWrite(each);
  if (hostcommon::StopRequested()) return Interrupted(files);
  if (!unwritten.empty()) return 1;
  if (!files.Commit(fault)) {
    CannotWrite(fault);
    return 1;
  }
  if (result.ending == headless::Ending::LimitReached) {
    Say("the show ran 900 s of show time without ending; stopped (give it keys with --keys, "
        "or a time with --until)");
    return 3;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: no file may take the number of a closed standard stream.
  hostcommon::GuardStandardDescriptors();
  // A reader of the trace that goes away is a failed write, reported, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::optional<headless::CaptureOptions> options;
  if (const std::optional<int> status = ReadOptions(argc, argv, options)) return *status;
  // A recorder stopped while it writes to a pipe that nobody reads must not wait on it.
  hostcommon::InstallStopSignals({SIGINT, SIGTERM, SIGHUP, SIGQUIT},
                                 hostcommon::StopWaits::Interrupted);
  return Run(*options);
}
