// The video recorder: 60 Hz frames piped to ffmpeg as 8-bit paletted pixels, each frame with its
// palette, which ffmpeg colours and scales 2x (each pixel a 2x2 block); the sound joined at the
// end.
#include "host/headless/video_writer.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "host/common/output_path.hpp"
#include "screen/palette.hpp"

namespace headless {
namespace {

bool EndsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Options for ffmpeg: its own process group, so a terminal's Ctrl+C reaches the tool alone,
// which then stops it.
hostcommon::ChildProcess::Options FfmpegOptions(bool feedInput) {
  hostcommon::ChildProcess::Options options;
  options.feedInput = feedInput;
  options.ownProcessGroup = true;
  return options;
}

}  // namespace

VideoWriter::VideoWriter(RecordingWindow window, std::string ffmpeg)
    : window_(window),
      ffmpeg_(std::move(ffmpeg)),
      audio_(window),
      pixels_(std::make_unique<screen::Framebuffer>()),
      frame_(screen::kPixels + kPaletteBytes) {}

VideoWriter::~VideoWriter() {
  if (encoding_) {
    encoder_.Kill(SIGKILL);
    encoder_.Wait();
    RemoveHelperFiles();
  }
}

std::vector<std::string> VideoWriter::HelperFiles(const std::string& path) {
  return {path + ".video-part", path + ".audio-part.wav"};
}

bool VideoWriter::Open(const std::string& path, std::string& reason) {
  path_ = path;
  webm_ = EndsWith(path, ".webm");
  const std::vector<std::string> helpers = HelperFiles(path);
  videoPart_ = helpers[0];
  audioPart_ = helpers[1];
  for (const std::string& p : {path, videoPart_}) {
    if (auto fault = hostcommon::CheckOutputPath(p)) {
      reason = *fault;
      return false;
    }
  }
  if (!audio_.Open(audioPart_, reason)) return false;
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", screen::kWidth, screen::kHeight);
  // The palette is applied first (scaling paletted pixels directly rounds some colours by one),
  // then nearest-neighbour scaling repeats each pixel; the frame is 24-bit RGB before the
  // encoder's own colour conversion, as it was when the frames were scaled here.
  char scale[80];
  std::snprintf(scale, sizeof scale, "format=rgb24,scale=iw*%d:ih*%d:flags=neighbor,format=rgb24",
                kScale, kScale);
  std::vector<std::string> args = {ffmpeg_,
                                   "-hide_banner",
                                   "-loglevel",
                                   "error",
                                   "-y",
                                   "-f",
                                   "rawvideo",
                                   "-pix_fmt",
                                   "pal8",
                                   "-video_size",
                                   size,
                                   "-framerate",
                                   std::to_string(kFrameRate),
                                   "-i",
                                   "pipe:0",
                                   "-vf",
                                   scale};
  if (webm_)
    args.insert(args.end(), {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
                             "-row-mt", "1", "-b:v", "0", "-crf", "30"});
  else
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18"});
  args.insert(args.end(), {"-pix_fmt", "yuv420p", "-f", "matroska", videoPart_});
  if (!encoder_.Start(args, FfmpegOptions(true), reason)) {
    reason = ffmpeg_ + ": " + reason;
    unlink(audioPart_.c_str());  // the video part is ffmpeg's, and it never started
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
  return window_.from + (k * screen::kNanosPerSecond + kFrameRate - 1) / kFrameRate;
}

void VideoWriter::WriteFramesBefore(screen::ShowTime t) {
  while (encoding_ && FrameTime(next_) < t) {
    if (changed_) {
      MakeFrame();
      changed_ = false;
    }
    if (!encoder_.Write(frame_.data(), frame_.size())) {
      Fail("ffmpeg stopped taking frames (" + std::string(std::strerror(errno)) + ")");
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

void VideoWriter::OnEnd(screen::ShowTime t) {
  audio_.OnEnd(t);
  if (!encoding_) return;
  const screen::ShowTime end = window_.EndOf(t);
  WriteFramesBefore(end);
  if (next_ == 0) WriteFramesBefore(FrameTime(0) + 1);  // a window too short for a frame: one
  if (!encoding_) return;
  encoding_ = false;
  const hostcommon::ExitStatus status = encoder_.Wait();
  if (!status.Succeeded()) {
    Fail("ffmpeg failed encoding the frames (" + status.Text() + ")");
    return;
  }
  if (!audio_.error().empty()) {
    error_ = audio_.error();
    RemoveHelperFiles();
    return;
  }
  std::vector<std::string> args = {ffmpeg_, "-hide_banner", "-loglevel", "error",    "-y",
                                   "-i",    videoPart_,     "-i",        audioPart_, "-map",
                                   "0:v:0", "-map",         "1:a:0",     "-c:v",     "copy"};
  if (webm_)
    args.insert(args.end(), {"-c:a", "libopus", "-b:a", "128k"});
  else
    args.insert(args.end(), {"-c:a", "aac", "-b:a", "160k", "-movflags", "+faststart"});
  args.push_back(path_);
  hostcommon::ChildProcess mux;
  std::string reason;
  if (!mux.Start(args, FfmpegOptions(false), reason)) {
    Fail(ffmpeg_ + ": " + reason);
    return;
  }
  const hostcommon::ExitStatus muxStatus = mux.Wait();
  RemoveHelperFiles();
  if (!muxStatus.Succeeded())
    Fail("ffmpeg failed joining the picture and the sound (" + muxStatus.Text() + ")");
}

void VideoWriter::Fail(const std::string& reason) {
  if (error_.empty()) error_ = path_ + ": " + reason;
  if (encoding_) {
    encoding_ = false;
    encoder_.Wait();
  }
  RemoveHelperFiles();
}

void VideoWriter::RemoveHelperFiles() {
  unlink(videoPart_.c_str());
  unlink(audioPart_.c_str());
}

}  // namespace headless
