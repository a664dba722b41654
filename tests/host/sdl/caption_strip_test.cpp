// The captions strip: the viewer's language from the locale, which captions' lines it shows, the
// glyphs it draws, and its pixels scaled into a buffer.
#include "host/sdl/caption_strip.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "screen/font8x16.hpp"

namespace sdlhost {
namespace {

using hostcommon::Cue;
using Kind = hostcommon::Gloss::Kind;

TEST(ViewerLanguage, LithuanianOnlyForALithuanianLocaleTheFirstVariableSetDeciding) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string_view expected;
  };
  const Case cases[] = {
      {{}, "en"},
      {{{"LANG", "lt_LT.UTF-8"}}, "lt"},
      {{{"LANG", "lt"}}, "lt"},
      {{{"LANG", "lt@euro"}}, "lt"},
      {{{"LANG", "en_US.UTF-8"}}, "en"},
      {{{"LANG", "ltg_LV.UTF-8"}}, "en"},  // Latgalian, not Lithuanian
      {{{"LANG", "C.UTF-8"}}, "en"},
      {{{"LANG", "lt_LT.UTF-8"}, {"LC_ALL", "de_DE.UTF-8"}}, "en"},
      {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "lt_LT.UTF-8"}}, "lt"},
      {{{"LANG", "lt_LT.UTF-8"}, {"LC_ALL", ""}}, "lt"},  // set but empty: not set
  };
  for (const Case& c : cases) {
    const auto get = [&c](const char* name) -> const char* {
      const auto found = c.env.find(name);
      return found == c.env.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(ViewerLanguage(get).bcp47, c.expected) << testing::PrintToString(c.env);
  }
}

Cue Line(std::string lithuanian, std::string english) {
  return {Kind::Line, 0, 0, std::move(lithuanian), std::move(english)};
}

TEST(StripLines, EachCaptionLaidOutInTheOrderTheyBeganTheNewestWhenTheyDoNotAllFit) {
  const Cue ticker =
      Line("O dabar, silpnu nervu zmonems geriau butu pasitraukti nuo ekrano...",
           "And now, people with weak nerves had better step away from the screen...");
  const Cue shortOne = Line("Niekuo nepasitikekite...che...", "Trust nothing... heh...");
  const Cue unglossed = Line("XYZ 123", "");
  const Cue siren{Kind::Sound, 0, 0, "[kaukia sirena]", "[siren wailing]"};
  EXPECT_EQ(
      StripLines({ticker, shortOne}, hostcommon::kEnglish),
      (std::vector<std::string>{"And now, people with weak nerves had",
                                "better step away from the screen...", "Trust nothing... heh..."}));
  EXPECT_EQ(StripLines({shortOne, siren}, hostcommon::kLithuanian),
            (std::vector<std::string>{"Niekuo nepasitikekite...che...", "[kaukia sirena]"}));
  // Words with no English are shown as they are.
  EXPECT_EQ(StripLines({unglossed}, hostcommon::kEnglish), (std::vector<std::string>{"XYZ 123"}));
  EXPECT_TRUE(StripLines({}, hostcommon::kEnglish).empty());
  // Seven lines on: the oldest caption (two lines) gives way, whole.
  const std::vector<std::string> lines =
      StripLines({ticker, ticker, shortOne, shortOne, siren}, hostcommon::kEnglish);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines.front(), "And now, people with weak nerves had");
  EXPECT_EQ(lines.back(), "[siren wailing]");
}

// The glyph whose 8x16 cell has its top left at (left, top) of the strip: its code page 437 code,
// the first that matches (0 for a blank cell), or -1 when none does.
int GlyphAt(const CaptionStrip& strip, int left, int top) {
  for (int code = 0; code < 256; ++code) {
    bool same = true;
    for (int y = 0; y < kGlyphHeight && same; ++y)
      for (int x = 0; x < kGlyphWidth && same; ++x) {
        const bool on = (screen::kFont8x16[code * kGlyphHeight + y] & (0x80 >> x)) != 0;
        same = (strip.row(top + y)[left + x] == CaptionStrip::kText) == on;
      }
    if (same) return code;
  }
  return -1;
}

TEST(CaptionStrip, DrawsEachLineCentredOnTheCellGridTheLastAtTheBottom) {
  CaptionStrip strip;
  EXPECT_FALSE(strip.Show({}));  // nothing drawn yet, and nothing asked
  ASSERT_TRUE(strip.Show({"Controls: \xe2\x86\x90, \xe2\x86\x92", "ab"}));
  EXPECT_FALSE(strip.Show({"Controls: \xe2\x86\x90, \xe2\x86\x92", "ab"}));
  const int bottom = kStripMargin + (kStripLines - 1) * kGlyphHeight;
  // "ab": 2 cells of 80, from column 39.
  EXPECT_EQ(GlyphAt(strip, 39 * 8, bottom), 'a');
  EXPECT_EQ(GlyphAt(strip, 40 * 8, bottom), 'b');
  // 14 cells, from column 33; the arrows are the code page's pictures 0x1B and 0x1A.
  const int above = bottom - kGlyphHeight;
  EXPECT_EQ(GlyphAt(strip, 33 * 8, above), 'C');
  EXPECT_EQ(GlyphAt(strip, 43 * 8, above), 0x1B);
  EXPECT_EQ(GlyphAt(strip, 44 * 8, above), ',');
  EXPECT_EQ(GlyphAt(strip, 46 * 8, above), 0x1A);
  // Everything else is background: the rows above the two lines and the margins.
  for (int y = 0; y < above; ++y)
    for (int x = 0; x < screen::kWidth; ++x)
      ASSERT_EQ(strip.row(y)[x], CaptionStrip::kBackground) << x << "," << y;
  // Fewer lines: the old ones go.
  ASSERT_TRUE(strip.Show({"ab"}));
  EXPECT_EQ(GlyphAt(strip, 33 * 8, above), 0);  // blank: the first blank glyph
}

TEST(WriteStrip, EveryStripPixelBecomesABlockOfItsColourInsideThePlaceOnly) {
  CaptionStrip strip;
  strip.Show({"W"});
  const int column = 39 * 8;  // "W" alone is centred in cell 39 (80 - 1) / 2
  const int top = kStripMargin + (kStripLines - 1) * kGlyphHeight;
  for (const int bytes : {2, 3, 4}) {
    SCOPED_TRACE(bytes);
    const DrawableRect place{3, 1, 2 * screen::kWidth, 2 * kStripHeight};
    const int width = place.x + place.width + 2;
    const int height = place.y + place.height + 1;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(width * height * bytes), 0xAB);
    PixelWords colour{};
    colour[CaptionStrip::kBackground] = 0x00102030;
    colour[CaptionStrip::kText] = 0x00F0E0D0;
    WriteStrip(strip, colour, place, {buffer.data(), width * bytes, bytes});
    const auto word = [&](int x, int y) {
      std::uint32_t w = 0;
      for (int b = bytes - 1; b >= 0; --b)
        w = w << 8 | buffer[(static_cast<std::size_t>(y) * width + x) * bytes + b];
      return w;
    };
    const std::uint32_t mask = bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool inside =
            x >= place.x && x < place.x + place.width && y >= place.y && y < place.y + place.height;
        const std::uint32_t expected =
            !inside ? (0xABABABABu & mask)
                    : colour[strip.row((y - place.y) / 2)[(x - place.x) / 2]] & mask;
        ASSERT_EQ(word(x, y), expected) << x << "," << y;
      }
    // The glyph is there: its top row's leftmost pixel is lit in the font.
    EXPECT_EQ(strip.row(top + 2)[column], CaptionStrip::kText);
  }
}

}  // namespace
}  // namespace sdlhost
