/*
 * Reads a WebVTT file in one pass: the header up to the first blank line, then each cue from its
 * timing line to the next blank line or the end of the file.
 */
#include "tests/host/headless/vtt_reading.hpp"

#include <cstdio>
#include <fstream>
#include <utility>

namespace testing_support {
namespace {

long long Millis(const std::string& stamp) {
  int a = 0, b = 0, c = 0, ms = 0;
  // A stamp without hours matches fewer than four fields and falls through to the shorter form:
  // 01:02.500 gives 62500.
  if (std::sscanf(stamp.c_str(), "%d:%d:%d.%d", &a, &b, &c, &ms) == 4)
    return ((a * 60LL + b) * 60 + c) * 1000 + ms;
  std::sscanf(stamp.c_str(), "%d:%d.%d", &a, &b, &ms);
  return (a * 60LL + b) * 1000 + ms;
}

std::string Unescaped(std::string text) {
  // &amp; comes last, so that "&amp;lt;" yields the text "&lt;" and not "<".
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
    for (std::size_t at; (at = text.find(from)) != std::string::npos;)
      text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

Vtt ReadVtt(const std::string& path, long long shiftMs) {
  std::ifstream in(path);
  Vtt vtt;
  std::string line;
  while (std::getline(in, line) && !line.empty()) vtt.header.push_back(line);
  while (std::getline(in, line)) {
    const std::size_t arrow = line.find(" --> ");
    // Lines without an arrow outside a cue's text, such as cue identifiers, are skipped.
    if (arrow == std::string::npos) continue;
    headless::Caption cue{Millis(line.substr(0, arrow)) - shiftMs,
                          Millis(line.substr(arrow + 5)) - shiftMs, ""};
    for (std::string text; std::getline(in, text) && !text.empty();)
      cue.text.append(cue.text.empty() ? "" : "\n").append(Unescaped(text));
    vtt.cues.push_back(cue);
  }
  return vtt;
}

}  // namespace testing_support
