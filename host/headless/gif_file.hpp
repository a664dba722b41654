// The bytes of an animated GIF (GIF89a, looping forever, "do not dispose" frames), written as
// the frames come, through a small buffer: the header with the global colour table first (chosen
// before the recording, see gif_colour_survey.hpp), then each frame once it is encoded, so the
// file takes the same memory however long it is. Frames that take the global table's base
// palette, or are mapped onto the global table, carry no table of their own; the others carry
// theirs (their palette or a compact table) as a local table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/gif_frame_planner.hpp"
#include "screen/palette.hpp"

namespace headless {

// A global colour table: a palette (the base), then colours for frames of other palettes.
struct GifColours {
  static constexpr std::size_t kMaxColours = 256;
  screen::Palette base;                     // the default palette unless chosen
  std::vector<screen::PaletteColor> added;  // at most kMaxColours - 16
};

// Where a frame's symbols go: the index of each in the colour table, and the minimum code size
// those indices need.
struct GifIndices {
  std::array<std::uint8_t, kMaxSymbols> index{};
  int minCodeSize = 4;
};

class GifFile {
 public:
  GifFile();
  ~GifFile();
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;

  // Starts the file on `fd` (left open) with the global table `colours`.
  void Begin(int fd, GifColours colours);

  // The indices of the next frame's symbols, given its plan and palette and about how many
  // codes it will take. A frame whose table is the base palette takes the global table as it
  // is; any other frame (a compact table, another palette) is mapped onto the global table when
  // it holds the frame's colours and that costs fewer bytes than a table of its own: the wider
  // codes its higher indices need against the table. A transparent symbol past the palette's 16
  // takes an index of the global table that no other symbol does (the table has one past its
  // colours for it), or index 16 of a local table of 32.
  GifIndices Place(const GifFramePlan& plan, const screen::Palette& palette, double codes);

  // Adds the frame just placed, shown for `delayCs` centiseconds, with its image data (see
  // LzwEncoder::Encode, which `data` is swapped with). The frame is written when the next one
  // comes or the file ends, so that frames that change nothing can lengthen it instead.
  void Add(int delayCs, std::vector<std::uint8_t>& data);
  // Shows the last frame added `delayCs` longer, in place of a frame that changes nothing; false
  // when there is none or its delay cannot hold that much more.
  bool Lengthen(int delayCs);

  // Ends the file and writes out what is buffered; false with `reason` (the system's words)
  // when it could not all be written.
  bool End(std::string& reason);
  // Whether every write so far succeeded; `reason` says why not.
  bool Ok(std::string& reason) const;

 private:
  class Output;

  std::unique_ptr<Output> out_;
  GifColours colours_;
  std::vector<screen::PaletteColor> table_;  // the global table, padded to a power of two
  struct Placed {
    int left = 0, top = 0, width = 0, height = 0, transparent = -1;
    std::vector<screen::PaletteColor> table;  // its own table; empty: the global one
  };
  void WritePending();

  Placed placed_;
  // The frame added last, not yet written.
  bool pending_ = false;
  Placed pendingFrame_;
  int pendingDelayCs_ = 0;
  std::vector<std::uint8_t> pendingData_;
};

}  // namespace headless
