// Skull rows and the skull figure. Cranium arcs and jaw lines form one closed outline that the
// bone colour fills; the mouth is five teeth lines cut into two rows of short teeth by the lip,
// middle and gap lines; the rim outline comes last so it shows on every skull.
#include "show/opening/skulls.hpp"

#include <cmath>

#include "screen/services.hpp"

namespace show {
namespace {

// The cranium (open at the bottom) and the jaw hanging below it, in one colour.
void DrawSkullOutline(float x, float y, float colour) {
  screen::Arc(x, y, 10, colour, 0, 3.94f);
  screen::Arc(x, y, 10, colour, 5.48f, 6.28f);
  screen::Line(x - 7, y + 8, x - 4, y + 14, colour);
  screen::Line(x - 4, y + 14, x + 3, y + 14, colour);
  screen::Line(x + 3, y + 14, x + 6, y + 8, colour);
}

void DrawSocket(float x, float y, float colour) {
  screen::Circle(x, y, 3, colour);
  screen::Fill(x, y, colour, colour);
}

// Vertical strokes over the mouth rows y + 7 .. y + 11, every second column from `first` while
// not past `last`.
void DrawMouthColumns(float first, float last, float y, float colour) {
  for (float i = first; i <= last; i += 2) screen::Line(i, y + 7, i, y + 11, colour);
}

}  // namespace

void DrawSkullRow(float y) {
  for (float x = 50; x <= 580; x += 40) {
    const float rim = 8 + 7 * std::floor(2 * screen::Rnd());
    const float hollow = 8 * std::floor(2 * screen::Rnd());
    const float bone = hollow - 1;
    DrawSkull(x, y, bone, hollow, rim, 15);
  }
}

void DrawSkull(float x, float y, float bone, float hollow, float rim, float teeth) {
  DrawSkullOutline(x, y, bone);
  screen::Fill(x, y, bone, bone);
  DrawSocket(x - 4, y - 2, hollow);
  DrawSocket(x + 4, y - 2, hollow);
  screen::Circle(x, y + 3, 1, hollow);
  screen::Circle(x, y + 4, 1, hollow);

  DrawMouthColumns(x - 5, x + 4, y, teeth);
  screen::Line(x - 6, y + 7, x + 6, y + 7, hollow);    // upper lip
  screen::Line(x - 4, y + 11, x + 4, y + 11, hollow);  // lower lip
  screen::Line(x + 5, y + 7, x + 5, y + 10, hollow);   // right corner of the mouth
  screen::Line(x - 5, y + 9, x + 5, y + 9, hollow);    // between the two rows of teeth
  DrawMouthColumns(x - 4, x + 3, y, hollow);           // gaps between the teeth

  DrawSkullOutline(x, y, rim);
  screen::Circle(x - 4, y - 2, 3, rim);
  screen::Circle(x + 4, y - 2, 3, rim);
}

}  // namespace show
