// Cues as a WebVTT file in one language: "WEBVTT", then the header lines "Kind: captions" and
// "Language: " with the language's BCP 47 tag, then each cue that overlaps the recording window,
// in order of start, timed from the window's start (as the video and sound are) and cut to it, in
// milliseconds. The English text of words with no gloss is their Lithuanian. "&", "<" and ">" are
// written as character references, as cue text requires.
#pragma once

#include <string>
#include <vector>

#include "host/common/cues.hpp"
#include "host/common/glosses.hpp"
#include "host/headless/recording_window.hpp"

namespace headless {

// The window ends at `end` (RecordingWindow::EndOf of the run's end).
std::string WebVtt(const std::vector<hostcommon::Cue>& cues, hostcommon::CaptionLanguage language,
                   screen::ShowTime from, screen::ShowTime end);

}  // namespace headless
