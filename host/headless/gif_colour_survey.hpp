// Chooses an animated GIF's global colour table before any frame is written, from a run of the
// show that draws nothing to a file (runs are deterministic, and a bare run costs about 1 % of a
// GIF's encoding): the palette the most presents within the recording's window show, followed by
// the colours of the other palettes it lacks, those of the most presents first. So the file can
// be written as it is encoded, its header first, and a recording of any length takes the same
// memory.
//
// The first frame counts with the palette shown at the window's start (the last present before
// it, or the default palette); a present at or after --until counts with none.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "host/headless/gif_file.hpp"
#include "host/headless/recorder.hpp"
#include "host/headless/recording_window.hpp"

namespace headless {

class GifColourSurvey : public Recorder {
 public:
  explicit GifColourSurvey(RecordingWindow window) : window_(window) {}

  void OnPresent(const screen::Frame& frame) override;

  // The global table for the presents seen so far.
  GifColours Colours() const;

 private:
  using Colours16 = std::array<screen::PaletteColor, screen::kAttributes>;

  RecordingWindow window_;
  screen::Palette before_;  // the palette shown at the window's start
  bool begun_ = false;
  std::map<Colours16, std::int64_t> presents_;  // each palette's presents within the window
};

}  // namespace headless
