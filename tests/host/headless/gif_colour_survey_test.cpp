// The global colour table chosen before a GIF is written: the palette of the most presents within
// the recording's window, then the colours the other palettes add, those of the most presents
// first.
#include "host/headless/gif_colour_survey.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace headless {
namespace {

using screen::FromSeconds;
using screen::PackColor;
using screen::PaletteColor;

const PaletteColor kRed = PackColor(63, 0, 0), kOlive = PackColor(20, 20, 0),
                   kPink = PackColor(63, 30, 30);

// The default palette with attribute 5 changed, and with attribute 9 too.
screen::Palette With(PaletteColor five, std::optional<PaletteColor> nine = std::nullopt) {
  screen::Palette p;
  p.Set(5, five);
  if (nine) p.Set(9, *nine);
  return p;
}

TEST(GifColourSurveyTest, TheBaseIsThePaletteOfTheMostPresentsInTheWindow) {
  const screen::Palette plain;
  struct Present {
    double at;
    screen::Palette palette;
  };
  struct Case {
    const char* what;
    RecordingWindow window;
    std::vector<Present> presents;
    screen::Palette base;
    std::vector<PaletteColor> added;
  } cases[] = {
      {"nothing presented: the default palette", {}, {}, plain, {}},
      {"the most presents win; the others' colours follow, the commonest first",
       {},
       {{0.1, With(kRed)},
        {0.2, With(kRed)},
        {0.3, With(kRed)},
        {0.4, With(kOlive, kPink)},
        {0.5, With(kOlive)}},
       With(kRed),
       // Olive comes in two presents; pink in one, as does the default palette's attribute 5
       // (the first frame's: the screen before the first present); equal ones in the order of
       // their values.
       {kOlive, kPink, plain.Get(5)}},
      {"presents outside the window do not count; the one before it shows the first frame",
       {FromSeconds(1), FromSeconds(2)},
       {{0.1, With(kOlive)},
        {0.2, With(kRed)},
        {1.5, plain},
        {2.0, With(kOlive)},
        {2.5, With(kOlive)},
        {2.6, With(kOlive)}},
       // The red palette shown at 1 s and the default one at 1.5 s: one each, the lower first.
       With(kRed),
       {plain.Get(5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GifColourSurvey survey(c.window);
    const auto pixels = std::make_unique<screen::Framebuffer>();
    std::int64_t number = 0;
    for (const Present& p : c.presents)
      survey.OnPresent({*pixels, p.palette, FromSeconds(p.at), number++});
    const GifColours colours = survey.Colours();
    EXPECT_EQ(colours.base, c.base);
    EXPECT_EQ(colours.added, c.added);
  }
}

TEST(GifColourSurveyTest, AddsNoMoreColoursThanATableHolds) {
  GifColourSurvey survey({});
  const auto pixels = std::make_unique<screen::Framebuffer>();
  const screen::Palette plain;
  for (std::int64_t n = 0; n < 600; ++n) {
    // The default palette in every other present; otherwise one with a colour of its own.
    const screen::Palette p =
        n % 2 == 0 ? plain : With(PackColor(static_cast<int>(n % 64), 1, static_cast<int>(n / 64)));
    survey.OnPresent({*pixels, p, FromSeconds(static_cast<double>(n)), n});
  }
  const GifColours colours = survey.Colours();
  EXPECT_EQ(colours.base, plain);
  EXPECT_EQ(colours.added.size(), GifColours::kMaxColours - screen::kAttributes);
}

}  // namespace
}  // namespace headless
