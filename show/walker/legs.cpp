// The walker's legs. Each leg is one polyline that zigzags between the top, where it meets the
// body, and the foot; the offsets are from the snout tip.
#include "show/walker/legs.hpp"

#include <array>

#include "show/walker/polyline.hpp"

namespace show {
namespace {

// With the snout tip at (200, 200) the tops land at y 206, just inside the belly edge, which
// passes through (220, 207).
constexpr std::array<PixelOffset, 7> kFrontBack{
    {{19, 6}, {24, 16}, {22, 17}, {25, 17}, {21, 6}, {25, 16}, {20, 6}}};
// kFrontBack with its foot points moved 10 left, the way the walker faces: 24 becomes 14.
constexpr std::array<PixelOffset, 7> kFrontForward{
    {{19, 6}, {14, 16}, {12, 17}, {15, 17}, {21, 6}, {15, 16}, {20, 6}}};
constexpr std::array<PixelOffset, 9> kHindForward{
    {{40, 5}, {35, 16}, {34, 17}, {31, 17}, {33, 16}, {38, 5}, {35, 16}, {39, 5}, {34, 16}}};
// kHindForward with its foot points moved 10 right, 35 becoming 45, while the tops stay at 38 to
// 40.
constexpr std::array<PixelOffset, 9> kHindBack{
    {{40, 5}, {45, 16}, {44, 17}, {41, 17}, {43, 16}, {38, 5}, {45, 16}, {39, 5}, {44, 16}}};
constexpr std::array<PixelOffset, 7> kFrontStraight{
    {{19, 6}, {19, 17}, {17, 18}, {20, 18}, {21, 6}, {20, 17}, {20, 6}}};
constexpr std::array<PixelOffset, 9> kHindStraight{
    {{40, 5}, {40, 17}, {39, 18}, {36, 18}, {38, 17}, {38, 5}, {40, 17}, {39, 5}, {39, 17}}};

}  // namespace

void DrawFrontLegBack(float& x0, float& y0, float& colour) {
  DrawPolyline(x0, y0, kFrontBack, colour);
}

void DrawFrontLegForward(float& x0, float& y0, float& colour) {
  DrawPolyline(x0, y0, kFrontForward, colour);
}

void DrawHindLegForward(float& x0, float& y0, float& colour) {
  DrawPolyline(x0, y0, kHindForward, colour);
}

void DrawHindLegBack(float& x0, float& y0, float& colour) {
  DrawPolyline(x0, y0, kHindBack, colour);
}

// The colours are variables because the leg functions take non-const references. Within each pair
// the far leg goes first: both share their tops, and later lines cover earlier ones.
void DrawStrideLegsA(float& x0, float& y0) {
  float far = 8;
  float near = 7;
  DrawFrontLegBack(x0, y0, far);
  DrawFrontLegForward(x0, y0, near);
  DrawHindLegForward(x0, y0, far);
  DrawHindLegBack(x0, y0, near);
}

// Far and near legs swap the slants they have in pose A; colours and drawing order stay.
void DrawStrideLegsB(float& x0, float& y0) {
  float far = 8;
  float near = 7;
  DrawFrontLegForward(x0, y0, far);
  DrawFrontLegBack(x0, y0, near);
  DrawHindLegBack(x0, y0, far);
  DrawHindLegForward(x0, y0, near);
}

void DrawUprightLegs(float& x0, float& y0) {
  const float grey = 7;
  DrawPolyline(x0, y0, kFrontStraight, grey);
  DrawPolyline(x0, y0, kHindStraight, grey);
}

}  // namespace show
