// The WebVTT writer's text.
#include "host/headless/webvtt.hpp"

#include <algorithm>
#include <cstdio>

namespace headless {
namespace {

// Nanoseconds to the nearest millisecond: 1'499'999 gives 1 and 1'500'000 gives 2.
std::int64_t Millis(screen::ShowTime t) {
  return (t + 500'000) / 1'000'000;
}

// HH:MM:SS.mmm.
std::string Timestamp(std::int64_t ms) {
  char text[32];
  // 3'725'042 ms gives 01:02:05.042. Hours are not wrapped and take more digits from 100 on.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld",
                static_cast<long long>(ms / 3'600'000), static_cast<long long>(ms / 60'000 % 60),
                static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
  return text;
}

// One pass over the source, so the "&" of a reference just added is not escaped again. UTF-8 text
// passes intact, as its multi-byte characters contain no ASCII bytes.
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

std::vector<Caption> Captions(const std::vector<hostcommon::Cue>& cues,
                              hostcommon::CaptionLanguage language, screen::ShowTime from,
                              screen::ShowTime end) {
  const bool english = language.iso639 == hostcommon::kEnglish.iso639;
  std::vector<Caption> captions;
  for (const hostcommon::Cue& cue : cues) {
    // Both ends are cut to the window before it is made the origin: with `from` at 2 s, a cue from
    // 1.5 s to 3 s becomes 0 to 1000.
    const std::int64_t start = Millis(std::max(cue.start, from) - from);
    const std::int64_t stop = Millis(std::min(cue.end, end) - from);
    // This also drops a cue so short that both ends round to the same millisecond.
    if (stop <= start) continue;  // nothing of it in the window
    captions.push_back(
        {start, stop, english && !cue.english.empty() ? cue.english : cue.lithuanian});
  }
  // Stable, so cues that start together keep their given order, which OneAtATime then uses for its
  // lines.
  std::stable_sort(captions.begin(), captions.end(),
                   [](const Caption& a, const Caption& b) { return a.startMs < b.startMs; });
  return captions;
}

std::vector<Caption> OneAtATime(const std::vector<Caption>& captions) {
  // Every start and end is a cut point, so between two neighbouring ones the set of captions does
  // not change. A at 0 to 3000 and B at 1000 to 2000 give A, then A and B, then A.
  std::vector<std::int64_t> times;
  for (const Caption& c : captions) times.insert(times.end(), {c.startMs, c.endMs});
  std::sort(times.begin(), times.end());
  // Without repeated times, each piece has a length above zero.
  times.erase(std::unique(times.begin(), times.end()), times.end());
  std::vector<Caption> pieces;
  for (std::size_t i = 0; i + 1 < times.size(); ++i) {
    std::string text;
    for (const Caption& c : captions)
      if (c.startMs <= times[i] && c.endMs >= times[i + 1])
        text += (text.empty() ? "" : "\n") + c.text;
    if (text.empty()) continue;
    // A cut that leaves the text the same, such as between equal captions that touch, extends the
    // last piece instead of starting another.
    if (!pieces.empty() && pieces.back().endMs == times[i] && pieces.back().text == text)
      pieces.back().endMs = times[i + 1];
    else
      pieces.push_back({times[i], times[i + 1], text});
  }
  return pieces;
}

std::string WebVtt(const std::vector<Caption>& captions, hostcommon::CaptionLanguage language) {
  std::string out = "WEBVTT\nKind: captions\nLanguage: ";
  out.append(language.bcp47).append("\n");
  for (const Caption& caption : captions) {
    // The leading newline makes the blank line that WebVTT needs between the header and the cues,
    // and between one cue and the next.
    out.append("\n").append(Timestamp(caption.startMs)).append(" --> ");
    out.append(Timestamp(caption.endMs)).append("\n").append(Escaped(caption.text)).append("\n");
  }
  return out;
}

}  // namespace headless
