#include "show/saucer/eyes.hpp"

namespace show {

float pupilX = 0;
float pupilY = 0;

void DrawEyes(float& x, float& y) { (void)x, (void)y; }

void ResetEyes() { pupilX = pupilY = 0; }

}  // namespace show
