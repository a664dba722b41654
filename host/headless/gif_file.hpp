// The bytes of an animated GIF (GIF89a, looping forever, "do not dispose" frames), kept in
// memory until the last frame so that the global colour table can be the palette that the most
// frames whose table is a palette take: those frames then carry no table of their own, the
// others carry theirs (their palette or a compact table) as a local table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/gif_frame_planner.hpp"
#include "screen/palette.hpp"

namespace headless {

class GifFile {
 public:
  // Adds a frame shown for `delayCs` centiseconds: its plan's rectangle, table and transparent
  // index, with `palette` the frame's palette, and its image data (see LzwEncoder::Encode).
  void Add(const GifFramePlan& plan, const screen::Palette& palette, int delayCs,
           const std::vector<std::uint8_t>& data);

  // Writes the whole file to `fd`; false with `reason` (the system's words) when it cannot.
  bool WriteTo(int fd, std::string& reason) const;

 private:
  struct Frame {
    int left, top, width, height, delayCs, transparent;
    int palette;  // into palettes_, or -1: the table is `table`
    std::vector<screen::PaletteColor> table;
    std::size_t begin, end;  // its image data in data_
  };
  std::vector<Frame> frames_;
  std::vector<screen::Palette> palettes_;
  std::vector<int> uses_;  // how many frames take each palette as their table
  std::vector<std::uint8_t> data_;
};

}  // namespace headless
