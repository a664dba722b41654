// Writes rows of a frame, each pixel as a ready-made colour word, into a pixel buffer of any
// layout (1 to 4 bytes a pixel, any pitch), scaled into a FrameView: nearest neighbour, by the
// view's whole scale, or at any other size (shrunk or filled) with every frame pixel a block of
// evenly spread widths, so that only the frame's own colours ever reach the buffer. Pure memory
// writes, no SDL; the caller owns the buffer and makes sure the view lies inside it.
#pragma once

#include <array>
#include <cstdint>

#include "host/sdl/frame_view.hpp"
#include "screen/types.hpp"

namespace sdlhost {

struct PixelBuffer {
  std::uint8_t* pixels = nullptr;  // the buffer's top left pixel
  int pitch = 0;                   // bytes from one row to the next
  int bytesPerPixel = 4;           // 1, 2, 3 or 4; a word's low bytes are stored, in host order
};

// Each attribute's colour as the buffer's pixel word.
using PixelWords = std::array<std::uint32_t, screen::kAttributes>;

// One frame row (kWidth attributes) as 32-bit pixel words, 16 at a time by the machine's
// byte-shuffle conversion where the processor has it.
void ConvertRow(const std::uint8_t* in, const PixelWords& colour, std::uint32_t* out);

// Writes frame rows [top, bottom) where `view` places them in `out`: the buffer rows
// ShownRows(view, top, bottom), which at a whole scale are [view.y + top * scale,
// view.y + bottom * scale). Nothing outside the view is touched.
void WriteScaledRows(const screen::Framebuffer& frame, const PixelWords& colour,
                     const FrameView& view, int top, int bottom, const PixelBuffer& out);

}  // namespace sdlhost
