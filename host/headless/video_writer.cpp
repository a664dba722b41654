// The video recorder: 60 Hz frames piped to ffmpeg as 8-bit paletted pixels, each frame with its
// palette, which ffmpeg colours and scales 2x (each pixel a 2x2 block); the sound joined at the
// end.
#include "host/headless/video_writer.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include "host/common/glosses.hpp"
#include "screen/palette.hpp"

namespace headless {
namespace {

bool EndsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Options for ffmpeg: its own process group, so a terminal's Ctrl+C reaches the tool alone,
// which then stops it; its messages read as they come into `said`, for the fault that quotes
// them.
hostcommon::ChildProcess::Options FfmpegOptions(bool feedInput, hostcommon::MessageTail& said) {
  hostcommon::ChildProcess::Options options;
  options.feedInput = feedInput;
  options.ownProcessGroup = true;
  options.err = hostcommon::ChildProcess::Output::Capture;
  options.heard = [&said](hostcommon::ChildProcess::Stream, std::string_view text) {
    said.Add(text);
  };
  return options;
}

// Where the encoding ffmpeg reads the frames: its standard input, which the writer feeds.
constexpr const char* kFramesIn = "pipe:0";

// A path as ffmpeg reads it: a file, whatever the name looks like ("-i.mp4", "pipe:1.mp4").
std::string FileUrl(const std::string& path) {
  return "file:" + path;
}

}  // namespace

VideoWriter::VideoWriter(RecordingWindow window, std::string ffmpeg, std::function<bool()> stop,
                         std::chrono::milliseconds stall)
    : window_(window),
      ffmpeg_(std::move(ffmpeg)),
      stop_(std::move(stop)),
      stall_(stall),
      audio_(window),
      pixels_(std::make_unique<screen::Framebuffer>()),
      frame_(screen::kPixels + kPaletteBytes) {}

VideoWriter::~VideoWriter() {
  if (encoding_) {
    encoder_.Kill(SIGKILL);
    encoder_.Wait();
  }
}

bool VideoWriter::Open(const hostcommon::OutputTarget& video, const Parts& parts,
                       std::string& reason) {
  path_ = video.name();
  writePath_ = video.writePath();
  webm_ = EndsWith(path_, ".webm");
  parts_ = parts;
  // The sound's faults name the video.
  if (!audio_.Open(video.Beside(parts_.sound), reason)) return false;
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", screen::kWidth, screen::kHeight);
  // The palette is applied first (scaling paletted pixels directly rounds some colours by one),
  // then nearest-neighbour scaling repeats each pixel; the frame is 24-bit RGB before the
  // encoder's own colour conversion, as it was when the frames were scaled here.
  char scale[80];
  std::snprintf(scale, sizeof scale, "format=rgb24,scale=iw*%d:ih*%d:flags=neighbor,format=rgb24",
                kScale, kScale);
  std::vector<std::string> args = {ffmpeg_,       "-hide_banner",
                                   "-nostdin",    "-loglevel",
                                   "error",       "-y",
                                   "-f",          "rawvideo",
                                   "-pix_fmt",    "pal8",
                                   "-video_size", size,
                                   "-framerate",  std::to_string(kFrameRate),
                                   "-i",          kFramesIn,
                                   "-vf",         scale};
  if (webm_)
    args.insert(args.end(), {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
                             "-row-mt", "1", "-b:v", "0", "-crf", "30"});
  else
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18"});
  args.insert(args.end(), {"-pix_fmt", "yuv420p", "-f", "matroska", FileUrl(parts_.picture)});
  if (!encoder_.Start(args, FfmpegOptions(true, said_), reason)) {
    reason = ffmpeg_ + ": " + reason;
    return false;
  }
  encoding_ = true;
  return true;
}

void VideoWriter::MakeFrame() {
  std::uint8_t* out = frame_.data();
  const std::uint8_t* in = pixels_->data();
  for (int i = 0; i < screen::kPixels; ++i) out[i] = in[i] & 15;  // as Palette::Get counts them
  // Every entry's value is the RGBA path's pixel with red and blue swapped: 0xAARRGGBB.
  std::uint32_t table[kPaletteBytes / 4] = {};
  for (int a = 0; a < screen::kAttributes; ++a) {
    const screen::Rgb8 c = screen::ToRgb8(palette_.Get(a));
    table[a] = 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
  }
  std::memcpy(out + screen::kPixels, table, sizeof table);
}

screen::ShowTime VideoWriter::FrameTime(std::int64_t k) const {
  return window_.from + VideoFrameOffset(k);
}

void VideoWriter::WriteFramesBefore(screen::ShowTime t) {
  while (encoding_ && FrameTime(next_) < t) {
    if (changed_) {
      MakeFrame();
      changed_ = false;
    }
    if (!encoder_.Write(frame_.data(), frame_.size(), stall_, stop_)) {
      const int fault = errno;
      if (fault == EINTR) {
        Fail("interrupted");
      } else if (fault == ETIMEDOUT) {
        Fail("ffmpeg took no frame for " + std::to_string(stall_.count() / 1000) +
             " s; stopped it");
      } else {
        // It went away: what it said, and how it ended, tell why (a full disk, say).
        encoding_ = false;
        Finish(encoder_, stall_, "encoding the frames");
        if (error_.empty()) Fail("ffmpeg stopped taking frames" + LastWords());
      }
      return;
    }
    ++next_;
  }
}

void VideoWriter::OnPresent(const screen::Frame& frame) {
  audio_.OnPresent(frame);
  WriteFramesBefore(window_.EndOf(frame.time));
  *pixels_ = frame.pixels;
  palette_ = frame.palette;
  changed_ = true;
}

std::string VideoWriter::LastWords() const {
  const std::string reason = said_.Reason();
  return reason.empty() ? "" : ": " + reason;
}

bool VideoWriter::Finish(hostcommon::ChildProcess& child, std::chrono::milliseconds limit,
                         const char* doing) {
  child.CloseInput();
  const std::optional<hostcommon::ExitStatus> status = child.Await(limit, stop_);
  if (!status) {
    const int fault = errno;
    child.Kill(SIGKILL);
    child.Wait();
    if (fault == EINTR)
      Fail("interrupted");
    else
      Fail(std::string("ffmpeg did not end for ") + std::to_string(limit.count() / 1000) +
           " s after its input ended; stopped it");
    return false;
  }
  if (!status->Succeeded()) {
    Fail(std::string("ffmpeg failed ") + doing + " (" + status->Text() + ")" + LastWords());
    return false;
  }
  return true;
}

void VideoWriter::OnEnd(screen::ShowTime t) {
  audio_.OnEnd(t);
  if (!encoding_) return;
  const screen::ShowTime end = window_.EndOf(t);
  WriteFramesBefore(end);
  if (next_ == 0) WriteFramesBefore(FrameTime(0) + 1);  // a window too short for a frame: one
  if (!encoding_) return;
  encoding_ = false;
  if (!Finish(encoder_, stall_, "encoding the frames")) return;
  if (!audio_.error().empty()) {
    if (error_.empty()) error_ = audio_.error();
    return;
  }
  said_.Clear();
  std::vector<std::string> args = {ffmpeg_, "-hide_banner", "-nostdin", "-loglevel",
                                   "error", "-y",           "-i",       FileUrl(parts_.picture)};
  // Opus starts with the encoder's delay, 312 samples (6.5 ms at 48 kHz) that players skip; its
  // first packet would come 6.5 ms before the sound, and WebM's muxer, which keeps times from
  // going negative, would then start the picture and the captions 7 ms late. The sound read
  // 6.5 ms later puts that packet at 0: every stream starts at 0, and the first sample heard is
  // still the first sample at show time 0.
  if (webm_) args.insert(args.end(), {"-itsoffset", "0.0065"});
  args.insert(args.end(),
              {"-i", FileUrl(parts_.sound), "-map", "0:v:0", "-map", "1:a:0", "-c:v", "copy"});
  AddSubtitleStreams(args);
  if (webm_)
    args.insert(args.end(), {"-c:a", "libopus", "-b:a", "128k", "-f", "webm"});
  else
    args.insert(args.end(),
                {"-c:a", "aac", "-b:a", "160k", "-movflags", "+faststart", "-f", "mp4"});
  args.push_back(FileUrl(writePath_));
  hostcommon::ChildProcess mux;
  std::string reason;
  if (!mux.Start(args, FfmpegOptions(false, said_), reason)) {
    Fail(ffmpeg_ + ": " + reason);
    return;
  }
  // Joining copies the picture and encodes the sound: no limit but the stop signals.
  if (!Finish(mux, std::chrono::milliseconds(0), "joining the picture and the sound")) return;
  struct stat info {};
  if (stat(writePath_.c_str(), &info) != 0 || info.st_size == 0)
    Fail("ffmpeg ended successfully but wrote nothing");
}

void VideoWriter::AddSubtitleStreams(std::vector<std::string>& args) const {
  // Inputs go before the first output option: these after the picture's and the sound's.
  std::vector<std::string> inputs, streams;
  for (std::size_t i = 0; i < subtitles_.size(); ++i) {
    inputs.insert(inputs.end(), {"-f", "webvtt", "-i", FileUrl(subtitles_[i].path)});
    streams.insert(streams.end(),
                   {"-map", std::to_string(i + 2) + ":s:0", "-metadata:s:s:" + std::to_string(i),
                    "language=" + std::string(subtitles_[i].language)});
  }
  if (subtitles_.empty()) return;
  const auto firstOutputOption = std::find(args.begin(), args.end(), "-map");
  args.insert(firstOutputOption, inputs.begin(), inputs.end());
  args.insert(args.end(), streams.begin(), streams.end());
  // The English stream is the default, for players that pick a stream without the viewer's
  // language to go by: the words on screen are already Lithuanian, so a viewer who needs the
  // captions to follow them needs the gloss. A Lithuanian reader who wants the sound's caption
  // picks the stream tagged lit.
  for (std::size_t i = 0; i < subtitles_.size(); ++i)
    args.insert(args.end(),
                {"-disposition:s:" + std::to_string(i),
                 subtitles_[i].language == hostcommon::kEnglish.iso639 ? "default" : "0"});
  // WebM keeps the cues' WebVTT text as it is; MP4 takes them as its own timed text.
  args.insert(args.end(), {"-c:s", webm_ ? "copy" : "mov_text"});
}

void VideoWriter::Fail(const std::string& reason) {
  if (error_.empty()) error_ = path_ + ": " + reason;
  if (encoding_) {
    encoding_ = false;
    encoder_.Kill(SIGKILL);
    encoder_.Wait();
  }
}

}  // namespace headless
