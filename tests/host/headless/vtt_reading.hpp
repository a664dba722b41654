// Reads a WebVTT file back for tests: its header lines and its cues, each with its times in
// milliseconds (HH:MM:SS.mmm or MM:SS.mmm, as ffmpeg writes short ones) and its text, lines
// joined by "\n" and the character references &lt; &gt; &amp; read as the characters.
#pragma once

#include <string>
#include <vector>

#include "host/headless/webvtt.hpp"

namespace testing_support {

struct Vtt {
  std::vector<std::string> header;  // the lines before the first blank one
  std::vector<headless::Caption> cues;
};

// Each cue's times less `shiftMs`.
Vtt ReadVtt(const std::string& path, long long shiftMs = 0);

}  // namespace testing_support
