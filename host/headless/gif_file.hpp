// The bytes of an animated GIF (GIF89a, looping forever, "do not dispose" frames), kept in
// memory until the last frame, so that the global colour table can be chosen when every frame
// is known: the base palette (the first one taken as their table by 8 frames, else the one the
// most frames take) followed by the colours that frames of other palettes mapped onto it added.
// Frames that take the base palette, or were mapped onto it, carry no table of their own; the
// others carry theirs (their palette or a compact table) as a local table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/gif_frame_planner.hpp"
#include "screen/palette.hpp"

namespace headless {

// Where a frame's symbols go: the index of each in the colour table, and the minimum code size
// those indices need.
struct GifIndices {
  std::array<std::uint8_t, 16> index{};
  int minCodeSize = 4;
};

class GifFile {
 public:
  // The indices of the next frame's symbols, given its plan and palette and about how many
  // codes it will take. A frame whose table is the base palette takes the global table as it
  // is; any other frame (a compact table, another palette) is mapped onto the global table,
  // taking in the colours it lacks after the base palette (index 16 on), when that costs fewer
  // bytes than a table of its own: the wider codes its higher indices need against the table.
  GifIndices Place(const GifFramePlan& plan, const screen::Palette& palette, double codes);

  // Adds the frame just placed, shown for `delayCs` centiseconds, with its image data (see
  // LzwEncoder::Encode).
  void Add(int delayCs, const std::vector<std::uint8_t>& data);

  // Writes the whole file to `fd`; false with `reason` (the system's words) when it cannot.
  bool WriteTo(int fd, std::string& reason) const;

 private:
  struct Frame {
    int left, top, width, height, delayCs, transparent;
    // Into palettes_ when the table is that palette (none when it is the global one); -1: the
    // table is `table`, or the global one when that is empty.
    int palette;
    std::vector<screen::PaletteColor> table;
    std::vector<std::uint8_t> data;  // its image data
  };
  int Global() const;

  std::vector<Frame> frames_;
  std::vector<screen::Palette> palettes_;
  std::vector<int> uses_;  // how many frames take each palette as their table
  // The palette that frames of other palettes are mapped onto (once one has been taken by a
  // few frames), and the colours they added after it; -1: none yet.
  int base_ = -1;
  std::vector<screen::PaletteColor> added_;
  Frame placed_{};
};

}  // namespace headless
