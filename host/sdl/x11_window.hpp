// The X windows a screensaver draws into, looked up before SDL is given them: the root window,
// and whether a window named by its id exists (SDL would end the process on a bad one).
#pragma once

#include <optional>
#include <string>

namespace sdlhost {

// The root window of the default screen of $DISPLAY; nullopt, with `error` saying why, without
// an X display.
std::optional<unsigned long> RootWindowId(std::string& error);

// True when window `id` exists on $DISPLAY; false with `error` saying why otherwise.
bool XWindowExists(unsigned long id, std::string& error);

}  // namespace sdlhost
