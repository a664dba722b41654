// Builds the walker's pose images once per show: the body with each pose's legs is drawn on the
// (blacked-out) screen, captured and cleared again. The upright pose is captured one row lower,
// so that its feet, one pixel lower than the strides', land on the same image row.
#include "show/walker/sprites.hpp"

#include "screen/services.hpp"
#include "show/blackout.hpp"
#include "show/walker/body.hpp"
#include "show/walker/legs.hpp"

namespace show {

screen::ImageBuffer WalkerStrideA;
screen::ImageBuffer WalkerStrideB;
screen::ImageBuffer WalkerUpright;

void BuildWalkerSprites() {
  float x0 = 200;
  float y0 = 200;
  const float x1 = 200;
  float y1 = 185;
  const float x2 = 246;
  float y2 = 219;
  BlackoutPalette();

  DrawWalkerBody();
  DrawStrideLegsA(x0, y0);
  screen::Capture(x1, y1, x2, y2, WalkerStrideA);
  screen::ClearScreen();

  DrawWalkerBody();
  DrawStrideLegsB(x0, y0);
  screen::Capture(x1, y1, x2, y2, WalkerStrideB);
  screen::ClearScreen();

  y1 = y1 + 1;
  y2 = y2 + 1;
  DrawWalkerBody();
  DrawUprightLegs(x0, y0);
  screen::Capture(x1, y1, x2, y2, WalkerUpright);
  screen::ClearScreen();
}

void ResetWalkerSprites() {
  WalkerStrideA = WalkerStrideB = WalkerUpright = {};
}

}  // namespace show
