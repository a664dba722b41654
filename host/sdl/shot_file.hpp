// Where F12 saves the frame on screen: the pictures folder of the XDG user directories
// ($XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs or
// ~/.config/user-dirs.dirs), else the home folder, unless a folder is chosen; and under which
// name: drelvanomira-YYYY-MM-DD-HHMMSS.png in local time, with -2, -3, ... added when that file
// exists, so that no picture is ever written over.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "screen/palette.hpp"
#include "screen/types.hpp"

namespace sdlhost {

using Environment = std::function<const char*(const char*)>;

// The pictures folder as the user directories name it, when it exists; else the home folder.
std::string PicturesFolder(const Environment& env);

// The file's name for a picture taken at `when` (local time), the `copy`-th of that second
// (1 for the first).
std::string ShotName(const std::tm& when, int copy);

// Writes the frame as an indexed PNG into a new file in `folder`; its path, or nullopt with
// `error` saying why.
std::optional<std::string> SaveShot(const std::string& folder, const screen::Framebuffer& pixels,
                                    const screen::Palette& palette, std::string& error);

}  // namespace sdlhost
