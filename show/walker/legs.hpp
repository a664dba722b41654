// The walker's legs, drawn as thin zigzag polylines at offsets from a reference point (the
// snout tip): four slanting legs, the two stride poses built from them, and the upright pose.
// Arguments are passed by reference and never changed.
#pragma once

namespace show {

void DrawFrontLegBack(float& x0, float& y0, float& colour);
void DrawFrontLegForward(float& x0, float& y0, float& colour);
void DrawHindLegForward(float& x0, float& y0, float& colour);
void DrawHindLegBack(float& x0, float& y0, float& colour);

// Far legs first in dark grey, near legs over them in the body's light grey.
void DrawStrideLegsA(float& x0, float& y0);
void DrawStrideLegsB(float& x0, float& y0);
// Two straight legs in light grey, feet one pixel lower than the slanting legs'.
void DrawUprightLegs(float& x0, float& y0);

}  // namespace show
