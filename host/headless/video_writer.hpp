// Writes frames and sound together as a video by piping raw 8-bit paletted frames to ffmpeg.
//
// The picture runs at 60 frames a second of show time: frame k shows, at window.from + k/60 s,
// the frame last presented at or before that moment; the last frame is the last one before the
// window's end. ffmpeg scales the frames 2x nearest-neighbour before its colour conversion, so
// each 2x2 block of the 4:2:0 chroma covers exactly one screen pixel and colours do not bleed. The
// sound is the WAV recording of the same window (WavWriter), written to a file beside the
// output and joined with the encoded picture by a second ffmpeg run at the end; both helper
// files are removed afterwards. .mp4 gets H.264 and AAC, .webm VP9 and Opus. ffmpeg runs in
// its own process group; a writer destroyed before the run's end (an interrupted run) stops and
// reaps it and removes the helper files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/common/child_process.hpp"
#include "host/headless/recorder.hpp"
#include "host/headless/recording_window.hpp"
#include "host/headless/wav_writer.hpp"

namespace headless {

class VideoWriter : public Recorder {
 public:
  static constexpr int kScale = 2;
  static constexpr int kFrameRate = 60;
  static constexpr int kPaletteBytes = 256 * 4;

  // `ffmpeg`: the program's path.
  VideoWriter(RecordingWindow window, std::string ffmpeg);
  ~VideoWriter() override;
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // The files written beside `path` while recording, removed at the end.
  static std::vector<std::string> HelperFiles(const std::string& path);

  // Checks that `path` (ending in .mp4 or .webm) and its helper files can be written and starts
  // the encoder; false with `reason` when that fails.
  bool Open(const std::string& path, std::string& reason);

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
  void RemoveHelperFiles();

  RecordingWindow window_;
  std::string ffmpeg_;
  std::string path_, videoPart_, audioPart_;
  bool webm_ = false;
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
