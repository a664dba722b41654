// The frame on the screen as a host keeps it: its attributes, its palette and the colours each
// row uses (looked for only when the palette changes). A new frame is told apart from it by the
// rows the machine reports changed and the colours the palette changed, never by comparing whole
// frames: out come the rows whose picture on the screen differs. Both the desktop and the page
// draw from it, and hand the rows on in runs by one rule (JoinNearRuns).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "screen/host.hpp"
#include "screen/row_set.hpp"
#include "screen/types.hpp"

namespace hostcommon {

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
  // Row `y` of the kept attributes.
  const std::uint8_t* row(int y) const {
    return pixels_->data() + static_cast<std::ptrdiff_t>(y) * screen::kWidth;
  }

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

// Runs of rows to redraw closer together than this go to the display as one run: each run costs a
// request (a rectangle sent to the window system, a call into the page), a few unchanged rows
// between them cost less.
inline constexpr int kRowGap = 8;

// The runs [top, bottom) of `rows`, with gaps of fewer than kRowGap rows closed, into `runs`
// (emptied first, so that its storage is kept from frame to frame).
void JoinNearRuns(const screen::RowSet& rows, std::vector<std::pair<int, int>>& runs);

}  // namespace hostcommon
