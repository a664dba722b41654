// The captions strip below the picture: the captions on screen now, in one language, drawn in
// the show's own 8x16 font as text-mode cells (80 columns, each line centred on the cell grid),
// white on black. It holds kStripLines lines, enough for every caption the show has on screen at
// once (its opening page with its gloss is six lines); a caption is laid out as the subtitle files
// lay it out (host/common/caption_layout.hpp), captions in the order they began, the lines at the
// bottom. Should more be on than it holds, the newest captions win: the oldest have been read
// longest. Pure memory; the drawings scale its pixels as they scale the frame's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/cues.hpp"
#include "host/common/glosses.hpp"
#include "host/sdl/frame_view.hpp"
#include "host/sdl/scaled_rows.hpp"
#include "screen/types.hpp"

namespace sdlhost {

inline constexpr int kStripLines = 6;
inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr int kStripColumns = screen::kWidth / kGlyphWidth;
// Blank rows above and below the lines, so that they do not touch the picture or the edge.
inline constexpr int kStripMargin = 4;
// The strip's height in frame pixels: it is scaled with the frame.
inline constexpr int kStripHeight = kStripLines * kGlyphHeight + 2 * kStripMargin;

// The caption language a viewer reads, from the locale's variables as POSIX orders them (LC_ALL,
// LC_MESSAGES, then LANG; the first one set decides): Lithuanian when it names Lithuanian ("lt",
// "lt_LT.UTF-8"), else English. `get` reads the environment (std::getenv).
hostcommon::CaptionLanguage ViewerLanguage(const std::function<const char*(const char*)>& get);

// The lines the strip shows for the captions `on` (in the order they began) in `language`: each
// caption's text laid out for reading (the Lithuanian where a line has no English), the newest
// captions that fit kStripLines.
std::vector<std::string> StripLines(const std::vector<hostcommon::Cue>& on,
                                    hostcommon::CaptionLanguage language);

class CaptionStrip {
 public:
  // The attributes of its pixels: the background and the text.
  static constexpr std::uint8_t kBackground = 0;
  static constexpr std::uint8_t kText = 1;

  CaptionStrip();
  // Draws `lines` (UTF-8; each of at most kStripColumns characters, longer ones cut); false when
  // they are the lines already drawn.
  bool Show(const std::vector<std::string>& lines);
  const std::vector<std::string>& lines() const { return lines_; }
  // Row `y` (0 to kStripHeight - 1): kWidth attributes.
  const std::uint8_t* row(int y) const {
    return pixels_.data() + static_cast<std::ptrdiff_t>(y) * screen::kWidth;
  }

 private:
  std::vector<std::string> lines_;
  std::array<std::uint8_t, static_cast<std::size_t>(screen::kWidth) * kStripHeight> pixels_{};
};

// Writes the strip's pixels into `place` of `out`, scaled by nearest neighbour as the frame is
// (every strip pixel a block of evenly spread widths), each attribute as its colour word.
void WriteStrip(const CaptionStrip& strip, const PixelWords& colour, const DrawableRect& place,
                const PixelBuffer& out);

}  // namespace sdlhost
