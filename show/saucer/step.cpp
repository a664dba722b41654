// The saucer's flight step. The box's background is captured first and restored last, so the
// saucer leaves no trail; in between the saucer is shown (drawn afresh when its size changed,
// else put back from its stored picture with fresh inner lights) and the frame is presented.
// XOR-ing the background out before the capture stores the saucer on colour 0.
#include "show/saucer/step.hpp"

#include <cmath>

#include "screen/services.hpp"
#include "show/ground/villagers.hpp"
#include "show/saucer/figure.hpp"

namespace show {

screen::ImageBuffer SaucerImage;
screen::ImageBuffer SaucerBackground;

void RedrawSaucer(float& x, float& y, float& r) {
  DrawSaucer(x, y, r);
  UpdateVillagers();
}

void StepSaucer(float& x, float& y, float& r, float& lastRadius) {
  // From the capture to the restore the saucer is being drawn or erased: no refresh shows it so.
  const screen::ComposedFrame composing;
  const float left = x - 12.0f;
  const float top = y - 12.0f;
  screen::Capture(left, top, x + 12.0f, y + 7.0f, SaucerBackground);
  if (r != lastRadius) {
    RedrawSaucer(x, y, r);
  } else {
    screen::Put(left, top, SaucerImage, screen::PutMode::Xor);
    UpdateVillagers();
    const float end = x + 11.0f * r / 5.0f;
    for (float j = x - 11.0f * r / 5.0f; j <= end; j += 1.0f) {
      screen::Point(j, y, std::nearbyint(1.0f + 14.0f * screen::Rnd()));
    }
  }
  // The saucer is on the screen only here: this is the frame the viewer sees.
  screen::Present();
  screen::Put(left, top, SaucerBackground, screen::PutMode::Xor);
  screen::Capture(left, top, x + 12.0f, y + 7.0f, SaucerImage);
  screen::Put(left, top, SaucerBackground, screen::PutMode::Copy);
  lastRadius = r;
}

void ResetSaucerStep() {
  SaucerImage = {};
  SaucerBackground = {};
}

}  // namespace show
