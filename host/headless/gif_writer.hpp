// Writes the presented frames as an animated GIF (8-bit pixels, 16-colour tables, looping).
//
// The first frame is the whole screen as it was at the window's start, with the global colour
// table made from its palette; each later frame stores only the rectangle whose shown colours
// changed, over the last one ("do not dispose"), with pixels that kept their colour left
// transparent (an attribute the changed pixels do not use) so it packs small. A frame whose
// palette differs from the global table carries it as a local table. A GIF colour table does not
// recolour earlier frames' pixels, so a palette change re-stores every pixel whose colour it
// changed; a present that changes nothing shown still gets a 1x1 frame with its table.
//
// Delays follow show time in centiseconds without drift: a frame's delay is round(end cs) -
// round(start cs), counted from the window's start, the last frame's ending with the window.
// A frame that would last less than `minDelayCs` merges into the next one (its picture is never
// shown; the next is shown from its start), because browsers show frames of 0 or 1 cs for
// 10 cs. A still longer than a GIF delay can hold (655.35 s) continues in 1x1 frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/recorder.hpp"
#include "host/headless/recording_window.hpp"

struct GifFileType;

namespace headless {

class GifWriter : public Recorder {
 public:
  GifWriter(RecordingWindow window, int minDelayCs = 2);
  ~GifWriter() override;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // Creates the file; false with `reason` when it cannot be written.
  bool Open(const std::string& path, std::string& reason) { return Open(path, path, reason); }
  // Writes to `writePath` (a temporary, say), naming the file `name` in faults.
  bool Open(const std::string& writePath, const std::string& name, std::string& reason);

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
  };

  std::int64_t Centis(screen::ShowTime t) const;
  void WriteHeld(std::int64_t endCs);
  // A frame after the first: the rectangle whose shown colours changed.
  bool WriteChanges(const Picture& held, int delayCs);
  bool WriteHeader(const screen::Palette& palette);
  bool WriteImage(int left, int top, int width, int height, const std::uint8_t* rows,
                  const screen::Palette& palette, int transparent, int delayCs);
  void Fail(const std::string& reason);
  void Close();

  RecordingWindow window_;
  int minDelayCs_;
  std::string path_;
  GifFileType* gif_ = nullptr;
  std::string error_;

  // The screen as last presented before the window began (all 0, default palette, at first).
  std::unique_ptr<Picture> before_;
  // The frame waiting for its delay, which the next present or the end decides, and the
  // centisecond it is shown from; null until the window has begun.
  std::unique_ptr<Picture> held_;
  std::int64_t heldStartCs_ = 0;
  // What the GIF shows so far: the last frame's attributes and palette, and the attributes each
  // of its rows uses, a bit for each; the global table's palette.
  std::unique_ptr<Picture> shownPixels_;
  std::vector<unsigned> rowUse_;
  std::vector<int> changedRows_;  // the rows of the frame being written that were looked at
  screen::Palette global_;
  std::vector<std::uint8_t> rows_;  // the image being written
  std::int64_t framesWritten_ = 0;
};

}  // namespace headless
