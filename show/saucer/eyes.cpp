// The watching eyes. The inside of an eye is never cleared: each old pupil ring is erased by
// drawing it again in colour 0 just before its new ring, so a pupil that did not move leaves the
// picture as it was. The first call erases rings at the remembered place (0, 0), clipped.
#include "show/saucer/eyes.hpp"

#include "screen/services.hpp"

namespace show {

float pupilX = 0;
float pupilY = 0;

void DrawEyes(float& x, float& y) {
  const float px = 610.0f - (610.0f - x) / 100.0f;
  const float py = 20.0f - (20.0f - y) / 40.0f;
  screen::Ellipse(610, 20, 11, 7, 1.1f);
  screen::Ellipse(629, 20, 11, 7, 1.1f);
  screen::Circle(pupilX, pupilY, 3, 0);
  screen::Circle(px, py, 3, 9);
  screen::Circle(pupilX, pupilY, 1, 0);
  screen::Circle(px, py, 1, 9);
  screen::Circle(pupilX + 19.0f, pupilY, 3, 0);
  screen::Circle(px + 19.0f, py, 3, 9);
  screen::Circle(pupilX + 19.0f, pupilY, 1, 0);
  screen::Circle(px + 19.0f, py, 1, 9);
  pupilX = px;
  pupilY = py;
}

void ResetEyes() {
  pupilX = pupilY = 0;
}

}  // namespace show
