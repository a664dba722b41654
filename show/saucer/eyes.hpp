// The two eyes in the top-right corner that follow the saucer: fixed outlines at (610, 20) and
// (629, 20), and pupils that lean a small fraction of the way towards the saucer.
#pragma once

namespace show {

// Centre of the left pupil as drawn by the previous call; the right one is 19 pixels right.
extern float pupilX;
extern float pupilY;

// Redraws the outlines and moves the pupils towards the saucer centre (x, y), not changed.
void DrawEyes(float& x, float& y);
void ResetEyes();

}  // namespace show
