// The walker's body: a grey side view facing left, jaws open, tail raised. The outline is one
// closed polyline; the fill from inside the trunk reaches into the lower jaw but not into the
// mouth, which opens to the left between the jaws.
#include "show/walker/body.hpp"

#include <array>

#include "screen/services.hpp"
#include "show/walker/polyline.hpp"

namespace show {
namespace {

constexpr std::array<PixelOffset, 23> kOutline{{
    {200, 200},  // snout tip
    {208, 200},  // top of the snout
    {210, 197},  // brow
    {215, 197},  // top of the head
    {217, 200},  // nape
    {219, 200},  // neck
    {224, 197},  // withers
    {230, 197},  // back
    {240, 198},  // back
    {242, 196},  // tail root
    {242, 192},  // tail, front edge
    {240, 187},  // tail tip
    {243, 195},  // tail, rear edge
    {244, 197},  // rump
    {242, 200},  // haunch
    {241, 204},  // haunch
    {240, 205},  // belly
    {230, 206},  // belly
    {220, 207},  // belly
    {215, 205},  // throat
    {203, 209},  // chin, the tip of the lower jaw
    {211, 203},  // corner of the mouth
    {200, 200},  // back to the snout tip along the upper jaw
}};

constexpr std::array<PixelOffset, 4> kTongue{{{205, 207}, {208, 204}, {209, 210}, {205, 207}}};

constexpr float kGrey = 7;
constexpr float kWhite = 15;
constexpr float kRed = 12;
constexpr float kBlue = 1;
constexpr float kDarkGrey = 8;

}  // namespace

void DrawWalkerBody() {
  DrawPolyline(0, 0, kOutline, kGrey);
  screen::Fill(215, 202, kGrey, kGrey);

  // Teeth: four hang from the upper jaw, two stand on the lower one.
  screen::Line(200, 201, 200, 202, kWhite);
  screen::Line(202, 202, 202, 203, kWhite);
  screen::Point(204, 202, kWhite);
  screen::Point(206, 203, kWhite);
  screen::Line(203, 208, 202, 207, kWhite);
  screen::Point(204, 207, kWhite);

  // The tongue hangs out over the chin: a closed triangle, filled solid.
  DrawPolyline(0, 0, kTongue, kRed);
  screen::Fill(207, 208, kRed, kRed);

  screen::Circle(210, 199, 1, kBlue);
  screen::Circle(210, 198, 1, kBlue);

  screen::Line(214, 197, 213, 193, kDarkGrey);
  screen::Line(213, 197, 212, 193, kDarkGrey);
}

}  // namespace show
