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
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drelvanomira/version.hpp"
#include "host/common/child_process.hpp"
#include "host/common/exit_status.hpp"
#include "host/common/printable.hpp"
#include "host/common/safe_output.hpp"
#include "host/common/stop_signals.hpp"
#include "host/headless/capture_options.hpp"
#include "host/headless/gif_colour_survey.hpp"
#include "host/headless/gif_writer.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/progress_meter.hpp"
#include "host/headless/run.hpp"
#include "host/headless/shot_writer.hpp"
#include "host/headless/subtitle_writer.hpp"
#include "host/headless/trace_writer.hpp"
#include "host/headless/video_writer.hpp"
#include "host/headless/wav_writer.hpp"
#include "show/run_show.hpp"

namespace {

using hostcommon::kCaptionLanguages;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// One line on standard error; what it echoes (file names, values, ffmpeg's words) with its
// control characters escaped, so it stays one line.
void Say(const std::string& line) {
  std::fprintf(stderr, "drelvanomira-capture: %s\n", hostcommon::Printable(line).c_str());
}

void CannotWrite(const std::string& fault) {
  Say("cannot write " + fault);
}

// The show time at which this run will end: the same run without recorders (runs are
// deterministic, and a bare run takes a few milliseconds of wall time).
screen::ShowTime RunEnd(const headless::CaptureOptions& options,
                        const screen::Machine::Options& machineOptions) {
  headless::HeadlessHost host(options.keys, options.window.until);
  return headless::RunHeadless(host, machineOptions, show::RunShow).endTime;
}

// The GIF's global colour table, chosen from the same run without recorders, so that the GIF can
// be written as it is encoded. A stop signal ends it as it does the run.
headless::GifColours GifColoursOf(const headless::CaptureOptions& options,
                                  const screen::Machine::Options& machineOptions) {
  headless::HeadlessHost host(options.keys, options.window.until);
  host.StopWhen(hostcommon::StopRequested);
  headless::GifColourSurvey survey(options.window);
  host.AddRecorder(survey);
  headless::RunHeadless(host, machineOptions, show::RunShow);
  return survey.Colours();
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Where each output sits in the run's OutputFiles.
struct OutputIndex {
  std::vector<std::size_t> shots;
  std::vector<std::size_t> subtitles;  // one per caption language
  std::optional<std::size_t> trace, gif, wav, video;
};

// The outputs of one run and the recorders that write them.
struct Recording {
  std::optional<std::string> ffmpeg;  // for --video
  OutputIndex at;
  std::unique_ptr<std::FILE, FileCloser> trace;
  std::unique_ptr<headless::ShotWriter> shots;
  std::unique_ptr<headless::TraceWriter> traceWriter;
  std::unique_ptr<headless::GifWriter> gif;
  std::unique_ptr<headless::WavWriter> wav;
  std::unique_ptr<headless::VideoWriter> video;
  std::unique_ptr<headless::SubtitleWriter> subtitles;
  std::unique_ptr<headless::ProgressMeter> progress;
};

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

// Every output of the run, in the order given.
void AddOutputs(const headless::CaptureOptions& options, hostcommon::OutputFiles& files,
                OutputIndex& at) {
  for (const auto& shot : options.shots) at.shots.push_back(files.Add(shot.path));
  if (options.tracePath) at.trace = files.Add(*options.tracePath);
  if (options.gifPath) at.gif = files.Add(*options.gifPath);
  if (options.wavPath) at.wav = files.Add(*options.wavPath);
  // The video's helpers: its picture, its sound and a subtitle file per language.
  if (options.videoPath)
    at.video = files.Add(*options.videoPath, 2 + static_cast<int>(kCaptionLanguages.size()));
  if (options.subtitlesPath)
    for (const std::string& path : headless::SubtitlePaths(*options.subtitlesPath))
      at.subtitles.push_back(files.Add(path));
}

// The subtitle files of the run: those asked for, and the video's own (one caption at a time, as
// MP4's timed text shows them); the video is told of its. Added before the video, so that they
// are written when it joins them in at the end.
void SetUpSubtitles(const headless::RecordingWindow& window, const hostcommon::OutputFiles& files,
                    headless::HeadlessHost& host, Recording& recording) {
  const OutputIndex& at = recording.at;
  std::vector<headless::SubtitleFile> subtitles;
  std::vector<headless::VideoWriter::Subtitles> streams;
  for (std::size_t i = 0; i < kCaptionLanguages.size(); ++i) {
    if (!at.subtitles.empty())
      subtitles.push_back(
          {files.WritePath(at.subtitles[i]), files.Target(at.subtitles[i]), kCaptionLanguages[i]});
    if (at.video) {
      const std::string& helper = files.HelperPath(*at.video, 2 + static_cast<int>(i));
      subtitles.push_back({helper, files.Target(*at.video), kCaptionLanguages[i], true});
      streams.push_back({helper, kCaptionLanguages[i].iso639});
    }
  }
  if (subtitles.empty()) return;
  recording.subtitles = std::make_unique<headless::SubtitleWriter>(window, std::move(subtitles));
  host.AddRecorder(*recording.subtitles);
  if (recording.video) recording.video->CarrySubtitles(std::move(streams));
}

// Finds ffmpeg for a video and checks every output path, before anything is made.
bool CheckOutputs(const headless::CaptureOptions& options, const hostcommon::OutputFiles& files,
                  Recording& recording) {
  if (options.videoPath) {
    const char* path = std::getenv("PATH");
    recording.ffmpeg = hostcommon::FindOnPath("ffmpeg", path ? path : "");
    if (!recording.ffmpeg) {
      Say("--video needs ffmpeg, which is not on PATH as an executable file "
          "(on Debian: apt-get install ffmpeg)");
      return false;
    }
  }
  const std::vector<std::string> faults = files.Check();
  for (const std::string& fault : faults) CannotWrite(fault);
  return faults.empty();
}

// How long ffmpeg may take no frame before it is stopped: DRELVANOMIRA_FFMPEG_STALL seconds
// (1 to 3600) where a slow machine needs more, else VideoWriter's 30 s.
std::chrono::milliseconds FfmpegStall() {
  const char* text = std::getenv("DRELVANOMIRA_FFMPEG_STALL");
  char* end = nullptr;
  const long seconds = text != nullptr ? std::strtol(text, &end, 10) : 0;
  if (text == nullptr || *text == '\0' || *end != '\0' || seconds < 1 || seconds > 3600)
    return headless::VideoWriter::kStall;
  return std::chrono::seconds(seconds);
}

screen::Machine::Options MachineOptions(const headless::CaptureOptions& options) {
  screen::Machine::Options machineOptions;
  machineOptions.clockStart = options.clockStart;
  machineOptions.seed = options.seed;
  return machineOptions;
}

// Opens a recorder for each output asked for, on its temporary, and adds it to the host; false
// with `fault` ("path: reason") when a file cannot be opened.
bool SetUpRecorders(const headless::CaptureOptions& options,
                    const screen::Machine::Options& machineOptions,
                    const hostcommon::OutputFiles& files, headless::HeadlessHost& host,
                    Recording& recording, std::string& fault) {
  const headless::RecordingWindow& window = options.window;
  const OutputIndex& at = recording.at;
  std::vector<headless::ShotRequest> shots = options.shots;
  for (std::size_t i = 0; i < shots.size(); ++i) shots[i].writeTo = files.WritePath(at.shots[i]);
  recording.shots = std::make_unique<headless::ShotWriter>(std::move(shots));
  host.AddRecorder(*recording.shots);
  std::string reason;
  if (at.trace) {
    recording.trace.reset(std::fopen(files.WritePath(*at.trace).c_str(), "we"));
    if (!recording.trace) {
      fault = files.Target(*at.trace) + ": " + std::strerror(errno);
      return false;
    }
    recording.traceWriter = std::make_unique<headless::TraceWriter>(recording.trace.get());
    host.AddRecorder(*recording.traceWriter);
  }
  if (at.gif) {
    recording.gif = std::make_unique<headless::GifWriter>(window, options.gifMinDelay,
                                                          GifColoursOf(options, machineOptions));
    if (!recording.gif->Open(files.WritePath(*at.gif), files.Target(*at.gif), reason)) {
      fault = files.Target(*at.gif) + ": " + reason;
      return false;
    }
    host.AddRecorder(*recording.gif);
  }
  if (at.wav) {
    recording.wav = std::make_unique<headless::WavWriter>(window);
    if (!recording.wav->Open(files.WritePath(*at.wav), files.Target(*at.wav), reason)) {
      fault = files.Target(*at.wav) + ": " + reason;
      return false;
    }
    host.AddRecorder(*recording.wav);
  }
  if (at.video) {
    recording.video = std::make_unique<headless::VideoWriter>(
        window, *recording.ffmpeg, hostcommon::StopRequested, FfmpegStall());
    if (!recording.video->Open(files.Target(*at.video), files.WritePath(*at.video),
                               files.HelperPath(*at.video, 0), files.HelperPath(*at.video, 1),
                               reason)) {
      fault = files.Target(*at.video) + ": " + reason;
      return false;
    }
  }
  SetUpSubtitles(window, files, host, recording);
  if (recording.video) host.AddRecorder(*recording.video);
  if (isatty(STDERR_FILENO)) {
    recording.progress = std::make_unique<headless::ProgressMeter>(
        stderr, window, RunEnd(options, machineOptions), WallSeconds);
    host.AddRecorder(*recording.progress);
  }
  return true;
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

// Reports every output that could not be written; true when all were.
bool AllWritten(const headless::CaptureOptions& options, const Recording& recording) {
  bool ok = true;
  auto report = [&ok](const std::string& fault) {
    if (fault.empty()) return;
    CannotWrite(fault);
    ok = false;
  };
  for (const std::string& fault : recording.shots->errors()) report(fault);
  if (recording.trace) {
    std::FILE* trace = recording.trace.get();
    if (std::ferror(trace) || std::fflush(trace) != 0)
      report(*options.tracePath + ": " + std::strerror(errno != 0 ? errno : EIO));
  }
  if (recording.gif) report(recording.gif->error());
  if (recording.wav) report(recording.wav->error());
  if (recording.subtitles) report(recording.subtitles->error());
  if (recording.video) report(recording.video->error());
  return ok;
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
  Recording recording;
  AddOutputs(options, files, recording.at);
  if (!CheckOutputs(options, files, recording)) return 1;
  std::string fault;
  if (!files.Prepare(fault)) {
    CannotWrite(fault);
    return 1;
  }
  const screen::Machine::Options machineOptions = MachineOptions(options);
  headless::HeadlessHost host(options.keys, RunUntil(options, machineOptions, files));
  host.StopWhen(hostcommon::StopRequested);
  if (!SetUpRecorders(options, machineOptions, files, host, recording, fault)) {
    // A stop signal that cut short the opening of a pipe is the stop it is.
    if (hostcommon::StopRequested()) return Interrupted(files);
    CannotWrite(fault);
    return 1;
  }
  const headless::RunResult result = headless::RunHeadless(host, machineOptions, show::RunShow);
  if (hostcommon::StopRequested()) return Interrupted(files);
  if (!TimesReached(options, result.endTime)) return 2;
  const bool written = AllWritten(options, recording);
  recording.trace.reset();  // flushed above
  if (hostcommon::StopRequested()) return Interrupted(files);
  if (!written) return 1;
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
