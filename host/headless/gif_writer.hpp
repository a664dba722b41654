// Writes the presented frames as an animated GIF (16 colours at most a frame, looping).
//
// The first frame is the whole screen as it was at the window's start; each later frame stores
// only the rectangle whose shown colours changed, over the last one ("do not dispose"), its
// pixels that kept their colour written as transparent or as that colour, whichever makes the
// longer strings for the encoder (gif_frame_planner.hpp, lzw_encoder.hpp). A frame of few
// colours carries a compact table of them; one of 16 takes its palette, which needs no table of
// its own when it is the global one, or the global one with its other colours added after it
// (gif_file.hpp). A GIF colour table does not recolour earlier frames' pixels, so a palette
// change re-stores every pixel whose colour it changed; a present that changes nothing shown
// lengthens the frame before it (a 1x1 frame that changes nothing where that delay is full).
//
// Delays follow show time in centiseconds without drift: a frame's delay is round(end cs) -
// round(start cs), counted from the window's start, the last frame's ending with the window.
// A frame that would last less than `minDelayCs` merges into the next one (its picture is never
// shown; the next is shown from its start), because browsers show frames of 0 or 1 cs for
// 10 cs. A still longer than a GIF delay can hold (655.35 s) continues in 1x1 frames.
//
// Each frame is written to the file once it is encoded, after the global colour table, which is
// given before the recording starts (gif_colour_survey.hpp chooses it from a run of the same
// show; the default palette when none is given). So a recording of any length takes the same
// memory: the pictures of two frames, the encoder's dictionary and a small write buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/common/output_target.hpp"
#include "host/headless/gif_file.hpp"
#include "host/headless/gif_frame_planner.hpp"
#include "host/headless/lzw_encoder.hpp"
#include "host/headless/recorder.hpp"
#include "host/headless/recording_window.hpp"

namespace headless {

class GifWriter : public Recorder {
 public:
  explicit GifWriter(RecordingWindow window, int minDelayCs = 2, GifColours colours = {});
  ~GifWriter() override;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // Creates the file; false with `reason` when it cannot be written.
  bool Open(const std::string& path, std::string& reason) {
    return Open(hostcommon::OutputTarget(path), reason);
  }
  // Writes to the output's write path (a temporary, say), naming it by its name in faults.
  bool Open(const hostcommon::OutputTarget& output, std::string& reason);

  void OnPresent(const screen::Frame& frame) override;
  // Writes the last frame and closes the file.
  void OnEnd(screen::ShowTime t) override;

  // The first fault while writing: "path: reason"; empty when all went well.
  const std::string& error() const { return error_; }
  std::int64_t framesWritten() const { return framesWritten_; }

 private:
  struct Picture {
    screen::Framebuffer pixels{};
    screen::Palette palette;
    bool taken = false;  // it holds a present: the next one need only copy the rows it changed

    // Takes the picture `frame` shows: the rows it says were drawn since the last present, which
    // this picture is, or all of them at first.
    void Take(const screen::Frame& frame);
  };

  std::int64_t Centis(screen::ShowTime t) const;
  void WriteHeld(std::int64_t endCs);
  // The next frame: the held picture's changes over what the GIF shows, for `delayCs`.
  void AddFrame(int delayCs);
  void Fail(const std::string& reason);

  RecordingWindow window_;
  int minDelayCs_;
  GifColours colours_;
  std::string path_;
  int fd_ = -1;
  std::string error_;

  // The screen as last presented before the window began (all 0, default palette, at first).
  std::unique_ptr<Picture> before_;
  // The frame waiting for its delay, which the next present or the end decides, and the
  // centisecond it is shown from; null until the window has begun.
  std::unique_ptr<Picture> held_;
  std::int64_t heldStartCs_ = 0;
  GifFramePlanner planner_;
  GifFramePlan plan_;
  LzwEncoder encoder_;
  std::vector<std::uint8_t> data_;  // the frame being encoded
  GifFile file_;
  double codes_ = 0, pixels_ = 0;  // the codes and the pixels of the frames so far
  std::int64_t framesWritten_ = 0;
};

}  // namespace headless
