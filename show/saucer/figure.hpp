// The saucer figure: hull, spindle, black seams and a row of random lights, drawn straight onto
// the screen around a centre for a size r from 1 to 5. For any such r it lies inside the box
// (x - 12, y - 12)-(x + 12, y + 7) that the flight step captures.
#pragma once

namespace show {

// Draws the figure centred at (x, y) with size r; the arguments are not changed. Draws one
// random number per light, left to right.
void DrawSaucer(float& x, float& y, float& r);

}  // namespace show
