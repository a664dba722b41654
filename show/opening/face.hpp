// The grinning face of the opening's fourth corner, in outline and one colour: a circle, two
// slit eyes and a crescent grin with five teeth. (x, y) is an anchor above and left of the face,
// whose centre is (x + 21, y + 16); the face spans x + 11 .. x + 31, y + 6 .. y + 26.
#pragma once

namespace show {
void DrawGrinningFace(float x, float y, float colour);
}  // namespace show
