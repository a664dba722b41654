// The WebVTT writer's text.
#include "host/headless/webvtt.hpp"

#include <algorithm>
#include <cstdio>

namespace headless {
namespace {

std::int64_t Millis(screen::ShowTime t) {
  return (t + 500'000) / 1'000'000;
}

// HH:MM:SS.mmm.
std::string Timestamp(std::int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld",
                static_cast<long long>(ms / 3'600'000), static_cast<long long>(ms / 60'000 % 60),
                static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
  return text;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string WebVtt(const std::vector<hostcommon::Cue>& cues, hostcommon::CaptionLanguage language,
                   screen::ShowTime from, screen::ShowTime end) {
  std::vector<hostcommon::Cue> inOrder = cues;
  std::stable_sort(
      inOrder.begin(), inOrder.end(),
      [](const hostcommon::Cue& a, const hostcommon::Cue& b) { return a.start < b.start; });
  std::string out = "WEBVTT\nKind: captions\nLanguage: ";
  out.append(language.bcp47).append("\n");
  const bool english = language.iso639 == hostcommon::kEnglish.iso639;
  for (const hostcommon::Cue& cue : inOrder) {
    const std::int64_t start = Millis(std::max(cue.start, from) - from);
    const std::int64_t stop = Millis(std::min(cue.end, end) - from);
    if (stop <= start) continue;  // nothing of it in the window
    const std::string& text = english && !cue.english.empty() ? cue.english : cue.lithuanian;
    out.append("\n").append(Timestamp(start)).append(" --> ").append(Timestamp(stop));
    out.append("\n").append(Escaped(text)).append("\n");
  }
  return out;
}

}  // namespace headless
