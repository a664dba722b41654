#include "show/saucer/step.hpp"

#include "screen/services.hpp"

namespace show {

screen::ImageBuffer SaucerImage;
screen::ImageBuffer SaucerBackground;

void StepSaucer(float& x, float& y, float& r, float& lastRadius) {
  (void)x, (void)y;
  screen::Present();
  lastRadius = r;
}

void ResetSaucerStep() {
  SaucerImage = {};
  SaucerBackground = {};
}

}  // namespace show
