// Raster operations on a 640x480 attribute framebuffer, on integer coordinates.
// Everything clips silently at the screen edge; nothing here reads or writes outside `fb`.
// The machine (machine.hpp) rounds the show's reals and charges show time before calling these.
#pragma once

#include <cstdint>
#include <optional>

#include "screen/types.hpp"

namespace screen::raster {

// Colours are masked to 4 bits, as a 16-colour display does.
void Point(Framebuffer& fb, int x, int y, int colour);
void Line(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour);
void Box(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour);
void FilledBox(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour);

// An arc from `start` to `end` (radians, magnitude at most 2*pi, 0 pointing right,
// counter-clockwise on screen); a negative angle adds a line from the centre to that end.
struct ArcAngles {
  double start = 0;
  double end = 0;
};

// Outline of the ellipse of `radius` and `aspect` (vertical / horizontal) around (cx, cy): the
// midpoint circle of the radius with the scaled axis's offsets becoming (ratio * offset + 128) /
// 256.
void Ellipse(Framebuffer& fb, int cx, int cy, int radius, int colour, double aspect,
             std::optional<ArcAngles> arc);

// Flood fill from (x, y) over left/right/up/down steps, stopping at `border`; a span found
// already wholly in `paint` is not spread from (the seed's span always is).
// Returns the number of pixels painted.
int Fill(Framebuffer& fb, int x, int y, int paint, int border);
// The same fill, also saying which rows it painted: top..bottom (none when bottom < top).
struct FillResult {
  int painted = 0;
  int top = 0;
  int bottom = -1;
};
FillResult FillRows(Framebuffer& fb, int x, int y, int paint, int border);

// The inclusive rectangle (x1, y1)-(x2, y2); pixels off the screen read as 0. The image is at
// most the screen's size: a larger request keeps its top-left corner and is cut there.
// The in-place form reuses the storage `into` already has, so a repeated capture allocates
// nothing.
void Capture(const Framebuffer& fb, int x1, int y1, int x2, int y2, ImageBuffer& into);
ImageBuffer Capture(const Framebuffer& fb, int x1, int y1, int x2, int y2);

// The image's top-left pixel to (x, y); parts off the screen are not written.
void Put(Framebuffer& fb, int x, int y, const ImageBuffer& image, PutMode mode);

// One glyph of code page 437 into the 8x16 cell whose top-left pixel is (x, y): glyph pixels in
// `colour`, the rest 0.
void Glyph(Framebuffer& fb, int x, int y, std::uint8_t code, int colour);

}  // namespace screen::raster
