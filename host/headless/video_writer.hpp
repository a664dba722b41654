// Writes frames and sound together as a video by piping raw 8-bit paletted frames to ffmpeg.
//
// The picture runs at 60 frames a second of show time: frame k shows, at window.from + k/60 s,
// the frame last presented at or before that moment; the last frame is the last one before the
// window's end. ffmpeg scales the frames 2x nearest-neighbour before its colour conversion, so
// each 2x2 block of the 4:2:0 chroma covers exactly one screen pixel and colours do not bleed. The
// sound is the WAV recording of the same window (WavWriter), written to a helper file and joined
// with the encoded picture (the other helper file) by a second ffmpeg run at the end. .mp4 gets
// H.264 and AAC, .webm VP9 and Opus. Subtitle files (WebVTT) given to CarrySubtitles are joined
// in too, one stream each with its language tag: mov_text in .mp4, the WebVTT itself in .webm.
// Every path reaches ffmpeg as a file: URL, so no name is
// taken for an option or a protocol.
//
// ffmpeg is watched: it runs in its own process group, with its messages read as they come while
// frames are sent and while it is waited for (a fault quotes the line naming the error, else
// its last); one that takes no frame, or does not end once its input has, for `stall` of the
// time it could run (a freeze of the whole tool does not count) is killed with a fault saying
// so; one that ends without writing anything is a fault; `stop` (the stop signals' flag) is checked
// while waiting on it, and a stop kills it at once. A writer destroyed before the run's end kills
// and reaps it. The files themselves are the caller's: it removes them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/child_process.hpp"
#include "host/common/message_tail.hpp"
#include "host/common/output_target.hpp"
#include "host/headless/recorder.hpp"
#include "host/headless/recording_window.hpp"
#include "host/headless/video_frames.hpp"
#include "host/headless/wav_writer.hpp"

namespace headless {

class VideoWriter : public Recorder {
 public:
  static constexpr int kScale = 2;
  static constexpr int kFrameRate = kVideoFrameRate;
  static constexpr int kPaletteBytes = 256 * 4;

  static constexpr std::chrono::seconds kStall{30};

  // `ffmpeg`: the program's path.
  VideoWriter(RecordingWindow window, std::string ffmpeg, std::function<bool()> stop = {},
              std::chrono::milliseconds stall = kStall);
  ~VideoWriter() override;
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // The two helper files the video is made from, beside it (they may exist: they are
  // overwritten): the encoded picture, as Matroska, and the sound, as WAV.
  struct Parts {
    std::string picture;
    std::string sound;
  };

  // Starts the encoder on a video (its name ending in .mp4 or .webm) made from `parts`; false
  // with `reason` when that fails.
  bool Open(const hostcommon::OutputTarget& video, const Parts& parts, std::string& reason);

  // A subtitle stream: a WebVTT file, complete by the time the run ends, and its language.
  struct Subtitles {
    std::string path;
    std::string_view language;  // ISO 639-2, as the containers tag it: "lit", "eng"
  };
  void CarrySubtitles(std::vector<Subtitles> streams) { subtitles_ = std::move(streams); }

  void OnPresent(const screen::Frame& frame) override;
  void OnTone(const screen::ToneEvent& tone) override { audio_.OnTone(tone); }
  void OnPalette(int attribute, screen::PaletteColor colour, screen::ShowTime t) override {
    audio_.OnPalette(attribute, colour, t);
  }
  void OnKey(const screen::KeyText& key, screen::ShowTime t) override { audio_.OnKey(key, t); }
  // Writes the last frames, finishes the sound and joins the two into the output.
  void OnEnd(screen::ShowTime t) override;

  // The first fault: "path: reason"; empty when all went well.
  const std::string& error() const { return error_; }
  std::int64_t framesWritten() const { return next_; }

 private:
  screen::ShowTime FrameTime(std::int64_t k) const;
  // Writes the frames whose time is before t, showing the screen as it is now.
  void WriteFramesBefore(screen::ShowTime t);
  // frame_ from pixels_ and palette_.
  void MakeFrame();
  void Fail(const std::string& reason);
  // Waits for `child` to end, reading its messages, within `limit` (none when zero) and while
  // `stop_` allows; false after a fault.
  bool Finish(hostcommon::ChildProcess& child, std::chrono::milliseconds limit, const char* doing);
  // The subtitle files' inputs, streams and codec, for the joining run's arguments.
  void AddSubtitleStreams(std::vector<std::string>& args) const;
  // Why ffmpeg says it failed, after ": "; empty when it said nothing.
  std::string LastWords() const;

  RecordingWindow window_;
  std::string ffmpeg_;
  std::function<bool()> stop_;
  std::chrono::milliseconds stall_;
  std::string path_, writePath_;
  Parts parts_;
  hostcommon::MessageTail said_;  // ffmpeg's last lines
  bool webm_ = false;
  std::vector<Subtitles> subtitles_;
  WavWriter audio_;
  hostcommon::ChildProcess encoder_;
  bool encoding_ = false;
  std::string error_;

  std::unique_ptr<screen::Framebuffer> pixels_;  // the screen as last presented
  screen::Palette palette_;
  bool changed_ = true;  // since frame_ was made
  // The frame as ffmpeg's 8-bit paletted raw video takes it: one byte per pixel, then a table of
  // 256 colours (0xAARRGGBB, in this machine's byte order); ffmpeg colours and scales it.
  std::vector<std::uint8_t> frame_;
  std::int64_t next_ = 0;  // the next frame to write
};

}  // namespace headless
