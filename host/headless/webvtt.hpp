// Cues as WebVTT in one language. Captions() takes the cues that overlap the recording window, in
// order of start, cut to it and timed in milliseconds from its start (as the video and sound are)
// on the video's frames: each start and end is the time of the first frame that shows the screen
// as it is then, rounded down (host/headless/video_frames.hpp); a cue seen on no frame of its own
// is left out. Their text laid out for reading (host/common/caption_layout.hpp); the English of
// words with no gloss is their Lithuanian. OneAtATime() turns captions that overlap into a
// sequence that does not, as a subtitle stream that shows one sample at a time (MP4's timed text)
// needs: each piece the lines of every caption on in it, in order of start, when they make at most
// two lines; when they make more, the piece's time is shared evenly among pages (each turning on a
// frame) of at most two lines, the newest caption's page first (see Pages() in webvtt.cpp). So no
// caption is cut short or dropped, every change of the screen's words is a change of the stream's,
// and a line that appears is captioned at once. WebVtt() writes the signature "WEBVTT" and nothing
// else before the cues (WebVTT has no header fields: a file's language is its name's and the
// container's), then each caption; "&", "<" and ">" are written as character references, as cue
// text requires.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/cues.hpp"
#include "host/common/glosses.hpp"

namespace headless {

struct Caption {
  std::int64_t startMs = 0;
  std::int64_t endMs = 0;  // after startMs
  std::string text;        // UTF-8; lines separated by "\n"
  bool operator==(const Caption&) const = default;
};

// The window is [from, end) of show time.
std::vector<Caption> Captions(const std::vector<hostcommon::Cue>& cues,
                              hostcommon::CaptionLanguage language, screen::ShowTime from,
                              screen::ShowTime end);

// `captions` in order of start, as Captions() gives them.
std::vector<Caption> OneAtATime(const std::vector<Caption>& captions);

std::string WebVtt(const std::vector<Caption>& captions);

}  // namespace headless
