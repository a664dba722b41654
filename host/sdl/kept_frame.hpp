// The frame on the screen as the desktop host keeps it: its attributes, its palette and the
// colours each row uses (looked for only when the palette changes). A new frame is told apart
// from it by the rows the machine reports changed and the colours the palette changed, never by
// comparing whole frames: out come the rows whose picture on the screen differs. No SDL.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "screen/host.hpp"
#include "screen/row_set.hpp"
#include "screen/types.hpp"

namespace sdlhost {

class KeptFrame {
 public:
  KeptFrame();

  // Keeps `frame` and returns the rows whose picture differs from the frame kept before: the
  // reported rows whose attributes changed, and the rows that use a colour the palette changed.
  // Every row for the first frame.
  const screen::RowSet& Take(const screen::Frame& frame);

  bool empty() const { return !have_; }
  const screen::Framebuffer& pixels() const { return *pixels_; }
  const std::array<screen::PaletteColor, screen::kAttributes>& colours() const { return colours_; }

 private:
  std::unique_ptr<screen::Framebuffer> pixels_;
  std::array<screen::PaletteColor, screen::kAttributes> colours_{};
  // Bit a: the row has attribute a; found only when the palette changes, for the rows copied
  // since the last time (`unscanned_`).
  std::array<std::uint16_t, screen::kHeight> used_{};
  screen::RowSet unscanned_;
  bool have_ = false;
  screen::RowSet redraw_;
};

}  // namespace sdlhost
