// Writes the show's cues as WebVTT files, one per language, when the run is over: the cue
// observer (host/common/cues.hpp) watches the run, and each file gets the cues of the recording
// window in its language (host/headless/webvtt.hpp).
#pragma once

#include <string>
#include <vector>

#include "host/common/cues.hpp"
#include "host/common/glosses.hpp"
#include "host/common/output_target.hpp"
#include "host/headless/recorder.hpp"
#include "host/headless/recording_window.hpp"

namespace headless {

struct SubtitleFile {
  hostcommon::OutputTarget output;
  hostcommon::CaptionLanguage language;
  bool oneAtATime = false;  // captions that overlap become pieces that do not (see OneAtATime)
};

// The files --subtitles FILE.vtt names, one per caption language, as players look for them
// beside a video: FILE.lt.vtt, FILE.en.vtt.
std::vector<std::string> SubtitlePaths(const std::string& vtt);

class SubtitleWriter : public Recorder {
 public:
  SubtitleWriter(RecordingWindow window, std::vector<SubtitleFile> files);

  void OnPresent(const screen::Frame& frame) override { cues_.OnPresent(frame); }
  void OnTone(const screen::ToneEvent& tone) override { cues_.OnTone(tone); }
  void OnText(const screen::TextCells& cells, screen::ShowTime t) override {
    cues_.OnText(cells, t);
  }
  // Writes every file.
  void OnEnd(screen::ShowTime t) override;

  const std::vector<hostcommon::Cue>& cues() const { return cues_.cues(); }
  // The first fault: "path: reason"; empty when all went well.
  const std::string& error() const { return error_; }

 private:
  RecordingWindow window_;
  std::vector<SubtitleFile> files_;
  hostcommon::CueObserver cues_;
  std::string error_;
};

}  // namespace headless
