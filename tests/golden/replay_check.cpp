/*
 * Checks a run against its kept replay in two stages. While the show runs, each presented frame is
 * paired with the next decoded one until the first mismatch, of which copies are held. After the
 * run, Report reads the trace and sound that follow the frames in the same stream, finds the first
 * mismatch in each and sorts these findings by show time. WriteFramePngs then turns the held frame
 * pair into images.
 */
#include "tests/golden/replay_check.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "host/headless/png_writer.hpp"

namespace golden {
namespace {

// Copies the frame, because the decoder overwrites its own frame at the next step and a difference
// must last until the report and the PNGs are made.
std::unique_ptr<KeptFrame> Keep(const screen::Frame& frame) {
  auto kept = std::make_unique<KeptFrame>();
  kept->time = frame.time;
  kept->number = frame.number;
  kept->pixels = frame.pixels;
  kept->palette = frame.palette;
  return kept;
}

// How two frames differ; empty when they are the same.
std::string Describe(const KeptFrame& e, const KeptFrame& a) {
  std::ostringstream out;
  if (e.number != a.number) out << "numbered " << a.number << ", expected " << e.number << "; ";
  if (e.time != a.time)
    out << "shown at " << FormatSeconds(a.time) << " s, expected at " << FormatSeconds(e.time)
        << " s; ";
  int count = 0;
  int first = -1;
  // The box starts inside out, so the first differing pixel sets all four sides.
  int x0 = screen::kWidth, y0 = screen::kHeight, x1 = -1, y1 = -1;
  for (int i = 0; i < screen::kPixels; ++i) {
    if (e.pixels[i] == a.pixels[i]) continue;
    if (count++ == 0) first = i;
    const int x = i % screen::kWidth, y = i / screen::kWidth;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  if (count > 0)
    out << count << " pixel" << (count > 1 ? "s differ" : " differs") << " in x " << x0 << ".."
        << x1 << ", y " << y0 << ".." << y1 << " (first at " << first % screen::kWidth << ","
        << first / screen::kWidth << ": attribute " << int{a.pixels[first]} << ", expected "
        << int{e.pixels[first]} << "); ";
  for (int c = 0; c < screen::kAttributes; ++c)
    if (e.palette.Get(c) != a.palette.Get(c))
      out << "palette entry " << c << " is " << a.palette.Get(c) << ", expected "
          << e.palette.Get(c) << "; ";
  std::string text = out.str();
  // Each part ends in "; ", so the last two characters are dropped.
  if (!text.empty()) text.resize(text.size() - 2);
  return text;
}

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines, and empty text
// gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The show time a trace line gives ("t":seconds), if any.
std::optional<double> LineTime(const std::string& line) {
  const auto at = line.find("\"t\":");
  if (at == std::string::npos) return std::nullopt;
  // Skips the four characters of the key; strtod stops at the first character that is not part of
  // the number, so the rest of the line does no harm.
  return std::strtod(line.c_str() + at + 4, nullptr);
}

// The last act in the list that began at or before `seconds`, which relies on the list being in
// time order. With acts at 0 and 12.5 s, a time of 12.5 already belongs to the second.
std::string ActAt(const std::vector<ActStart>& acts, double seconds) {
  std::string act = "(before the opening)";
  for (const ActStart& a : acts)
    if (screen::ToSeconds(a.time) <= seconds) act = a.name;
  return act;
}

struct Finding {
  double time;  // seconds of show time; for ordering
  std::string text;
};

}  // namespace

// Records the one difference that is kept. At least one of the two frames must be given. `seen_`
// is still the index of the frame in question, since OnPresent counts a frame only after comparing
// it. At the end of a run of 120 frames it is 120, the index of the first frame that was not
// presented.
void ReplayChecker::NoteFrame(std::unique_ptr<KeptFrame> expected,
                              std::unique_ptr<KeptFrame> actual, std::string what) {
  frame_ = std::make_unique<FrameDifference>();
  frame_->index = seen_;
  frame_->expected = std::move(expected);
  frame_->actual = std::move(actual);
  frame_->act = act_;
  if (frame_->expected) frame_->time = frame_->expected->time;
  if (frame_->actual && (!frame_->expected || frame_->actual->time < frame_->time))
    frame_->time = frame_->actual->time;
  frame_->what = std::move(what);
}

// Takes one kept frame for each presented one, so the pairs match by position and not by time.
// After a difference or damage it only counts: one extra or lost frame would make nearly every
// later pair differ.
void ReplayChecker::OnPresent(const screen::Frame& frame) {
  if (frame_ || damaged_) {
    ++seen_;
    return;
  }
  FrameDecoder& kept = data_.frames();
  if (!kept.Next()) {
    // Next returns false both at the end and on damage. Damage is left for Report to tell, as it
    // says nothing about the run.
    damaged_ = kept.damaged();
    if (!damaged_) NoteFrame(nullptr, Keep(frame), "the kept replay has no such frame");
  } else {
    // Wraps the decoded frame as a screen::Frame, the type that Keep takes.
    const screen::Frame expected{kept.frame().pixels, kept.frame().palette, kept.frame().time,
                                 kept.frame().number};
    const KeptFrame& e = kept.frame();
    if (e.time != frame.time || e.number != frame.number || e.pixels != frame.pixels ||
        !(e.palette == frame.palette)) {
      auto actual = Keep(frame);
      std::string what = Describe(e, *actual);
      NoteFrame(Keep(expected), std::move(actual), std::move(what));
    }
  }
  ++seen_;
}

void ReplayChecker::OnEnd(screen::ShowTime t) {
  (void)t;
  if (frame_ || damaged_) return;
  FrameDecoder& kept = data_.frames();
  // One more step after the last presented frame: a frame found here is one the run failed to
  // reach, and a false result may also reveal damage.
  if (kept.Next()) {
    const KeptFrame& e = kept.frame();
    const screen::Frame expected{e.pixels, e.palette, e.time, e.number};
    NoteFrame(Keep(expected), nullptr, "the run presented no such frame");
  }
  damaged_ = kept.damaged();
}

// Gathers at most one finding each for frames, trace and sound, then the summary's differences as
// a last line. It reads the kept stream to its end, so it is meant to be called once, after OnEnd.
std::vector<std::string> ReplayChecker::Report(const ShowOutcome& outcome,
                                               const ShowSummary& kept) {
  std::vector<Finding> findings;
  std::string keptTrace;
  std::vector<std::uint64_t> keptSound;
  // ReadRest first decodes the frames that were not compared, as the trace lies behind them. If
  // the kept data is unreadable, that is the whole report, even when a frame difference was
  // already found.
  if (damaged_ || !data_.ReadRest(keptTrace, keptSound))
    return {"the kept .data file cannot be read (damaged, or written by another version)"};
  const ShowSummary& s = outcome.summary;
  const auto& acts = s.acts;

  if (frame_) {
    findings.push_back({screen::ToSeconds(frame_->time), "frame " + std::to_string(frame_->index) +
                                                             " at " + FormatSeconds(frame_->time) +
                                                             " s in the act \"" + frame_->act +
                                                             "\": " + frame_->what});
  }

  const std::vector<std::string> want = Lines(keptTrace);
  const std::vector<std::string> got = Lines(outcome.trace);
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string* w = i < want.size() ? &want[i] : nullptr;
    const std::string* g = i < got.size() ? &got[i] : nullptr;
    if (w && g && *w == *g) continue;
    // The earlier of the two lines' times. A side that has ended counts as 1e9 and so never wins
    // over a real time; a line without a time counts as 0 and sorts to the front.
    const double t =
        std::min(w ? LineTime(*w).value_or(0) : 1e9, g ? LineTime(*g).value_or(0) : 1e9);
    findings.push_back(
        {t, "trace line " + std::to_string(i + 1) + " in the act \"" + ActAt(acts, t) +
                "\":\n      expected: " + (w ? *w : "(the kept trace ends before it)") +
                "\n      run:      " + (g ? *g : "(the run's trace ends before it)")});
    break;
  }

  // Each piece is a single number, so a difference is placed only to within kSoundPiece samples.
  // The last piece may be shorter than the range printed for it.
  for (std::size_t i = 0; i < std::max(keptSound.size(), outcome.soundPieces.size()); ++i) {
    if (i < keptSound.size() && i < outcome.soundPieces.size() &&
        keptSound[i] == outcome.soundPieces[i])
      continue;
    // Sample position to seconds, at 48000 samples a second.
    const double t = static_cast<double>(i * kSoundPiece) / 48000.0;
    std::ostringstream text;
    text << "sound from " << t << " s (samples " << i * kSoundPiece << ".."
         << (i + 1) * kSoundPiece - 1 << ") in the act \"" << ActAt(acts, t) << "\"";
    // The lengths are given only when one side has run out of pieces.
    if (i >= keptSound.size() || i >= outcome.soundPieces.size())
      text << ": the sound is " << s.soundSamples << " samples long, expected "
           << kept.soundSamples;
    findings.push_back({t, text.str()});
    break;
  }

  // What the summary says; these follow from the events above unless the .replay file and its
  // .data were not written together.
  std::ostringstream summary;
  if (s.ending != kept.ending)
    summary << " ending \"" << s.ending << "\", expected \"" << kept.ending << "\";";
  if (s.end != kept.end)
    summary << " end " << FormatSeconds(s.end) << " s, expected " << FormatSeconds(kept.end)
            << " s;";
  if (s.acts != kept.acts) summary << " the acts begin at other times;";
  if (s.frames != kept.frames)
    summary << " " << s.frames << " frames, expected " << kept.frames << ";";
  if (s.framesDigest != kept.framesDigest)
    summary << " frames digest " << Hex(s.framesDigest) << ", expected " << Hex(kept.framesDigest)
            << ";";
  if (s.traceLines != kept.traceLines || s.traceDigest != kept.traceDigest)
    summary << " trace digest " << Hex(s.traceDigest) << " (" << s.traceLines
            << " lines), expected " << Hex(kept.traceDigest) << " (" << kept.traceLines << ");";
  if (s.soundSamples != kept.soundSamples || s.soundDigest != kept.soundDigest)
    summary << " sound digest " << Hex(s.soundDigest) << " (" << s.soundSamples
            << " samples), expected " << Hex(kept.soundDigest) << " (" << kept.soundSamples << ");";

  // Stable, so findings at the same time stay in the order frame, trace, sound.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.time < b.time; });
  std::vector<std::string> report;
  for (std::size_t i = 0; i < findings.size(); ++i)
    report.push_back((i == 0 ? "first difference: " : "also: ") + findings[i].text);
  const std::string sums = summary.str();
  // Each summary part starts with a space and ends in a semicolon; the last semicolon is cut. When
  // only the summary differs, this is the report's single line.
  if (!sums.empty()) report.push_back("summary:" + sums.substr(0, sums.size() - 1));
  return report;
}

// Writes one image when only one frame exists, otherwise three. An empty result means that `error`
// is set, though images written before the failure stay in the folder.
std::vector<std::string> WriteFramePngs(const FrameDifference& d, const std::string& dir,
                                        std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = dir + ": " + ec.message();
    return {};
  }
  std::vector<std::string> written;
  const std::string stem = dir + "/frame-" + std::to_string(d.index) + "-";
  auto write = [&](const std::string& name, const screen::Framebuffer& pixels,
                   const screen::Palette& palette) {
    std::string reason;
    if (!headless::WriteIndexedPng(stem + name, pixels, palette, reason)) {
      error = stem + name + ": " + reason;
      return false;
    }
    written.push_back(stem + name);
    return true;
  };
  if (d.expected && !write("expected.png", d.expected->pixels, d.expected->palette)) return {};
  if (d.actual && !write("actual.png", d.actual->pixels, d.actual->palette)) return {};
  if (d.expected && d.actual) {
    // These values serve both as the map's pixels and as its palette entries.
    enum : std::uint8_t { kBlank, kSame, kOther, kRecoloured, kMarker };
    screen::Palette map;
    map.Set(kBlank, screen::PackColor(0, 0, 0));
    map.Set(kSame, screen::PackColor(14, 14, 14));
    map.Set(kOther, screen::PackColor(63, 0, 0));
    map.Set(kRecoloured, screen::PackColor(63, 63, 0));
    map.Set(kMarker, screen::PackColor(0, 40, 63));
    auto difference = std::make_unique<screen::Framebuffer>();
    int x0 = screen::kWidth, y0 = screen::kHeight, x1 = -1, y1 = -1;
    for (int i = 0; i < screen::kPixels; ++i) {
      const std::uint8_t e = d.expected->pixels[i];
      const std::uint8_t a = d.actual->pixels[i];
      std::uint8_t& m = (*difference)[i];
      // The order of the tests decides. Equal attributes are looked up in both palettes before
      // blankness is considered, so attribute 0 turns yellow when entry 0 has changed, and black
      // only when its colour is the same too.
      m = e != a                                                   ? kOther
          : d.expected->palette.Get(e) != d.actual->palette.Get(a) ? kRecoloured
          : e != 0                                                 ? kSame
                                                                   : kBlank;
      if (m != kOther && m != kRecoloured) continue;
      const int x = i % screen::kWidth, y = i / screen::kWidth;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // A frame around what differs, 8 pixels out, so that a single pixel can be found.
    constexpr int kMargin = 8;
    // Leaves out points beyond the screen's edge and never covers a differing pixel, so the frame
    // cannot hide what it points at.
    auto mark = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= screen::kWidth || y >= screen::kHeight) return;
      std::uint8_t& m = (*difference)[y * screen::kWidth + x];
      if (m != kOther && m != kRecoloured) m = kMarker;
    };
    // x1 stays -1 when no pixel looks different, as when only the time differs; then there is
    // nothing to frame. The frame is also left out when the box spans about half the screen or
    // more both ways. A single pixel at 100,50 gets a frame from 92,42 to 108,58.
    if (x1 >= 0 && (x1 - x0 < screen::kWidth / 2 || y1 - y0 < screen::kHeight / 2)) {
      for (int x = x0 - kMargin; x <= x1 + kMargin; ++x)
        mark(x, y0 - kMargin), mark(x, y1 + kMargin);
      for (int y = y0 - kMargin; y <= y1 + kMargin; ++y)
        mark(x0 - kMargin, y), mark(x1 + kMargin, y);
    }
    if (!write("difference.png", *difference, map)) return {};
  }
  return written;
}

}  // namespace golden
