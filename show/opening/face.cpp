// The grinning face: the grin is one arc drawn twice, 4 pixels apart; each tooth is three short
// arcs stacked between the two, so it reads as a bar across the crescent.
#include "show/opening/face.hpp"

#include "screen/services.hpp"

namespace show {

void DrawGrinningFace(float x, float y, float colour) {
  screen::Circle(x + 21, y + 16, 10, colour);
  screen::Ellipse(x + 17, y + 12, 3, colour, 0.5f);
  screen::Ellipse(x + 25, y + 12, 3, colour, 0.5f);
  screen::Arc(x + 21, y + 10, 10, colour, 4.0f, 5.4f);
  screen::Arc(x + 21, y + 14, 10, colour, 4.0f, 5.4f);
  for (float t = 0; t <= 1.4f; t += 0.3f) {
    for (float row = 11; row <= 13; row += 1)
      screen::Arc(x + 21, y + row, 10, colour, 4 + t, 4.1f + t);
  }
}

}  // namespace show
