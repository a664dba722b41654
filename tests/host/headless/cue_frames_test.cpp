// The show's cues against its frames, through the capture tool as users run it, over every ending
// of every act: each line's cue starts within a frame of the first frame that shows its words and
// ends within a frame of the first that no longer does (read back from PNG shots, glyph by glyph),
// the siren's cue lasts while its tones play, and every cue has its English.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/common/cp437.hpp"
#include "host/common/glosses.hpp"
#include "host/common/utf8.hpp"
#include "screen/clock.hpp"
#include "screen/font8x16.hpp"
#include "tests/host/headless/png_reading.hpp"
#include "tests/host/headless/vtt_reading.hpp"
#include "tests/support/run_command.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

struct VttCue {
  double start = 0, end = 0;
  std::string text;
};

// The cues of a WebVTT file the tool wrote, in seconds, and its header's lines.
std::vector<VttCue> ReadVtt(const std::string& path, std::vector<std::string>& header) {
  const testing_support::Vtt vtt = testing_support::ReadVtt(path);
  header = vtt.header;
  std::vector<VttCue> cues;
  for (const headless::Caption& c : vtt.cues)
    cues.push_back(
        {static_cast<double>(c.startMs) / 1000, static_cast<double>(c.endMs) / 1000, c.text});
  return cues;
}

// A caption's lines as the one line the screen shows.
std::string Joined(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// Words as the glyphs that draw them, blanks left out.
std::u32string Unspaced(std::u32string text) {
  std::erase_if(text, [](char32_t c) { return c == U' '; });
  return text;
}

// The text rows of a shot, read back glyph by glyph: a pixel is lit where its colour differs
// from the background's; a cell whose lit pixels are no glyph of the font (a picture's) reads as
// a blank.
std::vector<std::u32string> ReadText(const testing_support::Png& png) {
  static const std::map<std::array<std::uint8_t, 16>, char32_t> glyphs = [] {
    std::map<std::array<std::uint8_t, 16>, char32_t> byBitmap;
    for (int code = 255; code >= 0; --code) {
      std::array<std::uint8_t, 16> bitmap{};
      std::copy_n(screen::kFont8x16 + std::ptrdiff_t{16} * code, 16, bitmap.begin());
      byBitmap[bitmap] = hostcommon::Cp437Glyph(static_cast<std::uint8_t>(code));
    }
    return byBitmap;
  }();
  const auto lit = [&](int x, int y) {
    const png_color& c = png.palette[png.pixels[static_cast<std::size_t>(y) * 640 + x]];
    const png_color& background = png.palette[0];
    return c.red != background.red || c.green != background.green || c.blue != background.blue;
  };
  std::vector<std::u32string> rows;
  for (int row = 0; row < 30; ++row) {
    std::u32string text;
    for (int column = 0; column < 80; ++column) {
      std::array<std::uint8_t, 16> bitmap{};
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
          if (lit(column * 8 + x, row * 16 + y)) bitmap[y] |= static_cast<std::uint8_t>(0x80 >> x);
      const auto found = glyphs.find(bitmap);
      text += found == glyphs.end() ? U' ' : found->second;
    }
    rows.push_back(text);
  }
  return rows;
}

// Whether a row of the shot shows `words`, as they stand or turned round (the ticker's lines).
bool Shows(const std::string& png, std::string_view words) {
  testing_support::Png shot;
  if (!testing_support::ReadPng(png, shot)) {
    ADD_FAILURE() << "cannot read " << png;
    return false;
  }
  const std::u32string wanted = Unspaced(hostcommon::DecodeUtf8(words));
  for (const std::u32string& row : ReadText(shot)) {
    const std::u32string shown = Unspaced(row);
    if (shown.size() >= wanted.size() && (shown + shown).find(wanted) != std::u32string::npos)
      return true;
  }
  return false;
}

struct Trace {
  double end = 0;
  std::vector<std::pair<double, double>> tones;  // start, end in seconds
};

Trace ReadTrace(const std::string& path) {
  std::ifstream in(path);
  Trace trace;
  for (std::string line; std::getline(in, line);) {
    double t = 0;
    std::sscanf(line.c_str(), "{\"t\":%lf", &t);
    trace.end = std::max(trace.end, t);
    const std::size_t ticks = line.find("\"ticks\":");
    if (line.find("\"ev\":\"tone\"") != std::string::npos && ticks != std::string::npos)
      trace.tones.emplace_back(t, t + std::stod(line.substr(ticks + 8)) * screen::kTickSeconds);
  }
  return trace;
}

std::string Time(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", std::max(t, 0.0));
  return text;
}

struct Ending {
  const char* what;
  const char* keys;
  int cues;  // how many the show's words make
};

class CueFrames : public ::testing::TestWithParam<Ending> {
 protected:
  testing_support::ScratchDir scratch_{"cues"};
};

TEST_P(CueFrames, EachCueLastsWhileItsWordsAreOnScreen) {
  const Ending& ending = GetParam();
  const std::string tool = std::string(CAPTURE_TOOL) + " --seed 5 --keys '" + ending.keys + "'";
  const std::string trace = scratch_.Path("t.jsonl");
  const auto run = testing_support::RunCommand(tool + " --subtitles " + scratch_.Path("s.vtt") +
                                               " --trace " + trace);
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<std::string> ltHeader, enHeader;
  const std::vector<VttCue> lt = ReadVtt(scratch_.Path("s.lt.vtt"), ltHeader);
  const std::vector<VttCue> en = ReadVtt(scratch_.Path("s.en.vtt"), enHeader);
  // The signature alone: WebVTT has no header fields.
  EXPECT_EQ(ltHeader, std::vector<std::string>{"WEBVTT"});
  EXPECT_EQ(enHeader, std::vector<std::string>{"WEBVTT"});
  ASSERT_EQ(lt.size(), static_cast<std::size_t>(ending.cues));
  ASSERT_EQ(en.size(), lt.size());
  const Trace shown = ReadTrace(trace);

  // Every cue is a gloss's, in both files, at the same times, in lines of at most 42 characters,
  // at most two, broken at blanks.
  std::vector<const hostcommon::Gloss*> glosses;
  for (std::size_t i = 0; i < lt.size(); ++i) {
    const auto& table = hostcommon::Glosses();
    const auto gloss = std::find_if(table.begin(), table.end(), [&](const hostcommon::Gloss& g) {
      return Joined(lt[i].text) == g.lithuanian;
    });
    ASSERT_NE(gloss, table.end()) << lt[i].text;
    EXPECT_EQ(Joined(en[i].text), gloss->english);
    for (const VttCue* cue : {&lt[i], &en[i]}) {
      std::istringstream lines(cue->text);
      int count = 0;
      for (std::string line; std::getline(lines, line); ++count)
        EXPECT_LE(hostcommon::DecodeUtf8(line).size(), 42u) << line;
      EXPECT_LE(count, 2) << cue->text;
    }
    EXPECT_EQ(en[i].start, lt[i].start);
    EXPECT_EQ(en[i].end, lt[i].end);
    glosses.push_back(&*gloss);
  }

  // Four shots a line: a frame before and after its start and its end (none after the show).
  std::string shots;
  std::vector<std::pair<std::size_t, std::string>> expected;  // cue, what each shot is
  auto shot = [&](std::size_t cue, const char* which, const std::string& at) {
    const std::string path = scratch_.Path(std::to_string(cue) + which + ".png");
    shots += " --shot " + at + ":" + path;
    expected.emplace_back(cue, which);
  };
  for (std::size_t i = 0; i < lt.size(); ++i) {
    if (glosses[i]->kind != hostcommon::Gloss::Kind::Line) continue;
    shot(i, "-before-start", Time(lt[i].start - kFrame));
    shot(i, "-after-start", Time(lt[i].start + kFrame));
    shot(i, "-before-end", Time(lt[i].end - kFrame));
    if (lt[i].end < shown.end - 0.001)
      shot(i, "-after-end", Time(lt[i].end + kFrame));
    else
      shot(i, "-last", "end");  // on screen to the end of the show
  }
  const auto shooting = testing_support::RunCommand(tool + shots);
  ASSERT_EQ(shooting.status, 0) << shooting.output;
  for (const auto& [cue, which] : expected) {
    const bool on = which != "-before-start" && which != "-after-end";
    EXPECT_EQ(Shows(scratch_.Path(std::to_string(cue) + which + ".png"), glosses[cue]->lithuanian),
              on)
        << lt[cue].text << which << " (" << lt[cue].start << " --> " << lt[cue].end << ")";
  }

  // The siren: from its first tone to the end of its last.
  const auto sound = std::find_if(glosses.begin(), glosses.end(), [](const auto* g) {
    return g->kind == hostcommon::Gloss::Kind::Sound;
  });
  ASSERT_EQ(sound != glosses.end(), !shown.tones.empty());
  if (sound == glosses.end()) return;
  const VttCue& siren = lt[static_cast<std::size_t>(sound - glosses.begin())];
  // Each on the first frame at or after it (60 a second), that frame's time rounded down to the
  // millisecond.
  for (const auto& [cue, tone] : {std::pair{siren.start, shown.tones.front().first},
                                  std::pair{siren.end, shown.tones.back().second}}) {
    EXPECT_GT(cue, tone - 0.001);
    EXPECT_LT(cue, tone + kFrame);
  }
}

// Between them every act ends each way it can: the ticker by Esc (the siren), by "?" (the credit
// and the controls, and a key) and by another key; the flight by Esc and by "?" (the credit, and
// a key); the walk by itself, by "?" (the credit, and a key) and by a key; the closing line by
// itself and by a key.
INSTANTIATE_TEST_SUITE_P(Endings, CueFrames,
                         ::testing::Values(Ending{"Siren", "4:Esc 14:Esc", 4},
                                           Ending{"Credits", "4:? 6:x 14:? 16:y 22:? 24:z 26:w", 7},
                                           Ending{"PlainKeys", "4:a 14:Esc 20:b", 3}),
                         [](const ::testing::TestParamInfo<Ending>& run) {
                           return std::string(run.param.what);
                         });

}  // namespace
