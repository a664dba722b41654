// The two eyes in the top-right corner that follow the saucer.
#pragma once

namespace show {

// Centre of the left pupil as drawn by the previous call.
extern float pupilX;
extern float pupilY;

void DrawEyes(float& x, float& y);
void ResetEyes();

}  // namespace show
