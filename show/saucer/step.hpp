// The saucer's flight step: shows the saucer for the length of one frame, lets ten villagers
// move while it is shown, presents that frame, and leaves the box under the saucer exactly as
// it found it. Expects the whole box (x - 12, y - 12)-(x + 12, y + 7) on the screen.
#pragma once

#include "screen/types.hpp"

namespace show {

// The saucer picture on colour 0, refreshed at every step.
extern screen::ImageBuffer SaucerImage;
// What the box held at the start of the current step.
extern screen::ImageBuffer SaucerBackground;

// One flight frame at centre (x, y) with size r; sets lastRadius to r.
void StepSaucer(float& x, float& y, float& r, float& lastRadius);
// Draws the figure afresh, then moves the villagers; the arguments are not changed.
void RedrawSaucer(float& x, float& y, float& r);
void ResetSaucerStep();

}  // namespace show
