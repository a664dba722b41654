// Decides what each frame of an animated GIF stores, given what the frames before it show: the
// rectangle whose shown colours changed, the colour table its pixels name, and for each of its
// pixels the symbols (table entries) it may be written as.
//
// The GIF shows every pixel in the colour its attribute has in the last frame's palette (each
// frame stores every pixel whose colour changed, "do not dispose"), so what it shows is kept as
// the last frame's attributes and palette. A row whose attributes are the same and none of whose
// attributes changed colour is skipped by one comparison.
//
// Inside the rectangle a pixel that changed colour is written as its colour; one that kept its
// colour may also be the transparent symbol, whichever makes the longer string for the encoder;
// where both make strings as long, the frame's preferred symbol: the transparent one, or the
// colour the most pixels may be where that covers more of the frame or the frame is small.
// The table is a compact one: the transparent symbol first (when a pixel kept its colour), then
// the changed colours, in as few entries as a power of two allows, its spare entries holding the
// colours of the most pixels that kept theirs (the others can only be transparent). When that
// takes 16 entries the table is the palette itself, symbols being attributes, and the transparent
// symbol an attribute whose colour no changed pixel has, or symbol 16 when there is none: a
// palette may be the file's global table.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/headless/lzw_encoder.hpp"
#include "screen/palette.hpp"
#include "screen/types.hpp"

namespace headless {

struct GifFramePlan {
  int left = 0, top = 0, width = 0, height = 0;
  bool unchanged = false;  // no shown colour changed: the rectangle is one pixel that kept its own
  bool paletteTable = true;                 // the table is the frame's palette, 16 entries
  std::vector<screen::PaletteColor> table;  // otherwise this one: 2, 4 or 8 entries
  int transparent = -1;                     // the transparent symbol (0 to 16); -1: none
  unsigned symbols = 0;                     // those any pixel may be written as, a bit each
  // The symbol the encoder tries first where a pixel has a choice: the transparent one, or the
  // colour the most pixels may be when that continues more runs; -1: no pixel has a choice.
  int preferred = -1;
  // width x height, row by row: each pixel as the pair of its attribute now (high four bits) and
  // the one shown before it, which `choices` gives the symbols of.
  std::vector<std::uint8_t> pixels;
  std::array<SymbolChoices, kPixelValues> choices{};
};

class GifFramePlanner {
 public:
  GifFramePlanner();
  ~GifFramePlanner();
  GifFramePlanner(const GifFramePlanner&) = delete;
  GifFramePlanner& operator=(const GifFramePlanner&) = delete;

  // The next frame, showing `pixels` through `palette`: the whole screen when it is the first,
  // else the rectangle whose shown colours changed (one pixel that keeps its colour when none
  // did).
  void Plan(const screen::Framebuffer& pixels, const screen::Palette& palette, GifFramePlan& plan);

 private:
  void FindChanges(const screen::Framebuffer& pixels, const screen::Palette& palette,
                   GifFramePlan& plan);
  void Choose(const screen::Framebuffer& pixels, const screen::Palette& palette,
              GifFramePlan& plan);
  // Frames of fewer pixels prefer their most common colour to the transparent symbol.
  static constexpr std::size_t kSmallFrame = 16384;
  static int Preferred(const GifFramePlan& plan,
                       const std::array<std::uint32_t, kPixelValues>& count);

  bool first_ = true;
  // What the GIF shows so far, and the attributes each of its rows uses, a bit for each.
  std::unique_ptr<screen::Framebuffer> shown_;
  screen::Palette shownPalette_;
  std::vector<unsigned> rowUse_;
  std::vector<int> changedRows_;  // the rows of the frame being planned that were looked at
};

}  // namespace headless
