// The show's words and their English: one table, used for the captions of every host (the
// recorder's subtitles, the page's captions) and checked against the README's list of the lines.
// The Lithuanian is as the show writes it (without accents, as the display's font had none), in
// UTF-8, each character as its glyph draws it (the controls' arrows are "←" and "→"); the
// English is its gloss. The sound cue names the only sound the show makes, the siren.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace hostcommon {

struct Gloss {
  enum class Kind {
    Line,   // a line the show prints
    Sound,  // what the speaker plays, for viewers who cannot hear it
    Title,  // the window's title, not a caption
  };
  Kind kind;
  std::string_view lithuanian;
  std::string_view english;
};

// Every gloss: the show's lines in the order they first appear, the sound, then the titles.
std::span<const Gloss> Glosses();

// The gloss of the speaker's sound.
const Gloss& SoundGloss();

// The gloss of the paused window's title.
const Gloss& PausedTitleGloss();

// The gloss of the window's title while the show waits for a key with nothing moving.
const Gloss& WaitingTitleGloss();

// The languages a caption is written in: their ISO 639-2 codes (ffmpeg's and the containers'
// language tags) and BCP 47 tags (the web's and WebVTT files' own).
struct CaptionLanguage {
  std::string_view iso639;  // "lit", "eng"
  std::string_view bcp47;   // "lt", "en"
};
inline constexpr CaptionLanguage kLithuanian{"lit", "lt"};
inline constexpr CaptionLanguage kEnglish{"eng", "en"};
// Every caption language, in the order of files and streams.
inline constexpr std::array<CaptionLanguage, 2> kCaptionLanguages = {kLithuanian, kEnglish};

}  // namespace hostcommon
