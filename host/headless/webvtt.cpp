// The WebVTT writer's text.
#include "host/headless/webvtt.hpp"

#include <algorithm>
#include <cstdio>

#include "host/common/caption_layout.hpp"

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

// The text of the captions on together (in order of start), as pages of at most
// hostcommon::kCaptionLines lines each, in the order they are shown. All that fit make one page.
// Otherwise the newest caption is on the first page, so that a line that appears is captioned
// as it appears (the older ones have been shown already): the captions are placed newest first,
// each whole on the first page it fits on (one that fits on none starts a page), and each
// page's lines are in order of start, as they are on a page of their own.
std::vector<std::string> Pages(const std::vector<const Caption*>& on) {
  auto join = [](const std::vector<const Caption*>& page) {
    std::string text;
    for (const Caption* c : page) text += (text.empty() ? "" : "\n") + c->text;
    return text;
  };
  std::size_t lines = 0;
  for (const Caption* c : on) lines += hostcommon::LineCount(c->text);
  if (lines <= hostcommon::kCaptionLines) return {join(on)};
  std::vector<const Caption*> newest = on;
  std::stable_sort(newest.begin(), newest.end(),
                   [](const Caption* a, const Caption* b) { return a->startMs > b->startMs; });
  std::vector<std::vector<const Caption*>> pages;
  std::vector<std::size_t> used;
  for (const Caption* c : newest) {
    const std::size_t need = hostcommon::LineCount(c->text);
    std::size_t page = 0;
    while (page < pages.size() && used[page] + need > hostcommon::kCaptionLines) ++page;
    if (page == pages.size()) {
      pages.emplace_back();
      used.push_back(0);
    }
    pages[page].push_back(c);
    used[page] += need;
  }
  std::vector<std::string> texts;
  for (std::vector<const Caption*>& page : pages) {
    // Pointers into one vector in order of start: their order is the captions'.
    std::sort(page.begin(), page.end());
    texts.push_back(join(page));
  }
  return texts;
}

}  // namespace

std::vector<Caption> Captions(const std::vector<hostcommon::Cue>& cues,
                              hostcommon::CaptionLanguage language, screen::ShowTime from,
                              screen::ShowTime end) {
  const bool english = language.iso639 == hostcommon::kEnglish.iso639;
  std::vector<Caption> captions;
  for (const hostcommon::Cue& cue : cues) {
    const std::int64_t start = Millis(std::max(cue.start, from) - from);
    const std::int64_t stop = Millis(std::min(cue.end, end) - from);
    if (stop <= start) continue;  // nothing of it in the window
    captions.push_back(
        {start, stop,
         hostcommon::LaidOut(english && !cue.english.empty() ? cue.english : cue.lithuanian)});
  }
  std::stable_sort(captions.begin(), captions.end(),
                   [](const Caption& a, const Caption& b) { return a.startMs < b.startMs; });
  return captions;
}

std::vector<Caption> OneAtATime(const std::vector<Caption>& captions) {
  std::vector<std::int64_t> times;
  for (const Caption& c : captions) times.insert(times.end(), {c.startMs, c.endMs});
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  std::vector<Caption> pieces;
  auto add = [&pieces](std::int64_t start, std::int64_t end, const std::string& text) {
    if (end <= start) return;  // a page of a piece shorter than a millisecond a page
    if (!pieces.empty() && pieces.back().endMs == start && pieces.back().text == text)
      pieces.back().endMs = end;
    else
      pieces.push_back({start, end, text});
  };
  for (std::size_t i = 0; i + 1 < times.size(); ++i) {
    std::vector<const Caption*> on;
    for (const Caption& c : captions)
      if (c.startMs <= times[i] && c.endMs >= times[i + 1]) on.push_back(&c);
    if (on.empty()) continue;
    const std::vector<std::string> pages = Pages(on);
    const std::int64_t length = times[i + 1] - times[i];
    const auto count = static_cast<std::int64_t>(pages.size());
    for (std::int64_t k = 0; k < count; ++k)
      add(times[i] + length * k / count, times[i] + length * (k + 1) / count,
          pages[static_cast<std::size_t>(k)]);
  }
  return pieces;
}

std::string WebVtt(const std::vector<Caption>& captions) {
  // Cues in the order readers keep them in (WebVTT's text track cue order): by start, and of two
  // that start together, the one that ends later first. A reader that sorts them itself then
  // reads the same list as one that takes the file's order.
  std::vector<Caption> ordered = captions;
  std::stable_sort(ordered.begin(), ordered.end(), [](const Caption& a, const Caption& b) {
    return a.startMs != b.startMs ? a.startMs < b.startMs : a.endMs > b.endMs;
  });
  std::string out = "WEBVTT\n";
  for (const Caption& caption : ordered) {
    out.append("\n").append(Timestamp(caption.startMs)).append(" --> ");
    out.append(Timestamp(caption.endMs)).append("\n").append(Escaped(caption.text)).append("\n");
  }
  return out;
}

}  // namespace headless
