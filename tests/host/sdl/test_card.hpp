// The test card the desktop probe shows: a white border on the frame's edge, filled boxes near
// two corners, a diagonal line, one lone pixel and a line of text, in the default palette. A
// screenshot of it shows the scale, the placement and the colours of a presented frame exactly.
#pragma once

#include "screen/machine.hpp"

namespace desktoptest {

void DrawTestCard(screen::Machine& machine);

// The card as composed on a machine of its own: what the window must show.
struct ExpectedFrame {
  screen::Framebuffer pixels;
  screen::Palette palette;
};
ExpectedFrame TestCard();

}  // namespace desktoptest
