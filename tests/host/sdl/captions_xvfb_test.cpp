// The desktop show's captions in a real window on a private X server, read back as text: at five
// moments of two key scripts, in both languages, the strip below the picture holds exactly the
// laid-out words of the cues the same show (seed, clock, keys) has on at that show time run
// headless, and the picture above it is, pixel for pixel, the frame shown there. F9 shows and
// hides the strip, growing and shrinking the window by it. Real time: every wait is bounded by a
// deadline, and each moment is one whose captions last well past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/common/caption_layout.hpp"
#include "host/common/cp437.hpp"
#include "host/common/cues.hpp"
#include "host/common/key_script.hpp"
#include "host/common/utf8.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/recorder.hpp"
#include "host/headless/run.hpp"
#include "screen/font8x16.hpp"
#include "show/run_show.hpp"
#include "tests/host/sdl/frame_check.hpp"
#include "tests/host/sdl/show_window_test.hpp"
#include "tests/support/recording.hpp"

namespace desktoptest {
namespace {

using std::chrono::seconds;

// The strip's geometry at scale 1: six lines of 8x16 cells, 80 to a line, below 4 blank rows.
constexpr int kStripTop = 480;
constexpr int kStripHeight = 104;
constexpr int kLines = 6;
constexpr int kMargin = 4;

// The cues a headless run of the show saw, and the last frame it presented by the time limit.
struct HeadlessRun : headless::Recorder {
  hostcommon::CueObserver cues;
  void OnPresent(const screen::Frame& frame) override { cues.OnPresent(frame); }
  void OnTone(const screen::ToneEvent& tone) override { cues.OnTone(tone); }
  void OnText(const screen::TextCells& cells, screen::ShowTime t) override {
    cues.OnText(cells, t);
  }
  void OnEnd(screen::ShowTime t) override { cues.OnEnd(t); }
};

struct Show {
  const char* seed;
  const char* keys;
};

// Each caption on at `at` as its lines in `english` or Lithuanian, in the order they began in a
// show played from the start.
std::vector<std::vector<std::string>> CaptionsAt(const Show& show, double at, bool english,
                                                 testing_support::Recording& frames) {
  std::string error;
  const auto t = static_cast<screen::ShowTime>(at * screen::kNanosPerSecond);
  // Run past the moment, so that the cues on there have ended and are known.
  headless::HeadlessHost headless(*hostcommon::ParseKeyScript(show.keys, error),
                                  t + 60 * screen::kNanosPerSecond);
  HeadlessRun run;
  headless.AddRecorder(run);
  screen::Machine::Options options;
  options.seed = std::stoll(show.seed);
  options.clockStart = 12 * 3600.0;
  headless::RunHeadless(headless, options, show::RunShow);
  // The frame shown at the moment, from a second run that stops there.
  headless::HeadlessHost still(*hostcommon::ParseKeyScript(show.keys, error), t);
  still.AddRecorder(frames);
  headless::RunHeadless(still, options, show::RunShow);

  // The observer lists cues as they end; the strip shows them in the order they began.
  std::vector<hostcommon::Cue> on;
  for (const hostcommon::Cue& cue : run.cues.cues())
    if (cue.start <= t && t < cue.end) on.push_back(cue);
  std::stable_sort(on.begin(), on.end(), [](const hostcommon::Cue& a, const hostcommon::Cue& b) {
    return a.start < b.start;
  });
  std::vector<std::vector<std::string>> captions;
  for (const hostcommon::Cue& cue : on) {
    std::vector<std::string>& lines = captions.emplace_back();
    std::string text =
        hostcommon::LaidOut(english && !cue.english.empty() ? cue.english : cue.lithuanian);
    for (std::size_t from = 0; from <= text.size();) {
      const std::size_t end = std::min(text.find('\n', from), text.size());
      lines.push_back(text.substr(from, end - from));
      from = end + 1;
    }
  }
  return captions;
}

// Whether `read` is every one of `captions`, each whole, in some order: a show gone to a moment
// sees every caption on there begin at once, in the order of the screen's rows.
bool AllOf(const std::vector<std::string>& read, std::vector<std::vector<std::string>> captions) {
  std::size_t at = 0;
  while (!captions.empty()) {
    const auto next = std::find_if(captions.begin(), captions.end(), [&](const auto& lines) {
      return at + lines.size() <= read.size() &&
             std::equal(lines.begin(), lines.end(), read.begin() + static_cast<long>(at));
    });
    if (next == captions.end()) return false;
    at += next->size();
    captions.erase(next);
  }
  return at == read.size();
}

std::size_t LineCount(const std::vector<std::vector<std::string>>& captions) {
  std::size_t count = 0;
  for (const auto& lines : captions) count += lines.size();
  return count;
}

// The strip's text as the window shows it at scale 1: each cell matched against the font's
// glyphs (a lit pixel is white, every other one black), read as the character it draws; blank
// cells at a line's ends dropped, and lines with nothing on them left out. A pixel of another
// colour, or a cell that is no glyph, is a fault, in `fault`.
std::vector<std::string> ReadStrip(const Screenshot& shot, std::string& fault) {
  std::vector<std::string> lines;
  for (int line = 0; line < kLines; ++line) {
    const int top = kStripTop + kMargin + line * 16;
    std::string text;
    for (int cell = 0; cell < 80; ++cell) {
      std::uint8_t rows[16];
      for (int y = 0; y < 16; ++y) {
        rows[y] = 0;
        for (int x = 0; x < 8; ++x) {
          const std::uint32_t rgb = shot.at(cell * 8 + x, top + y) & 0xFFFFFF;
          if (rgb != 0 && rgb != 0xFFFFFF && fault.empty())
            fault = "a pixel neither black nor white in the strip";
          if (rgb == 0xFFFFFF) rows[y] = static_cast<std::uint8_t>(rows[y] | (0x80 >> x));
        }
      }
      int code = -1;
      for (int c = 0; c < 256 && code < 0; ++c)
        if (std::equal(rows, rows + 16, screen::kFont8x16 + static_cast<std::ptrdiff_t>(c) * 16))
          code = c;
      if (code < 0) {
        if (fault.empty()) fault = "a cell that is no glyph in line " + std::to_string(line);
        code = '?';
      }
      hostcommon::AppendUtf8(text, hostcommon::Cp437Glyph(static_cast<std::uint8_t>(code)));
    }
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    lines.push_back(text.substr(first, text.find_last_not_of(' ') - first + 1));
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "[" + line + "]";
  return out;
}
std::string Joined(const std::vector<std::vector<std::string>>& captions) {
  std::string out;
  for (const auto& lines : captions) out += "{" + Joined(lines) + "}";
  return out;
}

// The picture part of a shot: its top 480 rows.
Screenshot Picture(const Screenshot& shot) {
  Screenshot top = shot;
  top.height = std::min(shot.height, 480);
  top.rgb.resize(static_cast<std::size_t>(top.width) * top.height);
  return top;
}

class CaptionsTest : public ShowWindowTest {};

// "?" at 4 s shows the credit and the controls over the opening page, and the show waits until
// the key at 9 s; the flight's title comes at 28 s. Esc at 1.5 s ends the ticker with the siren.
constexpr Show kCredit{"11", "4:? 9:x"};
constexpr Show kSiren{"5", "1.5:Esc 6:Esc"};

TEST_F(CaptionsTest, TheStripShowsTheCuesOnAtEachMomentInBothLanguagesAndThePictureIsUnchanged) {
  struct Moment {
    Show show;
    double at;
    bool still;  // the picture does not move for a while after it
  };
  const Moment moments[] = {
      {kCredit, 2.0, false},   // the opening page: the ticker's lines and the one below
      {kCredit, 6.0, true},    // with the credit and the controls: six lines in English
      {kCredit, 15.0, false},  // the flight, no words
      {kCredit, 28.4, false},  // the flight's title
      {kSiren, 1.8, false},    // the siren over the opening page
  };
  struct Language {
    const char* option;
    const char* lang;  // LANG
    bool english;
  };
  const Language languages[] = {
      {"--captions", "lt_LT.UTF-8", false},    // the viewer's language
      {"--captions=en", "lt_LT.UTF-8", true},  // overridden
  };
  for (const Moment& m : moments) {
    for (const Language& l : languages) {
      SCOPED_TRACE(std::string(m.show.keys) + " at " + std::to_string(m.at) + " " + l.option);
      testing_support::Recording frames;
      const auto expected = CaptionsAt(m.show, m.at, l.english, frames);
      ASSERT_LE(LineCount(expected), static_cast<std::size_t>(kLines));
      auto show = StartOnDisplay(
          {DRELVANOMIRA_BINARY, "--seed", m.show.seed, "--clock", "12:00:00.00", "--keys",
           m.show.keys, "--at", std::to_string(m.at), "--mute", "--scale", "1", l.option},
          {{"LANG", l.lang}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}});
      const WindowId window = WaitForWindow(*show);
      ASSERT_NE(window, 0u);
      EXPECT_EQ(client_->Size(window), std::make_pair(640, 480 + kStripHeight));
      EXPECT_EQ(
          WaitForPicture(
              window, Deadline(seconds(2)),
              [&](const Screenshot& s) -> std::string {
                if (s.height < kStripTop + kStripHeight) return "no strip";
                std::string fault;
                const std::vector<std::string> read = ReadStrip(s, fault);
                if (!fault.empty()) return fault;
                if (!AllOf(read, expected))
                  return "read " + Joined(read) + ", not " + Joined(expected);
                if (!m.still) return "";
                return CompareShown(Picture(s), frames.lastPixels, frames.lastPalette, {0, 0, 1});
              }),
          "");
      client_->SendDelete(window);
      EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
    }
  }
}

TEST_F(CaptionsTest, F9ShowsAndHidesTheStripGrowingAndShrinkingTheWindowByIt) {
  testing_support::Recording frames;
  const auto english = CaptionsAt(kCredit, 6.0, true, frames);
  ASSERT_FALSE(english.empty());
  // English by the locale, without --captions: the strip is off until F9.
  auto show = StartOnDisplay({DRELVANOMIRA_BINARY, "--seed", kCredit.seed, "--clock", "12:00:00.00",
                              "--keys", kCredit.keys, "--at", "6", "--mute", "--scale", "1"},
                             {{"LANG", "C.UTF-8"}, {"LC_ALL", std::nullopt}});
  const WindowId window = WaitForWindow(*show);
  ASSERT_NE(window, 0u);
  const auto picture = [&](const Screenshot& s) {
    return CompareShown(s, frames.lastPixels, frames.lastPalette, {0, 0, 1});
  };
  EXPECT_EQ(WaitForPicture(window, Deadline(seconds(2)), picture), "");
  Keys(window, {"F9"});
  EXPECT_EQ(WaitForPicture(
                window, Deadline(seconds(2)),
                [&](const Screenshot& s) -> std::string {
                  if (s.height != kStripTop + kStripHeight) return "no strip";
                  std::string fault;
                  const std::vector<std::string> read = ReadStrip(s, fault);
                  if (!fault.empty()) return fault;
                  if (!AllOf(read, english)) return "read " + Joined(read);
                  return CompareShown(Picture(s), frames.lastPixels, frames.lastPalette, {0, 0, 1});
                }),
            "");
  Keys(window, {"F9"});
  // Hidden again: the window as it was, the picture alone and whole.
  EXPECT_EQ(WaitForPicture(window, Deadline(seconds(2)),
                           [&](const Screenshot& s) -> std::string {
                             if (s.height != 480)
                               return "still " + std::to_string(s.height) + " high";
                             return picture(s);
                           }),
            "");
  client_->SendDelete(window);
  EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
}

}  // namespace
}  // namespace desktoptest
