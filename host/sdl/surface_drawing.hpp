// Frames written straight into the window's own pixels, with no renderer: where the only renderer
// would draw on the CPU it would copy a frame-sized texture into those pixels, the whole window
// every frame, while writing the changed rows there directly costs a fraction. Only the rows
// that changed are scaled into the window and sent to the display (on X11 from memory shared with
// the server, without a round trip: x11_present.hpp).
#pragma once

#include <memory>
#include <string>

#include "host/sdl/drawing.hpp"

namespace sdlhost {

// Null, with `error` saying why, when the window has no surface to draw into.
std::unique_ptr<Drawing> DrawIntoWindowSurface(SDL_Window* window, const WindowFit& fit,
                                               std::string& error);

}  // namespace sdlhost
