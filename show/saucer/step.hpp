// The saucer's flight step: shows the saucer for the length of one frame and leaves no trail.
#pragma once

#include "screen/types.hpp"

namespace show {

extern screen::ImageBuffer SaucerImage;
extern screen::ImageBuffer SaucerBackground;

void StepSaucer(float& x, float& y, float& r, float& lastRadius);
void ResetSaucerStep();

}  // namespace show
