// drelvanomira-capture: runs the show headless, as fast as the CPU allows, with scripted keys,
// and writes what it showed: PNG shots of chosen moments, a JSON Lines trace, an animated GIF,
// a WAV of the speaker and a video (through ffmpeg), the last three over --from..--until.
// Exit status: 0 the run ended as asked, 1 an output file could not be written (or ffmpeg is
// missing or failed), 2 bad arguments, 3 the show ran 900 s of show time without ending,
// 128 + the signal when SIGINT or SIGTERM stopped the run.
#include <unistd.h>

#include <cerrno>
#include <chrono>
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
#include "host/common/output_path.hpp"
#include "host/common/stop_signals.hpp"
#include "host/headless/capture_options.hpp"
#include "host/headless/gif_writer.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/progress_meter.hpp"
#include "host/headless/run.hpp"
#include "host/headless/shot_writer.hpp"
#include "host/headless/trace_writer.hpp"
#include "host/headless/video_writer.hpp"
#include "host/headless/wav_writer.hpp"
#include "show/run_show.hpp"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

void CannotWrite(const std::string& path, const std::string& reason) {
  std::fprintf(stderr, "drelvanomira-capture: cannot write %s: %s\n", path.c_str(), reason.c_str());
}

// Fails early, before anything is opened, on the first output path that cannot be written.
bool CheckOutputPaths(const headless::CaptureOptions& options) {
  std::vector<std::string> paths;
  for (const auto& shot : options.shots) paths.push_back(shot.path);
  for (const auto* path : {&options.tracePath, &options.gifPath, &options.wavPath})
    if (*path) paths.push_back(**path);
  if (options.videoPath) {
    paths.push_back(*options.videoPath);
    for (std::string& helper : headless::VideoWriter::HelperFiles(*options.videoPath))
      paths.push_back(std::move(helper));
  }
  for (const std::string& path : paths) {
    if (const auto fault = hostcommon::CheckOutputPath(path)) {
      CannotWrite(path, *fault);
      return false;
    }
  }
  return true;
}

// Creates a recorder with `args`, opens it on `path` and adds it to the host; null (with the
// fault reported) when the file cannot be written.
template <typename Writer, typename... Args>
std::unique_ptr<Writer> OpenWriter(headless::HeadlessHost& host, const std::string& path,
                                   Args&&... args) {
  auto writer = std::make_unique<Writer>(std::forward<Args>(args)...);
  std::string reason;
  if (!writer->Open(path, reason)) {
    CannotWrite(path, reason);
    return nullptr;
  }
  host.AddRecorder(*writer);
  return writer;
}

// The show time at which this run will end: the same run without recorders (runs are
// deterministic, and a bare run takes a few milliseconds of wall time).
screen::ShowTime RunEnd(const headless::CaptureOptions& options,
                        const screen::Machine::Options& machineOptions) {
  headless::HeadlessHost host(options.keys, options.window.until);
  return headless::RunHeadless(host, machineOptions, show::RunShow).endTime;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The outputs of one run and the recorders that write them.
struct Recording {
  std::optional<std::string> ffmpeg;  // for --video
  std::unique_ptr<std::FILE, FileCloser> trace;
  std::unique_ptr<headless::ShotWriter> shots;
  std::unique_ptr<headless::TraceWriter> traceWriter;
  std::unique_ptr<headless::GifWriter> gif;
  std::unique_ptr<headless::WavWriter> wav;
  std::unique_ptr<headless::VideoWriter> video;
  std::unique_ptr<headless::ProgressMeter> progress;
};

// The exit status when the tool ends here: a fault (2), --help or --version (0).
std::optional<int> ReadOptions(int argc, char** argv,
                               std::optional<headless::CaptureOptions>& options) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  options = headless::ParseCaptureOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "drelvanomira-capture: %s\n%s\n", error.c_str(), headless::kCaptureUsage);
    return 2;
  }
  if (options->help) {
    std::printf("%s\n", headless::kCaptureHelp);
    return 0;
  }
  if (options->version) {
    std::printf("drelvanomira-capture %s\n", drelvanomira::kVersion);
    return 0;
  }
  return std::nullopt;
}

// Finds ffmpeg for a video and makes sure the shots and the trace can be written, before the run.
bool CheckOutputs(const headless::CaptureOptions& options, Recording& recording) {
  std::optional<std::string>& ffmpeg = recording.ffmpeg;
  if (options.videoPath) {
    const char* path = std::getenv("PATH");
    ffmpeg = hostcommon::FindOnPath("ffmpeg", path ? path : "");
    if (!ffmpeg) {
      std::fprintf(stderr,
                   "drelvanomira-capture: --video needs ffmpeg, which is not on PATH "
                   "(on Debian: apt-get install ffmpeg)\n");
      return false;
    }
  }
  if (!CheckOutputPaths(options)) return false;
  std::unique_ptr<std::FILE, FileCloser>& trace = recording.trace;
  if (options.tracePath) {
    trace.reset(std::fopen(options.tracePath->c_str(), "w"));
    if (!trace) {
      CannotWrite(*options.tracePath, std::strerror(errno));
      return false;
    }
  }
  return true;
}

screen::Machine::Options MachineOptions(const headless::CaptureOptions& options) {
  screen::Machine::Options machineOptions;
  machineOptions.clockStart = options.clockStart;
  machineOptions.seed = options.seed;
  return machineOptions;
}

// Opens a recorder for each output asked for and adds it to the host; false (with the fault
// reported) when a file cannot be written.
bool SetUpRecorders(const headless::CaptureOptions& options,
                    const screen::Machine::Options& machineOptions, headless::HeadlessHost& host,
                    Recording& recording) {
  const headless::RecordingWindow& window = options.window;
  recording.shots = std::make_unique<headless::ShotWriter>(options.shots);
  host.AddRecorder(*recording.shots);
  if (recording.trace) {
    recording.traceWriter = std::make_unique<headless::TraceWriter>(recording.trace.get());
    host.AddRecorder(*recording.traceWriter);
  }
  if (options.gifPath) {
    recording.gif =
        OpenWriter<headless::GifWriter>(host, *options.gifPath, window, options.gifMinDelay);
    if (!recording.gif) return false;
  }
  if (options.wavPath) {
    recording.wav = OpenWriter<headless::WavWriter>(host, *options.wavPath, window);
    if (!recording.wav) return false;
  }
  if (options.videoPath) {
    recording.video =
        OpenWriter<headless::VideoWriter>(host, *options.videoPath, window, *recording.ffmpeg);
    if (!recording.video) return false;
  }
  if (isatty(STDERR_FILENO)) {
    recording.progress = std::make_unique<headless::ProgressMeter>(
        stderr, window, RunEnd(options, machineOptions), WallSeconds);
    host.AddRecorder(*recording.progress);
  }
  return true;
}

// Reports every output that could not be written (exit 1), else a show stopped by the time
// limit (exit 3); 0 when the run ended as asked.
int Report(const headless::CaptureOptions& options, const Recording& recording,
           const headless::RunResult& result) {
  int status = 0;
  auto report = [&status](const std::string& fault) {
    if (fault.empty()) return;
    std::fprintf(stderr, "drelvanomira-capture: cannot write %s\n", fault.c_str());
    status = 1;
  };
  report(recording.shots->error());
  if (recording.trace &&
      (std::fflush(recording.trace.get()) != 0 || std::ferror(recording.trace.get())))
    report(*options.tracePath + ": " + std::strerror(errno));
  if (recording.gif) report(recording.gif->error());
  if (recording.wav) report(recording.wav->error());
  if (recording.video) report(recording.video->error());
  if (status != 0) return status;
  if (result.ending == headless::Ending::LimitReached) {
    std::fprintf(stderr,
                 "drelvanomira-capture: the show ran 900 s of show time without ending; "
                 "stopped (give it keys with --keys, or a time with --until)\n");
    return 3;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<headless::CaptureOptions> options;
  if (const std::optional<int> status = ReadOptions(argc, argv, options)) return *status;
  Recording recording;
  if (!CheckOutputs(*options, recording)) return 1;
  const screen::Machine::Options machineOptions = MachineOptions(*options);
  hostcommon::InstallStopSignals();
  headless::HeadlessHost host(options->keys, options->window.until);
  host.StopWhen(hostcommon::StopRequested);
  if (!SetUpRecorders(*options, machineOptions, host, recording)) return 1;
  const headless::RunResult result = headless::RunHeadless(host, machineOptions, show::RunShow);
  if (result.ending == headless::Ending::Interrupted) {
    // The recorders were not finished; the video's helper files go with its writer.
    std::fprintf(stderr, "drelvanomira-capture: interrupted by %s\n",
                 hostcommon::SignalName(hostcommon::StopSignal()).c_str());
    return 128 + hostcommon::StopSignal();
  }
  return Report(*options, recording, result);
}
