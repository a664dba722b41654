// Opening the capture run's recorders on their temporaries, and collecting their faults.
#include "host/headless/capture_recorders.hpp"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "host/common/child_process.hpp"
#include "host/common/glosses.hpp"
#include "host/common/stop_signals.hpp"
#include "host/headless/gif_colour_survey.hpp"
#include "host/headless/run.hpp"

namespace headless {
namespace {

using hostcommon::kCaptionLanguages;

// The video's helper files, by their place among its output's helpers: the encoded picture, the
// sound, then a subtitle file per caption language.
constexpr int kPictureHelper = 0;
constexpr int kSoundHelper = 1;
constexpr int kFirstSubtitleHelper = 2;

// Helpers are numbered without gaps, so passing the number of languages instead of a language
// gives the total helper count, which is how the constructor uses it. With two languages the
// subtitles are helpers 2 and 3, and SubtitleHelper(2) is 4, the count.
int SubtitleHelper(std::size_t language) {
  return kFirstSubtitleHelper + static_cast<int>(language);
}

// How long ffmpeg may take no frame before it is stopped: DRELVANOMIRA_FFMPEG_STALL seconds
// (1 to 3600) where a slow machine needs more, else VideoWriter's 30 s.
std::chrono::milliseconds FfmpegStall() {
  const char* text = std::getenv("DRELVANOMIRA_FFMPEG_STALL");
  char* end = nullptr;
  const long seconds = text != nullptr ? std::strtol(text, &end, 10) : 0;
  // The null test has to come first: without the variable, `end` is still null and must not be
  // read. The whole text has to be a number, so "90" gives 90 s while "90s" leaves `end` at the
  // "s" and gives the default. A number too large for long is clamped by strtol and fails the
  // upper bound.
  if (text == nullptr || *text == '\0' || *end != '\0' || seconds < 1 || seconds > 3600)
    return VideoWriter::kStall;
  return std::chrono::seconds(seconds);
}

// A steady clock, so setting the system time during a run does not disturb the progress meter.
// Only differences between two readings mean anything.
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

CaptureRecorders::CaptureRecorders(const CaptureOptions& options, hostcommon::OutputFiles& files)
    : options_(options), files_(files) {
  // Indices are kept in the order of options.shots, since Start pairs at_.shots[i] with shot i.
  for (const auto& shot : options.shots) at_.shots.push_back(files.Add(shot.path));
  if (options.tracePath) at_.trace = files.Add(*options.tracePath);
  if (options.gifPath) at_.gif = files.Add(*options.gifPath);
  if (options.wavPath) at_.wav = files.Add(*options.wavPath);
  if (options.videoPath)
    at_.video = files.Add(*options.videoPath, SubtitleHelper(kCaptionLanguages.size()));
  if (options.subtitlesPath)
    for (const std::string& path : SubtitlePaths(*options.subtitlesPath))
      at_.subtitles.push_back(files.Add(path));
}

CaptureRecorders::~CaptureRecorders() = default;

// Must have succeeded before Start when a video is asked for: StartVideo dereferences ffmpeg_
// without a check.
std::optional<std::string> CaptureRecorders::FindPrograms(const std::string& path) {
  if (!options_.videoPath) return std::nullopt;
  ffmpeg_ = hostcommon::FindOnPath("ffmpeg", path);
  if (ffmpeg_) return std::nullopt;
  return "--video needs ffmpeg, which is not on PATH as an executable file (on Debian: apt-get "
         "install ffmpeg)";
}

// `show` can run twice in here, once for the GIF's colours and once for the progress total, before
// the host's own run, so it must be repeatable with the same result. When this returns false, the
// recorders opened before the fault have already been added to `host`.
bool CaptureRecorders::Start(HeadlessHost& host, const screen::Machine::Options& machine,
                             const std::function<void()>& show, std::string& fault) {
  std::vector<ShotRequest> shots = options_.shots;
  for (std::size_t i = 0; i < shots.size(); ++i) shots[i].output = files_.For(at_.shots[i]);
  shots_ = std::make_unique<ShotWriter>(std::move(shots));
  host.AddRecorder(*shots_);
  if (!StartTrace(host, fault)) return false;
  std::string reason;
  if (at_.gif) {
    gif_ = std::make_unique<GifWriter>(options_.window, options_.gifMinDelay,
                                       GifColoursOf(machine, show));
    if (!gif_->Open(files_.For(*at_.gif), reason)) {
      fault = files_.Target(*at_.gif) + ": " + reason;
      return false;
    }
    host.AddRecorder(*gif_);
  }
  if (at_.wav) {
    wav_ = std::make_unique<WavWriter>(options_.window);
    if (!wav_->Open(files_.For(*at_.wav), reason)) {
      fault = files_.Target(*at_.wav) + ": " + reason;
      return false;
    }
    host.AddRecorder(*wav_);
  }
  // The video has to exist before StartSubtitles, which hands it the subtitle streams. StartVideo
  // therefore only opens it, and it is added to the host after the subtitles.
  if (!StartVideo(fault)) return false;
  StartSubtitles(host);
  if (video_) host.AddRecorder(*video_);
  if (isatty(STDERR_FILENO)) {
    // The same keys and end limit as the recorded run, so that its end time is the right total.
    // This extra run is spent only when there is a terminal to show progress on.
    HeadlessHost bare(options_.keys, options_.window.until);
    const screen::ShowTime end = RunHeadless(bare, machine, show).endTime;
    progress_ = std::make_unique<ProgressMeter>(stderr, options_.window, end, WallSeconds);
    host.AddRecorder(*progress_);
  }
  return true;
}

bool CaptureRecorders::StartTrace(HeadlessHost& host, std::string& fault) {
  if (!at_.trace) return true;
  // The "e" closes the file on exec, so a child program such as ffmpeg does not inherit it.
  trace_.reset(std::fopen(files_.WritePath(*at_.trace).c_str(), "we"));
  if (!trace_) {
    fault = files_.Target(*at_.trace) + ": " + std::strerror(errno);
    return false;
  }
  traceWriter_ = std::make_unique<TraceWriter>(trace_.get());
  host.AddRecorder(*traceWriter_);
  return true;
}

bool CaptureRecorders::StartVideo(std::string& fault) {
  if (!at_.video) return true;
  video_ = std::make_unique<VideoWriter>(options_.window, *ffmpeg_, hostcommon::StopRequested,
                                         FfmpegStall());
  const VideoWriter::Parts parts{files_.HelperPath(*at_.video, kPictureHelper),
                                 files_.HelperPath(*at_.video, kSoundHelper)};
  std::string reason;
  if (!video_->Open(files_.For(*at_.video), parts, reason)) {
    fault = files_.Target(*at_.video) + ": " + reason;
    return false;
  }
  return true;
}

// The subtitle files of the run: those asked for, and the video's own (one caption at a time, as
// MP4's timed text shows them); the video is told of its. Added before the video, so that they
// are written when it joins them in at the end.
void CaptureRecorders::StartSubtitles(HeadlessHost& host) {
  std::vector<SubtitleFile> subtitles;
  std::vector<VideoWriter::Subtitles> streams;
  // One language can give two files, one asked for and one for the video. With two languages,
  // --video alone makes two files and two streams; --subtitles as well makes four files and still
  // two streams.
  for (std::size_t i = 0; i < kCaptionLanguages.size(); ++i) {
    if (!at_.subtitles.empty())
      subtitles.push_back({files_.For(at_.subtitles[i]), kCaptionLanguages[i]});
    if (at_.video) {
      const std::string& helper = files_.HelperPath(*at_.video, SubtitleHelper(i));
      subtitles.push_back({files_.For(*at_.video).Beside(helper), kCaptionLanguages[i], true});
      streams.push_back({helper, kCaptionLanguages[i].iso639});
    }
  }
  if (subtitles.empty()) return;
  subtitles_ = std::make_unique<SubtitleWriter>(options_.window, std::move(subtitles));
  host.AddRecorder(*subtitles_);
  if (video_) video_->CarrySubtitles(std::move(streams));
}

GifColours CaptureRecorders::GifColoursOf(const screen::Machine::Options& machine,
                                          const std::function<void()>& show) const {
  // If a stop signal ends this run early, the table comes from the presents seen so far, or from
  // the last palette before the window if none fell within it.
  HeadlessHost host(options_.keys, options_.window.until);
  host.StopWhen(hostcommon::StopRequested);
  GifColourSurvey survey(options_.window);
  host.AddRecorder(survey);
  RunHeadless(host, machine, show);
  return survey.Colours();
}

// Needs Start to have been called, even if it failed: shots_ is used unchecked, and Start creates
// it before any step that can fail. The other recorders may be null and are then skipped.
std::vector<std::string> CaptureRecorders::Finish() {
  std::vector<std::string> faults;
  auto report = [&faults](const std::string& fault) {
    if (!fault.empty()) faults.push_back(fault);
  };
  for (const std::string& fault : shots_->errors()) report(fault);
  if (trace_) {
    std::FILE* trace = trace_.get();
    // ferror catches a write that failed during the run, and fflush one that fails on the data
    // still buffered. EIO stands in for an errno of 0, which would otherwise be worded as a
    // success.
    if (std::ferror(trace) || std::fflush(trace) != 0)
      report(*options_.tracePath + ": " + std::strerror(errno != 0 ? errno : EIO));
  }
  if (gif_) report(gif_->error());
  if (wav_) report(wav_->error());
  if (subtitles_) report(subtitles_->error());
  if (video_) report(video_->error());
  // traceWriter_ still holds the raw pointer to this file, so nothing may be traced from here on.
  trace_.reset();  // flushed above
  return faults;
}

}  // namespace headless
