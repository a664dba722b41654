// What each act of the show must look like in a screenshot of its window, checked by colour
// counts in the places the act draws: the opening's light-blue box, the flight's grey ground
// under a starry sky, the walker's light-grey body in its lane. Each check returns a complaint,
// or the empty text when the picture is right. The colours are the default palette's, as the
// screen shows them in 8 bits per channel.
#pragma once

#include <cstdint>
#include <string>

#include "tests/host/sdl/frame_check.hpp"
#include "tests/host/sdl/x_display.hpp"

namespace desktoptest {

inline constexpr std::uint32_t kLightBlue = 0x5555FF;  // attribute 9
inline constexpr std::uint32_t kLightGrey = 0xAAAAAA;  // attribute 7
inline constexpr std::uint32_t kDarkGrey = 0x555555;   // attribute 8
inline constexpr std::uint32_t kWhite = 0xFFFFFF;      // attribute 15

// The colour shown for frame pixel (x, y), when every one of its scaled pixels shows the same
// colour (at a scale that is not whole, the block of window pixels that show it); otherwise, or
// when no window pixel shows it, 0xFF000000, a colour no pixel has.
std::uint32_t FramePixel(const Screenshot& shot, Placement placement, int x, int y);

// The opening's box outline, (28,136)-(592,256), in light blue all around.
std::string CheckOpeningBox(const Screenshot& shot, Placement placement);

// The flight's ground (dark grey and blue-grey, below y 380) and stars (greys and white above
// y 300).
std::string CheckFlightScene(const Screenshot& shot, Placement placement);

// The walker in its lane (y 320..352): enough light grey; `x` gets the mean x of that grey.
std::string CheckWalker(const Screenshot& shot, Placement placement, double& x);

}  // namespace desktoptest
